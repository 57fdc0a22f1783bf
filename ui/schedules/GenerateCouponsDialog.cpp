/*
 * Asks for the terms of a coupon bond and fills the form's grid with its cash flows. Every change
 * of a field runs Recheck, which settles the trade, plans the coupons, checks the calls and then
 * the quoted price, in that order, since each step uses what the ones before it stored. The
 * results stay in members such as FPlan, FSettlement and FSpotPrice, and OK is enabled only while
 * all parts are valid. The command at the end loads the dialog from the form and, once accepted,
 * writes the plan back as one change and keeps the terms.
 */
#include "ui/schedules/GenerateCouponsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "Unit8.h"
#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "platform/Application.h"
#include "platform/DateControls.h"
#include "platform/Locale.h"
#include "ui/MainMenu.h"
#include "ui/schedules/CallsEditor.h"
#include "ui/calendars/MarketCalendars.h"
#include "ui/schedules/KeptTerms.h"

namespace quillet::ui {

using platform::FromQDate;
using platform::FromStd;
using platform::ToQDate;
using platform::ToStd;

namespace {

// A label with an access key that takes the focus to Field, which screen
// readers know by the label's text.
QLabel* LabelFor(QWidget* Field, const QString& Caption, QWidget* Parent) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setBuddy(Field);
  // The name read aloud must not contain the access key's mark: "Coupon &rate (% a year)" becomes
  // "Coupon rate (% a year)".
  Field->setAccessibleName(QString(Caption).remove(QLatin1Char('&')));
  return Label;
}

}  // namespace

// Only exactly one takes the singular, so 0 gives "0 rows".
QString RowCountText(int Rows) {
  return Rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(Rows);
}

// The order matters: the fields must all exist before signals are connected, as any signal runs
// Recheck, which reads nearly every field. The last call fills the reasons and sets the OK button
// before the dialog is first shown.
TGenerateCouponsDialog::TGenerateCouponsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("GenerateCouponsDialog"));
  setWindowTitle(QStringLiteral("Generate Coupons"));
  CreateFields();
  WireFields();
  Recheck();
}

