// Numbers typed into Quillet's own dialogs under de_DE, with real keys:
// the locale's form ("4,25", "1.000,5"), and a point as the decimal mark
// where the text is no grouped number ("4.25", "94.77", "0.08"); what the
// dialogs write is in the locale's form.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "tests/ui/schedules/CouponsDialogSupport.h"
#include "tests/window/BondEntry.h"
#include "platform/Locale.h"
#include "ui/details/DetailsWindow.h"
#include "ui/schedules/GenerateCouponsDialog.h"

using namespace quillet::test;
using quillet::ui::TGenerateCouponsDialog;

namespace {

// Goes to a field by its access key and retypes it.
void Retype(QWidget* Dialog, char AccessKey, const char* FieldName, const QString& Text) {
  PressAlt(Dialog, AccessKey);
  quillet::test::Retype(Field<QLineEdit>(Dialog, FieldName), Text);
}

// Opens the dialog with Ctrl+G and runs Steps while it is shown.
void InDialog(TForm8* Form, const std::function<void(QDialog*)>& Steps) {
  InCouponsDialog(Form, [] { Key(Qt::Key_G, Qt::ControlModifier); }, Steps);
}

}  // namespace

class GermanNumbersTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  void theTestRunsInGerman() { QCOMPARE(quillet::platform::FormatSettings().DecimalSeparator, ','); }

  // A maturity typed as a whole date in the locale's order and separators,
  // with and without leading zeros.
  void aMaturityTypedInTheLocalesOrder() {
    SetPicker(Form, 's', ExampleStand);
    InDialog(Form, [&](QDialog* Dialog) {
      auto* Maturity = Field<QDateEdit>(Dialog, "MaturityDate");
      PressAlt(Dialog, 'm');
      Type(QStringLiteral("15.11.2034"));
      QCOMPARE(Maturity->date(), QDate(2034, 11, 15));
      Key(Qt::Key_A, Qt::ControlModifier);
      Type(QStringLiteral("5.3.2031"));
      Key(Qt::Key_Tab);
      QCOMPARE(Maturity->date(), QDate(2031, 3, 5));
      QCOMPARE(Maturity->text(), QStringLiteral("05.03.2031"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
  }

  // The rate, the face and the quoted price with a point or a comma; the
  // Spot Price written with the locale's comma; examples in the locale's
  // form.
  void generateCouponsReadsBothMarks() {
    SetPicker(Form, 's', ExampleStand);
    InDialog(Form, [&](QDialog* Dialog) {
      PressAlt(Dialog, 'm');
      StepPicker(Field<QDateEdit>(Dialog, "MaturityDate"), QDate(2005, 3, 15));
      Retype(Dialog, 'r', "CouponRate", QStringLiteral("abc"));
      QCOMPARE(Reason(Dialog, "CouponRate"), QStringLiteral("Not a number: type digits and \",\" only, such as 5,25."));
      Retype(Dialog, 'r', "CouponRate", QStringLiteral("4.25"));
      QCOMPARE(Reason(Dialog, "CouponRate"), QString());
      Retype(Dialog, 'r', "CouponRate", QStringLiteral("6"));
      Retype(Dialog, 'f', "FaceValue", QStringLiteral("1.000"));  // grouped: a thousand
      QCOMPARE(Field<QLabel>(Dialog, "RowCount")->text(), QStringLiteral("5 rows"));
      Retype(Dialog, 'f', "FaceValue", QStringLiteral("100.0"));
      auto* Basis = Field<QComboBox>(Dialog, "AccrualBasis");
      PressAlt(Dialog, 'b');
      while (Basis->currentText() != QStringLiteral("30/360")) QTest::keyClick(Basis, Qt::Key_Down);
      Retype(Dialog, 'q', "QuotedPrice", QStringLiteral("abc"));
      QCOMPARE(Reason(Dialog, "QuotedPrice"), QStringLiteral("Not a number: type a price such as 94,77."));
      Retype(Dialog, 'q', "QuotedPrice", QStringLiteral("94,77"));
      QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
               QStringLiteral("Accrued interest: 3,6 (30/360 from 15.03.2000). Spot Price: 98,37."));
      // A price of many digits, as a quote with the accrued interest of
      // Actual/Actual (ICMA) gives one, in the locale's form too.
      Retype(Dialog, 'q', "QuotedPrice", QStringLiteral("94,7712345678912"));
      QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
               QStringLiteral("Accrued interest: 3,6 (30/360 from 15.03.2000). Spot Price: 98,3712345678912."));
      // Under Actual/Actual (ICMA) the line is longer than the dialog is
      // wide: the dialog grows to show both lines whole (cut, the commas'
      // tails went and they read as points).
      PressAlt(Dialog, 'b');
      while (Basis->currentIndex() != 0) QTest::keyClick(Basis, Qt::Key_Up);
      Retype(Dialog, 'q', "QuotedPrice", QStringLiteral("94,77"));
      auto* Accrued = Field<QLabel>(Dialog, "AccruedInterest");
      QCOMPARE(Accrued->text(), QStringLiteral("Accrued interest: 3,6164383561643834 (Actual/Actual (ICMA) from "
                                               "15.03.2000). Spot Price: 98,38643835616439."));
      QTRY_VERIFY2(Accrued->height() >= Accrued->heightForWidth(Accrued->width()),
                   qPrintable(QStringLiteral("%1 pixels high of %2").arg(Accrued->height()).arg(Accrued->heightForWidth(Accrued->width()))));
      while (Basis->currentText() != QStringLiteral("30/360")) QTest::keyClick(Basis, Qt::Key_Down);
      Retype(Dialog, 'q', "QuotedPrice", QStringLiteral("94.77"));
      QCOMPARE(Reason(Dialog, "QuotedPrice"), QString());
      QVERIFY(Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
      Key(Qt::Key_Return);
    });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("98,37"));
    QCOMPARE(Form->StringGrid1->Cells(2, 5), QStringLiteral("106"));
  }

  // The Details window's At yield takes "0.08" as it takes "0,08".
  void atYieldReadsBothMarks() {
    EnterBond(Form, ExampleStand, {{"15.03.2001", "6"}, {"15.03.2002", "6"}, {"15.03.2003", "6"},
                                   {"15.03.2004", "6"}, {"15.03.2005", "106"}},
              QStringLiteral("98,37"));
    Calculate(Form);
    QCOMPARE(Results(Form).first(), QStringLiteral("0,0742184"));
    Key(Qt::Key_D, Qt::ControlModifier);
    quillet::ui::TDetailsWindow* Details = quillet::ui::DetailsWindowOf(*Form);
    QVERIFY(Details);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Details));
    auto* AtYield = Details->findChild<QLineEdit*>(QStringLiteral("AtYieldEdit"));
    auto* Price = Details->findChild<QLineEdit*>(QStringLiteral("PriceAtYieldField"));
    QCOMPARE(AtYield->placeholderText(), QStringLiteral("0,08 or 8%"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(AtYield->hasFocus());
    QTest::keyClicks(AtYield, QStringLiteral("0,08"));
    const QString AtComma = Price->text();
    QVERIFY(AtComma.startsWith(QStringLiteral("96,36143")));
    AtYield->selectAll();
    QTest::keyClicks(AtYield, QStringLiteral("0.08"));
    QCOMPARE(Price->text(), AtComma);
  }
};

QUILLET_WINDOW_TEST_MAIN_IN(GermanNumbersTest, "de_DE.UTF-8")
#include "GermanNumbersTest.moc"
