/*
 * Shows the measures behind the main window's results as figures, a cash-flow table and pictures.
 * Refresh computes the measures again from the main window's input and hands them to Show, which
 * keeps them in FMeasures and then runs ShowMarket, ShowScenarios and ShowPriceAtYield in that
 * order. ShowMarket leaves in FStreet the schedule that ShowPriceAtYield prices with, so it has to
 * run first. Typing a yield runs ShowPriceAtYield alone on what is kept. Without solved measures
 * Show takes the same path and empties the fields.
 */
#include "ui/details/DetailsWindow.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Unit8.h"
#include "core/Conversions.h"
#include "core/market/Compounding.h"
#include "core/schedules/ResultsTable.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "ui/calendars/MarketCalendars.h"
#include "ui/charts/ScenarioPanel.h"
#include "ui/details/CallsPanel.h"
#include "ui/details/CashFlowChart.h"
#include "ui/details/PriceYieldChart.h"
#include "ui/Shortcuts.h"
#include "ui/ToolWindow.h"
#include "ui/WindowInputs.h"
#include "ui/schedules/KeptTerms.h"

namespace quillet::ui {

namespace {

// The constructor gives the window this name and DetailsWindowOf searches for it. If the two
// differed, each use of the command would make another window.
const char* const DetailsName = "DetailsWindow";
const QString NoResultsNote = QStringLiteral("No results: calculate in the main window to see the details.");

// The order is that of the header labels and of Texts in Show. SizeColumns gives the row and date
// columns samples of their own and treats the last column as the stretched one.
enum TColumn { ColRow, ColDate, ColTime, ColPayment, ColDiscount, ColPresentValue, ColShare, ColumnCount };

// The figures' scroll area asks for room for its vertical scroll bar as
// well, so that the bar, where the window is too low for the figures,
// takes none of the figures' width.
class TFiguresArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    return QScrollArea::sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
  }
};

}  // namespace

// Form becomes the parent, so it deletes this window with itself; Qt::Window still gives the
// window a frame of its own.
TDetailsWindow::TDetailsWindow(TForm8& Form) : QWidget(&Form, Qt::Window), FForm(Form) {
  setObjectName(QLatin1String(DetailsName));
  setWindowTitle(QStringLiteral("Details - Quillet"));
  setAccessibleName(windowTitle());
  // The controls come before the connections and the first Refresh, because Refresh writes into
  // them.
  CreateControls();
  connect(&Form, &TForm8::ResultsChanged, this, &TDetailsWindow::Refresh);
  // New terms (Generate Coupons on another basis, with the grid and the
  // results as they were) change the market's figures.
  if (TKeptTerms* Kept = KeptTermsOf(Form)) connect(Kept, &TKeptTerms::Changed, this, &TDetailsWindow::Refresh);
  ShareMainCommands(*this, Form);
  // Results may already be on show when the window is made, and no signal would come for them.
  Refresh();
}

