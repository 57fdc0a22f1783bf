/*
 * Connects the Edit menu and the grid's context menu to the clipboard. Copy and Paste first serve
 * a focused text field and otherwise act on the schedule in the grid. Pasting reads the whole text
 * before it touches the form, then hands over all cells as one change and drops the bond terms
 * kept for the old schedule. Copying the results runs the calculation again from the inputs behind
 * the shown figures, so that the table gets full precision and not the rounded texts of the
 * window.
 */
#include "ui/schedules/ClipboardCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "Unit8.h"
#include "core/Calculate.h"
#include "core/DateTime.h"
#include "core/callable/Calls.h"
#include "core/market/StreetYield.h"
#include "core/measures/Measures.h"
#include "core/schedules/ResultsTable.h"
#include "core/schedules/ScheduleText.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "ui/calendars/MarketCalendars.h"
#include "ui/MainMenu.h"
#include "ui/Shortcuts.h"
#include "ui/WindowInputs.h"
#include "ui/schedules/KeptTerms.h"

namespace quillet::ui {

using platform::FromStd;
using platform::ToStd;

namespace {

// The text field that has the keyboard focus, where the user copies from
// or pastes into it (a cell's editor, the price), or null.
QLineEdit* FocusedTextField() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

}  // namespace

TClipboardCommands::TClipboardCommands(TForm8& Form, TMainMenu& Menu) : QObject(&Form), FForm(Form) {
  setObjectName(QStringLiteral("ClipboardCommands"));
  QMenu* Edit = Menu.EditMenu();
  FCopy = Edit->addAction(QStringLiteral("&Copy"));
  FCopy->setObjectName(QStringLiteral("CopyAction"));
  SetStandardShortcut(FCopy, QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
  FPaste = Edit->addAction(QStringLiteral("&Paste"));
  FPaste->setObjectName(QStringLiteral("PasteAction"));
  SetStandardShortcut(FPaste, QKeySequence::Paste, QKeySequence(Qt::CTRL | Qt::Key_V));
  FCopyResults = Edit->addAction(QStringLiteral("Copy &Results"));
  FCopyResults->setObjectName(QStringLiteral("CopyResultsAction"));
  FCopyResults->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));

  // A text field with the focus copies and pastes its own text (its keys
  // reach it before the menu's); the commands of the menu do the same.
  connect(FCopy, &QAction::triggered, this, [this] {
    // Without a selection there is nothing for the field to copy, so the command goes to the
    // schedule even while the field has the focus.
    if (QLineEdit* Field = FocusedTextField(); Field && Field->hasSelectedText())
      Field->copy();
    else
      platform::Dispatch([this] { CopySchedule(); });
  });
  connect(FPaste, &QAction::triggered, this, [this] {
    // A read-only field cannot take the text, so the paste goes to the grid instead.
    if (QLineEdit* Field = FocusedTextField(); Field && !Field->isReadOnly())
      Field->paste();
    else
      platform::Dispatch([this] { PasteSchedule(); });
  });
  connect(FCopyResults, &QAction::triggered, this, [this] { platform::Dispatch([this] { CopyResults(); }); });

