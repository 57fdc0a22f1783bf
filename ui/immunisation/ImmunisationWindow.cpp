/*
 * Computes the figures of candidate bonds on the threads of the pool and shows the holding among
 * them that meets a typed liability at the horizon. Changes in the main window start a timer whose
 * Refresh computes that window's own bond and then calls ComputeFiles or ShowAll. A run started by
 * ComputeFiles ends in FilesComputed or EndRun, which gather its results into FFileFigures.
 * ShowAll fills the table and chooses the holding; ShowHolding scales it to the liability and
 * feeds fields, chart and scenarios. FFiles and FLines are parallel lists, and FFileFigures holds
 * the figures of a leading part of them.
 */
#include "ui/immunisation/ImmunisationWindow.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <algorithm>
#include <map>
#include <memory>
#include <cmath>
#include <utility>

#include "Unit8.h"
#include "core/Conversions.h"
#include "core/portfolio/CsvReports.h"
#include "ui/schedules/KeptTerms.h"
#include "core/portfolio/TableCandidates.h"
#include "core/schedules/BondTable.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "core/schedules/TableCells.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "ui/CandidateListFile.h"
#include "ui/FileWriting.h"
#include "ui/Shortcuts.h"
#include "ui/ToolWindow.h"
#include "ui/calendars/MarketCalendars.h"
#include "ui/charts/ScenarioPanel.h"
#include "ui/immunisation/ImmunisationChart.h"
#include "ui/schedules/ScheduleDocument.h"

