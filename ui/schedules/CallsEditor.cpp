/*
 * Keeps a bond's calls and puts as rows of a table whose cell texts are the data; Recheck turns
 * those texts into terms. Loading, adding, removing or editing a row ends in the Changed signal,
 * which the owner answers with Recheck: it reads the rows into FRead and leaves the first problem
 * in FProblem. Valid and ApplyTo report from these two, so they are only as fresh as the last
 * Recheck. The table's signals are blocked while rows are filled, so that one change sends one
 * signal.
 */
#include "ui/schedules/CallsEditor.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Conversions.h"
#include "core/market/Redemptions.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "platform/Locale.h"

namespace quillet::ui {

using platform::FromStd;
using platform::ToStd;

namespace {

enum TColumn { ColKind, ColDate, ColPrice, ColumnCount };

// These texts are both what the user sees and how AddNew and Recheck tell the kind of a row, so
// the kind cells must be filled from these constants.
const QString CallKind = QStringLiteral("Call");
const QString PutKind = QStringLiteral("Put");
const QString FromKind = QStringLiteral("Callable from");

}  // namespace

TCallsEditor::TCallsEditor(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CallsEditor"));
  FTable = new QTableWidget(0, ColumnCount, this);
  FTable->setObjectName(QStringLiteral("CallsTable"));
  FTable->setAccessibleName(QStringLiteral("Calls and puts"));
  FTable->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Date"), QStringLiteral("Price")});
  FTable->horizontalHeaderItem(ColPrice)->setToolTip(QStringLiteral("Per 100 of face, clean"));
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  FTable->setToolTip(QStringLiteral("Type over a date or a price, or press F2 to edit it; Delete removes the row"));
  // Room for four rows at least; the table takes the height that the
  // terms beside it leave.
  FTable->setMinimumHeight(FTable->verticalHeader()->defaultSectionSize() * 4 +
                           FTable->horizontalHeader()->sizeHint().height() + 2 * FTable->frameWidth());
  auto* Remove = new QAction(QStringLiteral("Remove"), FTable);
  Remove->setShortcut(QKeySequence::Delete);
  // The key works only while the table itself has the focus, so Delete in an open cell editor
  // deletes text there and not the row.
  Remove->setShortcutContext(Qt::WidgetShortcut);
  FTable->addAction(Remove);
  connect(Remove, &QAction::triggered, this, &TCallsEditor::RemoveCurrent);

  const auto Button = [this](const QString& Caption, const char* Name) {
    auto* Made = new QPushButton(Caption, this);
    Made->setObjectName(QLatin1String(Name));
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // it in place of OK.
    Made->setAutoDefault(false);
    return Made;
  };
  FAddCall = Button(QStringLiteral("Ne&w call"), "AddCallButton");
  FAddPut = Button(QStringLiteral("New put"), "AddPutButton");
  FAddFrom = Button(QStringLiteral("Callable on eac&h coupon from"), "AddCallableFromButton");
  FAddFrom->setToolTip(QStringLiteral("A call on every coupon date from a first call date, at one price"));
  FRemove = Button(QStringLiteral("Remo&ve"), "RemoveCallButton");
  connect(FAddCall, &QPushButton::clicked, this, [this] { AddNew(CallKind); });
  connect(FAddPut, &QPushButton::clicked, this, [this] { AddNew(PutKind); });
  connect(FAddFrom, &QPushButton::clicked, this, [this] { AddNew(FromKind); });
  connect(FRemove, &QPushButton::clicked, this, &TCallsEditor::RemoveCurrent);
  connect(FTable, &QTableWidget::itemChanged, this, &TCallsEditor::Changed);

  FReason = new QLabel(this);
  FReason->setObjectName(QStringLiteral("CallsTableReason"));
  FReason->setWordWrap(true);

  auto* Caption = new QLabel(QStringLiteral("Calls and puts"), this);
  Caption->setBuddy(FTable);
  // The table over its buttons, two a row.
  auto* Buttons = new QGridLayout;
  Buttons->addWidget(FAddCall, 0, 0);
  Buttons->addWidget(FAddPut, 0, 1);
  Buttons->addWidget(FAddFrom, 1, 0);
  Buttons->addWidget(FRemove, 1, 1);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Caption);
  Layout->addWidget(FTable, 1);
  Layout->addLayout(Buttons);
  Layout->addWidget(FReason);
  setTabOrder(FTable, FAddCall);
  setTabOrder(FAddCall, FAddPut);
  setTabOrder(FAddPut, FAddFrom);
  setTabOrder(FAddFrom, FRemove);
}