void TGenerateCouponsDialog::CreateFields() {
  auto* Grid = new QGridLayout(this);
  // Counts the grid's rows as they are filled. AddField advances it itself; lines placed by hand
  // advance it with Row++.
  int Row = 0;
  // A field with its label on the left and its reason, while it has one, on
  // the right.
  auto AddField = [&](TCouponField Field, QWidget* Control, const char* Name, QLabel* Label) {
    Control->setObjectName(QLatin1String(Name));
    auto* Reason = new QLabel(this);
    // The reason is named after its field, for example MaturityDateReason.
    Reason->setObjectName(QLatin1String(Name) + QStringLiteral("Reason"));
    Reason->setWordWrap(true);
    // Keeps about 36 characters of width for the reasons even while they are empty, so that a
    // wrapped reason does not end up as a narrow column.
    Reason->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    // The optional dates pass no label: their tick box has already been placed in column 0 of this
    // same row, before Row moves on.
    if (Label) Grid->addWidget(Label, Row, 0);
    Grid->addWidget(Control, Row, 1);
    Grid->addWidget(Reason, Row, 2);
    // Recheck walks these two maps to show the reasons, so a field that is not added here cannot
    // show one beside itself.
    FReasons[Field] = Reason;
    FFields[Field] = Control;
    ++Row;
  };

  FMaturity = new platform::TDateTimePicker(this);
  AddField(TCouponField::Maturity, FMaturity, "MaturityDate", LabelFor(FMaturity, QStringLiteral("&Maturity date"), this));

  FRate = new QLineEdit(this);
  AddField(TCouponField::Rate, FRate, "CouponRate", LabelFor(FRate, QStringLiteral("Coupon &rate (% a year)"), this));

  FPerYear = new QComboBox(this);
  // The number is stored as the item's data and read back from there, so the caption can change
  // without touching the terms.
  FPerYear->addItem(QStringLiteral("1 (annual)"), 1);
  FPerYear->addItem(QStringLiteral("2 (semiannual)"), 2);
  FPerYear->addItem(QStringLiteral("4 (quarterly)"), 4);
  FPerYear->addItem(QStringLiteral("12 (monthly)"), 12);
  AddField(TCouponField::PerYear, FPerYear, "CouponsAYear", LabelFor(FPerYear, QStringLiteral("Coupons a &year"), this));

  FFace = new QLineEdit(QStringLiteral("100"), this);
  AddField(TCouponField::Face, FFace, "FaceValue", LabelFor(FFace, QStringLiteral("&Face value"), this));

  FEndOfMonth = new QCheckBox(QStringLiteral("&End of month"), this);
  FEndOfMonth->setObjectName(QStringLiteral("EndOfMonth"));
  FEndOfMonth->setAccessibleName(QStringLiteral("End of month"));
  FEndOfMonth->setToolTip(QStringLiteral("A maturity on the last day of its month puts every coupon on the last "
                                         "day of its month"));
  Grid->addWidget(FEndOfMonth, Row++, 1);

  // The tick is the first coupon date's label: an odd first period is the
  // exception. Its access key is not C, which some desktops (GNOME) give
  // the Cancel button, as they give O to OK.
  FHasFirstCoupon = new QCheckBox(QStringLiteral("First coupon &date"), this);
  FHasFirstCoupon->setObjectName(QStringLiteral("FirstCouponTick"));
  FHasFirstCoupon->setAccessibleName(QStringLiteral("First coupon date"));
  FHasFirstCoupon->setToolTip(QStringLiteral("Tick it for an odd first period: no coupon is paid before this date"));
  FFirstCoupon = new platform::TDateTimePicker(this);
  FFirstCoupon->setAccessibleName(QStringLiteral("First coupon date"));
  // The date can be edited only while its tick is set; WireFields keeps the two together. The same
  // holds for the issue, penultimate and trade dates below.
  FFirstCoupon->setEnabled(false);
  Grid->addWidget(FHasFirstCoupon, Row, 0);
  AddField(TCouponField::FirstCoupon, FFirstCoupon, "FirstCouponDate", nullptr);

  // The issue date, where known, starts an odd first period's accrual.
  FHasIssueDate = new QCheckBox(QStringLiteral("&Issue date"), this);
  FHasIssueDate->setObjectName(QStringLiteral("IssueDateTick"));
  FHasIssueDate->setAccessibleName(QStringLiteral("Issue date"));
  FHasIssueDate->setToolTip(QStringLiteral("Tick it where an odd first period accrues from the issue date"));
  FIssueDate = new platform::TDateTimePicker(this);
  FIssueDate->setAccessibleName(QStringLiteral("Issue date"));
  FIssueDate->setEnabled(false);
  Grid->addWidget(FHasIssueDate, Row, 0);
  AddField(TCouponField::IssueDate, FIssueDate, "IssueDate", nullptr);

  // The penultimate coupon, for a maturity off the cycle: an odd last period.
  FHasPenultimate = new QCheckBox(QStringLiteral("&Penultimate coupon"), this);
  FHasPenultimate->setObjectName(QStringLiteral("PenultimateTick"));
  FHasPenultimate->setAccessibleName(QStringLiteral("Penultimate coupon"));
  FHasPenultimate->setToolTip(QStringLiteral("Tick it for an odd last period: the last regular coupon date before "
                                             "a maturity off the cycle"));
  FPenultimate = new platform::TDateTimePicker(this);
  FPenultimate->setAccessibleName(QStringLiteral("Penultimate coupon"));
  FPenultimate->setEnabled(false);
  Grid->addWidget(FHasPenultimate, Row, 0);
  AddField(TCouponField::Penultimate, FPenultimate, "PenultimateDate", nullptr);

  FBasis = new QComboBox(this);
  FBasis->setObjectName(QStringLiteral("AccrualBasis"));
  // The enum value travels as the item's data, so the order of the list does not matter to
  // BondTerms or SetTerms.
  for (TAccrualBasis Basis : AccrualBases)
    FBasis->addItem(QString::fromUtf8(AccrualBasisName(Basis)), static_cast<int>(Basis));
  FBasis->setToolTip(QStringLiteral("The day count by which the coupons and the accrued interest are counted"));
  Grid->addWidget(LabelFor(FBasis, QStringLiteral("Accrual &basis"), this), Row, 0);
  Grid->addWidget(FBasis, Row++, 1);

  FYieldBasis = new QComboBox(this);
  FYieldBasis->setObjectName(QStringLiteral("YieldBasis"));
  // This item must stay first: its text is left empty here and written by
  // ShowAccrualBasisInYieldBasis, which addresses it as index 0.
  FYieldBasis->addItem(QString(), static_cast<int>(TYieldBasis::Accrual));
  FYieldBasis->addItem(QString::fromUtf8(AccrualBasisName(TAccrualBasis::ActualActualIcma)),
                       static_cast<int>(TYieldBasis::ActualActualIcma));
  FYieldBasis->setToolTip(QStringLiteral("The day count by which the street-convention yield counts the periods"));
  Grid->addWidget(LabelFor(FYieldBasis, QStringLiteral("Yield basi&s"), this), Row, 0);
  Grid->addWidget(FYieldBasis, Row++, 1);
  ShowAccrualBasisInYieldBasis();

  FExCouponDays = new QSpinBox(this);
  FExCouponDays->setRange(0, MaxExCouponDays);
  FExCouponDays->setToolTip(QStringLiteral("Business days before a coupon date from which a buyer does not receive "
                                           "that coupon (0: none)"));
  AddField(TCouponField::ExCouponDays, FExCouponDays, "ExCouponDays",
           LabelFor(FExCouponDays, QStringLiteral("E&x-coupon days"), this));

  // The trade: its date, the business days to its settlement (the stand
  // date), the calendar that counts them, and how payments move off its
  // holidays.
  FHasTradeDate = new QCheckBox(QStringLiteral("Tr&ade date"), this);
  FHasTradeDate->setObjectName(QStringLiteral("TradeDateTick"));
  FHasTradeDate->setAccessibleName(QStringLiteral("Trade date"));
  FHasTradeDate->setToolTip(QStringLiteral("Tick it to value the bond at the settlement of a trade on this date"));
  FTradeDate = new platform::TDateTimePicker(this);
  FTradeDate->setAccessibleName(QStringLiteral("Trade date"));
  FTradeDate->setEnabled(false);
  Grid->addWidget(FHasTradeDate, Row, 0);
  AddField(TCouponField::TradeDate, FTradeDate, "TradeDate", nullptr);

  FSettlementDays = new QSpinBox(this);
  FSettlementDays->setObjectName(QStringLiteral("SettlementDays"));
  FSettlementDays->setRange(0, MaxSettlementDays);
  FSettlementDays->setToolTip(QStringLiteral("Business days from the trade to its settlement, the stand date"));
  Grid->addWidget(LabelFor(FSettlementDays, QStringLiteral("Settleme&nt days"), this), Row, 0);
  Grid->addWidget(FSettlementDays, Row++, 1);

  FCalendar = new QComboBox(this);
  // The title is what the user sees; the name is the key by which RecheckTrade looks the calendar
  // up and which is kept in the terms.
  for (const TCalendarName& Calendar : CalendarNames())
    FCalendar->addItem(QString::fromUtf8(Calendar.Title.data(), static_cast<qsizetype>(Calendar.Title.size())),
                       QString::fromUtf8(Calendar.Name.data(), static_cast<qsizetype>(Calendar.Name.size())));
  FCalendar->setToolTip(QStringLiteral("The market whose business days count the settlement, the ex-coupon days and "
                                       "the payment dates"));
  AddField(TCouponField::Calendar, FCalendar, "Calendar", LabelFor(FCalendar, QStringLiteral("Mar&ket calendar"), this));

  FPaymentDates = new QComboBox(this);
  FPaymentDates->setObjectName(QStringLiteral("PaymentDates"));
  for (TPaymentRule Rule : PaymentRules)
    FPaymentDates->addItem(QString::fromUtf8(PaymentRuleName(Rule)), static_cast<int>(Rule));
  FPaymentDates->setToolTip(QStringLiteral("How a coupon date on a closed day is paid; the coupons keep their dates"));
  Grid->addWidget(LabelFor(FPaymentDates, QStringLiteral("Payment date r&ule"), this), Row, 0);
  Grid->addWidget(FPaymentDates, Row++, 1);

  // The quoted price, clean or dirty, and what it writes into Spot Price.
  FQuotedPrice = new QLineEdit(this);
  FQuotedPrice->setObjectName(QStringLiteral("QuotedPrice"));
  FQuotedPrice->setToolTip(QStringLiteral("Leave it empty to keep the Spot Price as it is"));
  FQuotedPriceReason = new QLabel(this);
  FQuotedPriceReason->setObjectName(QStringLiteral("QuotedPriceReason"));
  FQuotedPriceReason->setWordWrap(true);
  Grid->addWidget(LabelFor(FQuotedPrice, QStringLiteral("&Quoted price"), this), Row, 0);
  Grid->addWidget(FQuotedPrice, Row, 1);
  Grid->addWidget(FQuotedPriceReason, Row++, 2);
  FClean = new QRadioButton(QStringLiteral("C&lean"), this);
  FClean->setObjectName(QStringLiteral("CleanPrice"));
  FClean->setAccessibleName(QStringLiteral("Clean"));
  FClean->setToolTip(QStringLiteral("The quoted price without the accrued interest"));
  // One of the two is ticked from the start. They share a parent, so Qt lets only one be ticked at
  // a time, and ticking one clears the other.
  FClean->setChecked(true);
  FDirty = new QRadioButton(QStringLiteral("Dir&ty"), this);
  FDirty->setObjectName(QStringLiteral("DirtyPrice"));
  FDirty->setAccessibleName(QStringLiteral("Dirty"));
  FDirty->setToolTip(QStringLiteral("The quoted price with the accrued interest"));
  auto* Kinds = new QHBoxLayout;
  Kinds->addWidget(FClean);
  Kinds->addWidget(FDirty);
  Kinds->addStretch();
  Grid->addLayout(Kinds, Row++, 1);
  FAccrued = new QLabel(this);
  FAccrued->setObjectName(QStringLiteral("AccruedInterest"));
  FAccrued->setWordWrap(true);
  // The text runs across the first three columns, since it can hold the settlement, the accrued
  // interest and the Spot Price in one line.
  Grid->addWidget(FAccrued, Row++, 0, 1, 3);


  FRowCount = new QLabel(this);
  FRowCount->setObjectName(QStringLiteral("RowCount"));
  FRowCount->setWordWrap(true);
  Grid->addWidget(FRowCount, Row++, 0, 1, 3);

  // The calls and puts in a column of their own beside the terms, so that
  // the dialog stays low enough for a small screen.
  FCalls = new TCallsEditor(this);
  // Row now equals the number of rows used so far, so the editor spans all of them. It has to be
  // placed after the last term and before the buttons, which go below both parts.
  Grid->addWidget(FCalls, 0, 3, Row, 1);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Grid->addWidget(FButtons, Row++, 0, 1, 4);
  // Extra width goes to the reasons, so that a wider dialog wraps them less.
  Grid->setColumnStretch(2, 1);

  setTabOrder(FMaturity, FRate);
  setTabOrder(FRate, FPerYear);
  setTabOrder(FPerYear, FFace);
  setTabOrder(FFace, FEndOfMonth);
  setTabOrder(FEndOfMonth, FHasFirstCoupon);
  setTabOrder(FHasFirstCoupon, FFirstCoupon);
  setTabOrder(FFirstCoupon, FHasIssueDate);
  setTabOrder(FHasIssueDate, FIssueDate);
  setTabOrder(FIssueDate, FHasPenultimate);
  setTabOrder(FHasPenultimate, FPenultimate);
  setTabOrder(FPenultimate, FBasis);
  setTabOrder(FBasis, FYieldBasis);
  setTabOrder(FYieldBasis, FExCouponDays);
  setTabOrder(FExCouponDays, FHasTradeDate);
  setTabOrder(FHasTradeDate, FTradeDate);
  setTabOrder(FTradeDate, FSettlementDays);
  setTabOrder(FSettlementDays, FCalendar);
  setTabOrder(FCalendar, FPaymentDates);
  setTabOrder(FPaymentDates, FQuotedPrice);
  setTabOrder(FQuotedPrice, FClean);
  setTabOrder(FClean, FDirty);
  // The editor has set the order among its own table and buttons, so the chain enters at its table
  // and goes on from its last button.
  setTabOrder(FDirty, FCalls->Table());
  setTabOrder(FCalls->LastButton(), FButtons);
}

