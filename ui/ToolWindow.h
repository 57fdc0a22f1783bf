#pragma once
// What the main window's tool windows (Details, Immunisation) share: their
// commands in the View menu, where they open (beside the main window on the
// side with room), their figure fields, and the main window's commands that
// act while one of them is active.

#include <QList>
#include <QRect>
#include <QSize>
#include <functional>

class QFormLayout;
class QKeySequence;
class QLineEdit;
class QString;
class QWidget;
class TForm8;

namespace quillet::ui {

// The frame rectangle of a tool window that would like to be Wanted large
// (its frame included) and can be no smaller than Minimum, beside the main
// window's frame Main on the screen's available area Screen: to the right
// where the room there holds it, else to the left, else below; where no
// side holds it at its wanted size, smaller (down to its minimum size)
// beside it on the side with more room, else below; where none holds even
// that, against
// the screen's edge on the side that covers the least of the main window.
// The tops are level beside, the left edges level below, both moved as
// little as keeps the window on the screen. The frames Taken (the other
// tool windows on show) are room taken too: the room on a side is counted
// from the farthest of Main's edge and theirs on that side, where the
// screen leaves room for that; else the window may cover them, as it would
// without them, rather than the main window.
QRect PlaceBeside(const QRect& Main, const QRect& Screen, QSize Wanted, QSize Minimum,
                  const QList<QRect>& Taken = {});

// Gives Window, not yet shown, the size and place of PlaceBeside beside
// Main, on Main's screen, with the frame that Main's has, clear of the
// other tool windows of Main on show where the screen has room. Smallest
// is the least size that it opens at, such as the size that shows its
// figures whole (no smaller than its minimum size, no larger than the
// screen): where the room beside is narrower, it opens below or over the
// main window rather than at a size that cuts them.
void PlaceWindowBeside(QWidget& Window, const QWidget& Main, QSize Smallest = {});

// Shows Tool, placed by PlaceWindowBeside beside Main (at Smallest or
// larger) the first time (Placed remembers it, so that later it opens
// where the user left it), in front and active.
void ShowToolWindow(QWidget& Tool, const QWidget& Main, bool& Placed, QSize Smallest = {});

// Adds to Layout a row of a read-only figure field named Name, wide enough
// for the seventeen significant digits of a double with its sign, point and
// leading zeros, captioned Label (its access key taking the focus there),
// which also names it for screen readers.
QLineEdit* AddFigureRow(QFormLayout* Layout, const QString& Label, const char* Name, QWidget* Parent);

// A figure with every digit that reads back as the same double, in the
// locale's decimal separator.
QString FigureText(double Value);

// Shows Text in a figure field from its first digit.
void SetFigure(QLineEdit* Field, const QString& Text);

// Adds the command Text (with Shortcut, its object named Name) that opens
// a tool window to the main window's View menu; choosing it runs Open
// through platform::Dispatch. Nothing where the window has no menu bar.
void AddToolWindowCommand(TForm8& Form, const QString& Text, const QString& Name, const QKeySequence& Shortcut,
                          std::function<void()> Open);

// Makes the main window's commands that concern the whole program act
// while Tool is the active window: the tool windows' own commands (such as
// Ctrl+D and Ctrl+I), the "?" box (F1), Copy Results, Save Schedule and
// Quit. Call it once the menu bar has all its commands.
void ShareMainCommands(QWidget& Tool, const TForm8& Form);

}  // namespace quillet::ui
