#include "ui/schedules/ScheduleDocument.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "Unit8.h"
#include "core/Faults.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "ui/FileWriting.h"
#include "ui/MainMenu.h"
#include "ui/schedules/KeptTerms.h"
#include "ui/Shortcuts.h"
#include "ui/WindowInputs.h"

namespace quillet::ui {

using platform::FromStd;
using platform::ToStd;

namespace {

const char* const DocumentName = "ScheduleDocument";
const QString FileFilter = QStringLiteral("Schedules (*.csv);;All files (*)");

QString FileName(const QString& Path) { return QFileInfo(Path).fileName(); }

// The local file that a drag carries, or the empty text.
QString DraggedFile(const QMimeData* Data) {
  // Exactly one local file counts: two files, or a web link, give the empty text, and eventFilter
  // then leaves the drag to the control.
  if (!Data || !Data->hasUrls() || Data->urls().size() != 1) return {};
  const QUrl Url = Data->urls().first();
  return Url.isLocalFile() ? Url.toLocalFile() : QString();
}

// Where the file dialog opens before a file is open or saved: the
// documents folder where it exists, else the home folder (a folder that
// does not exist would be taken for a file name).
QString FirstFolder() {
  const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

// Why the file at Path is not found: that it does not exist, or the
// system's reason where something else stands in the way (a loop of
// symbolic links, a folder that may not be searched).
QString WhyNotFound(const QString& Path) {
  struct stat Status {};
  if (::stat(QFile::encodeName(Path).constData(), &Status) != 0 && errno != ENOENT)
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
  return QStringLiteral("The file does not exist.");
}

}  // namespace

TScheduleDocument::TScheduleDocument(TForm8& Form, TMainMenu& Menu)
    : QObject(&Form), FForm(Form), FBaseTitle(Form.windowTitle()) {
  setObjectName(QLatin1String(DocumentName));
  QMenu* File = Menu.FileMenu();
  QAction* Exit = Menu.ExitAction();
  FOpen = new QAction(QStringLiteral("&Open Schedule…"), this);
  FOpen->setObjectName(QStringLiteral("OpenScheduleAction"));
  SetStandardShortcut(FOpen, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
  FSave = new QAction(QStringLiteral("&Save Schedule"), this);
  FSave->setObjectName(QStringLiteral("SaveScheduleAction"));
  SetStandardShortcut(FSave, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
  FSaveAs = new QAction(QStringLiteral("Save Schedule &As…"), this);
  FSaveAs->setObjectName(QStringLiteral("SaveScheduleAsAction"));
  SetStandardShortcut(FSaveAs, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // Each insertion lands directly before Exit, so the calls run in the order the menu shows.
  File->insertAction(Exit, FOpen);
  File->insertAction(Exit, FSave);
  File->insertAction(Exit, FSaveAs);
  File->insertSeparator(Exit);

  connect(FOpen, &QAction::triggered, this, [this] { platform::Dispatch([this] { Open(); }); });
  connect(FSave, &QAction::triggered, this, [this] { platform::Dispatch([this] { Save(); }); });
  connect(FSaveAs, &QAction::triggered, this, [this] { platform::Dispatch([this] { SaveAs(); }); });

  // Connected after the window's own FormClose, so this runs after it and
  // may keep the window open.
  connect(&Form, &platform::TForm::OnClose, this, [this](QObject*, platform::TCloseAction& Action) {
    // When an earlier handler has already kept the window open, the question is not asked.
    if (Action != platform::caNone && !MayDiscardChanges()) Action = platform::caNone;
  });

  // The mark follows every change of an input; the comparison runs once
  // the change is complete, after its event.
  auto* Refresh = new QTimer(this);
  // Starting a pending timer restarts it, so a change that touches many cells in one event, such
  // as opening a file, leads to one comparison and not one per cell.
  Refresh->setSingleShot(true);
  Refresh->setInterval(0);
  connect(Refresh, &QTimer::timeout, this, &TScheduleDocument::ShowTitle);
  auto Later = [Refresh] { Refresh->start(); };
  connect(Form.StringGrid1->model(), &QAbstractItemModel::dataChanged, Refresh, Later);
  connect(Form.NEdit1, &QSpinBox::valueChanged, Refresh, Later);
  connect(Form.DateTimePicker1, &QDateTimeEdit::dateChanged, Refresh, Later);
  connect(Form.DateTimePicker2, &QDateTimeEdit::dateChanged, Refresh, Later);
  connect(Form.Edit4, &QLineEdit::textChanged, Refresh, Later);
  connect(Form.ComboBox1, &QComboBox::currentIndexChanged, Refresh, Later);
  connect(Form.CheckBox1, &QCheckBox::toggled, Refresh, Later);
  if (TKeptTerms* Kept = KeptTermsOf(Form)) connect(Kept, &TKeptTerms::Changed, Refresh, Later);

  // A drag goes first to the control under it that takes drops: the price
  // field would take a dragged file's name as its text (file managers
  // offer it as text too), so the file is caught there as well.
  Form.setAcceptDrops(true);
  Form.installEventFilter(this);
  // Only the controls that exist and take drops at this moment get the filter; one created later
  // needs its own.
  for (QWidget* Control : Form.findChildren<QWidget*>())
    if (Control->acceptDrops()) Control->installEventFilter(this);
}

// Compares values, not edits: an input typed back to its saved value clears the mark. Without a
// file there is no snapshot and the answer is false.
bool TScheduleDocument::Modified() const { return FSaved && *FSaved != WindowInputs(FForm); }

void TScheduleDocument::SetFile(const QString& Path, TScheduleExtras Extras) {
  FPath = Path;
  FSaved = WindowInputs(FForm);
  FExtras = std::move(Extras);
  const QFileInfo Info(Path);
  FSize = Info.size();
  FChanged = Info.fileTime(QFileDevice::FileModificationTime);
  ShowTitle();
  emit FileSet();
}

QString TScheduleDocument::UnchangedFile() const {
  if (FPath.isEmpty() || Modified()) return {};
  const QFileInfo Info(FPath);
  const bool Same = Info.isFile() && Info.size() == FSize && Info.fileTime(QFileDevice::FileModificationTime) == FChanged;
  return Same ? FPath : QString();
}

void TScheduleDocument::ShowTitle() {
  if (FPath.isEmpty()) return;
  // Qt shows an asterisk at [*] while the window is marked modified and nothing there otherwise.
  // The title goes first because setWindowModified expects the placeholder to be in it.
  FForm.setWindowTitle(FileName(FPath) + QStringLiteral("[*] - ") + FBaseTitle);
  FForm.setWindowModified(Modified());
}

QString TScheduleDocument::AskForPath(bool ForSaving) {
  const QString Folder = FPath.isEmpty() ? FirstFolder() : QFileInfo(FPath).absolutePath();
  QFileDialog Dialog(&FForm, ForSaving ? QStringLiteral("Save Schedule As") : QStringLiteral("Open Schedule"),
                     Folder, FileFilter);
  Dialog.setObjectName(QStringLiteral("ScheduleFileDialog"));
  if (ForSaving) {
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(QStringLiteral("csv"));
    Dialog.selectFile(FPath.isEmpty() ? QStringLiteral("bond.csv") : FileName(FPath));
  } else {
    Dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  return Dialog.selectedFiles().first();
}

void TScheduleDocument::Open() {
  if (!MayDiscardChanges()) return;
  if (const QString Path = AskForPath(false); !Path.isEmpty()) OpenFile(Path);
}

bool TScheduleDocument::OpenFile(const QString& Path) {
  const QString Name = FileName(Path);
  auto Refuse = [&Name](const QString& Why) {
    platform::ShowWarning(Name + QStringLiteral(" cannot be opened; nothing was changed.") + QLatin1Char('\r') + Why);
    return false;
  };
  // The size first: a file of many megabytes is never read.
  const QFileInfo Info(Path);
  if (!Info.exists()) return Refuse(WhyNotFound(Path));
  if (!Info.isFile()) return Refuse(QStringLiteral("It is not a file."));
  if (Info.size() > static_cast<qint64>(MaxScheduleFileBytes))
    return Refuse(QStringLiteral("The file is too large to be a schedule (more than 1 MiB)."));
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return Refuse(File.errorString() + QLatin1Char('.'));
  const QByteArray Bytes = File.read(static_cast<qint64>(MaxScheduleFileBytes) + 1);
  if (File.error() != QFileDevice::NoError) return Refuse(File.errorString() + QLatin1Char('.'));

  TScheduleFile Inputs;
  TScheduleExtras Extras;
  try {
    Inputs = ReadScheduleFile(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())),
                              platform::FormatSettings(), Today(), &Extras);
  } catch (const EScheduleTextError& Error) {
    return Refuse(FromStd(DescribeScheduleTextError(Error)));
  }
  FForm.ApplyUserChange(InputChangeFor(Inputs));
  KeepTerms(FForm, Inputs.Terms);  // a file without terms drops them
  SetFile(QFileInfo(Path).absoluteFilePath(), std::move(Extras));
  return true;
}

bool TScheduleDocument::Save() {
  if (FPath.isEmpty()) return SaveAs();
  // Nothing changed: the file stays as it is, to its last byte and its
  // time of change.
  if (!Modified() && QFileInfo::exists(FPath)) return true;
  return SaveTo(FPath);
}

// False for a cancelled dialog as well as for a failed write, so MayDiscardChanges treats both as
// a reason to stop.
bool TScheduleDocument::SaveAs() {
  const QString Path = AskForPath(true);
  return !Path.isEmpty() && SaveTo(Path);
}

bool TScheduleDocument::SaveTo(const QString& Path) {
  const QString Name = FileName(Path);
  auto Refuse = [&Name](const QString& Why) {
    platform::ShowWarning(QStringLiteral("The schedule is not saved in ") + Name +
                          QStringLiteral("; the inputs stay as they are.") + QLatin1Char('\r') + Why);
    return false;
  };
  const TScheduleFile Inputs = WindowInputs(FForm);
  TExtrasDropped Dropped;
  TScheduleExtras Extras = ExtrasForSaving(FExtras, FSaved ? FSaved->Rows : std::vector<TScheduleCells>(), Inputs, Dropped);
  std::string Text;
  try {
    Text = WriteScheduleFile(Inputs, platform::FormatSettings(), Today(), &Extras);
  } catch (const EConvertError& Error) {
    return Refuse(FromStd(Error.what()));
  }
  // Over the file that holds them, cells that no longer belong anywhere
  // are dropped only when the user says so; another file takes what can
  // be placed, and the old one keeps them all.
  if (!Dropped.Empty() && QFileInfo(Path).absoluteFilePath() == FPath) {
    bool Saved = false;
    if (!MayDrop(Path, FExtras, Dropped, Saved)) return Saved;
  }
  QString Why;
  if (!WriteFileWhole(Path, QByteArray::fromStdString(Text), Why)) return Refuse(Why + QLatin1Char('.'));
  SetFile(QFileInfo(Path).absoluteFilePath(), std::move(Extras));
  return true;
}

namespace {

// "A", "A and B", "A, B and C".
QString Listed(const QStringList& Items) {
  if (Items.size() <= 1) return Items.join(QString());
  return QStringList(Items.mid(0, Items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
         Items.back();
}

// A further column by its name in the header, or by its letter as a
// spreadsheet shows it (the third column is C) where it has none.
QString ColumnName(const TScheduleExtras& Extras, std::size_t Column) {
  if (Column < Extras.Columns.size() && !Extras.Columns[Column].empty()) return FromStd(Extras.Columns[Column]);
  QString Letters;
  for (std::size_t Number = Column + 3; Number > 0; Number = (Number - 1) / 26)
    Letters.prepend(QChar(static_cast<char16_t>(u'A' + (Number - 1) % 26)));
  return Letters;
}

}  // namespace

bool TScheduleDocument::MayDrop(const QString& Path, const TScheduleExtras& Extras, const TExtrasDropped& Dropped,
                                bool& Saved) {
  QStringList What, Columns, Lines, Rows;
  for (const std::size_t Column : Dropped.Columns) Columns << ColumnName(Extras, Column);
  for (const std::string& Input : Dropped.Inputs) Lines << FromStd(Input);
  for (const int Row : Dropped.Rows) Rows << QString::number(Row);
  if (!Columns.isEmpty())
    What << (Columns.size() == 1 ? QStringLiteral("the column ") : QStringLiteral("the columns ")) + Listed(Columns);
  if (!Lines.isEmpty())
    What << QStringLiteral("further cells in the line%1 ").arg(Lines.size() == 1 ? "" : "s") + Listed(Lines);
  QStringList Why;
  if (!Rows.isEmpty())
    Why << (Rows.size() == 1 ? QStringLiteral("Row %1 of the file has cells there but is no longer a row of the schedule.")
                             : QStringLiteral("Rows %1 of the file have cells there but are no longer rows of the schedule."))
               .arg(Listed(Rows));
  if (!Lines.isEmpty())
    Why << (Lines.size() == 1 ? QStringLiteral("The bond no longer has that line.")
                              : QStringLiteral("The bond no longer has those lines."));
  QMessageBox Box(QMessageBox::Warning, FBaseTitle,
                  QStringLiteral("%1 has %2, which Quillet does not keep:").arg(FileName(Path), Listed(What)),
                  QMessageBox::NoButton, &FForm);
  Box.setObjectName(QStringLiteral("DropCellsBox"));
  Box.setInformativeText(Why.join(QLatin1Char(' ')));
  QPushButton* Elsewhere = Box.addButton(QStringLiteral("Save &As…"), QMessageBox::AcceptRole);
  QPushButton* Drop = Box.addButton(QStringLiteral("Save and &drop them"), QMessageBox::DestructiveRole);
  Box.addButton(QMessageBox::Cancel);
  Box.setDefaultButton(Elsewhere);
  Box.setEscapeButton(QMessageBox::Cancel);
  Box.exec();
  if (Box.clickedButton() == Drop) return true;
  Saved = Box.clickedButton() == Elsewhere && SaveAs();
  return false;
}

bool TScheduleDocument::MayDiscardChanges() {
  // Inputs that were never opened from or saved to a file pass without a question. Past this line
  // FPath is set, so the message has a name to show and Save writes straight to that file.
  if (!Modified()) return true;
  QMessageBox Box(QMessageBox::Warning, FBaseTitle,
                  QStringLiteral("The inputs differ from %1.").arg(FileName(FPath)),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &FForm);
  Box.setObjectName(QStringLiteral("SaveChangesBox"));
  Box.setInformativeText(QStringLiteral("Save the changes?"));
  Box.setDefaultButton(QMessageBox::Save);
  // Escape, or closing the box, counts as Cancel and so reaches the default branch below.
  Box.setEscapeButton(QMessageBox::Cancel);
  switch (Box.exec()) {
    case QMessageBox::Save: return Save();
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

// Returning true keeps the event from the control under the pointer; drags without a single local
// file fall through and behave as usual.
bool TScheduleDocument::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched->isWidgetType()) {  // the window, or a control of it that takes drops
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both event types.
      auto* Drag = static_cast<QDragMoveEvent*>(Event);
      if (!DraggedFile(Drag->mimeData()).isEmpty()) {
        Drag->acceptProposedAction();
        return true;
      }
    } else if (Event->type() == QEvent::Drop) {
      auto* Drop = static_cast<QDropEvent*>(Event);
      const QString Path = DraggedFile(Drop->mimeData());
      if (!Path.isEmpty()) {
        Drop->acceptProposedAction();
        // The drag ends first; the questions and the warnings come after.
        QTimer::singleShot(0, this, [this, Path] {
          platform::Dispatch([&] {
            if (MayDiscardChanges()) OpenFile(Path);
          });
        });
        return true;
      }
    }
  }
  return QObject::eventFilter(Watched, Event);
}

TScheduleDocument* ScheduleDocumentOf(const TForm8& Form) {
  return Form.findChild<TScheduleDocument*>(QLatin1String(DocumentName), Qt::FindDirectChildrenOnly);
}

void OpenScheduleAtStartUp(TForm8& Form, const QString& Path) {
  TScheduleDocument* Document = ScheduleDocumentOf(Form);
  // The document must already be attached to the window; without one the path is ignored.
  if (!Document || Path.isEmpty()) return;
  // OnShow comes before the first display, after FormShow's steps (its
  // handler was connected first); the file opens once the window shows.
  QObject::connect(
      &Form, &platform::TForm::OnShow, Document,
      [Document, Path] {
        // Goes straight to OpenFile, with no question about changes. The single-shot connection
        // means that hiding and showing the window again does not reopen the file over later
        // edits.
        QTimer::singleShot(0, Document, [Document, Path] { platform::Dispatch([&] { Document->OpenFile(Path); }); });
      },
      Qt::SingleShotConnection);
}

}  // namespace quillet::ui