// Connected after the fields have been given their first values, so that building the dialog sets
// off no checks. The slots only write to labels, descriptions and enabled states, or to the text
// of one list item, none of which starts another round.
void TGenerateCouponsDialog::WireFields() {
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Every change, by the user or by SetStandDate, checks the terms again.
  connect(FMaturity, &QDateEdit::dateChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FFirstCoupon, &QDateEdit::dateChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FRate, &QLineEdit::textChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FFace, &QLineEdit::textChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FPerYear, &QComboBox::currentIndexChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FEndOfMonth, &QCheckBox::toggled, this, &TGenerateCouponsDialog::Recheck);
  // Clearing the tick disables the date but does not erase it; the terms leave it out and it is
  // there again when the tick returns.
  connect(FHasFirstCoupon, &QCheckBox::toggled, this, [this](bool Ticked) {
    FFirstCoupon->setEnabled(Ticked);
    Recheck();
  });
  connect(FHasIssueDate, &QCheckBox::toggled, this, [this](bool Ticked) {
    FIssueDate->setEnabled(Ticked);
    Recheck();
  });
  connect(FIssueDate, &QDateEdit::dateChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FHasPenultimate, &QCheckBox::toggled, this, [this](bool Ticked) {
    FPenultimate->setEnabled(Ticked);
    Recheck();
  });
  connect(FPenultimate, &QDateEdit::dateChanged, this, &TGenerateCouponsDialog::Recheck);
  // The first item of the yield basis names the accrual basis, so its text has to follow the new
  // choice.
  connect(FBasis, &QComboBox::currentIndexChanged, this, [this] {
    ShowAccrualBasisInYieldBasis();
    Recheck();
  });
  connect(FYieldBasis, &QComboBox::currentIndexChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FExCouponDays, &QSpinBox::valueChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FHasTradeDate, &QCheckBox::toggled, this, [this](bool Ticked) {
    FTradeDate->setEnabled(Ticked);
    Recheck();
  });
  connect(FTradeDate, &QDateEdit::dateChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FSettlementDays, &QSpinBox::valueChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FCalendar, &QComboBox::currentIndexChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FPaymentDates, &QComboBox::currentIndexChanged, this, &TGenerateCouponsDialog::Recheck);
  connect(FQuotedPrice, &QLineEdit::textChanged, this, &TGenerateCouponsDialog::Recheck);
  // Listening to one radio button is enough, as choosing the other one toggles this one too.
  connect(FClean, &QRadioButton::toggled, this, &TGenerateCouponsDialog::Recheck);
  // The editor's own Recheck does not emit Changed, so checking the rows in answer to this signal
  // cannot loop.
  connect(FCalls, &TCallsEditor::Changed, this, &TGenerateCouponsDialog::Recheck);
}