// The owner continues its own tab order from here, after the chain that the constructor sets from
// the table through the buttons.
QWidget* TCallsEditor::LastButton() const { return FRemove; }

void TCallsEditor::AddRow(const QString& Kind, TDateTime Date, double Price) {
  const TFormatSettings& Settings = platform::FormatSettings();
  // Setting an item would report an edit, and a Recheck in the middle of it would meet cells of
  // the new row that have no item yet. Whoever calls this must emit Changed afterwards.
  const QSignalBlocker Quiet(FTable);
  const int Row = FTable->rowCount();
  FTable->insertRow(Row);
  auto* KindItem = new QTableWidgetItem(Kind);
  // The kind cannot be typed over: Recheck would take any text other than the three kinds for a
  // call.
  KindItem->setFlags(KindItem->flags() & ~Qt::ItemIsEditable);
  FTable->setItem(Row, ColKind, KindItem);
  FTable->setItem(Row, ColDate, new QTableWidgetItem(FromStd(DateToStr(Date, Settings))));
  auto* PriceItem = new QTableWidgetItem(FromStd(ShortestDecimalText(Price, Settings.DecimalSeparator)));
  PriceItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FTable->setItem(Row, ColPrice, PriceItem);
}

void TCallsEditor::AddNew(const QString& Kind) {
  // The terms hold one optional Callable from, so a second such row would overwrite the first when
  // the rows are read.
  if (Kind == FromKind)
    for (int Row = 0; Row < FTable->rowCount(); ++Row)
      if (FTable->item(Row, ColKind)->text() == FromKind) {
        FTable->setCurrentCell(Row, ColDate);
        FTable->setFocus();
        return;  // one Callable from: its row is edited instead
      }
  // The date is the one worked out by the last Recheck that had terms; the price starts at par.
  AddRow(Kind, FDefaultDate, 100.0);
  FTable->resizeColumnToContents(ColKind);
  // With the date cell current, the next key typed replaces the default date.
  FTable->setCurrentCell(FTable->rowCount() - 1, ColDate);
  FTable->setFocus();
  emit Changed();
}

void TCallsEditor::RemoveCurrent() {
  const int Row = FTable->currentRow();
  if (Row < 0) return;
  FTable->removeRow(Row);
  // The row that moved up becomes current, or the new last one: with three rows, removing index 2
  // leaves two, and min(2, 1) selects index 1. Repeated presses of Delete thus go on through the
  // table.
  if (FTable->rowCount() > 0) FTable->setCurrentCell(std::min(Row, FTable->rowCount() - 1), ColDate);
  emit Changed();
}

void TCallsEditor::SetTerms(const TBondTerms& Terms) {
  // This blocks the table and not the editor, so the Changed at the end still goes out, once for
  // the whole load. The blockers in AddRow nest within it, as each restores the state it found.
  const QSignalBlocker Quiet(FTable);
  FTable->setRowCount(0);
  for (const TRedemption& Call : Terms.Calls) AddRow(CallKind, Call.Date, Call.Price);
  for (const TRedemption& Put : Terms.Puts) AddRow(PutKind, Put.Date, Put.Price);
  if (Terms.CallableFrom) AddRow(FromKind, Terms.CallableFrom->Date, Terms.CallableFrom->Price);
  FTable->resizeColumnToContents(ColKind);
  emit Changed();
}

