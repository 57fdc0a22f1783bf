#include "ui/ToolWindow.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

#include "Unit8.h"
#include "core/ShortestText.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "ui/MainMenu.h"

namespace quillet::ui {

namespace {

// The space between the two windows' frames.
constexpr int Gap = 8;

enum class TSide { Right, Left, Below };

// The room on one side of Main: the size that a window there can take.
QSize RoomOn(TSide Side, const QRect& Main, const QRect& Screen) {
  switch (Side) {
    case TSide::Right:
      return {Screen.right() - Main.right() - Gap, Screen.height()};
    case TSide::Left:
      return {Main.left() - Screen.left() - Gap, Screen.height()};
    case TSide::Below:
      return {Screen.width(), Screen.bottom() - Main.bottom() - Gap};
  }
  return {};
}

// A coordinate moved as little as keeps a length from Low on inside
// [Low, High]; where the length does not fit, at Low.
int Within(int Value, int Length, int Low, int High) {
  return std::max(Low, std::min(Value, High + 1 - Length));
}

// The rectangle of Size on Side of Main, against Main's frame.
QRect On(TSide Side, QSize Size, const QRect& Main, const QRect& Screen) {
  const int Top = Within(Main.top(), Size.height(), Screen.top(), Screen.bottom());
  const int Left = Within(Main.left(), Size.width(), Screen.left(), Screen.right());
  switch (Side) {
    case TSide::Right:
      return {QPoint(Main.right() + 1 + Gap, Top), Size};
    case TSide::Left:
      return {QPoint(Main.left() - Gap - Size.width(), Top), Size};
    case TSide::Below:
      return {QPoint(Left, Main.bottom() + 1 + Gap), Size};
  }
  return {};
}

// The rectangle of Size against the screen's edge on Side, where it
// covers part of Main.
QRect AgainstEdge(TSide Side, QSize Size, const QRect& Main, const QRect& Screen) {
  const int Top = Within(Main.top(), Size.height(), Screen.top(), Screen.bottom());
  const int Left = Within(Main.left(), Size.width(), Screen.left(), Screen.right());
  switch (Side) {
    case TSide::Right:
      return {QPoint(std::max(Screen.left(), Screen.right() + 1 - Size.width()), Top), Size};
    case TSide::Left:
      return {QPoint(Screen.left(), Top), Size};
    case TSide::Below:
      return {QPoint(Left, std::max(Screen.top(), Screen.bottom() + 1 - Size.height())), Size};
  }
  return {};
}

qint64 Area(const QRect& Rect) { return Rect.isEmpty() ? 0 : qint64(Rect.width()) * Rect.height(); }

// The place beside Main at its wanted size, else smaller, as PlaceBeside
// finds it, the room on each side counted from the farthest edge on that
// side of Main and of the windows Taken; null where no side holds even the
// minimum size.
QRect BesideOf(const QRect& Main, const QRect& Screen, QSize Size, QSize Minimum, const QList<QRect>& Taken) {
  constexpr std::array Sides{TSide::Right, TSide::Left, TSide::Below};
  // What a window on each side keeps clear of: Main with that side's edge
  // moved out past the taken windows.
  auto Anchor = [&](TSide Side) {
    QRect Clear = Main;
    for (const QRect& Other : Taken) {
      if (Side == TSide::Right) Clear.setRight(std::max(Clear.right(), Other.right()));
      if (Side == TSide::Left) Clear.setLeft(std::min(Clear.left(), Other.left()));
      if (Side == TSide::Below) Clear.setBottom(std::max(Clear.bottom(), Other.bottom()));
    }
    return Clear;
  };
  for (TSide Side : Sides) {
    const QRect Clear = Anchor(Side);
    const QSize Room = RoomOn(Side, Clear, Screen);
    if (Size.width() <= Room.width() && Size.height() <= Room.height()) return On(Side, Size, Clear, Screen);
  }
  // Smaller: beside, on the wider side where one holds the minimum size,
  // else below.
  QRect Best;
  for (TSide Side : Sides) {
    const QRect Clear = Anchor(Side);
    const QSize Fitted = Size.boundedTo(RoomOn(Side, Clear, Screen));
    if (Fitted.width() < Minimum.width() || Fitted.height() < Minimum.height()) continue;
    if (Best.isNull() || (Side == TSide::Left && Fitted.width() > Best.width())) Best = On(Side, Fitted, Clear, Screen);
  }
  return Best;
}

}  // namespace

QRect PlaceBeside(const QRect& Main, const QRect& Screen, QSize Wanted, QSize Minimum, const QList<QRect>& Taken) {
  // Never larger than the screen, never smaller than the minimum.
  const QSize Size = Wanted.boundedTo(Screen.size()).expandedTo(Minimum);
  // Clear of the other windows where the screen has room for it, else
  // over them rather than over the main window.
  QList<QRect> OnScreen;
  for (const QRect& Other : Taken)
    if (Other.intersects(Screen)) OnScreen << Other.intersected(Screen);
  if (!OnScreen.isEmpty())
    if (const QRect Place = BesideOf(Main, Screen, Size, Minimum, OnScreen); !Place.isNull()) return Place;
  if (const QRect Place = BesideOf(Main, Screen, Size, Minimum, {}); !Place.isNull()) return Place;
  // Over the main window: at its minimum size across the side it covers,
  // where it covers the least of it.
  constexpr std::array Sides{TSide::Right, TSide::Left, TSide::Below};
  QRect Best;
  qint64 Least = -1;
  for (TSide Side : Sides) {
    const QSize Smallest = Side == TSide::Below ? QSize(Size.width(), Minimum.height())
                                                : QSize(Minimum.width(), Size.height());
    const QRect Place = AgainstEdge(Side, Smallest, Main, Screen);
    const qint64 Covered = Area(Place.intersected(Main));
    if (Least < 0 || Covered < Least) {
      Least = Covered;
      Best = Place;
    }
  }
  return Best;
}

namespace {

// Marks the windows that ShowToolWindow shows, so that each finds the
// others.
constexpr char ToolWindowProperty[] = "quilletToolWindow";

}  // namespace

void PlaceWindowBeside(QWidget& Window, const QWidget& Main, QSize Smallest) {
  QList<QRect> Taken;
  for (const QWidget* Other : Main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (Other != &Window && Other->isWindow() && Other->isVisible() && Other->property(ToolWindowProperty).toBool())
      Taken << Other->frameGeometry();
  const QRect MainFrame = Main.frameGeometry();
  const QSize Frame = MainFrame.size() - Main.size();
  const QScreen* Screen = Main.screen();
  const QSize Wanted = Window.sizeHint() + Frame;
  const QRect Room = Screen ? Screen->availableGeometry() : QRect(MainFrame.topLeft(), Wanted);
  const QSize Minimum =
      (Window.minimumSizeHint().expandedTo(Window.minimumSize()).expandedTo(Smallest) + Frame).boundedTo(Room.size());
  const QRect Place = PlaceBeside(MainFrame, Room, Wanted, Minimum, Taken);
  Window.resize(Place.size() - Frame);
  Window.move(Place.topLeft());
}

void ShareMainCommands(QWidget& Tool, const TForm8& Form) {
  static const char* const Shared[] = {"DetailsAction", "ImmunisationAction", "YearConventionsAction",
                                       "CopyResultsAction", "SaveScheduleAction", "ExitAction"};
  for (const char* Name : Shared)
    if (auto* Action = Form.findChild<QAction*>(QLatin1String(Name))) Tool.addAction(Action);
}

void ShowToolWindow(QWidget& Tool, const QWidget& Main, bool& Placed, QSize Smallest) {
  Tool.setProperty(ToolWindowProperty, true);
  if (!Placed) {
    PlaceWindowBeside(Tool, Main, Smallest);
    Placed = true;
  }
  Tool.show();
  Tool.raise();
  Tool.activateWindow();
}

QLineEdit* AddFigureRow(QFormLayout* Layout, const QString& Label, const char* Name, QWidget* Parent) {
  auto* Field = new QLineEdit(Parent);
  Field->setObjectName(QLatin1String(Name));
  Field->setReadOnly(true);
  Field->setMinimumWidth(Field->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000000000")));
  Field->setAccessibleName(QString(Label).remove(QLatin1Char('&')));
  auto* Caption = new QLabel(Label, Parent);
  Caption->setBuddy(Field);
  Layout->addRow(Caption, Field);
  return Field;
}

QString FigureText(double Value) {
  return QString::fromStdString(ShortestDecimalText(Value, platform::FormatSettings().DecimalSeparator));
}

void SetFigure(QLineEdit* Field, const QString& Text) {
  Field->setText(Text);
  Field->setCursorPosition(0);
}

void AddToolWindowCommand(TForm8& Form, const QString& Text, const QString& Name, const QKeySequence& Shortcut,
                          std::function<void()> Open) {
  TMainMenu* Menu = MainMenuOf(Form);
  if (!Menu) return;
  QAction* Command = Menu->ViewMenu()->addAction(Text);
  Command->setObjectName(Name);
  Command->setShortcut(Shortcut);
  QObject::connect(Command, &QAction::triggered, &Form, [Open = std::move(Open)] { platform::Dispatch(Open); });
}

}  // namespace quillet::ui