// The first call proposes dates around the stand date; later calls change the stand date alone, so
// dates the user has entered survive. For 15 January 2025 the proposals are maturity 15 January
// 2030, first coupon 15 January 2026, issue 15 January 2024, penultimate coupon 15 July 2029 and a
// trade on the stand date itself.
void TGenerateCouponsDialog::SetStandDate(TDateTime Value) {
  FStandDate = Value;
  if (!FStandSet) {
    FStandSet = true;
    const QDate Stand = ToQDate(Value);
    FMaturity->SetDateTime(FromQDate(Stand.addYears(5)));
    FFirstCoupon->SetDateTime(FromQDate(Stand.addYears(1)));
    FIssueDate->SetDateTime(FromQDate(Stand.addYears(-1)));
    FPenultimate->SetDateTime(FromQDate(Stand.addYears(5).addMonths(-6)));
    FTradeDate->SetDateTime(Value);
  }
  // The stand date has no field in this dialog and thus no signal of its own, so a change of it
  // must be checked here.
  Recheck();
}

// Loads kept terms into the fields. The signals stay on, so checks run while old and new values
// are still mixed; their results are passing ones, and the check at the end sees the full set.
void TGenerateCouponsDialog::SetTerms(const TBondTerms& Terms) {
  const char Decimal = platform::FormatSettings().DecimalSeparator;
  FMaturity->SetDateTime(Terms.Maturity);
  FRate->setText(FromStd(ShortestDecimalText(Terms.CouponRate, Decimal)));
  // A value that is not in the list is found at -1, which would leave nothing selected; the first
  // item is taken instead. The other lists below do the same.
  FPerYear->setCurrentIndex(std::max(0, FPerYear->findData(Terms.PerYear)));
  FFace->setText(FromStd(ShortestDecimalText(Terms.Face, Decimal)));
  FEndOfMonth->setChecked(Terms.EndOfMonth);
  // Where the terms have no such date the tick is cleared and the picker keeps the date it had,
  // which is then not read.
  FHasFirstCoupon->setChecked(Terms.FirstCoupon.has_value());
  if (Terms.FirstCoupon) FFirstCoupon->SetDateTime(*Terms.FirstCoupon);
  FHasIssueDate->setChecked(Terms.IssueDate.has_value());
  if (Terms.IssueDate) FIssueDate->SetDateTime(*Terms.IssueDate);
  FHasPenultimate->setChecked(Terms.Penultimate.has_value());
  if (Terms.Penultimate) FPenultimate->SetDateTime(*Terms.Penultimate);
  FBasis->setCurrentIndex(std::max(0, FBasis->findData(static_cast<int>(Terms.Basis))));
  FYieldBasis->setCurrentIndex(std::max(0, FYieldBasis->findData(static_cast<int>(Terms.YieldBasis))));
  FExCouponDays->setValue(Terms.ExCouponDays);
  FHasTradeDate->setChecked(Terms.TradeDate.has_value());
  if (Terms.TradeDate) FTradeDate->SetDateTime(*Terms.TradeDate);
  FSettlementDays->setValue(Terms.SettlementDays);
  FCalendar->setCurrentIndex(std::max(0, FCalendar->findData(QString::fromStdString(Terms.Calendar))));
  FPaymentDates->setCurrentIndex(std::max(0, FPaymentDates->findData(static_cast<int>(Terms.PaymentDates))));
  // Terms without a quote must empty the field, or the quote of the bond loaded before would be
  // applied to this one.
  FQuotedPrice->setText(Terms.QuotedPrice ? FromStd(ShortestDecimalText(*Terms.QuotedPrice, Decimal)) : QString());
  (Terms.QuotedAs == TQuoteKind::Dirty ? FDirty : FClean)->setChecked(true);
  FCalls->SetTerms(Terms);
  Recheck();
}