// Reads the rows from the top and stops at the first problem, so one reason shows at a time and
// FRead then lacks the rows below it. Without terms the texts and repeated dates are still
// checked, but not whether a row fits the bond.
void TCallsEditor::Recheck(const std::optional<TBondTerms>& Terms) {
  const TFormatSettings& Settings = platform::FormatSettings();
  FTerms = Terms;
  FRead = TBondTerms{};
  FProblem.clear();
  if (Terms) {
    // A new row's date: a year before the maturity, where that lies in the
    // bond's life; else the maturity's eve.
    const TDateTime Year = EncodeDate(std::chrono::year_month_day(DecodeDate(Terms->Maturity)) - std::chrono::years(1));
    FDefaultDate = Year;
    // Issued 15 June 2024 and maturing 15 December 2024, a year before maturity is 15 December
    // 2023, before the issue, so new rows get 14 December 2024.
    if (Terms->IssueDate && Year <= DayOf(*Terms->IssueDate)) FDefaultDate = DayOf(Terms->Maturity) - 1;
  }
  for (int Row = 0; Row < FTable->rowCount() && FProblem.empty(); ++Row) {
    const QString Kind = FTable->item(Row, ColKind)->text();
    const std::string Name = "Row " + std::to_string(Row + 1) + ": ";
    // Trimming makes a cell of blanks count as a missing date and not as a wrong one.
    const std::string DateText = ToStd(FTable->item(Row, ColDate)->text().trimmed());
    const std::optional<TDateTime> Date = ReadScheduleDate(DateText, Settings, Today());
    if (!Date) {
      FProblem = Name + (DateText.empty() ? std::string("the date is missing.") : QuotedForMessage(DateText) + " is not a date.");
      break;
    }
    const TTypedNumber Price = ReadTypedNumber(ToStd(FTable->item(Row, ColPrice)->text()), Settings);
    if (Price.Fault != TTypedNumberFault::None) {
      FProblem = Name + "the price " + QuotedForMessage(ToStd(FTable->item(Row, ColPrice)->text())) +
                 " is not a number.";
      break;
    }
    const TRedemption Each{*Date, Price.Value};
    const bool Put = Kind == PutKind;
    if (Terms)
      if (std::string Why = RedemptionProblem(Each, *Terms, Put ? "put" : "call"); !Why.empty()) {
        FProblem = Name + Why;
        break;
      }
    if (Kind == FromKind) {
      FRead.CallableFrom = Each;
      continue;
    }
    std::vector<TRedemption>& List = Put ? FRead.Puts : FRead.Calls;
    // Only the day counts, and only within one list: a call and a put may share a date. The
    // problem found here ends the loop through its condition.
    if (std::ranges::any_of(List, [&Each](const TRedemption& Other) { return DayOf(Other.Date) == DayOf(Each.Date); }))
      FProblem = Name + "the " + (Put ? "put" : "call") + " date is given twice.";
    List.push_back(Each);
  }
  const auto ByDate = [](const TRedemption& Each) { return DayOf(Each.Date); };
  // The user may enter rows in any order; the sorting is done on the lists read, so the rows on
  // screen stay where they are.
  std::ranges::stable_sort(FRead.Calls, {}, ByDate);
  std::ranges::stable_sort(FRead.Puts, {}, ByDate);
  const QString Reason = FromStd(FProblem);
  FReason->setText(Reason);
  FReason->setVisible(!Reason.isEmpty());
  FTable->setAccessibleDescription(Reason);
  FRemove->setEnabled(FTable->rowCount() > 0);
}

// Replaces these three members whole, so that rows removed from the table also leave Terms; the
// other members are not touched.
void TCallsEditor::ApplyTo(TBondTerms& Terms) const {
  Terms.Calls = FRead.Calls;
  Terms.Puts = FRead.Puts;
  Terms.CallableFrom = FRead.CallableFrom;
}

}  // namespace quillet::ui
