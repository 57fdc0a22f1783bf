#include "ui/schedules/GenerateCouponsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "Unit8.h"
#include "core/Conversions.h"
#include "core/schedules/ShortestText.h"
#include "platform/Application.h"
#include "platform/DateControls.h"
#include "platform/Locale.h"
#include "ui/MainMenu.h"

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
  Field->setAccessibleName(QString(Caption).remove(QLatin1Char('&')));
  return Label;
}

}  // namespace

QString RowCountText(int Rows) {
  return Rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(Rows);
}

TGenerateCouponsDialog::TGenerateCouponsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("GenerateCouponsDialog"));
  setWindowTitle(QStringLiteral("Generate Coupons"));
  CreateFields();
  WireFields();
  Recheck();
}

void TGenerateCouponsDialog::CreateFields() {
  auto* Grid = new QGridLayout(this);
  int Row = 0;
  // A field with its label on the left and its reason, while it has one, on
  // the right.
  auto AddField = [&](TCouponField Field, QWidget* Control, const char* Name, QLabel* Label) {
    Control->setObjectName(QLatin1String(Name));
    auto* Reason = new QLabel(this);
    Reason->setObjectName(QLatin1String(Name) + QStringLiteral("Reason"));
    Reason->setWordWrap(true);
    Reason->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    if (Label) Grid->addWidget(Label, Row, 0);
    Grid->addWidget(Control, Row, 1);
    Grid->addWidget(Reason, Row, 2);
    FReasons[Field] = Reason;
    FFields[Field] = Control;
    ++Row;
  };

  FMaturity = new platform::TDateTimePicker(this);
  AddField(TCouponField::Maturity, FMaturity, "MaturityDate", LabelFor(FMaturity, QStringLiteral("&Maturity date"), this));

  FRate = new QLineEdit(this);
  AddField(TCouponField::Rate, FRate, "CouponRate", LabelFor(FRate, QStringLiteral("Coupon &rate (% a year)"), this));

  FPerYear = new QComboBox(this);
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
  FFirstCoupon->setEnabled(false);
  Grid->addWidget(FHasFirstCoupon, Row, 0);
  AddField(TCouponField::FirstCoupon, FFirstCoupon, "FirstCouponDate", nullptr);

  FRowCount = new QLabel(this);
  FRowCount->setObjectName(QStringLiteral("RowCount"));
  FRowCount->setWordWrap(true);
  Grid->addWidget(FRowCount, Row++, 0, 1, 3);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Grid->addWidget(FButtons, Row++, 0, 1, 3);
  Grid->setColumnStretch(2, 1);

  setTabOrder(FMaturity, FRate);
  setTabOrder(FRate, FPerYear);
  setTabOrder(FPerYear, FFace);
  setTabOrder(FFace, FEndOfMonth);
  setTabOrder(FEndOfMonth, FHasFirstCoupon);
  setTabOrder(FHasFirstCoupon, FFirstCoupon);
}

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
  connect(FHasFirstCoupon, &QCheckBox::toggled, this, [this](bool Ticked) {
    FFirstCoupon->setEnabled(Ticked);
    Recheck();
  });
}

void TGenerateCouponsDialog::SetStandDate(TDateTime Value) {
  FStandDate = Value;
  if (!FStandSet) {
    FStandSet = true;
    const QDate Stand = ToQDate(Value);
    FMaturity->SetDateTime(FromQDate(Stand.addYears(5)));
    FFirstCoupon->SetDateTime(FromQDate(Stand.addYears(1)));
  }
  Recheck();
}

TCouponTerms TGenerateCouponsDialog::Terms() const {
  TCouponTerms Terms;
  Terms.StandDate = FStandDate;
  Terms.Maturity = FromQDate(FMaturity->date());
  Terms.RateText = ToStd(FRate->text());
  Terms.PerYear = FPerYear->currentData().toInt();
  Terms.FaceText = ToStd(FFace->text());
  Terms.EndOfMonth = FEndOfMonth->isChecked();
  if (FHasFirstCoupon->isChecked()) Terms.FirstCoupon = FromQDate(FFirstCoupon->date());
  return Terms;
}

void TGenerateCouponsDialog::Recheck() {
  FPlan = PlanCoupons(Terms(), platform::FormatSettings());
  for (const auto& [Field, Reason] : FReasons) {
    const QString Text = FromStd(FPlan.ReasonFor(Field));
    Reason->setText(Text);
    FFields[Field]->setAccessibleDescription(Text);
  }
  QString Count = RowCountText(FPlan.RowCount);
  if (const std::string Reason = FPlan.ReasonFor(TCouponField::Rows); !Reason.empty())
    Count += QStringLiteral(". ") + FromStd(Reason);
  FRowCount->setText(Count);
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(FPlan.Valid());
}

// ---------------------------------------------------------------- the command

namespace {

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
    if (!FDialog) FDialog = new TGenerateCouponsDialog(&FForm);
    FDialog->SetStandDate(FForm.DateTimePicker1->DateTime());
    if (FDialog->exec() != QDialog::Accepted) return;
    const TCouponPlan Plan = FDialog->Plan();
    if (!Plan.Valid()) return;
    // The texts that the user would type: the locale's short date and the
    // payment's shortest plain decimal text, which Calculate reads back as
    // the same double.
    const TFormatSettings& Settings = platform::FormatSettings();
    TForm8::TInputChange Change;
    Change.Periods = static_cast<int>(Plan.Rows.size());
    int Row = 1;
    for (const TCouponRow& Flow : Plan.Rows) {
      Change.Cells.push_back({1, Row, FromStd(DateToStr(Flow.Date, Settings))});
      Change.Cells.push_back({2, Row, FromStd(ShortestCellText(Flow.Payment, Settings.DecimalSeparator))});
      ++Row;
    }
    FForm.ApplyUserChange(Change);
  }

  TForm8& FForm;
  QPointer<TGenerateCouponsDialog> FDialog;
};

}  // namespace

void AttachGenerateCoupons(TForm8& Form) { new TGenerateCouponsCommand(Form); }

}  // namespace quillet::ui
