#pragma once
// Edit → Copy, Paste and Copy Results: the schedule to and from the
// clipboard as a spreadsheet copies it, and the results with their inputs
// as a small labelled table. Copy and Paste also sit in the grid's context
// menu.

#include <QObject>

class QAction;
class TForm8;

namespace quillet::ui {

class TMainMenu;

class TClipboardCommands : public QObject {
  Q_OBJECT
 public:
  // Adds the commands to the menu's Edit menu and the grid; the window
  // owns this object.
  TClipboardCommands(TForm8& Form, TMainMenu& Menu);

  QAction* CopyAction() const { return FCopy; }
  QAction* PasteAction() const { return FPaste; }
  QAction* CopyResultsAction() const { return FCopyResults; }

  // The selected cells (the whole schedule when a single cell is
  // selected) as tab-separated lines under their column titles.
  void CopySchedule();
  // The clipboard's text into the grid from the current row, as the
  // user's change; a text that cannot be read all through is refused with
  // a warning that names its line, and nothing changes.
  void PasteSchedule();
  void CopyResults();

 private:
  TForm8& FForm;
  QAction* FCopy;
  QAction* FPaste;
  QAction* FCopyResults;
};

}  // namespace quillet::ui
