#pragma once
// The Generate Coupons dialog: the terms of a regular coupon bond, checked
// as they are typed, with the accrual basis and a quoted price, and the
// Edit menu's command that fills the grid with the bond's cash flows and
// keeps the terms with the bond.

#include <QDialog>
#include <map>

#include "core/market/Accrual.h"
#include "core/market/BondTerms.h"
#include "core/schedules/CouponSchedule.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TForm8;

namespace quillet::platform {
class TDateTimePicker;
}

namespace quillet::ui {

class TCallsEditor;

class TGenerateCouponsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TGenerateCouponsDialog(QWidget* Parent = nullptr);

  // The stand date after which the coupons are kept. The first call also
  // puts the maturity five years after it and the first coupon one year.
  void SetStandDate(TDateTime Value);

  // The fields as Terms gives them (the terms kept with a bond).
  void SetTerms(const TBondTerms& Terms);
  // Empties the quoted price, for a bond without terms: a quote left from
  // another bond would overwrite the Spot Price on OK.
  void ClearQuotedPrice();

  // The rows that the terms give as they stand, or their problems.
  TCouponPlan Plan() const { return FPlan; }
  // The terms of the fields, while the plan is valid.
  std::optional<TBondTerms> BondTerms() const;
  // Whether OK can be pressed: the plan is valid and the quoted price,
  // where one is typed, reads.
  bool Valid() const;
  // The settlement date of the trade date ticked: the stand date that the
  // terms are valued at and that OK writes into the main window.
  std::optional<TDateTime> SettlementDate() const { return FSettlement; }
  // The Spot Price that the quoted price gives (per 100 of face: the dirty
  // price in the grid's amounts, in the locale's form with every digit),
  // or none while the field is empty.
  std::optional<QString> SpotPriceText() const { return FSpotPrice; }

 private:
  void CreateFields();
  void WireFields();
  TCouponTerms Terms() const;
  // The calendar chosen, the settlement of a trade date and their
  // problems, each beside its field.
  std::vector<TCouponProblem> RecheckTrade();
  // Checks the terms anew: the reasons beside the fields, the row count and
  // whether OK can be pressed.
  void Recheck();
  // Reads the quoted price against the accrued interest: its reason, the
  // accrued-interest line and FSpotPrice.
  void RecheckPrice(const std::optional<TBondTerms>& Terms);
  // The yield basis list names the accrual basis chosen.
  void ShowAccrualBasisInYieldBasis();

  TDateTime FStandDate = 0.0;
  std::optional<TDateTime> FSettlement;   // with a trade date ticked
  TIsBusinessDay FIsBusinessDay = IsWeekday;  // the calendar's
  bool FStandSet = false;
  TCouponPlan FPlan;
  std::optional<QString> FSpotPrice;
  bool FPriceValid = true;

  platform::TDateTimePicker* FMaturity;
  QLineEdit* FRate;
  QComboBox* FPerYear;
  QLineEdit* FFace;
  QCheckBox* FEndOfMonth;
  QCheckBox* FHasFirstCoupon;
  platform::TDateTimePicker* FFirstCoupon;
  QCheckBox* FHasIssueDate;
  platform::TDateTimePicker* FIssueDate;
  QCheckBox* FHasPenultimate;
  platform::TDateTimePicker* FPenultimate;
  QComboBox* FBasis;
  QComboBox* FYieldBasis;
  QSpinBox* FExCouponDays;
  QCheckBox* FHasTradeDate;
  platform::TDateTimePicker* FTradeDate;
  QSpinBox* FSettlementDays;
  QComboBox* FCalendar;
  QComboBox* FPaymentDates;
  QLineEdit* FQuotedPrice;
  QRadioButton* FClean;
  QRadioButton* FDirty;
  QLabel* FQuotedPriceReason;
  QLabel* FAccrued;
  TCallsEditor* FCalls;
  QLabel* FRowCount;
  QDialogButtonBox* FButtons;
  std::map<TCouponField, QLabel*> FReasons;
  std::map<TCouponField, QWidget*> FFields;
};

// The text of the dialog's row count: "5 rows", "1 row".
QString RowCountText(int Rows);

// Adds Edit > Generate Coupons… (Ctrl+G) after a separator at the end of
// the window's Edit menu. OK writes the period count and every cell of the
// rows as the user's own change (the locale's short dates and plain numbers
// that Calculate reads back exactly), the dirty price into Spot Price where
// a quoted price is typed, and keeps the terms with the bond; Cancel
// changes nothing. The dialog opens with the terms kept with the bond, and
// otherwise keeps its fields from one use to the next; the quoted price is
// empty each time it opens.
void AttachGenerateCoupons(TForm8& Form);

}  // namespace quillet::ui