void TGenerateCouponsDialog::ShowAccrualBasisInYieldBasis() {
  FYieldBasis->setItemText(0, QStringLiteral("The accrual basis (%1)").arg(FBasis->currentText()));
}

// Builds the terms from the fields, but only while the last plan is valid. It therefore depends on
// Recheck having renewed FPlan since the last change, and gives none while a field does not read.
// The quoted price and the calls have checks of their own and do not hold the terms back.
std::optional<TBondTerms> TGenerateCouponsDialog::BondTerms() const {
  if (!FPlan.Valid()) return std::nullopt;
  const TFormatSettings& Settings = platform::FormatSettings();
  TBondTerms Terms;
  Terms.Maturity = FromQDate(FMaturity->date());
  // The fault of the number is not looked at here; the check of the plan above, which was made
  // from the same text, stands in for it.
  Terms.CouponRate = ReadTypedNumber(ToStd(FRate->text()), Settings).Value;
  Terms.PerYear = FPerYear->currentData().toInt();
  Terms.Face = ReadTypedNumber(ToStd(FFace->text()), Settings).Value;
  Terms.EndOfMonth = FEndOfMonth->isChecked();
  if (FHasFirstCoupon->isChecked()) Terms.FirstCoupon = FromQDate(FFirstCoupon->date());
  if (FHasIssueDate->isChecked()) Terms.IssueDate = FromQDate(FIssueDate->date());
  if (FHasPenultimate->isChecked()) Terms.Penultimate = FromQDate(FPenultimate->date());
  Terms.Basis = static_cast<TAccrualBasis>(FBasis->currentData().toInt());
  // Actual/Actual (ICMA) as the yield basis of an Actual/Actual (ICMA)
  // bond is its accrual basis.
  if (Terms.Basis != TAccrualBasis::ActualActualIcma)
    Terms.YieldBasis = static_cast<TYieldBasis>(FYieldBasis->currentData().toInt());
  Terms.ExCouponDays = FExCouponDays->value();
  if (FHasTradeDate->isChecked()) Terms.TradeDate = FromQDate(FTradeDate->date());
  Terms.SettlementDays = FSettlementDays->value();
  Terms.Calendar = FCalendar->currentData().toString().toStdString();
  Terms.PaymentDates = static_cast<TPaymentRule>(FPaymentDates->currentData().toInt());
  // A quote is optional, so an empty, unreadable, zero or negative one is left out without a fault
  // here; RecheckPrice is the one that gives the reason.
  if (const TTypedNumber Price = ReadTypedNumber(ToStd(FQuotedPrice->text()), Settings);
      Price.Fault == TTypedNumberFault::None && Price.Value > 0) {
    Terms.QuotedPrice = Price.Value;
    Terms.QuotedAs = FDirty->isChecked() ? TQuoteKind::Dirty : TQuoteKind::Clean;
  }
  // The calls are those the editor read at its last check, which matters to the order in Recheck.
  FCalls->ApplyTo(Terms);
  return Terms;
}

