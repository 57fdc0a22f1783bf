#pragma once
// The Generate Coupons dialog: the terms of a regular coupon bond, checked
// as they are typed, and the Edit menu's command that fills the grid with
// the bond's cash flows.

#include <QDialog>
#include <map>

#include "core/schedules/CouponSchedule.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TForm8;

namespace quillet::platform {
class TDateTimePicker;
}

namespace quillet::ui {

class TGenerateCouponsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TGenerateCouponsDialog(QWidget* Parent = nullptr);

  // The stand date after which the coupons are kept. The first call also
  // puts the maturity five years after it and the first coupon one year.
  void SetStandDate(TDateTime Value);

  // The rows that the terms give as they stand, or their problems.
  TCouponPlan Plan() const { return FPlan; }

 private:
  void CreateFields();
  void WireFields();
  TCouponTerms Terms() const;
  // Checks the terms anew: the reasons beside the fields, the row count and
  // whether OK can be pressed.
  void Recheck();

  TDateTime FStandDate = 0.0;
  bool FStandSet = false;
  TCouponPlan FPlan;

  platform::TDateTimePicker* FMaturity;
  QLineEdit* FRate;
  QComboBox* FPerYear;
  QLineEdit* FFace;
  QCheckBox* FEndOfMonth;
  QCheckBox* FHasFirstCoupon;
  platform::TDateTimePicker* FFirstCoupon;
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
// that Calculate reads back exactly); Cancel changes nothing. The dialog
// keeps its terms from one use to the next.
void AttachGenerateCoupons(TForm8& Form);

}  // namespace quillet::ui
