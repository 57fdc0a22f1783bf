#include "ui/details/DetailsWindow.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Unit8.h"
#include "core/Conversions.h"
#include "core/schedules/ShortestText.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "ui/details/CashFlowChart.h"
#include "ui/MainMenu.h"
#include "ui/details/PriceYieldChart.h"
#include "ui/Shortcuts.h"
#include "ui/ToolWindow.h"
#include "ui/WindowInputs.h"

namespace quillet::ui {

namespace {

const char* const DetailsName = "DetailsWindow";
const QString NoResultsNote = QStringLiteral("No results: calculate in the main window to see the details.");

char DecimalSeparator() { return platform::FormatSettings().DecimalSeparator; }

// A figure with every digit that reads back as the same double, in the
// locale's decimal separator.
QString Figure(double Value) { return QString::fromStdString(ShortestDecimalText(Value, DecimalSeparator())); }

// A figure field shows its text from the first digit.
void SetFigure(QLineEdit* Field, const QString& Text) {
  Field->setText(Text);
  Field->setCursorPosition(0);
}

enum TColumn { ColRow, ColDate, ColTime, ColPayment, ColDiscount, ColPresentValue, ColShare, ColumnCount };

}  // namespace

TDetailsWindow::TDetailsWindow(TForm8& Form) : QWidget(&Form, Qt::Window), FForm(Form) {
  setObjectName(QLatin1String(DetailsName));
  setWindowTitle(QStringLiteral("Details - Quillet"));
  setAccessibleName(windowTitle());
  CreateControls();
  connect(&Form, &TForm8::ResultsChanged, this, &TDetailsWindow::Refresh);
  ShareMainCommands(*this, Form);
  Refresh();
}

QLineEdit* TDetailsWindow::AddFigure(QFormLayout* Layout, const QString& Label, const char* Name) {
  auto* Field = new QLineEdit(this);
  Field->setObjectName(QLatin1String(Name));
  Field->setReadOnly(true);
  // Room for the seventeen significant digits of a double with its sign,
  // point and leading zeros.
  Field->setMinimumWidth(Field->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000000000")));
  Field->setAccessibleName(QString(Label).remove(QLatin1Char('&')));
  auto* Caption = new QLabel(Label, this);
  Caption->setBuddy(Field);
  Layout->addRow(Caption, Field);
  return Field;
}

void TDetailsWindow::CreateControls() {
  // On the left the figures and the price at a yield; on the right the
  // cash-flow table above the two pictures.
  FNote = new QLabel(this);
  FNote->setObjectName(QStringLiteral("NoteLabel"));
  FNote->setWordWrap(true);
  FNote->setTextFormat(Qt::PlainText);
  FNote->setAccessibleName(QStringLiteral("Note"));

  auto* Figures = new QGroupBox(QStringLiteral("Figures"), this);
  auto* FigureForm = new QFormLayout(Figures);
  FYield = AddFigure(FigureForm, QStringLiteral("&Yield"), "YieldField");
  FDuration = AddFigure(FigureForm, QStringLiteral("&Macaulay duration"), "DurationField");
  FSquareM = AddFigure(FigureForm, QStringLiteral("S&quare-M"), "SquareMField");
  FModified = AddFigure(FigureForm, QStringLiteral("M&odified duration"), "ModifiedDurationField");
  FConvexity = AddFigure(FigureForm, QStringLiteral("Co&nvexity"), "ConvexityField");
  FDV01 = AddFigure(FigureForm, QStringLiteral("&DV01"), "DV01Field");
  FDV01->setToolTip(QStringLiteral("The price change for a change of the yield by one basis point (0.0001)"));

  auto* AtYield = new QGroupBox(QStringLiteral("Price at a yield"), this);
  auto* AtYieldForm = new QFormLayout(AtYield);
  FAtYield = new QLineEdit(this);
  FAtYield->setObjectName(QStringLiteral("AtYieldEdit"));
  FAtYield->setAccessibleName(QStringLiteral("At yield"));
  FAtYield->setPlaceholderText(QStringLiteral("0.08 or 8%"));
  FAtYield->setToolTip(QStringLiteral("A yield as a fraction (0.08) or with a % sign (8%)"));
  auto* AtYieldCaption = new QLabel(QStringLiteral("&At yield"), this);
  AtYieldCaption->setBuddy(FAtYield);
  AtYieldForm->addRow(AtYieldCaption, FAtYield);
  FAtYieldMessage = new QLabel(this);
  FAtYieldMessage->setObjectName(QStringLiteral("AtYieldMessage"));
  FAtYieldMessage->setWordWrap(true);
  FAtYieldMessage->setTextFormat(Qt::PlainText);
  FAtYieldMessage->setAccessibleName(QStringLiteral("At yield message"));
  AtYieldForm->addRow(FAtYieldMessage);
  FPriceAtYield = AddFigure(AtYieldForm, QStringLiteral("&Price at yield"), "PriceAtYieldField");
  connect(FAtYield, &QLineEdit::textChanged, this, &TDetailsWindow::ShowPriceAtYield);

  auto* Left = new QVBoxLayout;
  Left->addWidget(FNote);
  Left->addWidget(Figures);
  Left->addWidget(AtYield);
  Left->addStretch();

  FTable = new QTableWidget(0, ColumnCount, this);
  FTable->setObjectName(QStringLiteral("CashFlowTable"));
  FTable->setAccessibleName(QStringLiteral("Cash flows"));
  FTable->setHorizontalHeaderLabels({QStringLiteral("Row"), QStringLiteral("Date"), QStringLiteral("t"),
                                     QStringLiteral("Payment"), QStringLiteral("Discount factor"),
                                     QStringLiteral("Present value"), QStringLiteral("Share")});
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FTable->setTabKeyNavigation(false);

  FCurve = new TPriceYieldChart(this);
  FFlows = new TCashFlowChart(this);
  auto* Pictures = new QSplitter(Qt::Horizontal, this);
  Pictures->addWidget(FCurve);
  Pictures->addWidget(FFlows);
  Pictures->setChildrenCollapsible(false);
  auto* Right = new QSplitter(Qt::Vertical, this);
  Right->addWidget(FTable);
  Right->addWidget(Pictures);
  Right->setStretchFactor(1, 1);
  Right->setChildrenCollapsible(false);

  auto* Layout = new QHBoxLayout(this);
  Layout->addLayout(Left);
  Layout->addWidget(Right, 1);

  auto* Close = new QAction(QStringLiteral("Close"), this);
  SetStandardShortcut(Close, QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
  addAction(Close);
  connect(Close, &QAction::triggered, this, &QWidget::close);

  setTabOrder(FYield, FDuration);
  setTabOrder(FDuration, FSquareM);
  setTabOrder(FSquareM, FModified);
  setTabOrder(FModified, FConvexity);
  setTabOrder(FConvexity, FDV01);
  setTabOrder(FDV01, FAtYield);
  setTabOrder(FAtYield, FPriceAtYield);
  setTabOrder(FPriceAtYield, FTable);
  setTabOrder(FTable, FCurve);
  setTabOrder(FCurve, FFlows);
}

void TDetailsWindow::ShowBeside() {
  if (!FPlaced) {
    PlaceWindowBeside(*this, FForm);
    FPlaced = true;
  }
  show();
  raise();
  activateWindow();
}

void TDetailsWindow::Refresh() {
  const QString Shown = FForm.Edit1->Text();
  if (Shown.isEmpty()) {
    Show(std::nullopt, NoResultsNote);
    return;
  }
  TCalcInput Input = InputOfShownResults(FForm);
  TMeasures Figures;
  try {
    Figures = ComputeMeasures(Input, platform::FormatSettings());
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
  const QString Note = QString::fromStdString(Figures.Explanation);
  Show(std::move(Figures), Note);
}

void TDetailsWindow::Show(std::optional<TMeasures> Figures, const QString& Note) {
  FMeasures = std::move(Figures);
  const std::optional<TMeasures>& Measures = FMeasures;
  FNote->setText(Note);
  FNote->setVisible(!Note.isEmpty());
  const bool Solved = Measures && !Measures->CashFlows.empty();
  const bool WithSquareM = Solved && Measures->SquareMWanted;
  SetFigure(FYield, Solved ? Figure(Measures->Yield) : QString());
  SetFigure(FDuration, Solved ? Figure(Measures->Duration) : QString());
  SetFigure(FSquareM, WithSquareM ? Figure(Measures->SquareM) : QString());
  SetFigure(FModified, Solved ? Figure(Measures->ModifiedDuration) : QString());
  SetFigure(FConvexity, Solved ? Figure(Measures->Convexity) : QString());
  SetFigure(FDV01, Solved ? Figure(Measures->DV01) : QString());

  const TFormatSettings& Settings = platform::FormatSettings();
  const std::vector<TCashFlowDetail> NoFlows;
  const auto& Flows = Solved ? Measures->CashFlows : NoFlows;
  FTable->setRowCount(static_cast<int>(Flows.size()));
  for (int K = 0; K < static_cast<int>(Flows.size()); ++K) {
    const TCashFlowDetail& Flow = Flows[static_cast<std::size_t>(K)];
    const QString Texts[ColumnCount] = {QString::number(Flow.Row),
                                        QString::fromStdString(DateToStr(Flow.Date, Settings)),
                                        Figure(Flow.Time),
                                        Figure(Flow.Payment),
                                        Figure(Flow.Discount),
                                        Figure(Flow.PresentValue),
                                        Figure(Flow.Share)};
    for (int Col = 0; Col < ColumnCount; ++Col) {
      auto* Item = new QTableWidgetItem(Texts[Col]);
      Item->setTextAlignment(Col == ColDate ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      FTable->setItem(K, Col, Item);
    }
  }

  if (Solved) {
    const std::vector<TCashFlowDetail>& Cash = Measures->CashFlows;
    FCurve->SetPicture(PriceYieldPicture(
        Measures->Yield, Measures->Price, [&Cash](double Yield) { return PriceAtYield(Cash, Yield); },
        Settings.DecimalSeparator));
    TCashFlowPicture Picture;
    for (const TCashFlowDetail& Flow : Cash) Picture.Bars.push_back({Flow.Time, Flow.Payment, Flow.PresentValue});
    Picture.Duration = Measures->Duration;
    if (Measures->SquareMWanted) Picture.Horizon = Measures->HorizonYears;
    Picture.StandDate = QString::fromStdString(DateToStr(FForm.DateTimePicker1->DateTime(), Settings));
    Picture.DecimalSeparator = Settings.DecimalSeparator;
    FFlows->SetPicture(std::move(Picture));
  } else {
    FCurve->SetPicture(std::nullopt);
    FFlows->SetPicture(std::nullopt);
  }
  ShowPriceAtYield();
}

void TDetailsWindow::ShowPriceAtYield() {
  const QString Text = FAtYield->text();
  QString Message;
  QString Price;
  if (!Text.trimmed().isEmpty()) {
    const TMeasures NoMeasures;
    const TPriceAtYield At =
        PriceAtYieldText(FMeasures ? *FMeasures : NoMeasures, platform::ToStd(Text), platform::FormatSettings());
    if (At.Ok)
      Price = Figure(At.Price);
    else
      Message = QString::fromStdString(At.Message);
  }
  SetFigure(FPriceAtYield, Price);
  FAtYieldMessage->setText(Message);
  FAtYieldMessage->setVisible(!Message.isEmpty());
  FAtYield->setAccessibleDescription(Message);
}

void AttachDetails(TForm8& Form) {
  TMainMenu* Menu = MainMenuOf(Form);
  if (!Menu) return;
  QMenu* View = Menu->AddMenu(QStringLiteral("&View"));
  View->setObjectName(QStringLiteral("ViewMenu"));
  QAction* Details = View->addAction(QStringLiteral("&Details…"));
  Details->setObjectName(QStringLiteral("DetailsAction"));
  Details->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  QObject::connect(Details, &QAction::triggered, &Form, [&Form] {
    platform::Dispatch([&Form] {
      TDetailsWindow* Window = DetailsWindowOf(Form);
      if (!Window) Window = new TDetailsWindow(Form);
      Window->ShowBeside();
    });
  });
}

TDetailsWindow* DetailsWindowOf(const TForm8& Form) {
  return Form.findChild<TDetailsWindow*>(QLatin1String(DetailsName), Qt::FindDirectChildrenOnly);
}

}  // namespace quillet::ui