// The other fields keep what they held, as they are still useful proposals for the next bond; a
// price belongs to one bond only.
void TGenerateCouponsDialog::ClearQuotedPrice() {
  FQuotedPrice->clear();
  FClean->setChecked(true);
}

// The price and the calls are checked apart from the plan, so a valid plan alone does not enable
// OK.
bool TGenerateCouponsDialog::Valid() const { return FPlan.Valid() && FPriceValid && FCalls->Valid(); }

// Collects the fields as they stand for PlanCoupons, whether they are right or not. The rate and
// the face go as typed text, so that the planning can tell what is wrong with them; BondTerms, in
// contrast, carries numbers.
TCouponTerms TGenerateCouponsDialog::Terms() const {
  TCouponTerms Terms;
  // A trade moves the valuation to its settlement, so RecheckTrade must have run first; without
  // one the form's stand date counts.
  Terms.StandDate = FSettlement.value_or(FStandDate);
  Terms.Maturity = FromQDate(FMaturity->date());
  Terms.RateText = ToStd(FRate->text());
  Terms.PerYear = FPerYear->currentData().toInt();
  Terms.FaceText = ToStd(FFace->text());
  Terms.EndOfMonth = FEndOfMonth->isChecked();
  if (FHasFirstCoupon->isChecked()) Terms.FirstCoupon = FromQDate(FFirstCoupon->date());
  if (FHasIssueDate->isChecked()) Terms.IssueDate = FromQDate(FIssueDate->date());
  if (FHasPenultimate->isChecked()) Terms.Penultimate = FromQDate(FPenultimate->date());
  Terms.Basis = static_cast<TAccrualBasis>(FBasis->currentData().toInt());
  Terms.ExCouponDays = FExCouponDays->value();
  Terms.PaymentDates = static_cast<TPaymentRule>(FPaymentDates->currentData().toInt());
  return Terms;
}

// Works out the settlement and the business-day rule that the later steps use, and returns the
// problems it met so that Recheck can add them to the plan, which does not exist yet for this
// round.
std::vector<TCouponProblem> TGenerateCouponsDialog::RecheckTrade() {
  std::vector<TCouponProblem> Problems;
  // Cleared first, so that each early return and each problem leaves no settlement from an earlier
  // round.
  FSettlement.reset();
  // The markets' calendars open the first time that one is chosen.
  const TMarketCalendar Calendar = MarketCalendar(FCalendar->currentData().toString().toStdString());
  // Weekdays stand in when the calendar cannot be had, so that planning and accrual still have a
  // rule to call. The problem added next reports the calendar's fault all the same.
  FIsBusinessDay = Calendar.IsBusinessDay ? Calendar.IsBusinessDay : TIsBusinessDay(IsWeekday);
  if (!Calendar.IsBusinessDay) Problems.push_back({TCouponField::Calendar, Calendar.Fault});
  // Without a trade date there is nothing to settle, and without a calendar the days cannot be
  // counted.
  if (!FHasTradeDate->isChecked() || !Calendar.IsBusinessDay) return Problems;
  const TFormatSettings& Settings = platform::FormatSettings();
  const TDateTime Trade = FromQDate(FTradeDate->date());
  // The tests form one chain, so a trade gets one reason at most. The first and last day of the
  // calendar are allowed, the maturity day is not. The last test also stores the settlement, and
  // is reached only by a trade date that passed the others.
  if (Trade < Calendar.FirstDay || Trade > Calendar.LastDay)
    Problems.push_back({TCouponField::TradeDate, "The calendar holds the days from " +
                                                     DateToStr(Calendar.FirstDay, Settings) + " to " +
                                                     DateToStr(Calendar.LastDay, Settings) + " only."});
  else if (Trade >= DayOf(FromQDate(FMaturity->date())))
    Problems.push_back({TCouponField::TradeDate, "The trade date must be before the maturity."});
  else if (!(FSettlement = quillet::SettlementDate(Trade, FSettlementDays->value(), Calendar.IsBusinessDay)))
    Problems.push_back({TCouponField::TradeDate, "The calendar gives no business day to settle on."});
  return Problems;
}