  // The grid shows its own actions as its context menu, so adding the same two objects keeps the
  // texts and shortcuts alike in both places.
  FForm.StringGrid1->addAction(FCopy);
  FForm.StringGrid1->addAction(FPaste);
  FForm.StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TClipboardCommands::CopySchedule() {
  const platform::TStringGrid& Grid = *FForm.StringGrid1;
  // The rectangle of the selection in grid cells; a single cell stands for
  // the whole schedule.
  int Top = 1, Bottom = FForm.NEdit1->Value(), Left = 1, Right = 2;
  const QList<QTableWidgetSelectionRange> Ranges = Grid.selectedRanges();
  if (!Ranges.isEmpty() && !(Ranges.size() == 1 && Ranges.first().rowCount() * Ranges.first().columnCount() == 1)) {
    // A selection counts rows and columns from 0 without the titles, while Cells counts from 1
    // beside them, hence the added 1.
    Top = Bottom = Ranges.first().topRow() + 1;
    Left = Right = Ranges.first().leftColumn() + 1;
    // Several ranges are copied as the one rectangle around them: cells picked in rows 2 and 5
    // bring rows 3 and 4 along, so that the lines stay a regular table.
    for (const QTableWidgetSelectionRange& Range : Ranges) {
      Top = std::min(Top, Range.topRow() + 1);
      Bottom = std::max(Bottom, Range.bottomRow() + 1);
      Left = std::min(Left, Range.leftColumn() + 1);
      Right = std::max(Right, Range.rightColumn() + 1);
    }
  }
  std::vector<std::string> Titles;
  for (int Col = Left; Col <= Right; ++Col) Titles.push_back(ToStd(Grid.Cells(Col, 0)));
  std::vector<std::vector<std::string>> Rows;
  for (int Row = Top; Row <= Bottom; ++Row) {
    Rows.emplace_back();
    for (int Col = Left; Col <= Right; ++Col) Rows.back().push_back(ToStd(Grid.Cells(Col, Row)));
  }
  QGuiApplication::clipboard()->setText(FromStd(WriteScheduleText(Titles, Rows)));
}

void TClipboardCommands::PasteSchedule() {
  const QString Text = QGuiApplication::clipboard()->text();
  const platform::TStringGrid& Grid = *FForm.StringGrid1;
  // The current cell decides where the text goes: from its row down, and a lone column counts as
  // dates if the cell is in column 1, otherwise as payments.
  TScheduleReading Reading{platform::FormatSettings(), Today(),
                           Grid.Col() == 1 ? TScheduleColumn::scDate : TScheduleColumn::scPayment, Grid.Row(), 1,
                           false};
  std::vector<TScheduleCells> Rows;
  try {
    Rows = ReadScheduleText(ToStd(Text), Reading);
  } catch (const EScheduleTextError& Error) {
    platform::ShowWarning(QStringLiteral("The clipboard's text cannot be pasted; nothing was changed.") +
                          QLatin1Char('\r') + FromStd(DescribeScheduleTextError(Error, "Clipboard line")));
    return;
  }
  if (Rows.empty()) return;

  TForm8::TInputChange Change;
  // Three rows pasted from row 5 end at row 7. The number of periods is raised to 7 if it was less
  // and is otherwise left alone, so a short paste keeps the rows below it.
  const int Last = Reading.FirstRow + static_cast<int>(Rows.size()) - 1;
  if (Last > FForm.NEdit1->Value()) Change.Periods = Last;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const int Row = Reading.FirstRow + static_cast<int>(I);
    // A row may bring only one of the two values; the other cell of the grid then keeps its text.
    if (Rows[I].Date) Change.Cells.push_back({1, Row, FromStd(*Rows[I].Date)});
    if (Rows[I].Payment) Change.Cells.push_back({2, Row, FromStd(*Rows[I].Payment)});
  }
  // The cells and the number of periods go in together, so the form takes the paste as a single
  // change.
  FForm.ApplyUserChange(Change);
  KeepTerms(FForm, std::nullopt);  // a pasted schedule has no terms
}