namespace quillet::ui {

namespace {

// The constructor gives the window this object name and ImmunisationWindowOf looks it up again, so
// both must use the same constant for a second command to find the first window.
const char* const WindowName = "ImmunisationWindow";

// From this many files on, a progress bar shows while they are computed.
constexpr int LongList = 100;

char DecimalSeparator() { return platform::FormatSettings().DecimalSeparator; }

// The order is that of Headers. ShowAll also relies on it: the columns up to ColOutcome are text
// set to the left, those after it are figures set to the right.
enum TColumn { ColFile, ColOutcome, ColPrice, ColYield, ColDuration, ColSquareM, ColWeight, ColValue, ColUnits, ColumnCount };

// Indexed by TColumn, and also the first line of the copied text, so a column added to one of the
// two must be added to the other at the same place.
const QStringList Headers{QStringLiteral("File"),    QStringLiteral("Outcome"), QStringLiteral("Price"),
                          QStringLiteral("Yield"),   QStringLiteral("D"),       QStringLiteral("Square-M"),
                          QStringLiteral("Weight"),  QStringLiteral("Value"),   QStringLiteral("Units")};

// A table of bonds as the window reads it: the locale's dates.
TBondTable ReadTable(std::string_view Bytes) {
  // An EScheduleTextError passes through to the callers, and both TableLines and ReadTableAt catch
  // it.
  return ReadBondTable(Bytes, platform::FormatSettings(), Today());
}

// The lines of the bonds of the table of bonds at Path; none where it is
// no table, or no table that can be read (it is then one candidate that
// says why).
QList<int> TableLines(const QString& Path) {
  // Called when files are added, on the window's thread. The table is read once more when its
  // bonds are computed, so the lines found here may be gone by then.
  const TNamedFile Named = ReadNamedFile(QFile::encodeName(Path).toStdString());
  QList<int> Lines;
  if (!Named.Bytes || !IsBondTable(*Named.Bytes)) return Lines;
  try {
    // The range is a member of the temporary table, which keeps the whole table alive through the
    // loop. A fault in the table throws before the first line is added, so the list is still empty
    // then.
    for (const TTableBond& Bond : ReadTable(*Named.Bytes).Bonds) Lines << Bond.Line;
  } catch (const EScheduleTextError&) {
  }
  return Lines;
}

// A table of bonds read once for all its bonds' candidates, or why it
// cannot be.
struct TReadTable {
  // Without bonds where Fault comes from a failed read, so a search in it finds nothing and
  // TableCandidate falls back to the reason.
  TBondTable Table;
  std::string Fault;
};

// The result is shared and const: the tasks of one table's bonds read it from several threads at
// once, and nothing may change it after this returns.
std::shared_ptr<const TReadTable> ReadTableAt(const std::string& Path) {
  auto Out = std::make_shared<TReadTable>();
  const TNamedFile Named = ReadNamedFile(Path);
  try {
    if (Named.Bytes)
      Out->Table = ReadTable(*Named.Bytes);
    else
      Out->Fault = Named.Unreadable;
  } catch (const EScheduleTextError& Error) {
    Out->Fault = DescribeScheduleTextError(Error);
  }
  return Out;
}

// The bond on Line of a table read from Path as a candidate, valued by the
// main window's stand date, horizon and convention.
TCandidate TableCandidate(const std::string& Path, const TReadTable& Read, int Line, const TBatchOptions& Options) {
  // The three options are dereferenced unchecked, so the caller must have set them, as
  // ComputeFiles does.
  const TValuation Valuation{*Options.StandDate, *Options.HorizonDate, *Options.Convention};
  for (const TTableBond& Bond : Read.Table.Bonds)
    if (Bond.Line == Line)
      return CandidateFromTableBond(Path, Bond, Read.Table.Named, Valuation, /*SharedStandDate=*/true,
                                    MarketCalendar, Options.Today);
  // Reached when the table could not be read or when the line no longer holds a bond. The bond
  // still becomes a candidate, so its row stays in the table with the reason as its outcome.
  const TTableBond Missing{Line, {}, std::nullopt,
                           Read.Fault.empty() ? "The table has no bond on this line any more." : Read.Fault};
  return CandidateFromTableBond(Path, Missing, false, Valuation, true, MarketCalendar, Options.Today);
}

// What one row of the window computes: a schedule file, or the bond on
// Line of a table read before.
struct TCandidateSource {
  std::string Path;
  // 0 stands for the file as a whole; a bond of a table has a line above 0.
  int Line = 0;
  // Null where Line is 0. The bonds of one table share the same object.
  std::shared_ptr<const TReadTable> Table;
};

// One file's figures (or those of one bond of a table), computed on a
// thread of the pool: the file read, valued by the main window's stand
// date, horizon and convention.
TCandidateFigures ComputeFile(const TCandidateSource& Source, const TBatchOptions& Options) {
  // A table's bond does not touch the disk here, as ComputeFiles has read the table already. The
  // other sources are read below, on the pool's thread.
  if (Source.Table) return ComputeCandidate(TableCandidate(Source.Path, *Source.Table, Source.Line, Options));
  const std::string& Path = Source.Path;
  const TNamedFile Named = ReadNamedFile(Path);
  // A span over the single file, so the first candidate is that file's; at least one must come
  // back for front() below to be valid.
  const TImmunisationCandidates Read = ImmunisationCandidates(std::span(&Named, 1), Options);
  return ComputeCandidate(Read.Candidates.front());
}

// The figures of a file that a cancelled computation left out.
TCandidateFigures NotComputed(const QString& Path) {
  TCandidateFigures Out;
  Out.Name = QFile::encodeName(Path).toStdString();
  // Refused rather than Error, so that OutcomeText shows the reason alone, without "Error: "
  // before it.
  Out.Outcome = TCandidateOutcome::Refused;
  Out.Reason = "Not computed: the computation was cancelled.";
  return Out;
}

// The switch has no default label, so a compiler that checks switches over enumerations can point
// at an outcome left out. The outcomes that break share the plain reason after it.
QString OutcomeText(const TCandidateFigures& Figures) {
  switch (Figures.Outcome) {
    case TCandidateOutcome::Ok:
      if (Figures.ToCall)
        return QStringLiteral("ok (to call %1)")
            .arg(QString::fromStdString(DateToStr(*Figures.ToCall, platform::FormatSettings())));
      return QStringLiteral("ok");
    case TCandidateOutcome::Error:
      return QStringLiteral("Error: ") + QString::fromStdString(Figures.Reason);
    case TCandidateOutcome::Undetermined:
    case TCandidateOutcome::Warning:
    case TCandidateOutcome::Refused:
      break;
  }
  return QString::fromStdString(Figures.Reason);
}

// The first cell of a saved list; SaveList puts a comma and the liability after it.
const QString ListHeader = QStringLiteral("Liability");

// Whether the file at Path is a list of candidates (by its first lines)
// rather than a schedule file.
bool IsListFile(const QString& Path) {
  QFile In(Path);
  // A folder, a missing file or one that cannot be opened counts as no list. A dropped path of
  // that kind is then added as a candidate, whose row can tell the reason.
  if (!QFileInfo(Path).isFile() || !In.open(QIODevice::ReadOnly)) return false;
  // At most 65536 bytes are read, so that a huge file dropped by mistake is not loaded just to
  // look at its first lines.
  const QByteArray Start = In.read(64 * 1024);
  return IsCandidateList(std::string_view(Start.constData(), static_cast<std::size_t>(Start.size())));
}

// The liability typed in Text, read by the rule of every number typed
// into Quillet's own fields; Reason says why where it is no positive
// number, and is left empty where it is one.
double ReadLiability(const QString& Text, QString& Reason) {
  // A value comes back in the faulty cases too, so a caller must look at Reason before using it.
  const TFormatSettings& Typed = platform::FormatSettings();
  const TTypedNumber Liability = ReadTypedNumber(platform::ToStd(Text), Typed);
  Reason.clear();
  switch (Liability.Fault) {
    case TTypedNumberFault::Empty:
      Reason = QStringLiteral("Type the liability, the sum owed at the horizon.");
      break;
    case TTypedNumberFault::TooLarge:
      Reason = QStringLiteral("The number is too large.");
      break;
    case TTypedNumberFault::NotANumber:
      Reason = QStringLiteral("Not a number: type a liability such as %1.")
                   .arg(QString::fromStdString(LocaleNumberExample("1000000", Typed)));
      break;
    case TTypedNumberFault::None:
      // Written as a negated comparison so that a NaN, which compares false with everything, is
      // turned down along with zero and negative numbers.
      if (!(Liability.Value > 0)) Reason = QStringLiteral("The liability must be greater than zero.");
      break;
  }
  return Liability.Value;
}

}  // namespace

// The form is the parent, so it deletes this window with itself and can find it among its
// children; Qt::Window makes it a window of its own all the same.
TImmunisationWindow::TImmunisationWindow(TForm8& Form) : QWidget(&Form, Qt::Window), FForm(Form) {
  setObjectName(QLatin1String(WindowName));
  setWindowTitle(QStringLiteral("Immunisation - Quillet"));
  setAccessibleName(windowTitle());
  setAcceptDrops(true);
  CreateControls();

  FRefresh = new QTimer(this);
  FRefresh->setSingleShot(true);
  // With an interval of 0 the timer fires once control is back in the event loop, and each further
  // start only restarts it. A command that sets two dates and ten cells in one go sends twelve
  // signals but causes one Refresh.
  FRefresh->setInterval(0);
  connect(FRefresh, &QTimer::timeout, this, &TImmunisationWindow::Refresh);
  // Every input of the main window, changed by the user or by a command
  // (an opened file, a paste): its dates and convention value the files;
  // all of them make its own bond.
  const auto Later = [this] { FRefresh->start(); };
  // Each connection names this window as its context, so it ends with the window even though the
  // form's controls live on.
  connect(Form.DateTimePicker1, &QDateEdit::dateChanged, this, Later);
  connect(Form.DateTimePicker2, &QDateEdit::dateChanged, this, Later);
  connect(Form.ComboBox1, &QComboBox::currentIndexChanged, this, Later);
  connect(Form.Edit4, &QLineEdit::textChanged, this, Later);
  connect(Form.NEdit1, &QSpinBox::valueChanged, this, Later);
  connect(Form.StringGrid1, &QTableWidget::itemChanged, this, Later);
  connect(Form.StringGrid1, &platform::TStringGrid::OnSetEditText, this, Later);
  connect(&Form, &TForm8::ResultsChanged, this, Later);
  // A file opened or saved may be one of the candidates, and its figures
  // then those of the file as it is now.
  if (TScheduleDocument* Document = ScheduleDocumentOf(Form))
    connect(Document, &TScheduleDocument::FileSet, this, [this, Document, Later] {
      // Forgetting what the figures were computed for makes Refresh compute every file again,
      // though dates and convention are unchanged. Refresh is started in any case, because the
      // main window's bond may now be the same as a listed file, or no longer be.
      if (FFiles.contains(Document->FilePath())) FComputedFor.reset();
      Later();
    });
  ShareMainCommands(*this, Form);
  // Called directly and not through the timer, so the table and labels are filled when the
  // constructor returns. It needs the controls made above.
  Refresh();
}

TImmunisationWindow::~TImmunisationWindow() {
  // Files not yet begun are dropped. A task already running may finish after the window is gone,
  // which works because it holds its own source and options and never refers to the window.
  if (FWatcher) FWatcher->cancel();
}

void TImmunisationWindow::CreateControls() {
  auto Button = [this](const QString& Text, const char* Name, void (TImmunisationWindow::*Slot)()) {
    auto* Made = new QPushButton(Text, this);
    Made->setObjectName(QLatin1String(Name));
    // Without the mark of the access key and the ellipsis, so a screen reader gets "Add Files"
    // from "&Add Files…".
    Made->setAccessibleName(QString(Text).remove(QLatin1Char('&')).remove(QChar(0x2026)));
    Made->setAutoDefault(false);
    connect(Made, &QPushButton::clicked, this, Slot);
    return Made;
  };
  FAdd = Button(QStringLiteral("&Add Files\u2026"), "AddFilesButton", &TImmunisationWindow::AskForFiles);
  FRemove = Button(QStringLiteral("&Remove"), "RemoveButton", &TImmunisationWindow::Remove);
  FOpenList = Button(QStringLiteral("&Open List\u2026"), "OpenListButton", &TImmunisationWindow::AskToOpenList);
  FSaveList = Button(QStringLiteral("Sa&ve List\u2026"), "SaveListButton", &TImmunisationWindow::AskToSaveList);
  FCopy = Button(QStringLiteral("&Copy"), "CopyButton", &TImmunisationWindow::Copy);
  FAdd->setToolTip(QStringLiteral("Add schedule files as candidates (or drop them on the window)"));
  FCopy->setToolTip(QStringLiteral("Copy the table as tab-separated lines"));

  // Latin digits and the locale's decimal mark, as every number field of
  // Quillet's reads and writes them, whatever digits the locale has.
  FLiability = new QLineEdit(FigureText(100), this);
  FLiability->setObjectName(QStringLiteral("LiabilityEdit"));
  FLiability->setAccessibleName(QStringLiteral("Liability"));
  FLiability->setToolTip(QStringLiteral("The sum owed at the horizon"));
  FLiability->setFixedWidth(FLiability->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000.00")));
  auto* LiabilityCaption = new QLabel(QStringLiteral("&Liability"), this);
  LiabilityCaption->setBuddy(FLiability);
  FLiabilityReason = new QLabel(this);
  FLiabilityReason->setObjectName(QStringLiteral("LiabilityReason"));
  FLiabilityReason->setTextFormat(Qt::PlainText);
  FLiabilityReason->setAccessibleDescription(QStringLiteral("Liability message"));
  FLiabilityReason->hide();
  // Connected after the first text is set, because ShowHolding uses the table, the fields and the
  // chart, which are made further down. Typing needs no more than ShowHolding: the bonds were
  // chosen in ShowAll for a liability of 1 and are scaled here.
  connect(FLiability, &QLineEdit::textChanged, this, [this] { ShowHolding(); });

  FValuation = new QLabel(this);
  FValuation->setObjectName(QStringLiteral("ValuationLabel"));
  // Plain text, since the label can carry the reason of a failed bond, and Qt would otherwise take
  // a text that looks like markup for rich text.
  FValuation->setTextFormat(Qt::PlainText);
  FValuation->setWordWrap(true);
  FValuation->setAccessibleDescription(QStringLiteral("Valuation"));

  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("ComputingProgress"));
  FProgress->setAccessibleName(QStringLiteral("Computing the candidates"));
  // Qt puts the value for %v and the maximum for %m, so with 30 of 120 done the bar reads "30 of
  // 120 files". Each bond of a table counts as one.
  FProgress->setFormat(QStringLiteral("%v of %m files"));
  FCancel = Button(QStringLiteral("Cancel"), "CancelComputingButton", &TImmunisationWindow::CancelComputing);
  // Escape at once, not after the button's animated click.
  auto* CancelKey = new QAction(QStringLiteral("Cancel"), this);
  // The shortcut holds for the whole window. It also stops a run too short to show the progress
  // row, and does nothing without a run.
  CancelKey->setShortcut(QKeySequence(Qt::Key_Escape));
  addAction(CancelKey);
  connect(CancelKey, &QAction::triggered, this, &TImmunisationWindow::CancelComputing);
  FCancel->setToolTip(QStringLiteral("Stop computing the files (Esc); those not yet computed take no part"));
  // Bar and button sit in one widget, so that a single call shows or hides both.
  FProgressRow = new QWidget(this);
  auto* ProgressLayout = new QHBoxLayout(FProgressRow);
  ProgressLayout->setContentsMargins(0, 0, 0, 0);
  ProgressLayout->addWidget(FProgress, 1);
  ProgressLayout->addWidget(FCancel);
  FProgressRow->hide();

  FTable = new QTableWidget(0, ColumnCount, this);
  FTable->setObjectName(QStringLiteral("CandidateTable"));
  FTable->setAccessibleName(QStringLiteral("Candidates"));
  FTable->setHorizontalHeaderLabels(Headers);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  // The user may drag the column widths; ShowAll therefore fits them anew only when the number of
  // rows has changed or a run has ended.
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FTable->horizontalHeader()->setStretchLastSection(true);
  // Tab leaves the table for the next control instead of walking through its cells.
  FTable->setTabKeyNavigation(false);
  FTable->setWordWrap(false);
  // Row 0 is the main window's own bond while FOwnListed is set, and it is no file that could be
  // removed. Selecting it alone leaves the button disabled.
  connect(FTable, &QTableWidget::itemSelectionChanged, this, [this] {
    bool AnyFile = false;
    for (const QModelIndex& Row : FTable->selectionModel()->selectedRows())
      AnyFile = AnyFile || Row.row() >= (FOwnListed ? 1 : 0);
    FRemove->setEnabled(AnyFile);
  });
  FRemove->setEnabled(false);
  auto* RemoveKey = new QAction(QStringLiteral("Remove"), FTable);
  RemoveKey->setShortcut(QKeySequence::Delete);
  // Only while the table itself has the focus, so that Delete in the liability field still deletes
  // a character there and no candidate.
  RemoveKey->setShortcutContext(Qt::WidgetShortcut);
  FTable->addAction(RemoveKey);
  connect(RemoveKey, &QAction::triggered, this, &TImmunisationWindow::Remove);
  auto* CopyKey = new QAction(QStringLiteral("Copy"), FTable);
  SetStandardShortcut(CopyKey, QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
  // Limited to the table for the same reason: the text fields keep their own copying of selected
  // text.
  CopyKey->setShortcutContext(Qt::WidgetShortcut);
  FTable->addAction(CopyKey);
  connect(CopyKey, &QAction::triggered, this, &TImmunisationWindow::Copy);

  // The note above the form, not in a row of it: a form's spanning row
  // keeps the height of one line however many lines its label wraps to.
  auto* Portfolio = new QGroupBox(QStringLiteral("Portfolio"), this);
  auto* PortfolioColumn = new QVBoxLayout(Portfolio);
  auto* PortfolioForm = new QFormLayout;
  FPortfolioNote = new QLabel(this);
  FPortfolioNote->setObjectName(QStringLiteral("PortfolioNote"));
  FPortfolioNote->setWordWrap(true);
  FPortfolioNote->setTextFormat(Qt::PlainText);
  FPortfolioNote->setAccessibleDescription(QStringLiteral("Portfolio note"));
  PortfolioColumn->addWidget(FPortfolioNote);
  PortfolioColumn->addLayout(PortfolioForm);
  FYield = AddFigureRow(PortfolioForm, QStringLiteral("&Yield"), "PortfolioYieldField", this);
  FDuration = AddFigureRow(PortfolioForm, QStringLiteral("&Duration"), "PortfolioDurationField", this);
  FSquareM = AddFigureRow(PortfolioForm, QStringLiteral("S&quare-M"), "PortfolioSquareMField", this);
  FSum = AddFigureRow(PortfolioForm, QStringLiteral("&Sum to invest"), "SumToInvestField", this);
  // By this formula a liability of 100 due in 2 years at a yield of 5% needs 100 / 1.05^2, about
  // 90.70.
  FSum->setToolTip(QStringLiteral("The liability's present value at the portfolio's yield, L (1 + y)^-H"));

  FChart = new TImmunisationChart(this);
  // The holding's scenarios on a page of their own beside the candidates'
  // picture.
  FScenarios = new TScenarioPanel(this);
  FPictures = new QTabWidget(this);
  FPictures->setObjectName(QStringLiteral("PictureTabs"));
  FPictures->setAccessibleName(QStringLiteral("Pictures"));
  FPictures->addTab(FChart, QStringLiteral("Duration and Square-&M"));
  FPictures->addTab(FScenarios, QStringLiteral("Sce&narios"));

  auto* Buttons = new QHBoxLayout;
  for (QPushButton* Each : {FAdd, FRemove, FOpenList, FSaveList, FCopy}) Buttons->addWidget(Each);
  Buttons->addStretch();
  Buttons->addWidget(LiabilityCaption);
  Buttons->addWidget(FLiability);
  Buttons->addWidget(FLiabilityReason);

  auto* Left = new QVBoxLayout;
  Left->addWidget(FValuation);
  Left->addWidget(Portfolio);
  Left->addStretch();
  auto* Lower = new QHBoxLayout;
  Lower->addLayout(Left);
  Lower->addWidget(FPictures, 1);
  auto* LowerPart = new QWidget(this);
  LowerPart->setLayout(Lower);
  Lower->setContentsMargins(0, 0, 0, 0);

  auto* Parts = new QSplitter(Qt::Vertical, this);
  Parts->addWidget(FTable);
  Parts->addWidget(LowerPart);
  // Neither the table nor the lower part can be dragged down to nothing.
  Parts->setChildrenCollapsible(false);
  Parts->setStretchFactor(0, 1);
  Parts->setStretchFactor(1, 1);

  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Buttons);
  Layout->addWidget(FProgressRow);
  Layout->addWidget(Parts, 1);

  auto* Close = new QAction(QStringLiteral("Close"), this);
  SetStandardShortcut(Close, QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
  addAction(Close);
  connect(Close, &QAction::triggered, this, &QWidget::close);

  // Each call places its second widget right after its first, so the chain must be set from front
  // to back. It follows the layout, not the order in which the controls were made.
  setTabOrder(FAdd, FRemove);
  setTabOrder(FRemove, FOpenList);
  setTabOrder(FOpenList, FSaveList);
  setTabOrder(FSaveList, FCopy);
  setTabOrder(FCopy, FLiability);
  setTabOrder(FLiability, FTable);
  setTabOrder(FTable, FYield);
  setTabOrder(FYield, FDuration);
  setTabOrder(FDuration, FSquareM);
  setTabOrder(FSquareM, FSum);
  setTabOrder(FSum, FPictures);
}

void TImmunisationWindow::ShowBeside() { ShowToolWindow(*this, FForm, FPlaced); }

TValuation TImmunisationWindow::MainValuation() const {
  // Index 1 is convention 1; anything else, also -1 for a box with nothing selected, gives 0.
  return {DayOf(FForm.DateTimePicker1->DateTime()), DayOf(FForm.DateTimePicker2->DateTime()),
          FForm.ComboBox1->currentIndex() == 1 ? 1 : 0};
}

// The window's own bond is computed on every call, the files only when the dates or the convention
// differ from those of the last run.
void TImmunisationWindow::Refresh() {
  // The main window's own bond, on this thread: one schedule.
  TCandidate Own;
  Own.Name = ThisWindowsBondName;
  Own.Input = FForm.CalcInput();
  Own.Input.SquareMWanted = true;
  Own.Settings = platform::FormatSettings();
  Own.Today = Today();
  Own.Terms = KeptTerms(FForm);
  Own.ToWorst = true;
  TCandidateFigures Figures = ComputeCandidate(Own);
  // A bond typed in but not calculating says why it is not in the table;
  // an empty grid and price say nothing.
  QString OwnReason;
  const auto Typed = [](const std::vector<std::string>& Texts) {
    return std::any_of(Texts.begin(), Texts.end(), [](const std::string& T) { return !QString::fromStdString(T).trimmed().isEmpty(); });
  };
  // Only a bond that came out well and was solved can take part; in every other case FOwn is
  // emptied, so that no figures of an earlier state stay in the table.
  if (Figures.Outcome == TCandidateOutcome::Ok && Figures.Solved) {
    FOwn = std::move(Figures);
  } else {
    FOwn.reset();
    // Where the main window shows an unchanged file that is listed here, the file's own row
    // already gives the reason, so it is not repeated above. The replacement turns carriage
    // returns into spaces to keep the reason in one sentence.
    if ((Typed(Own.Input.DateTexts) || Typed(Own.Input.PaymentTexts) || Typed({Own.Input.PriceText})) &&
        !OwnIsAFile())
      OwnReason = OutcomeText(Figures).replace(QLatin1Char('\r'), QLatin1Char(' '));
  }

  const TValuation Valuation = MainValuation();
  const TFormatSettings& Settings = platform::FormatSettings();
  const double H = HorizonYears(Valuation);
  // The four texts go in with one arg call, which replaces all the markers at once, so a percent
  // sign and digit within one of them is not mistaken for a marker.
  FValuation->setText(QStringLiteral("Stand date %1, horizon %2 (H = %3 years), %4, as in the main window.")
                          .arg(QString::fromStdString(DateToStr(Valuation.StandDate, Settings)),
                               QString::fromStdString(DateToStr(Valuation.HorizonDate, Settings)), FigureText(H),
                               FForm.ComboBox1->currentText()) +
                      (OwnReason.isEmpty() ? QString() : QStringLiteral(" This window's bond takes no part: %1").arg(OwnReason)));
  // The files depend on the main window through these three values alone. Typing a price there
  // computes one bond and leaves the figures of, say, 500 files as they are. FComputedFor is set
  // when a run starts, so a run under way for the same values is not restarted either.
  const bool Same = FComputedFor && FComputedFor->StandDate == Valuation.StandDate &&
                    FComputedFor->HorizonDate == Valuation.HorizonDate &&
                    FComputedFor->Convention == Valuation.Convention;
  if (!Same)
    ComputeFiles();
  else
    ShowAll();
}

void TImmunisationWindow::EndRun(bool Keep, bool Cancelled) {
  // Cleared first, so that Computing() is false from here on. Without a run the figures already
  // gathered stay untouched.
  QFutureWatcher<TCandidateFigures>* Old = std::exchange(FWatcher, nullptr);
  if (!Old) return;
  // The run under way counts no more: with Keep, what it finished in order
  // is kept (and with Cancelled the rest is listed as not computed), else
  // it goes unread; its watcher goes once its threads are done.
  Old->disconnect();
  Old->cancel();
  const QFuture<TCandidateFigures> Future = Old->future();
  // Result K of the run belongs to file FComputingFrom + K, so the figures must end exactly there
  // before any are appended. FFiles must still hold the run's files at their old places, which is
  // why Remove calls this before it takes any out; files appended since have no result and count
  // as not ready.
  FFileFigures.resize(static_cast<std::size_t>(FComputingFrom));
  if (Keep)
    for (int K = 0; FComputingFrom + K < FFiles.size(); ++K) {
      // Figures are matched to files by position, so no gap may arise. With results 0, 1 and 3
      // ready, 0 and 1 are kept and 3 is computed again later; when cancelled, place 2 gets a "Not
      // computed" entry and 3 is kept too.
      if (Future.isResultReadyAt(K))
        FFileFigures.push_back(Future.resultAt(K));
      else if (Cancelled)
        FFileFigures.push_back(NotComputed(FFiles[FComputingFrom + K]));
      else
        break;
    }
  // A watcher that has already finished would send no further signal to be deleted by. The
  // connection for the other case has to come after the disconnect above, which would have removed
  // it.
  if (Old->isFinished())
    Old->deleteLater();
  else
    connect(Old, &QFutureWatcherBase::finished, Old, &QObject::deleteLater);
  FProgressRow->hide();
}

// Computes the files that have no figures yet, or all of them with Anew or for a changed
// valuation. It is also the way to go on after files were added or removed during a run.
void TImmunisationWindow::ComputeFiles(bool Anew) {
  const TValuation Valuation = MainValuation();
  const bool Same = FComputedFor && FComputedFor->StandDate == Valuation.StandDate &&
                    FComputedFor->HorizonDate == Valuation.HorizonDate &&
                    FComputedFor->Convention == Valuation.Convention;
  // Must come before FComputedFor and FComputingFrom change, as it still needs the old run's
  // start. The figures are cleared only afterwards, since its resize would otherwise fill the
  // emptied list with blank entries.
  EndRun(!Anew && Same, false);
  if (Anew || !Same) FFileFigures.clear();
  FComputedFor = Valuation;
  if (FFileFigures.size() > static_cast<std::size_t>(FFiles.size()))
    FFileFigures.resize(static_cast<std::size_t>(FFiles.size()));
  // With 10 files and 6 figures kept, the run starts at file 6 and has 4 tasks.
  FComputingFrom = static_cast<int>(FFileFigures.size());
  TBatchOptions Options;
  Options.StandDate = Valuation.StandDate;
  Options.HorizonDate = Valuation.HorizonDate;
  Options.Convention = Valuation.Convention;
  Options.Today = Today();
  Options.Calendars = MarketCalendar;
  // The files not yet computed; each table read once, here, for all its
  // bonds.
  std::vector<TCandidateSource> Paths;
  Paths.reserve(static_cast<std::size_t>(FFiles.size() - FComputingFrom));
  std::map<std::string, std::shared_ptr<const TReadTable>> Tables;
  for (qsizetype K = FComputingFrom; K < FFiles.size(); ++K) {
    TCandidateSource Source{QFile::encodeName(FFiles[K]).toStdString(), FLines[K], nullptr};
    if (Source.Line > 0) {
      // A reference into the map, so that the first bond of a table fills the entry and the others
      // find it: 40 bonds of one table cost one read. A failed read is kept in the same way and
      // not tried again for each bond.
      std::shared_ptr<const TReadTable>& Table = Tables[Source.Path];
      if (!Table) Table = ReadTableAt(Source.Path);
      Source.Table = Table;
    }
    Paths.push_back(std::move(Source));
  }
  // Nothing left to compute, so no watcher is made, and ShowAll can show the finished state
  // straight away.
  if (Paths.empty()) {
    ShowAll();
    return;
  }
  // The signals are connected before setFuture, so that even a run that ends almost at once is not
  // missed.
  FWatcher = new QFutureWatcher<TCandidateFigures>(this);
  connect(FWatcher, &QFutureWatcherBase::finished, this, &TImmunisationWindow::FilesComputed);
  connect(FWatcher, &QFutureWatcherBase::progressRangeChanged, FProgress, &QProgressBar::setRange);
  connect(FWatcher, &QFutureWatcherBase::progressValueChanged, FProgress, &QProgressBar::setValue);
  FProgress->setRange(0, static_cast<int>(Paths.size()));
  FProgress->setValue(0);
  // The row shows from 100 files on and stays hidden at 99. The list is counted here because the
  // call below moves it away.
  FProgressRow->setVisible(Paths.size() >= LongList);
  // Reading, parsing and computing a file are one task on the pool.
  FWatcher->setFuture(QtConcurrent::mapped(
      std::move(Paths),
      [Options](const TCandidateSource& Source) { return ComputeFile(Source, Options); }));
  ShowAll();  // the files' rows wait for their figures
}

void TImmunisationWindow::FilesComputed() {
  QFuture<TCandidateFigures> Future = FWatcher->future();
  // Not deleted at once, because this runs within a signal of the watcher itself.
  FWatcher->deleteLater();
  FWatcher = nullptr;
  FProgressRow->hide();
  FFileFigures.resize(static_cast<std::size_t>(FComputingFrom));
  FFileFigures.reserve(static_cast<std::size_t>(FFiles.size()));
  // Every file gets an entry, even one without a result, since ShowAll shows the files' figures
  // only when there are as many figures as files.
  for (int K = 0; FComputingFrom + K < FFiles.size(); ++K)
    FFileFigures.push_back(Future.isResultReadyAt(K) ? Future.resultAt(K) : NotComputed(FFiles[FComputingFrom + K]));
  // The number of rows is the same as while computing, so without this value, which matches no
  // number of rows, ShowAll would keep the widths made for empty cells.
  FSizedRows = -1;  // the columns sized anew for the figures
  ShowAll();
}

// The files left out get entries that say so, which makes the list complete and lets a holding be
// chosen from the rest. FComputedFor stays set, so a later Refresh with the same dates and
// convention does not start the run again.
void TImmunisationWindow::CancelComputing() {
  if (!FWatcher) return;
  EndRun(true, true);
  FSizedRows = -1;
  ShowAll();
  // The Cancel button may have had the focus and is hidden now with its row.
  FAdd->setFocus();
}

bool TImmunisationWindow::Computing() const { return FWatcher != nullptr; }

// Compares paths as text, which works because AppendFiles stores absolute ones. A main window
// without an unchanged file gives an empty path and false; otherwise the same bond would be listed
// twice.
bool TImmunisationWindow::OwnIsAFile() const {
  const TScheduleDocument* Document = ScheduleDocumentOf(FForm);
  const QString File = Document ? Document->UnchangedFile() : QString();
  return !File.isEmpty() && FFiles.contains(File);
}

void TImmunisationWindow::ShowAll() {
  FShown.clear();
  // Settled here once for each showing; the offset between table rows and FFiles depends on it in
  // Remove and in the selection's handler.
  FOwnListed = FOwn && !OwnIsAFile();
  if (FOwnListed) FShown.push_back(*FOwn);
  // The files' figures are shown all together or not at all, so half a run never appears as a
  // result.
  const bool FilesReady = !Computing() && FFileFigures.size() == static_cast<std::size_t>(FFiles.size());
  if (FilesReady) FShown.insert(FShown.end(), FFileFigures.begin(), FFileFigures.end());

  const TValuation Valuation = MainValuation();
  const double H = HorizonYears(Valuation);
  FChoice.reset();
  // Not chosen from a part of the candidates, as a bond still computing could change the choice.
  // The liability of 1 serves for any amount, so that typing another one only scales the holding.
  if ((FilesReady || FFiles.isEmpty()) && !FShown.empty()) FChoice = Immunise(FShown, H, 1.0);

  // The table: the shown figures, then the files still computing.
  const int Rows = static_cast<int>(FShown.size()) + (FilesReady ? 0 : static_cast<int>(FFiles.size()));
  FTable->setRowCount(Rows);
  const int FirstFile = FOwnListed ? 1 : 0;
  for (int Row = 0; Row < Rows; ++Row) {
    QString Texts[ColumnCount];
    QString FullName, BondName;
    // FShown fills the first rows, so a row number below its size is also the index of its
    // candidate; ShowHolding relies on this to find the held rows.
    if (Row < static_cast<int>(FShown.size())) {
      const TCandidateFigures& F = FShown[static_cast<std::size_t>(Row)];
      FullName = Row < FirstFile ? QString::fromUtf8(ThisWindowsBondName) : FFiles[Row - FirstFile];
      if (F.TableName && !F.TableName->empty()) BondName = QString::fromStdString(*F.TableName);
      Texts[ColOutcome] = OutcomeText(F);
      // A candidate without a solution keeps empty figure cells, and its outcome tells why.
      if (F.Solved) {
        Texts[ColPrice] = FigureText(F.Price);
        Texts[ColYield] = FigureText(F.Yield);
        Texts[ColDuration] = FigureText(F.Duration);
        if (F.SquareMWanted) Texts[ColSquareM] = FigureText(F.SquareM);
      }
    } else {
      FullName = FFiles[Row - FirstFile];
      Texts[ColOutcome] = QStringLiteral("Computing\u2026");
    }
    Texts[ColFile] = Row < FirstFile ? FullName : QFileInfo(FullName).fileName();
    // A table's bond: FILE:LINE, and its name where the table has one.
    if (const int Line = Row < FirstFile ? 0 : FLines[Row - FirstFile]; Line > 0) {
      const QString At = QStringLiteral(":%1").arg(Line);
      FullName += At;
      Texts[ColFile] += At + (BondName.isEmpty() ? QString() : QLatin1Char(' ') + BondName);
    }
    for (int Col = 0; Col < ColumnCount; ++Col) {
      // A new item takes the place of the old one, which the table deletes. Weight, value and
      // units thus start empty on each showing.
      auto* Item = new QTableWidgetItem(Texts[Col]);
      Item->setTextAlignment(Col <= ColOutcome ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      if (Col == ColFile) Item->setToolTip(QDir::toNativeSeparators(FullName));
      if (Col == ColOutcome) Item->setToolTip(Texts[Col]);
      // The cell shows the short name only; TableText takes the full one from here.
      if (Col == ColFile) Item->setData(Qt::UserRole, FullName);
      FTable->setItem(Row, Col, Item);
    }
  }
  // The new items hold nothing of the former holding, so there is nothing to clear, and the old
  // row numbers may belong to other candidates by now.
  FHeldRows.clear();
  // Without the signal, which is sent once at the end, when the columns are sized too.
  ShowHolding(false);
  if (Rows != FSizedRows) {
    FTable->resizeColumnsToContents();
    FSizedRows = Rows;
  }
  if (FilesReady) emit Shown();
}

// Works on FShown and FChoice as the last ShowAll left them, so that it can run on each key typed
// in the liability without computing a candidate.
void TImmunisationWindow::ShowHolding(bool Announce) {
  const bool FilesReady = !Computing() && FFileFigures.size() == static_cast<std::size_t>(FFiles.size());
  // The liability; beside its field where it is no positive number.
  QString Reason;
  const double Liability = ReadLiability(FLiability->text(), Reason);
  const bool LiabilityOk = Reason.isEmpty();
  FLiabilityReason->setText(Reason);
  FLiabilityReason->setVisible(!Reason.isEmpty());
  FLiability->setAccessibleDescription(Reason);
  const double H = HorizonYears(MainValuation());
  FHolding.reset();
  if (LiabilityOk && FChoice) {
    // A choice that the liability of 1 left unsolved (units beyond range)
    // is made again for the liability typed.
    FHolding = FChoice->Kind == THoldingKind::Unsolved ? Immunise(FShown, H, Liability) : *FChoice;
    // Scales a copy; FChoice stays as chosen for 1, so that repeated typing starts from the same
    // numbers each time and no rounding adds up.
    ScaleHolding(*FHolding, FShown, H, Liability);
  }

  // The held rows' sums; the rows held before are cleared.
  for (const int Row : std::exchange(FHeldRows, {}))
    for (const int Col : {ColWeight, ColValue, ColUnits})
      if (QTableWidgetItem* Item = FTable->item(Row, Col)) Item->setText(QString());
  if (FHolding && FHolding->Kind == THoldingKind::Exact)
    for (const THoldingBond& Bond : FHolding->Bonds) {
      // The candidate's index in FShown is its row in the table.
      const int Row = static_cast<int>(Bond.Candidate);
      if (Row >= FTable->rowCount()) continue;
      for (const auto& [Col, Value] : {std::pair{ColWeight, Bond.Weight}, {ColValue, Bond.Value}, {ColUnits, Bond.Units}})
        if (QTableWidgetItem* Item = FTable->item(Row, Col)) Item->setText(FigureText(Value));
      FHeldRows.push_back(Row);
    }

  // The portfolio.
  const bool Exact = FHolding && FHolding->Kind == THoldingKind::Exact;
  // The first reason that applies is shown. The last branch may use FHolding unchecked: with the
  // files ready, candidates present and a valid liability, ShowAll has made a choice and FHolding
  // was set from it above.
  QString Note;
  if (!FilesReady)
    Note = QStringLiteral("Computing the candidates\u2026");
  else if (FShown.empty())
    Note = QStringLiteral("No candidates: add schedule files, or calculate a bond in the main window.");
  else if (!LiabilityOk)
    Note = QStringLiteral("No portfolio without a liability.");
  else if (!Exact)
    Note = QString::fromStdString(FHolding->Reason);
  FPortfolioNote->setText(Note);
  FPortfolioNote->setVisible(!Note.isEmpty());
  // An empty text clears the field, so no figure of an earlier holding stays beside the note.
  SetFigure(FYield, Exact ? FigureText(FHolding->Yield) : QString());
  SetFigure(FDuration, Exact ? FigureText(FHolding->Duration) : QString());
  SetFigure(FSquareM, Exact ? FigureText(FHolding->SquareM) : QString());
  SetFigure(FSum, Exact ? FigureText(FHolding->SumToInvest) : QString());

  // The picture: every candidate with its Square-M.
  TImmunisationPicture Picture;
  Picture.Horizon = H;
  Picture.DecimalSeparator = DecimalSeparator();
  for (std::size_t K = 0; K < FShown.size(); ++K) {
    const TCandidateFigures& F = FShown[K];
    // Left out of the picture are candidates without a solution or a wanted Square-M, which have
    // no point in the plane.
    if (F.Outcome != TCandidateOutcome::Ok || !F.Solved || !F.SquareMWanted) continue;
    bool Held = false;
    if (Exact)
      for (const THoldingBond& Bond : FHolding->Bonds) Held = Held || Bond.Candidate == K;
    Picture.Points.push_back({F.Duration, F.SquareM, Held});
  }
  if (Exact) Picture.MixSquareM = FHolding->SquareM;
  // Without a single point the chart gets no picture at all and shows its own note instead of
  // empty axes.
  if (Picture.Points.empty())
    FChart->SetPicture(std::nullopt);
  else
    FChart->SetPicture(std::move(Picture));
  ShowScenarios(Exact, Liability, H, Note);
  if (FilesReady && Announce) emit Shown();
}

void TImmunisationWindow::AppendFiles(const QStringList& Paths) {
  for (const QString& Path : Paths) {
    // Absolute, so that OwnIsAFile can compare it and a change of the working folder does no harm.
    const QString File = QFileInfo(Path).absoluteFilePath();
    const QList<int> Lines = TableLines(File);
    for (const int Line : Lines.isEmpty() ? QList<int>{0} : Lines) {
      FFiles << File;
      FLines << Line;
    }
  }
}

// With Exact the caller vouches that FHolding is set, as it is dereferenced below; Note tells why
// there is none otherwise.
void TImmunisationWindow::ShowScenarios(bool Exact, double Liability, double H, const QString& Note) {
  if (!Exact) {
    FScenarios->ShowNone(QStringLiteral("No scenarios without a holding. ") + Note);
    return;
  }
  FScenarios->Show(HoldingFlows(FShown, *FHolding, H), Liability, FHolding->SquareM,
                   QStringLiteral("The holding's value at the horizon if the yield curve moves just after it is "
                                  "bought, and its surplus over the liability."));
}

void TImmunisationWindow::AddFiles(const QStringList& Paths) {
  if (Paths.isEmpty()) return;
  AppendFiles(Paths);
  // Figures already there are kept, and those a run under way has finished in order; only the
  // remaining files are computed.
  ComputeFiles(/*Anew=*/false);
}

void TImmunisationWindow::Remove() {
  const int FirstFile = FOwnListed ? 1 : 0;
  QList<int> Rows;
  // Turned from table rows into places in FFiles, which leaves out the main window's own bond.
  for (const QModelIndex& Index : FTable->selectionModel()->selectedRows())
    if (Index.row() >= FirstFile && Index.row() - FirstFile < FFiles.size()) Rows << Index.row() - FirstFile;
  if (Rows.isEmpty()) return;
  // From the last to the first, so that taking one out does not shift those still to go: of places
  // 1 and 4, 4 goes first.
  std::sort(Rows.begin(), Rows.end(), std::greater<>());
  // What the run under way finished stays; it goes on from there.
  const bool Ready = !Computing() && FFileFigures.size() == static_cast<std::size_t>(FFiles.size());
  // Before the loop, while the run's results still match the places in FFiles. Ready is taken
  // before it, because it forgets the run.
  EndRun(true, false);
  for (const int Row : Rows) {
    FFiles.removeAt(Row);
    FLines.removeAt(Row);
    // The figures cover only the first files while some are uncomputed; a file behind them has no
    // entry to erase.
    if (static_cast<std::size_t>(Row) < FFileFigures.size()) FFileFigures.erase(FFileFigures.begin() + Row);
  }
  // After the sort the last entry is the lowest place removed, so the current row becomes the one
  // that moved up into it. Removing rows 4 and 5 of 6 leaves 4 rows, and the limit below makes it
  // row 3.
  const int Current = Rows.back() + FirstFile;
  if (Ready)
    ShowAll();
  else
    ComputeFiles(/*Anew=*/false);
  // The row becomes current without being selected, so that a second press of Delete does not
  // remove a candidate nobody chose.
  FTable->clearSelection();
  if (FTable->rowCount() > 0) FTable->setCurrentCell(std::min(Current, FTable->rowCount() - 1), ColFile,
                                                     QItemSelectionModel::NoUpdate);
}

// The table as shown, with a heading line and one line for each row, also for rows still
// computing. Figures are the texts of the cells, with the locale's decimal mark.
QString TImmunisationWindow::TableText() const {
  QString Text = Headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (int Row = 0; Row < FTable->rowCount(); ++Row) {
    QStringList Cells;
    for (int Col = 0; Col < ColumnCount; ++Col) {
      const QTableWidgetItem* Item = FTable->item(Row, Col);
      const QString Cell = !Item ? QString() : Col == ColFile ? Item->data(Qt::UserRole).toString() : Item->text();
      const std::string Text = platform::ToStd(Cell);
      // File and outcome are free text and go through another function than the figures; both are
      // told that the tab parts the cells.
      Cells << QString::fromStdString(Col == ColFile || Col == ColOutcome ? TextCell(Text, '\t')
                                                                          : QuoteCell(Text, '\t'));
    }
    Text += Cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return Text;
}

void TImmunisationWindow::Copy() { QGuiApplication::clipboard()->setText(TableText()); }

bool TImmunisationWindow::SaveList(const QString& Path, QString& Error) const {
  QString Reason;
  const double Liability = ReadLiability(FLiability->text(), Reason);
  // Nothing is written without a valid liability, as it is the first line of the list.
  if (!Reason.isEmpty()) {
    Error = QStringLiteral("the liability is not a number greater than zero");
    return false;
  }
  // The files are named relative to the list's folder, so that list and files can be moved
  // together.
  const QDir Folder = QFileInfo(Path).absoluteDir();
  std::string Text = platform::ToStd(ListHeader) + "," + ShortestDecimalText(Liability) + "\n";
  // A table of bonds once, as the file: opened again, it gives its bonds.
  for (qsizetype K = 0; K < FFiles.size(); ++K)
    if (FLines[K] == 0 || !FFiles.first(K).contains(FFiles[K]))
      Text += ReversibleTextCell(platform::ToStd(Folder.relativeFilePath(FFiles[K])), ',') + "\n";
  return WriteFileWhole(Path, QByteArray::fromStdString(Text), Error);
}

// Changes nothing in the window, so its callers can drop a list that fails and keep what they
// have.
bool TImmunisationWindow::ReadList(const QString& Path, QString& LiabilityText, QStringList& Files,
                                   QString& Error) const {
  if (!ReadCandidateListFile(Path, LiabilityText, Files, Error)) return false;
  for (QString& File : Files) File = QFileInfo(File).absoluteFilePath();
  return true;
}

void TImmunisationWindow::TakeListLiability(const QString& LiabilityText) {
  // The liability as the file writes it (a point as the decimal mark), in
  // the field as the field reads it; a text that is no number stays as it
  // is, with its reason beside the field.
  bool Number = false;
  const double Value = QLocale::c().toDouble(LiabilityText, &Number);
  // The check for a finite value is needed because the conversion also takes words such as "inf".
  // A changed text runs ShowHolding at once through the field's signal.
  FLiability->setText(Number && std::isfinite(Value) ? FigureText(Value) : LiabilityText);
}

bool TImmunisationWindow::OpenList(const QString& Path, QString& Error) {
  QString LiabilityText;
  QStringList Files;
  // Everything that can fail comes before the first change, so a list that cannot be read leaves
  // candidates and liability as they were.
  if (!ReadList(Path, LiabilityText, Files, Error)) return false;
  // Before the files are replaced: setting the field runs ShowHolding, which then still finds the
  // old files and their figures in step.
  TakeListLiability(LiabilityText);
  FFiles.clear();
  FLines.clear();
  AppendFiles(Files);
  FListPath = QFileInfo(Path).absoluteFilePath();
  ComputeFiles();
  return true;
}

void TImmunisationWindow::AskForFiles() {
  QFileDialog Dialog(this, QStringLiteral("Add schedule files"));
  Dialog.setObjectName(QStringLiteral("CandidateFileDialog"));
  Dialog.setFileMode(QFileDialog::ExistingFiles);
  Dialog.setNameFilters({QStringLiteral("Schedule files and tables of bonds (*.csv *.txt)"), QStringLiteral("All files (*)")});
  // Starts in the folder of the candidate added last.
  if (!FFiles.isEmpty()) Dialog.setDirectory(QFileInfo(FFiles.constLast()).absolutePath());
  if (Dialog.exec() != QDialog::Accepted) return;
  AddFiles(Dialog.selectedFiles());
}

void TImmunisationWindow::AskToOpenList() {
  QFileDialog Dialog(this, QStringLiteral("Open a list of candidates"));
  Dialog.setObjectName(QStringLiteral("ListFileDialog"));
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setNameFilters({QStringLiteral("Lists of candidates (*.csv)"), QStringLiteral("All files (*)")});
  // The proposed path gives the folder only; its file name need not exist here.
  Dialog.setDirectory(QFileInfo(ProposedListPath()).absolutePath());
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  const QString Path = Dialog.selectedFiles().constFirst();
  QString Error;
  if (!OpenList(Path, Error))
    QMessageBox::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("%1 cannot be opened; nothing was changed.\n%2")
                             .arg(QFileInfo(Path).fileName(), Error));
}

void TImmunisationWindow::AskToSaveList() {
  QFileDialog Dialog(this, QStringLiteral("Save the list of candidates"));
  Dialog.setObjectName(QStringLiteral("ListFileDialog"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setNameFilter(QStringLiteral("Lists of candidates (*.csv)"));
  Dialog.setDefaultSuffix(QStringLiteral("csv"));
  Dialog.selectFile(ProposedListPath());
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  const QString Path = Dialog.selectedFiles().constFirst();
  QString Error;
  // The path is remembered only after the list was written, so a failed save does not change what
  // the next dialog proposes.
  if (!SaveList(Path, Error))
    QMessageBox::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("The list could not be saved as \"%1\": %2.")
                             .arg(QFileInfo(Path).fileName(), Error));
  else
    FListPath = QFileInfo(Path).absoluteFilePath();
}

QString TImmunisationWindow::ProposedListPath() const {
  if (!FListPath.isEmpty()) return FListPath;
  // Beside the candidates where there are any, as the list names them
  // from its folder; else in the documents folder, or the home folder
  // where there is none.
  QString Folder = FFiles.isEmpty() ? QString() : QFileInfo(FFiles.constFirst()).absolutePath();
  // The candidates' folder may have been removed or renamed since they were added, so it is
  // checked before it is proposed.
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) {
    Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) Folder = QDir::homePath();
  }
  return QDir(Folder).filePath(QStringLiteral("candidates.csv"));
}

// One local file among the addresses is enough to accept the drag; what the files hold is looked
// at in dropEvent. Any other drag is left unaccepted.
void TImmunisationWindow::dragEnterEvent(QDragEnterEvent* Event) {
  const QMimeData* Data = Event->mimeData();
  if (Data->hasUrls())
    for (const QUrl& Url : Data->urls())
      if (Url.isLocalFile()) {
        Event->acceptProposedAction();
        return;
      }
}

void TImmunisationWindow::dropEvent(QDropEvent* Event) {
  QStringList Paths;
  for (const QUrl& Url : Event->mimeData()->urls())
    if (Url.isLocalFile()) Paths << Url.toLocalFile();
  if (Paths.isEmpty()) return;
  Event->acceptProposedAction();
  // Schedule files are added as candidates and lists of candidates as Open
  // List… reads them, but after the candidates there are, in the order
  // dropped; the liability is the last list's.
  QStringList Files;
  QString LiabilityText;
  QString ListPath;
  QStringList Lists;
  for (const QString& Path : Paths) {
    // Anything not recognised as a list is taken for a candidate, also a table of bonds, which
    // AppendFiles splits up.
    if (!IsListFile(Path)) {
      Files << QFileInfo(Path).absoluteFilePath();
      continue;
    }
    QString ListLiability;
    QStringList ListFiles;
    QString Error;
    // The list is read into variables of its own, so one that fails adds nothing, and the lists
    // and files around it are still taken.
    if (ReadList(Path, ListLiability, ListFiles, Error)) {
      Files << ListFiles;
      LiabilityText = ListLiability;
      ListPath = QFileInfo(Path).absoluteFilePath();
    } else {
      Lists << QStringLiteral("%1 cannot be opened; nothing of it was added.\n%2").arg(QFileInfo(Path).fileName(), Error);
    }
  }
  if (!ListPath.isEmpty()) {
    // As in OpenList, before the files change, so that ShowHolding runs on a state that fits
    // together.
    TakeListLiability(LiabilityText);
    FListPath = ListPath;
  }
  AddFiles(Files);
  // Why a list was not opened, once the drop is over.
  if (!Lists.isEmpty())
    QMetaObject::invokeMethod(
        this,
        [this, Lists] {
          // Queued, because the message box runs an event loop of its own and would hold up the
          // drop, and with it the program the files come from. If the window is deleted first, Qt
          // drops the call.
          QMessageBox::warning(this, QStringLiteral("Warning"), Lists.join(QStringLiteral("\n\n")));
        },
        Qt::QueuedConnection);
}

void AttachImmunisation(TForm8& Form) {
  AddToolWindowCommand(Form, QStringLiteral("&Immunisation…"), QStringLiteral("ImmunisationAction"),
                       QKeySequence(Qt::CTRL | Qt::Key_I), [&Form] {
                         // The window is made at the first use of the command and found again
                         // after that, so closing it does not lose the candidates. The form, held
                         // by reference, must outlive the command.
                         TImmunisationWindow* Window = ImmunisationWindowOf(Form);
                         if (!Window) Window = new TImmunisationWindow(Form);
                         Window->ShowBeside();
                       });
}

TImmunisationWindow* ImmunisationWindowOf(const TForm8& Form) {
  // Null before the first use of the command. Direct children suffice, since the constructor makes
  // the form the parent.
  return Form.findChild<TImmunisationWindow*>(QLatin1String(WindowName), Qt::FindDirectChildrenOnly);
}

}  // namespace quillet::ui