// Runs the whole check again after any change. The trade comes first because Terms reads
// FSettlement and the planning uses FIsBusinessDay; the plan comes next because BondTerms looks at
// it; the calls and the price need those terms.
void TGenerateCouponsDialog::Recheck() {
  const std::vector<TCouponProblem> Trade = RecheckTrade();
  FPlan = PlanCoupons(Terms(), platform::FormatSettings(), FIsBusinessDay);
  // The trade's problems join the plan's, so that one lookup by field serves all the reasons
  // below.
  FPlan.Problems.insert(FPlan.Problems.end(), Trade.begin(), Trade.end());
  // The rows were planned without the settlement that the user asked for, so they are dropped and
  // cannot be written to the grid.
  if (!Trade.empty()) FPlan.Rows.clear();
  // Fields without a problem are written too, which clears a reason that no longer applies. The
  // description gives screen readers the same text on the field itself.
  for (const auto& [Field, Reason] : FReasons) {
    const QString Text = FromStd(FPlan.ReasonFor(Field));
    Reason->setText(Text);
    FFields[Field]->setAccessibleDescription(Text);
  }
  QString Count = RowCountText(FPlan.RowCount);
  // A problem with the rows as a whole belongs to no single field, so it follows the count, in the
  // form "0 rows. " and the reason.
  if (const std::string Reason = FPlan.ReasonFor(TCouponField::Rows); !Reason.empty())
    Count += QStringLiteral(". ") + FromStd(Reason);
  FRowCount->setText(Count);
  // BondTerms is built twice on purpose of order: these terms still carry the calls of the
  // previous reading, and the ones for the price, built after the editor has read its rows again,
  // carry the new ones.
  FCalls->Recheck(BondTerms());
  RecheckPrice(BondTerms());
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(Valid());
}

// Counts the accrued interest, checks the quoted price and turns it into the text for Spot Price.
// It leaves the outcome in FSpotPrice and FPriceValid, and composes the summary line from up to
// three parts: settlement, accrued interest, Spot Price.
void TGenerateCouponsDialog::RecheckPrice(const std::optional<TBondTerms>& Terms) {
  const TFormatSettings& Settings = platform::FormatSettings();
  std::optional<TAccrual> Accrual;
  QString Line;
  if (Terms) {
    // The interest is counted to the day on which the buyer pays: the trade's settlement, or else
    // the stand date.
    Accrual = ComputeAccrual(*Terms, FSettlement.value_or(FStandDate), FIsBusinessDay);
    // Ex-coupon, the interest runs back from the coupon date that the
    // buyer does not receive.
    if (Accrual->Ok())
      Line = QString::fromLatin1(Accrual->ExCoupon ? "Accrued interest: %1 (%2, ex-coupon to %3)"
                                                   : "Accrued interest: %1 (%2 from %3)")
                 .arg(FromStd(ShortestDecimalText(Accrual->Accrued, Settings.DecimalSeparator)),
                      QString::fromUtf8(AccrualBasisName(Terms->Basis)),
                      FromStd(DateToStr(Accrual->ExCoupon ? Accrual->End : Accrual->Start, Settings)));
    else
      Line = QStringLiteral("Accrued interest: none. ") + FromStd(AccrualProblemText(*Accrual, Settings));
  }

  // Only one branch below sets the text again, so clearing it here keeps the price of an earlier
  // quote from being written by OK.
  FSpotPrice.reset();
  QString Reason;
  const TTypedNumber Price = ReadTypedNumber(ToStd(FQuotedPrice->text()), Settings);
  switch (Price.Fault) {
    // An empty field is a valid answer: there is no reason, no text, and the form's Spot Price
    // stays as it is.
    case TTypedNumberFault::Empty: break;
    case TTypedNumberFault::TooLarge: Reason = QStringLiteral("The number is too large."); break;
    case TTypedNumberFault::NotANumber:
      // The sample is given in the user's locale, since that is the form in which the text is
      // read.
      Reason = QStringLiteral("Not a number: type a price such as %1.")
                   .arg(FromStd(LocaleNumberExample("94.77", Settings)));
      break;
    case TTypedNumberFault::None:
      if (!(Price.Value > 0)) {
        Reason = QStringLiteral("The price must be greater than zero.");
      } else if (!Terms) {
        // A dirty quote waits for the terms (per 100 of their face).
        if (!FDirty->isChecked())
          Reason = QStringLiteral("A clean price needs the terms above to count the accrued interest.");
      } else if (!FDirty->isChecked() && !Accrual->Ok()) {
        // Accrual can be used here because Terms is present, and it is filled whenever Terms is. A
        // dirty price passes this test, as it already includes the interest.
        Reason = QStringLiteral("The price cannot be clean: the accrued interest cannot be counted.");
      } else {
        // A price that reads well can still overflow in the conversion, and is then reported like
        // one that was too large as typed.
        try {
          if (const std::optional<double> Spot = SpotPriceOfQuote(*Terms, *Accrual))
            FSpotPrice = FromStd(ShortestCellText(*Spot, Settings.DecimalSeparator));
        } catch (const EOverflow&) {
          Reason = QStringLiteral("The number is too large.");
        }
      }
      break;
  }
  if (FSpotPrice) Line += (Line.isEmpty() ? QString() : QStringLiteral(". ")) + QStringLiteral("Spot Price: ") + *FSpotPrice;
  // A trade settles on the stand date that OK writes.
  if (FSettlement)
    Line = QStringLiteral("Settles on %1, the stand date. ").arg(FromStd(DateToStr(*FSettlement, Settings))) + Line;
  if (!Line.isEmpty() && !Line.endsWith(QLatin1Char('.'))) Line += QLatin1Char('.');
  FAccrued->setText(Line);
  FQuotedPriceReason->setText(Reason);
  FQuotedPrice->setAccessibleDescription(Reason);
  // Having no reason is what makes the price valid, so each case that must hold back OK has to set
  // one.
  FPriceValid = Reason.isEmpty();

  // A line that now wraps to more lines than the dialog has room for: the
  // dialog grows to show it whole (a window keeps its height otherwise, and
  // its wrapped labels are cut at the top and bottom).
  if (isVisible() && layout()) {
    // The new texts count toward the height only after the layout has been worked out again. The
    // dialog only grows: a shorter text later leaves its size alone, so it does not jump while the
    // user types.
    layout()->activate();
    if (const int Needed = heightForWidth(width()); Needed > height()) resize(width(), Needed);
  }
}