namespace {

// The Details window's figures of a calculation that shows results: the
// measures beyond the main window's and, for a bond with coupon terms,
// the market's. None where a measure lies beyond the double range.
std::optional<TResultsDetails> DetailsOf(const TCalcInput& Input, const TFormatSettings& Settings,
                                         const std::optional<TBondTerms>& Terms) {
  TMeasures Measures;
  try {
    Measures = ComputeMeasures(Input, Settings, Today());
  } catch (const EMathError&) {
    return std::nullopt;
  }
  // Only a computed result has figures to add; for the other kinds the table goes without details.
  if (Measures.Kind != TMeasuresKind::Computed) return std::nullopt;
  TResultsDetails Details;
  Details.ModifiedDuration = Measures.ModifiedDuration;
  Details.Convexity = Measures.Convexity;
  Details.DV01 = Measures.DV01;
  if (Terms) {
    // The two lists are filled in step: the payment and the date at one index belong to the same
    // cash flow.
    std::vector<double> Payments;
    std::vector<TDateTime> Dates;
    for (const TCashFlowDetail& Flow : Measures.CashFlows) {
      Payments.push_back(Flow.Payment);
      Dates.push_back(Flow.Date);
    }
    const TIsBusinessDay IsBusinessDay = BusinessDaysOf(Terms->Calendar);
    const TMarketFigures Market =
        ComputeMarketFigures(*Terms, Input.StandDate, Payments, Dates, Measures.Price, IsBusinessDay);
    // Without an accrual the clean price and the yields that rest on it stay unset. The yield to
    // worst below is worked out separately and may still be filled.
    if (Market.Accrual.Ok()) {
      Details.Accrued = Market.Accrual.Accrued;
      Details.CleanPrice = Market.CleanPrice;
      if (Market.CurrentYieldShown) Details.CurrentYield = Market.CurrentYield;
      if (Market.Street.Ok) {
        Details.StreetYield = Market.Street.Yield;
        Details.YieldBasis = AccrualBasisName(YieldBasisOf(*Terms));
      }
    }
    const TCallFigures Calls = ComputeCallFigures(Input, *Terms, Settings, Today(), IsBusinessDay);
    // No row comes back when there is no worst redemption to report, and both fields then stay
    // unset together.
    if (const TRedemptionFigures* Worst = Calls.WorstRow()) {
      Details.YieldToWorst = Worst->Street.Yield;
      Details.WorstDate = Worst->Date;
    }
  }
  return Details;
}

}  // namespace

void TClipboardCommands::CopyResults() {
  const TFormatSettings& Settings = platform::FormatSettings();
  TResultsTable Table;
  Table.StandDate = FForm.DateTimePicker1->DateTime();
  Table.HorizonDate = FForm.DateTimePicker2->DateTime();
  Table.PriceText = ToStd(FForm.Edit4->Text());
  Table.Convention = ToStd(FForm.ComboBox1->currentText());
  const TCalcInput Input = InputOfShownResults(FForm);
  Table.Horizon = Input.YearFraction(Table.HorizonDate, Table.StandDate);

  const QString Yield = FForm.Edit1->Text();
  // The yield field also tells the state of the window: the word Error, empty when no result is
  // shown, or a figure. When it is empty, the inputs are still copied, with Shown left at its
  // default.
  if (Yield == QLatin1String("Error")) {
    Table.Shown = TResultsShown::rsError;
  } else if (!Yield.isEmpty()) {
    // The figures in full: the shown ones come from these inputs, which no
    // one has changed since (a change empties them), so the same
    // calculation gives them again, Square-M where it is shown.
    TCalcTrace Trace;
    // The figures are taken from the trace and only after a computed outcome; with any other
    // outcome the table keeps its inputs alone.
    if (Calculate(Input, Settings, Today(), &Trace).Kind == coComputed) {
      Table.Shown = TResultsShown::rsComputed;
      Table.Price = Trace.Price;
      Table.Yield = Trace.Yield;
      Table.Duration = Trace.Duration;
      if (Input.SquareMWanted) Table.SquareM = Trace.M2;
      // A schedule without kept terms still gets the duration, convexity and DV01 details, but
      // none of the market's.
      Table.Details = DetailsOf(Input, Settings, KeptTerms(FForm));
    }
  }
  QGuiApplication::clipboard()->setText(FromStd(WriteResultsTable(Table, Settings.DecimalSeparator)));
}

}  // namespace quillet::ui
