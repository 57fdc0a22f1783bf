#pragma once
// File → Open Schedule…, Save Schedule and Save Schedule As…: the bond's
// inputs in a schedule file (core/schedules/ScheduleFile.h). Once a file is open or
// saved the window's title carries its name, marked while the inputs
// differ from it, and closing the window or opening another file with
// such changes asks whether to save them first. A file dropped on the
// window opens too.
//
// A file's titles and further columns, which the window does not show, are
// written back when the bond is saved: a row's cells stay with the row
// while it stands, is edited or moves. Where some of them no longer belong
// to a row, saving over the file asks first. Save Schedule with nothing
// changed writes nothing.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

#include "core/schedules/ScheduleFile.h"

class QAction;
class TForm8;

namespace quillet::ui {

class TMainMenu;

class TScheduleDocument : public QObject {
  Q_OBJECT
 public:
  // Adds the commands to the File menu, before Exit; the window owns this
  // object.
  TScheduleDocument(TForm8& Form, TMainMenu& Menu);

  QAction* OpenAction() const { return FOpen; }
  QAction* SaveAction() const { return FSave; }
  QAction* SaveAsAction() const { return FSaveAs; }

  // The file that the inputs were last opened from or saved to; empty
  // before either.
  QString FilePath() const { return FPath; }
  // Whether the inputs differ from that file (false without a file).
  bool Modified() const;

  // Open Schedule…: asks about unsaved changes, then for the file.
  void Open();
  // Opens Path as the user's change of the inputs; a file that cannot be
  // read is refused with a warning that names its line, and nothing
  // changes. False when refused.
  bool OpenFile(const QString& Path);
  // Save Schedule: to the file, or as Save Schedule As… without one.
  bool Save();
  bool SaveAs();
  // Writes the inputs to Path through a temporary file that replaces it
  // only once it is written whole; a failure is told and changes nothing.
  bool SaveTo(const QString& Path);

  // Asks whether to save changes to the file when there are any: true when
  // the caller may go on (saved, or discarded), false for Cancel or a
  // failed save.
  bool MayDiscardChanges();

  // The file whose bond the window shows as the file holds it: the file
  // last opened or saved, where the inputs are unchanged since and the
  // file was neither written nor replaced since (its size and time of
  // change); empty where there is none.
  QString UnchangedFile() const;

 signals:
  // A file was opened or saved: FilePath() and Modified() may have changed.
  void FileSet();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SetFile(const QString& Path, TScheduleExtras Extras);
  void ShowTitle();
  QString AskForPath(bool ForSaving);
  // Whether the extras that cannot be placed may be dropped: false when the
  // user cancels, or saves elsewhere instead (Saved then tells how that went).
  bool MayDrop(const QString& Path, const TScheduleExtras& Extras, const TExtrasDropped& Dropped, bool& Saved);

  TForm8& FForm;
  QString FBaseTitle;
  QString FPath;
  // The inputs as the file holds them, since it was opened or saved.
  std::optional<TScheduleFile> FSaved;
  // What the file holds beyond the inputs, for FSaved's rows.
  TScheduleExtras FExtras;
  // The file's size and time of change when it was opened or saved.
  qint64 FSize = -1;
  QDateTime FChanged;
  QAction* FOpen;
  QAction* FSave;
  QAction* FSaveAs;
};

// The schedule document attached to a window, or null.
TScheduleDocument* ScheduleDocumentOf(const TForm8& Form);

// Opens Path once the window has been shown and its start-up (FormShow)
// is done, as "quillet FILE" asks.
void OpenScheduleAtStartUp(TForm8& Form, const QString& Path);

}  // namespace quillet::ui