// ---------------------------------------------------------------- the command

namespace {

// Ties the dialog to the form: it adds the menu command, opens the dialog with the form's dates
// and kept terms, and writes an accepted plan into the grid.
class TGenerateCouponsCommand : public QObject {
 public:
  explicit TGenerateCouponsCommand(TForm8& Form) : QObject(&Form), FForm(Form) {
    QMenu* Edit = MainMenuOf(Form)->EditMenu();
    Edit->addSeparator();
    QAction* Action = Edit->addAction(QStringLiteral("&Generate Coupons\u2026"));
    Action->setObjectName(QStringLiteral("GenerateCouponsAction"));
    Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Action->setStatusTip(QStringLiteral("Fill the grid with the cash flows of a regular coupon bond"));
    connect(Action, &QAction::triggered, this, [this] { platform::Dispatch([this] { Run(); }); });
  }

 private:
  void Run() {
    // Made at first use and then kept, so a later run finds the fields as they were left. The
    // pointer turns null if the dialog is destroyed, and a new one is then made.
    if (!FDialog) FDialog = new TGenerateCouponsDialog(&FForm);
    // This goes before the kept terms, whose dates must win over the dates proposed at the first
    // call.
    FDialog->SetStandDate(FForm.DateTimePicker1->DateTime());
    // The quote is a term: it comes with the terms kept with the bond, and a
    // bond without terms has none.
    if (const std::optional<TBondTerms> Kept = KeptTerms(FForm))
      FDialog->SetTerms(*Kept);
    else
      FDialog->ClearQuotedPrice();
    if (FDialog->exec() != QDialog::Accepted) return;
    const TCouponPlan Plan = FDialog->Plan();
    // Accepting the dialog is not taken as proof that it is valid; nothing is written to the form
    // unless all parts still are.
    if (!FDialog->Valid()) return;
    // The texts that the user would type: the locale's short date and the
    // payment's shortest plain decimal text, which Calculate reads back as
    // the same double.
    const TFormatSettings& Settings = platform::FormatSettings();
    TForm8::TInputChange Change;
    // The grid takes exactly as many periods as the plan has rows, so rows of a longer old
    // schedule do not remain. A plan of 10 rows gives 10 periods and 20 cells, in grid rows 1 to
    // 10 below the titles.
    Change.Periods = static_cast<int>(Plan.Rows.size());
    int Row = 1;
    for (const TCouponRow& Flow : Plan.Rows) {
      Change.Cells.push_back({1, Row, FromStd(DateToStr(Flow.Date, Settings))});
      Change.Cells.push_back({2, Row, FromStd(ShortestCellText(Flow.Payment, Settings.DecimalSeparator))});
      ++Row;
    }
    // The price and the stand date enter the change only where a quote or a trade supplied them;
    // otherwise the form keeps its own.
    if (const std::optional<QString> Price = FDialog->SpotPriceText()) Change.Price = *Price;
    if (const std::optional<TDateTime> Settlement = FDialog->SettlementDate()) Change.StandDate = ToQDate(*Settlement);
    FForm.ApplyUserChange(Change);
    // The closed dialog still holds its fields, so these are the terms from which the rows just
    // written were planned. They are what the next run loads again.
    KeepTerms(FForm, FDialog->BondTerms());
  }

  TForm8& FForm;
  QPointer<TGenerateCouponsDialog> FDialog;
};

}  // namespace

// The command has the form as its parent, which deletes it, so the pointer need not be kept.
void AttachGenerateCoupons(TForm8& Form) { new TGenerateCouponsCommand(Form); }

}  // namespace quillet::ui