// Called once, by the constructor. The letters marked with & differ across the whole window, the
// two tabs' C and S and the W of the calls panel included. A new caption needs a letter not yet
// taken, as Qt treats a letter shared by two of them as ambiguous.
void TDetailsWindow::CreateControls() {
  // On the left the figures and the price at a yield; on the right the
  // cash-flow table above the two pictures.
  FNote = new QLabel(this);
  FNote->setObjectName(QStringLiteral("NoteLabel"));
  FNote->setWordWrap(true);
  FNote->setTextFormat(Qt::PlainText);
  FNote->setAccessibleDescription(QStringLiteral("Note"));

  auto* Figures = new QGroupBox(QStringLiteral("Figures"), this);
  auto* FigureForm = new QFormLayout(Figures);
  FYield = AddFigureRow(FigureForm, QStringLiteral("&Yield"), "YieldField", this);
  FDuration = AddFigureRow(FigureForm, QStringLiteral("&Macaulay duration"), "DurationField", this);
  FSquareM = AddFigureRow(FigureForm, QStringLiteral("S&quare-M"), "SquareMField", this);
  FModified = AddFigureRow(FigureForm, QStringLiteral("M&odified duration"), "ModifiedDurationField", this);
  FConvexity = AddFigureRow(FigureForm, QStringLiteral("Co&nvexity"), "ConvexityField", this);
  FDV01 = AddFigureRow(FigureForm, QStringLiteral("&DV01"), "DV01Field", this);
  FDV01->setToolTip(QStringLiteral("The price change for a change of the yield by one basis point (%1)")
                        .arg(QString::fromStdString(LocaleNumberExample("0.0001", platform::FormatSettings()))));

  // The market's figures, from the coupon terms kept with the bond.
  auto* Market = new QGroupBox(QStringLiteral("Market figures"), this);
  auto* MarketForm = new QFormLayout(Market);
  FMarketNote = new QLabel(this);
  FMarketNote->setObjectName(QStringLiteral("MarketNote"));
  FMarketNote->setWordWrap(true);
  FMarketNote->setTextFormat(Qt::PlainText);
  FMarketNote->setAccessibleDescription(QStringLiteral("Market note"));
  MarketForm->addRow(FMarketNote);
  FAccrued = AddFigureRow(MarketForm, QStringLiteral("Accrued &interest"), "AccruedField", this);
  FClean = AddFigureRow(MarketForm, QStringLiteral("C&lean price"), "CleanPriceField", this);
  FClean->setToolTip(QStringLiteral("The Spot Price less the accrued interest: the quote as typed, where the Spot "
                                    "Price came from a clean quote"));
  FCurrentYield = AddFigureRow(MarketForm, QStringLiteral("C&urrent yield"), "CurrentYieldField", this);
  FCurrentYield->setToolTip(QStringLiteral("The coupons of a year over the clean price"));
  FStreetYield = AddFigureRow(MarketForm, QStringLiteral("S&treet-convention yield"), "StreetYieldField", this);
  FStreetYield->setToolTip(QStringLiteral("The yield to maturity as the market quotes it: compounded at the coupon "
                                          "frequency, the periods counted by the yield basis, solved from the "
                                          "Spot Price as the dirty price"));
  FYieldBasis = AddFigureRow(MarketForm, QStringLiteral("Yield basis"), "YieldBasisField", this);
  FYieldBasis->setToolTip(QStringLiteral("The day count by which the street-convention yield and the prices at a "
                                         "street yield count the periods"));

  // The yield of the main window written with other compounding.
  auto* Compounded = new QGroupBox(QStringLiteral("Yield with other compounding"), this);
  auto* CompoundedForm = new QFormLayout(Compounded);
  FSemiannual = AddFigureRow(CompoundedForm, QStringLiteral("Semiannual (&bond-equivalent)"), "SemiannualField", this);
  FQuarterly = AddFigureRow(CompoundedForm, QStringLiteral("Quarterly"), "QuarterlyField", this);
  FMonthly = AddFigureRow(CompoundedForm, QStringLiteral("Monthly"), "MonthlyField", this);
  FContinuous = AddFigureRow(CompoundedForm, QStringLiteral("Continuous"), "ContinuousField", this);
  auto* AtYield = new QGroupBox(QStringLiteral("Price at a yield"), this);
  auto* AtYieldForm = new QFormLayout(AtYield);
  FAtYield = new QLineEdit(this);
  FAtYield->setObjectName(QStringLiteral("AtYieldEdit"));
  FAtYield->setAccessibleName(QStringLiteral("At yield"));
  // The example is written with the locale's settings because ShowPriceAtYield reads the typed
  // text with them; 0.08 and 8% name the same yield.
  const QString Fraction = QString::fromStdString(LocaleNumberExample("0.08", platform::FormatSettings()));
  FAtYield->setPlaceholderText(QStringLiteral("%1 or 8%").arg(Fraction));
  FAtYield->setToolTip(QStringLiteral("A yield as a fraction (%1) or with a % sign (8%)").arg(Fraction));
  auto* AtYieldCaption = new QLabel(QStringLiteral("&At yield"), this);
  // The buddy is what makes the caption's Alt+A move the focus to the edit.
  AtYieldCaption->setBuddy(FAtYield);
  AtYieldForm->addRow(AtYieldCaption, FAtYield);
  FAtYieldMessage = new QLabel(this);
  FAtYieldMessage->setObjectName(QStringLiteral("AtYieldMessage"));
  FAtYieldMessage->setWordWrap(true);
  FAtYieldMessage->setTextFormat(Qt::PlainText);
  FAtYieldMessage->setAccessibleDescription(QStringLiteral("At yield message"));
  AtYieldForm->addRow(FAtYieldMessage);
  FPriceAtYield = AddFigureRow(AtYieldForm, QStringLiteral("&Price at yield"), "PriceAtYieldField", this);
  FDirtyAtYield = AddFigureRow(AtYieldForm, QStringLiteral("Dirty price at st&reet yield"), "DirtyAtYieldField", this);
  FCleanAtYield = AddFigureRow(AtYieldForm, QStringLiteral("Clean price at street yi&eld"), "CleanAtYieldField", this);
  FDirtyAtYield->setToolTip(QStringLiteral("The price at the typed yield as a street-convention yield"));
  FCleanAtYield->setToolTip(QStringLiteral("That price less the accrued interest"));
  // Runs on each change of the text, so the prices follow the typing. It reads the kept measures
  // and street schedule, without a Refresh.
  connect(FAtYield, &QLineEdit::textChanged, this, &TDetailsWindow::ShowPriceAtYield);

  // The figures scroll where the window is too low for them all.
  auto* LeftPanel = new QWidget(this);
  auto* Left = new QVBoxLayout(LeftPanel);
  Left->setContentsMargins(0, 0, 0, 0);
  Left->addWidget(FNote);
  Left->addWidget(Figures);
  Left->addWidget(Market);
  // The panel is no widget itself but makes two boxes as children of this window. The box of the
  // worst date goes here among the figures, and the one with the table into the splitter on the
  // right.
  FCalls = new TCallsPanel(this);
  Left->addWidget(FCalls->WorstBox());
  Left->addWidget(Compounded);
  Left->addWidget(AtYield);
  Left->addStretch();
  auto* LeftScroll = new TFiguresArea(this);
  LeftScroll->setObjectName(QStringLiteral("FiguresArea"));
  LeftScroll->setAccessibleName(QStringLiteral("Figures and prices"));
  LeftScroll->setWidget(LeftPanel);
  // Lets the panel follow the area's width, so that the wrapped notes and the fields use all of
  // it.
  LeftScroll->setWidgetResizable(true);
  LeftScroll->setFrameShape(QFrame::NoFrame);
  // As wide as the figures to a bond's worst date need too, where it has calls.
  FCalls->WorstBox()->setVisible(true);
  const int LeftWidth = LeftPanel->sizeHint().width() + LeftScroll->verticalScrollBar()->sizeHint().width();
  FCalls->WorstBox()->setVisible(false);

  FTable = new QTableWidget(0, ColumnCount, this);
  FTable->setObjectName(QStringLiteral("CashFlowTable"));
  FTable->setAccessibleName(QStringLiteral("Cash flows"));
  FTable->setHorizontalHeaderLabels({QStringLiteral("Row"), QStringLiteral("Date"), QStringLiteral("t"),
                                     QStringLiteral("Payment"), QStringLiteral("Discount factor"),
                                     QStringLiteral("Present value"), QStringLiteral("Share")});
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->setTabKeyNavigation(false);
  // A cell's text on one line: cut short where the user narrows its
  // column, never broken onto a second line half out of its row.
  FTable->setWordWrap(false);
  FTable->horizontalHeader()->setStretchLastSection(true);
  // Has to be set before SizeColumns, which adds it to the table's width. The argument is false as
  // the user has given the columns no widths yet.
  FLeftWidth = LeftWidth;
  SizeColumns(false);

  FCurve = new TPriceYieldChart(this);
  FFlows = new TCashFlowChart(this);
  auto* Pictures = new QSplitter(Qt::Horizontal, this);
  Pictures->addWidget(FCurve);
  Pictures->addWidget(FFlows);
  Pictures->setChildrenCollapsible(false);
  // The bond's scenarios against its own horizon on a page beside them.
  FScenarios = new TScenarioPanel(this);
  FPictures = new QTabWidget(this);
  FPictures->setObjectName(QStringLiteral("PictureTabs"));
  FPictures->setAccessibleName(QStringLiteral("Pictures"));
  FPictures->addTab(Pictures, QStringLiteral("&Curve and cash flows"));
  FPictures->addTab(FScenarios, QStringLiteral("&Scenarios"));
  auto* Right = new QSplitter(Qt::Vertical, this);
  Right->addWidget(FTable);
  Right->addWidget(FCalls->TableBox());
  Right->addWidget(FPictures);
  // Index 2 is the pictures: extra height goes to them, while the two tables above keep theirs.
  Right->setStretchFactor(2, 1);
  Right->setChildrenCollapsible(false);

  auto* Layout = new QHBoxLayout(this);
  Layout->addWidget(LeftScroll);
  // Only the right side stretches, so a wider window gives its extra width to the table and the
  // pictures.
  Layout->addWidget(Right, 1);

  auto* Close = new QAction(QStringLiteral("Close"), this);
  SetStandardShortcut(Close, QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
  // The action sits in no menu here; adding it to the window is what makes its shortcut work.
  addAction(Close);
  // Closing only hides a widget without Qt::WA_DeleteOnClose, and this code does not set it, so
  // the command finds the same window again.
  connect(Close, &QAction::triggered, this, &QWidget::close);

  // Each call puts its second widget right after its first, so the chain is built from front to
  // back and a new field has to be linked in at its place. ChainWorstFields inserts the calls
  // panel's six fields between the yield basis and the semiannual yield.
  setTabOrder(FYield, FDuration);
  setTabOrder(FDuration, FSquareM);
  setTabOrder(FSquareM, FModified);
  setTabOrder(FModified, FConvexity);
  setTabOrder(FConvexity, FDV01);
  setTabOrder(FDV01, FAccrued);
  setTabOrder(FAccrued, FClean);
  setTabOrder(FClean, FCurrentYield);
  setTabOrder(FCurrentYield, FStreetYield);
  setTabOrder(FStreetYield, FYieldBasis);
  FCalls->ChainWorstFields(FYieldBasis, FSemiannual);
  setTabOrder(FSemiannual, FQuarterly);
  setTabOrder(FQuarterly, FMonthly);
  setTabOrder(FMonthly, FContinuous);
  setTabOrder(FContinuous, FAtYield);
  setTabOrder(FAtYield, FPriceAtYield);
  setTabOrder(FPriceAtYield, FDirtyAtYield);
  setTabOrder(FDirtyAtYield, FCleanAtYield);
  setTabOrder(FCleanAtYield, FTable);
  setTabOrder(FTable, FCalls->Table());
  setTabOrder(FCalls->Table(), FPictures);
  setTabOrder(FPictures, FCurve);
  setTabOrder(FCurve, FFlows);
}

// From the same widths this also derives the window's opening minimum and FHint, so both follow
// the texts now in the table. CreateControls passes false while the table is still empty; Show
// passes true.
void TDetailsWindow::SizeColumns(bool OnlyWiden) {
  // Each column as wide as its title and its widest text: a row number, a
  // date, seventeen significant digits with a point and leading zeros, or
  // a longer figure of the table (a share of a few millionths); the window
  // then opens wide enough for the figures beside the whole table. Once
  // it has been laid out, new texts only widen a column, keeping the
  // width that the user gave it.
  const QFontMetrics Metrics = FTable->fontMetrics();
  // Two average characters of room, so that a text does not fill its cell from edge to edge.
  const int Padding = Metrics.averageCharWidth() * 2;
  // A day and a month of two digits each, so that a format without leading zeros is measured with
  // both digits as well.
  const QString Date = QString::fromStdString(
      DateToStr(EncodeDate(std::chrono::year{2000} / 12 / 28), platform::FormatSettings()));
  int Total = 0;
  for (int Col = 0; Col < ColumnCount; ++Col) {
    const QString Widest = Col == ColRow ? QStringLiteral("200") : Col == ColDate ? Date
                                                                                  : QStringLiteral("0.00000000000000000");
    int Width = std::max(Metrics.horizontalAdvance(Widest),
                         Metrics.horizontalAdvance(FTable->horizontalHeaderItem(Col)->text()));
    for (int Row = 0; Row < FTable->rowCount(); ++Row)
      if (const QTableWidgetItem* Item = FTable->item(Row, Col))
        Width = std::max(Width, Metrics.horizontalAdvance(Item->text()));
    Width += Padding;
    // (The last column stretches to the table's edge: its width is not the
    // user's.)
    if (OnlyWiden && Col != ColumnCount - 1) Width = std::max(Width, FTable->horizontalHeader()->sectionSize(Col));
    // With OnlyWiden, a column measured at 90 pixels stays at 120 if its section is that wide, but
    // goes from 70 back up to 90, since its texts would not fit.
    FTable->horizontalHeader()->resizeSection(Col, Width);
    Total += Width;
  }
  // The vertical scroll bar is counted whether or not it is needed. Otherwise a bond with many
  // payments would lose that width to the bar and get a horizontal one too.
  const int TableWidth = Total + 2 * FTable->frameWidth() + FTable->verticalScrollBar()->sizeHint().width();
  const int Spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 24;  // margins and spacing
  // The height goes back to 0 at each call; ShowBeside fills it in just before it is used.
  FOpeningMinimum = QSize(FLeftWidth + TableWidth + Spacing, 0);
  // At least 1140 by 760, and wider where the content needs it: 380 for the figures, 800 for the
  // table and 40 of spacing make 1220.
  FHint = QSize(std::max(1140, FOpeningMinimum.width()), 760);
}

// The least height is asked for at each showing, not once, since the parts that are visible, such
// as the table of calls, change with the bond.
void TDetailsWindow::ShowBeside() {
  FOpeningMinimum.setHeight(minimumSizeHint().height());
  ShowToolWindow(*this, FForm, FPlaced, FOpeningMinimum);
}

void TDetailsWindow::Refresh() {
  // An empty text in Edit1 is taken to mean that the main window shows no results, and nothing is
  // computed.
  const QString Shown = FForm.Edit1->Text();
  if (Shown.isEmpty()) {
    Show(std::nullopt, NoResultsNote);
    return;
  }
  // A value of its own: clearing SquareMWanted below changes this computation and leaves the tick
  // in the main window alone.
  TCalcInput Input = InputOfShownResults(FForm);
  TMeasures Figures;
  try {
    Figures = ComputeMeasures(Input, platform::FormatSettings());
    // The second attempt is made only where Square-M was asked for. A warning without it, or a
    // second warning, falls through to the note that there are no results.
    if (Figures.Kind == TMeasuresKind::Warning && Input.SquareMWanted) {
      // "M2" ticked after an "Error" with a horizon that does not count:
      // the figures without Square-M.
      Input.SquareMWanted = false;
      Figures = ComputeMeasures(Input, platform::FormatSettings());
    }
  } catch (const EMathError& Fault) {
    // The main window has shown its results; only a measure beyond them
    // (such as the convexity) can go beyond the range of a double.
    Show(std::nullopt, QStringLiteral("The details cannot be computed for these cash flows: %1.")
                           .arg(QString::fromUtf8(Fault.what()).toLower()));
    return;
  }
  if (Figures.Kind == TMeasuresKind::Warning) {
    Show(std::nullopt, NoResultsNote);
    return;
  }
  // Copied out before the call: the order in which arguments are evaluated is unspecified, so the
  // move could otherwise empty Figures before its Explanation is read.
  const QString Note = QString::fromStdString(Figures.Explanation);
  Show(std::move(Figures), Note);
}

// Replaces all that the window displays. Figures may be absent, or present without cash flows;
// both count as not solved and leave the figures, the table and the pictures empty, with Note to
// say why. FMeasures is set first, since the methods called further down read it rather than take
// it as a parameter.
void TDetailsWindow::Show(std::optional<TMeasures> Figures, const QString& Note) {
  FMeasures = std::move(Figures);
  const std::optional<TMeasures>& Measures = FMeasures;
  FNote->setText(Note);
  FNote->setVisible(!Note.isEmpty());
  const bool Solved = Measures && !Measures->CashFlows.empty();
  const bool WithSquareM = Solved && Measures->SquareMWanted;
  SetFigure(FYield, Solved ? FigureText(Measures->Yield) : QString());
  SetFigure(FDuration, Solved ? FigureText(Measures->Duration) : QString());
  SetFigure(FSquareM, WithSquareM ? FigureText(Measures->SquareM) : QString());
  SetFigure(FModified, Solved ? FigureText(Measures->ModifiedDuration) : QString());
  SetFigure(FConvexity, Solved ? FigureText(Measures->Convexity) : QString());
  SetFigure(FDV01, Solved ? FigureText(Measures->DV01) : QString());
  // The same yield under other conventions: 0.08 compounded once a year equals about 0.07846
  // compounded twice a year and 0.07696 compounded continuously. Unsolved, the default value only
  // fills the variable, and the fields below stay empty.
  const TCompoundedYields Other = Solved ? CompoundedYields(Measures->Yield) : TCompoundedYields{};
  SetFigure(FSemiannual, Solved ? FigureText(Other.Semiannual) : QString());
  SetFigure(FQuarterly, Solved ? FigureText(Other.Quarterly) : QString());
  SetFigure(FMonthly, Solved ? FigureText(Other.Monthly) : QString());
  SetFigure(FContinuous, Solved ? FigureText(Other.Continuous) : QString());
  ShowMarket(Solved);

  const TFormatSettings& Settings = platform::FormatSettings();
  // An empty vector for Flows to refer to, so that both branches are of one type and the cash
  // flows are not copied. With it the row count becomes 0 and the old rows go.
  const std::vector<TCashFlowDetail> NoFlows;
  const auto& Flows = Solved ? Measures->CashFlows : NoFlows;
  FTable->setRowCount(static_cast<int>(Flows.size()));
  for (int K = 0; K < static_cast<int>(Flows.size()); ++K) {
    const TCashFlowDetail& Flow = Flows[static_cast<std::size_t>(K)];
    const QString Texts[ColumnCount] = {QString::number(Flow.Row),
                                        QString::fromStdString(DateToStr(Flow.Date, Settings)),
                                        FigureText(Flow.Time),
                                        FigureText(Flow.Payment),
                                        FigureText(Flow.Discount),
                                        FigureText(Flow.PresentValue),
                                        FigureText(Flow.Share)};
    for (int Col = 0; Col < ColumnCount; ++Col) {
      auto* Item = new QTableWidgetItem(Texts[Col]);
      Item->setTextAlignment(Col == ColDate ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      FTable->setItem(K, Col, Item);
    }
  }
  // Only now, with the cells filled, can the widths be measured from the new texts.
  SizeColumns(true);

  if (Solved) {
    const std::vector<TCashFlowDetail>& Cash = Measures->CashFlows;
    // Cash refers to the flows inside FMeasures, which the next Show replaces, so the function
    // passed here must not be kept beyond that.
    FCurve->SetPicture(PriceYieldPicture(
        Measures->Yield, Measures->Price, [&Cash](double Yield) { return PriceAtYield(Cash, Yield); },
        Settings.DecimalSeparator));
    TCashFlowPicture Picture;
    // The bars keep the order of the flows. CashFlowLayout takes the last bar for the latest
    // payment, so the times must not decrease.
    for (const TCashFlowDetail& Flow : Cash) Picture.Bars.push_back({Flow.Time, Flow.Payment, Flow.PresentValue});
    Picture.Duration = Measures->Duration;
    // Without Square-M the horizon stays unset and no H mark is drawn, which differs from a
    // horizon of zero.
    if (Measures->SquareMWanted) Picture.Horizon = Measures->HorizonYears;
    Picture.StandDate = QString::fromStdString(DateToStr(FForm.DateTimePicker1->DateTime(), Settings));
    Picture.DecimalSeparator = Settings.DecimalSeparator;
    FFlows->SetPicture(std::move(Picture));
  } else {
    FCurve->SetPicture(std::nullopt);
    FFlows->SetPicture(std::nullopt);
  }
  ShowScenarios(Solved);
  // A yield left in the edit from before is priced again with the new bond. It comes after
  // ShowMarket, which has just renewed FStreet.
  ShowPriceAtYield();
}

// Solved must be true only where FMeasures holds a value: the first test looks at Solved before it
// dereferences FMeasures, and the rest relies on it.
void TDetailsWindow::ShowScenarios(bool Solved) {
  // A negative yield, solved here though the main window shows "Error",
  // values the flows as well as any other.
  if (!Solved || !FMeasures->SquareMWanted) {
    FScenarios->ShowNone(Solved
                             ? QStringLiteral("The scenarios value the bond at its horizon: tick \"M2\" and give the "
                                              "horizon in the main window.")
                             : QStringLiteral("No scenarios without a calculated bond."));
    return;
  }
  // Times and Payments run in step, so each flow adds one entry to both.
  THorizonFlows Flows;
  for (const TCashFlowDetail& Flow : FMeasures->CashFlows) {
    Flows.Times.push_back(Flow.Time);
    Flows.Payments.push_back(Flow.Payment);
  }
  Flows.Yield = FMeasures->Yield;
  Flows.HorizonYears = FMeasures->HorizonYears;
  // Against the bond's value at the horizon with the curve unmoved, its
  // flows at its own yield: P (1 + y)^H to the yield search's last digit.
  const double Unmoved = ValueAtHorizon(Flows, 0, 0);
  // With the unmoved value as the liability, the surplus is 0 where the curve does not move, and a
  // row shows the gain or loss from its move alone: 1030 at the horizon against 1000 unmoved gives
  // 30.
  FScenarios->Show(Flows, Unmoved, FMeasures->SquareM,
                   QStringLiteral("One unit's value at the horizon if the yield curve moves just after the stand date, "
                                  "and its surplus over %1, its value there with the curve unmoved.")
                       .arg(FigureText(Unmoved)));
}

namespace {

// The trade's terms of a bond, in a sentence or two, where it has any: the
// settlement of its trade date (and whether the stand date is that day),
// the calendar that counts its business days, how its coupons are paid.
QString TradeNote(const TBondTerms& Terms, TDateTime Stand, const TFormatSettings& Settings) {
  // The name kept in the terms serves as the title unless CalendarNames lists it, so a calendar
  // that is not listed is still named.
  QString Title = QString::fromStdString(Terms.Calendar);
  for (const TCalendarName& Each : CalendarNames())
    if (Each.Name == Terms.Calendar) Title = QString::fromUtf8(Each.Title.data(), static_cast<qsizetype>(Each.Title.size()));
  QStringList Sentences;
  if (Terms.TradeDate) {
    // May come back empty. The sentence then names no settlement day, and the comparison with the
    // stand date is left out.
    const std::optional<TDateTime> Settled =
        SettlementDate(*Terms.TradeDate, Terms.SettlementDays, BusinessDaysOf(Terms.Calendar));
    QString Sentence = QStringLiteral("Traded on %1, settled %2 business days later")
                           .arg(QString::fromStdString(DateToStr(*Terms.TradeDate, Settings)))
                           .arg(Terms.SettlementDays);
    if (Settled) Sentence += QStringLiteral(" on %1").arg(QString::fromStdString(DateToStr(*Settled, Settings)));
    Sentences << Sentence + QStringLiteral(" (%1)").arg(Title) + QLatin1Char('.');
    // Both sides go through DayOf, so that a time of day does not count as a different date.
    if (Settled && DayOf(*Settled) != DayOf(Stand))
      Sentences << QStringLiteral("The stand date is not that settlement date.");
  } else if (Terms.Calendar != WeekendsOnlyCalendar) {
    // Reached only without a trade date, whose sentence would have named the calendar already. The
    // calendar of weekends only is left unmentioned.
    Sentences << QStringLiteral("Business days of the %1 calendar.").arg(Title);
  }
  if (Terms.PaymentDates != TPaymentRule::Unadjusted)
    Sentences << QStringLiteral("Coupons on closed days are paid by %1.")
                     .arg(QString::fromUtf8(PaymentRuleName(Terms.PaymentDates)));
  // Empty where the terms give nothing to say; ShowMarket then adds no note.
  return Sentences.join(QLatin1Char(' '));
}

}  // namespace

// Without kept terms there is only a note on how to get them. Terms without a solved bond give the
// notes and the yield basis; the figures themselves need both.
void TDetailsWindow::ShowMarket(bool Solved) {
  const TFormatSettings& Settings = platform::FormatSettings();
  const std::optional<TBondTerms> Terms = KeptTerms(FForm);
  // Both are cleared before any branch, so that no path keeps the previous bond's values.
  // ShowPriceAtYield takes an empty FStreet to mean that there are no street prices.
  FMarket.reset();
  FStreet.reset();
  QStringList Notes;
  if (!Terms) {
    Notes << QStringLiteral("The accrued interest and the clean price come from the coupon terms: fill the grid with "
                            "Edit > Generate Coupons (Ctrl+G).");
  } else {
    if (const TKeptTerms* Kept = KeptTermsOf(FForm); Kept && Kept->GridChanged())
      Notes << QStringLiteral("The grid was changed after the coupon terms were applied; the figures price the grid "
                              "as it stands.");
    if (const QString Trade = TradeNote(*Terms, InputOfShownResults(FForm).StandDate, Settings); !Trade.isEmpty())
      Notes << Trade;
    if (Solved) {
      // One entry per cash flow in each, in the same order. The market figures and the street
      // schedule get the same lists, so a price at a typed street yield belongs to the same flows
      // as the street yield shown.
      std::vector<double> Payments;
      std::vector<TDateTime> Dates;
      for (const TCashFlowDetail& Flow : FMeasures->CashFlows) {
        Payments.push_back(Flow.Payment);
        Dates.push_back(Flow.Date);
      }
      const TDateTime Stand = InputOfShownResults(FForm).StandDate;
      const TIsBusinessDay IsBusinessDay = BusinessDaysOf(Terms->Calendar);
      // The measures' price goes in as the price with the accrued interest: 102 with 1.5 accrued
      // makes a clean price of 100.5.
      FMarket = ComputeMarketFigures(*Terms, Stand, Payments, Dates, FMeasures->Price, IsBusinessDay);
      FStreet = MakeStreetSchedule(*Terms, Stand, Payments, Dates, IsBusinessDay);
      // At most one of the two messages is added, the accrual's first, because a failed accrual
      // blanks the street yield below as well.
      if (!FMarket->Accrual.Ok())
        Notes << QString::fromStdString(AccrualProblemText(FMarket->Accrual, Settings));
      else if (!FMarket->Street.Ok)
        Notes << QString::fromStdString(FMarket->Street.Message);
    }
  }
  // Guards the clean price, the current yield and the street yield as well as the accrued
  // interest, so a failed accrual empties all four. The yield basis needs the terms alone and
  // shows for an unsolved bond too.
  const bool Accrued = FMarket && FMarket->Accrual.Ok();
  SetFigure(FAccrued, Accrued ? FigureText(FMarket->Accrual.Accrued) : QString());
  SetFigure(FClean, Accrued ? FigureText(FMarket->CleanPrice) : QString());
  SetFigure(FCurrentYield, Accrued && FMarket->CurrentYieldShown ? FigureText(FMarket->CurrentYield) : QString());
  SetFigure(FStreetYield, Accrued && FMarket->Street.Ok ? FigureText(FMarket->Street.Yield) : QString());
  SetFigure(FYieldBasis, Terms ? QString::fromUtf8(AccrualBasisName(YieldBasisOf(*Terms))) : QString());
  if (Terms)
    FStreetYield->setAccessibleDescription(
        QStringLiteral("Compounded %1 times a year").arg(Terms->PerYear));
  const QString Note = Notes.join(QLatin1Char(' '));
  FMarketNote->setText(Note);
  FMarketNote->setVisible(!Note.isEmpty());

  // Needs the terms and a solved bond; otherwise the empty figures have no rows, which makes the
  // panel hide both of its boxes.
  FCallFigures = Terms && Solved ? ComputeCallFigures(InputOfShownResults(FForm), *Terms, Settings, Today(),
                                                    BusinessDaysOf(Terms->Calendar))
                                 : TCallFigures{};
  FCalls->Show(FCallFigures);
}

// Reads the typed yield in two ways: as the yield of the main window's measures, and as a
// street-convention yield. A blank text empties the three prices without a message.
void TDetailsWindow::ShowPriceAtYield() {
  const QString Text = FAtYield->text();
  QString Message;
  QString Price;
  if (!Text.trimmed().isEmpty()) {
    // Passed where no measures are kept, which leaves it to PriceAtYieldText to say why there is
    // no price.
    const TMeasures NoMeasures;
    const TPriceAtYield At =
        PriceAtYieldText(FMeasures ? *FMeasures : NoMeasures, platform::ToStd(Text), platform::FormatSettings());
    if (At.Ok)
      Price = FigureText(At.Price);
    else
      Message = QString::fromStdString(At.Message);
  }
  SetFigure(FPriceAtYield, Price);
  // The same yield as a street-convention yield, for a bond with terms.
  QString Dirty, Clean;
  // A text that gave no price above is not tried again, so the two street fields stay empty with
  // the first. Message speaks of the first price alone.
  if (!Text.trimmed().isEmpty() && Price.size() && FStreet && FStreet->Ok()) {
    const TStreetPriceAtYield Street = StreetPriceAtYieldText(*FStreet, platform::ToStd(Text), platform::FormatSettings());
    if (Street.Ok) {
      Dirty = FigureText(Street.Dirty);
      Clean = FigureText(Street.Clean);
    }
  }
  SetFigure(FDirtyAtYield, Dirty);
  SetFigure(FCleanAtYield, Clean);
  FAtYieldMessage->setText(Message);
  FAtYieldMessage->setVisible(!Message.isEmpty());
  // Given to the edit as well as to the label, so that a screen reader can tell it with the field
  // that has the focus. An empty message clears it.
  FAtYield->setAccessibleDescription(Message);
}

void AttachDetails(TForm8& Form) {
  AddToolWindowCommand(Form, QStringLiteral("&Details…"), QStringLiteral("DetailsAction"),
                       QKeySequence(Qt::CTRL | Qt::Key_D), [&Form] {
                         // The function holds Form by reference, so the command must not outlive
                         // it. A new window needs no delete here, since its constructor makes Form
                         // its parent.
                         TDetailsWindow* Window = DetailsWindowOf(Form);
                         if (!Window) Window = new TDetailsWindow(Form);
                         Window->ShowBeside();
                       });
}

TDetailsWindow* DetailsWindowOf(const TForm8& Form) {
  // Null until the command has first been used. The search stops at the form's direct children, of
  // which the window is one through its parent.
  return Form.findChild<TDetailsWindow*>(QLatin1String(DetailsName), Qt::FindDirectChildrenOnly);
}

}  // namespace quillet::ui
