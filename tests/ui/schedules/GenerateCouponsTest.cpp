// Edit > Generate Coupons…: the dialog driven with keys and clicks through
// the real menu and shortcut, and the grid that it fills.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "tests/ui/schedules/CouponsDialogSupport.h"
#include "tests/window/BondEntry.h"
#include "ui/schedules/GenerateCouponsDialog.h"
#include "ui/schedules/KeptTerms.h"

using namespace quillet::test;
using quillet::ui::TGenerateCouponsDialog;

namespace {

using TFlows = std::vector<std::pair<QString, QString>>;

// The button box is looked up on each call and used without a null check, so the dialog must hold
// one. The button still belongs to the box; don't keep the pointer past the dialog's life.
QPushButton* OkButton(QWidget* Dialog) {
  return Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Gives the label's whole text, which is more than a number: within the limit it reads like "5
// rows", and beyond it a sentence on the limit follows. Callers therefore compare the full
// wording.
QString RowCount(QWidget* Dialog) { return Field<QLabel>(Dialog, "RowCount")->text(); }

// Reads the date and payment columns from row 1 down to the period count, so text left in rows
// below the count goes unseen here. A fresh window has a count of 1 and gives one pair of empty
// strings.
TFlows GridFlows(const TForm8* Form) {
  TFlows Flows;
  for (int Row = 1; Row <= Form->NEdit1->Value(); ++Row)
    Flows.push_back({Form->StringGrid1->Cells(1, Row), Form->StringGrid1->Cells(2, Row)});
  return Flows;
}

}  // namespace

class GenerateCouponsTest : public QObject {
  Q_OBJECT

 private:
  // A QPointer does not own the window; it turns null if the window is deleted.
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

  // Finds the action by its object name among the Edit menu's children, so renaming the object or
  // giving it another parent makes this return null.
  QAction* GenerateAction() const {
    return quillet::ui::MainMenuOf(*Form)->EditMenu()->findChild<QAction*>(QStringLiteral("GenerateCouponsAction"));
  }

  // Steps runs from a timer while Open is still waiting on the modal dialog, and both finish
  // before this returns, so lambdas may capture locals by reference. A failed check inside Steps
  // leaves just that function; the dialog it leaves open is then cancelled and reported as a
  // second failure.
  void InDialog(const std::function<void()>& Open, const std::function<void(QDialog*)>& Steps) {
    InCouponsDialog(Form, Open, Steps);
  }

  void PressCtrlG() { Key(Qt::Key_G, Qt::ControlModifier); }

 private slots:
  void init() {
    // The guard is made before the window, so it is already in place while the window is being
    // shown.
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowAttachedWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  void editMenuEndsWithTheCommand() {
    const QList<QAction*> Actions = quillet::ui::MainMenuOf(*Form)->EditMenu()->actions();
    // Guards the lookups below: last() and at(size - 2) need at least two actions.
    QVERIFY(Actions.size() >= 2);
    QCOMPARE(Actions.last(), GenerateAction());
    QVERIFY(Actions.at(Actions.size() - 2)->isSeparator());
    // The text ends in the single ellipsis character, not in three full stops.
    QCOMPARE(GenerateAction()->text(), QStringLiteral("&Generate Coupons\u2026"));
    QCOMPARE(GenerateAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  }

  // Each field is known by its label, which takes the focus to it; the
  // dialog opens with the face at 100 and the rate still to be typed.
  void fieldsAreKnownByTheirLabels() {
    Form->Edit4->setFocus();
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               const QStringList Expected{"Maturity date", "Coupon rate (% a year)", "Coupons a year",
                                          "Face value", "Accrual basis", "Yield basis", "Ex-coupon days",
                                          "Settlement days", "Market calendar", "Payment date rule",
                                          "Quoted price", "Calls and puts"};
               QStringList Labelled;
               for (QLabel* Label : Dialog->findChildren<QLabel*>()) {
                 if (!Label->buddy()) continue;
                 Labelled << Label->buddy()->accessibleName();
                 QCOMPARE(Label->buddy()->accessibleName(), Label->text().remove(QLatin1Char('&')));
               }
               QCOMPARE(Labelled, Expected);
               QCOMPARE(Field<QCheckBox>(Dialog, "EndOfMonth")->accessibleName(), QStringLiteral("End of month"));
               QCOMPARE(Field<QCheckBox>(Dialog, "FirstCouponTick")->accessibleName(),
                        QStringLiteral("First coupon date"));
               QCOMPARE(Field<QDateEdit>(Dialog, "FirstCouponDate")->accessibleName(),
                        QStringLiteral("First coupon date"));
               QVERIFY(!Field<QDateEdit>(Dialog, "FirstCouponDate")->isEnabled());
               QCOMPARE(UnnamedControls(Dialog), QStringList());
               // The access keys differ, and leave O and C to OK and Cancel,
               // which some desktops (GNOME) give those letters.
               QString Keys = QStringLiteral("oc");
               auto TakeKey = [&Keys](const QString& Text) {
                 const QChar Letter = Text.at(Text.indexOf(QLatin1Char('&')) + 1).toLower();
                 QVERIFY2(!Keys.contains(Letter), qPrintable(Text));
                 Keys += Letter;
               };
               for (QLabel* Label : Dialog->findChildren<QLabel*>())
                 if (Label->buddy() && Label->text().contains(QLatin1Char('&'))) TakeKey(Label->text());
               for (QCheckBox* Tick : Dialog->findChildren<QCheckBox*>()) TakeKey(Tick->text());
               for (QRadioButton* Kind : Dialog->findChildren<QRadioButton*>()) TakeKey(Kind->text());
               for (QPushButton* Button : Dialog->findChild<QWidget*>(QStringLiteral("CallsEditor"))
                                              ->findChildren<QPushButton*>())
                 if (Button->text().contains(QLatin1Char('&'))) TakeKey(Button->text());
               QVERIFY(Field<QRadioButton>(Dialog, "CleanPrice")->isChecked());
               QCOMPARE(Field<QComboBox>(Dialog, "AccrualBasis")->currentText(),
                        QStringLiteral("Actual/Actual (ICMA)"));

               auto* List = Field<QComboBox>(Dialog, "CouponsAYear");
               QStringList Leading;
               for (int I = 0; I < List->count(); ++I) Leading << List->itemText(I).section(QLatin1Char(' '), 0, 0);
               QCOMPARE(Leading, (QStringList{"1", "2", "4", "12"}));

               QCOMPARE(Field<QLineEdit>(Dialog, "FaceValue")->text(), QStringLiteral("100"));
               QCOMPARE(Reason(Dialog, "CouponRate"), QStringLiteral("Type the coupon rate."));
               QCOMPARE(Field<QLineEdit>(Dialog, "CouponRate")->accessibleDescription(),
                        QStringLiteral("Type the coupon rate."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             });
  }

  // The example bond generated through the menu, then calculated.
  void generatesTheExampleBond() {
    SetPicker(Form, 's', ExampleStand);
    TypePrice(Form, ExamplePrice);
    InDialog([&] { ChooseFromMenu(Form, 'e', quillet::ui::MainMenuOf(*Form)->EditMenu(), 'g'); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
               QCOMPARE(Field<QLineEdit>(Dialog, "FaceValue")->text(), QStringLiteral("100"));
               // Counting back a year at a time from 3/15/2005 gives 2004, 2003, 2002 and 2001;
               // 3/15/2000 lies before the stand date of 10/21/2000, which leaves five rows.
               QCOMPARE(RowCount(Dialog), QStringLiteral("5 rows"));
               QVERIFY(OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Return);  // OK is the default button
             });
    QCOMPARE(Form->NEdit1->Value(), 5);
    QCOMPARE(GridFlows(Form), ExampleFlows());
    Calculate(Form);
    // The same figures as for the example bond pasted or typed by hand, so the generated rows feed
    // the calculation in the same way.
    QCOMPARE(Results(Form), (QStringList{"0.0742184", "3.8470711", QString()}));
  }

  // The maturity typed with the keys as a whole date, into the field that
  // its access key selects, and again over the whole text (Ctrl+A).
  void aMaturityTypedAsAWholeDate() {
    SetPicker(Form, 's', ExampleStand);
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               auto* Maturity = Field<QDateEdit>(Dialog, "MaturityDate");
               PressAlt(Dialog, 'm');
               QVERIFY(Maturity->hasFocus());
               Type(QStringLiteral("11/15/2034"));
               QCOMPARE(Maturity->date(), QDate(2034, 11, 15));
               Key(Qt::Key_A, Qt::ControlModifier);
               Type(QStringLiteral("6/17/2025"));
               Key(Qt::Key_Tab);
               QCOMPARE(Maturity->date(), QDate(2025, 6, 17));
               QCOMPARE(Maturity->text(), QStringLiteral("6/17/2025"));
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             });
  }

  // End of month and an odd first coupon, ticked with their access keys;
  // payments with decimals are written in full. Without an issue date the
  // short first period runs from the cycle's date before, 31 August 2003
  // (106 of the 183 days back from 15 December), and the period after the
  // first coupon is 76 of the cycle period's 182 days.
  void endOfMonthAndAnOddFirstCoupon() {
    SetPicker(Form, 's', ExampleStand);
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 2, 28), QStringLiteral("5.25"), QStringLiteral("2 (semiannual)"));
               QCOMPARE(RowCount(Dialog), QStringLiteral("9 rows"));
               // A tick's access key clicks it a moment later, as a button's does.
               PressAlt(Dialog, 'e');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "EndOfMonth")->isChecked());
               PressAlt(Dialog, 'd');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "FirstCouponTick")->isChecked());
               QVERIFY(Field<QDateEdit>(Dialog, "FirstCouponDate")->isEnabled());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "FirstCouponDate"), QDate(2003, 12, 15));
               QCOMPARE(RowCount(Dialog), QStringLiteral("4 rows"));
               QTest::mouseClick(OkButton(Dialog), Qt::LeftButton);
             });
    QCOMPARE(GridFlows(Form), (TFlows{{"12/15/2003", "1.5204918032786885"},
                                      {"2/29/2004", "1.0961538461538463"},
                                      {"8/31/2004", "2.625"},
                                      {"2/28/2005", "102.625"}}));
  }

  // Calls and puts added, typed and removed with keys: a date that does
  // not fit the bond says why beside the table and keeps OK disabled; OK
  // keeps the calls with the terms, and the dialog shows them again.
  void callsAndPutsAreAddedTypedAndRemoved() {
    SetPicker(Form, 's', ExampleStand);
    const auto TypeCell = [](QTableWidget* Table, const QString& Text) {
      QVERIFY(Table->hasFocus());
      QTest::keyClick(Table, Qt::Key_F2);
      QWidget* Editor = QApplication::focusWidget();
      QVERIFY(Editor && Editor != Table);
      QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Editor, Text);
      QTest::keyClick(Editor, Qt::Key_Return);
      QTRY_VERIFY(Table->hasFocus());
    };
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
               auto* Table = Field<QTableWidget>(Dialog, "CallsTable");
               QCOMPARE(Table->rowCount(), 0);
               PressAlt(Dialog, 'w');
               QTRY_COMPARE(Table->rowCount(), 1);
               QCOMPARE(Table->item(0, 0)->text(), QStringLiteral("Call"));
               QCOMPARE(Table->item(0, 1)->text(), QStringLiteral("3/15/2004"));  // a year before the maturity
               QCOMPARE(Table->item(0, 2)->text(), QStringLiteral("100"));
               QVERIFY(OkButton(Dialog)->isEnabled());
               TypeCell(Table, QStringLiteral("9/1/2003"));
               Key(Qt::Key_Right);
               TypeCell(Table, QStringLiteral("101.5"));

               // New put has no access key left: a click, then back to the table.
               QTest::mouseClick(Field<QPushButton>(Dialog, "AddPutButton"), Qt::LeftButton);
               QTRY_COMPARE(Table->rowCount(), 2);
               QCOMPARE(Table->item(1, 0)->text(), QStringLiteral("Put"));
               TypeCell(Table, QStringLiteral("3/15/2005"));
               QCOMPARE(Field<QLabel>(Dialog, "CallsTableReason")->text(),
                        QStringLiteral("Row 2: A put date must be before the maturity."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               TypeCell(Table, QStringLiteral("3/15/2002"));
               Key(Qt::Key_Right);
               TypeCell(Table, QStringLiteral("0"));
               QCOMPARE(Field<QLabel>(Dialog, "CallsTableReason")->text(),
                        QStringLiteral("Row 2: A put price must be above 0."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Delete);
               QCOMPARE(Table->rowCount(), 1);
               QCOMPARE(Field<QLabel>(Dialog, "CallsTableReason")->text(), QString());
               QVERIFY(OkButton(Dialog)->isEnabled());

               PressAlt(Dialog, 'h');
               QTRY_COMPARE(Table->rowCount(), 2);
               QCOMPARE(Table->item(1, 0)->text(), QStringLiteral("Callable from"));
               TypeCell(Table, QStringLiteral("someday"));
               QCOMPARE(Field<QLabel>(Dialog, "CallsTableReason")->text(),
                        QStringLiteral("Row 2: \"someday\" is not a date."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               TypeCell(Table, QStringLiteral("3/15/2004"));
               QTest::mouseClick(OkButton(Dialog), Qt::LeftButton);
             });
    const std::optional<quillet::TBondTerms> Kept = quillet::ui::KeptTerms(*Form);
    QVERIFY(Kept);
    const std::vector<quillet::TRedemption> Calls{{quillet::platform::FromQDate(QDate(2003, 9, 1)), 101.5}};
    QVERIFY(Kept->Calls == Calls);
    QVERIFY(Kept->Puts.empty());
    QVERIFY(Kept->CallableFrom && Kept->CallableFrom->Date == quillet::platform::FromQDate(QDate(2004, 3, 15)));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               auto* Table = Field<QTableWidget>(Dialog, "CallsTable");
               QCOMPARE(Table->rowCount(), 2);
               QCOMPARE(Table->item(0, 1)->text(), QStringLiteral("9/1/2003"));
               QCOMPARE(Table->item(0, 2)->text(), QStringLiteral("101.5"));
               Key(Qt::Key_Escape);
             });
  }

  // A wrong field says why beside it and keeps OK disabled until it is
  // right; Escape then leaves the window as it was.
  void wrongFieldsKeepOkDisabled() {
    SetPicker(Form, 's', ExampleStand);
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("-1"), QStringLiteral("1 (annual)"));
               QCOMPARE(Reason(Dialog, "CouponRate"), QStringLiteral("The rate cannot be below zero."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               // Choosing the frequency took the focus away, so the rate field is reached again.
               // The later retype to "6" needs no access key, as the focus has not moved.
               PressAlt(Dialog, 'r');
               Retype(Field<QLineEdit>(Dialog, "CouponRate"), QStringLiteral("6%"));
               QCOMPARE(Reason(Dialog, "CouponRate"),
                        QStringLiteral("Not a number: type digits and \".\" only, such as 5.25."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               Retype(Field<QLineEdit>(Dialog, "CouponRate"), QStringLiteral("6"));
               QCOMPARE(Reason(Dialog, "CouponRate"), QString());
               QVERIFY(OkButton(Dialog)->isEnabled());

               PressAlt(Dialog, 'f');
               Retype(Field<QLineEdit>(Dialog, "FaceValue"), QString());
               QCOMPARE(Reason(Dialog, "FaceValue"), QStringLiteral("Type the face value."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               // The field is empty and still has the focus, so plain typing is enough to make it
               // valid again.
               QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
               QVERIFY(OkButton(Dialog)->isEnabled());

               PressAlt(Dialog, 'm');
               // A maturity equal to the stand date is the boundary case: it is refused, because
               // the maturity must be strictly later. The rate and face value are valid by now, so
               // the date alone disables OK.
               StepPicker(Field<QDateEdit>(Dialog, "MaturityDate"), ExampleStand);
               QCOMPARE(Reason(Dialog, "MaturityDate"),
                        QStringLiteral("The maturity must be after the stand date, 10/21/2000."));
               QCOMPARE(RowCount(Dialog), QStringLiteral("0 rows"));
               QVERIFY(!OkButton(Dialog)->isEnabled());

               // Monthly dates from 11/15/2000 to 7/15/2017 span 200 months and so make 201 rows,
               // one more than the grid holds. The count is still shown in full beside the limit.
               StepPicker(Field<QDateEdit>(Dialog, "MaturityDate"), QDate(2017, 7, 15));
               ChooseCouponsAYear(Dialog, QStringLiteral("12 (monthly)"));
               QCOMPARE(RowCount(Dialog), QStringLiteral("201 rows. The grid holds at most 200 rows."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Return);  // a disabled OK is not pressed
               QVERIFY(Dialog->isVisible());
               Key(Qt::Key_Escape);
             });
    // The window still has its single empty row, so nothing from the dialog reached the grid.
    QCOMPARE(Form->NEdit1->Value(), 1);
    QCOMPARE(GridFlows(Form), (TFlows{{QString(), QString()}}));
  }

  // Ctrl+G while a cell is being typed: the typed text goes into its cell
  // as the editor closes, and the generated rows then replace it.
  void generatingWhileACellIsTyped() {
    SetPicker(Form, 's', ExampleStand);
    ClickCell(Form, 1, 1);
    // Typing on a selected cell opens its editor, and the text is not committed when Ctrl+G is
    // pressed.
    Type(QStringLiteral("1/2/2003"));
    QVERIFY(Form->StringGrid1->EditorOpen());
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
               Key(Qt::Key_Return);
             });
    QCOMPARE(GridFlows(Form), ExampleFlows());
    // Moving to another cell would commit an editor that was still open. Comparing again shows
    // that "1/2/2003" does not come back over the generated first date.
    ClickCell(Form, 2, 2);
    QCOMPARE(GridFlows(Form), ExampleFlows());
  }

  // Cancel after typing good terms changes nothing, results included.
  void cancelChangesNothing() {
    EnterExampleBond(Form);
    Calculate(Form);
    const QStringList Shown = Results(Form);
    // Without this check the last comparison could pass on two sets of empty results.
    QVERIFY(!Shown.first().isEmpty());
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2003, 3, 15), QStringLiteral("5"), QStringLiteral("2 (semiannual)"));
               // OK being enabled shows that these terms would have been accepted, so the
               // unchanged grid is due to Cancel and not to a wrong field.
               QVERIFY(OkButton(Dialog)->isEnabled());
               QTest::mouseClick(Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                 Qt::LeftButton);
             });
    QCOMPARE(GridFlows(Form), ExampleFlows());
    QCOMPARE(Results(Form), Shown);
  }

  // After a calculation the generated rows empty the results, as typing
  // them does; rows beyond the new count are emptied.
  void generatingAfterACalculationEmptiesTheResults() {
    EnterExampleBond(Form);
    Calculate(Form);
    QVERIFY(!Results(Form).first().isEmpty());
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               // Fewer rows than the example bond's five: 3/15/2001, 9/15/2001 and 3/15/2002 fall
               // after the stand date, each paying 5 / 2 = 2.5, with the face value added to the
               // last.
               TypeTerms(Dialog, QDate(2002, 3, 15), QStringLiteral("5"), QStringLiteral("2 (semiannual)"));
               Key(Qt::Key_Return);
             });
    QCOMPARE(Results(Form), (QStringList{QString(), QString(), QString()}));
    QVERIFY(!TForm8Probe::IsNew(Form));
    QCOMPARE(GridFlows(Form), (TFlows{{"3/15/2001", "2.5"}, {"9/15/2001", "2.5"}, {"3/15/2002", "102.5"}}));
    // These rows held the example bond's last two payments. GridFlows stops at the new count of 3,
    // so they are read from the grid directly.
    for (int Row = 4; Row <= 5; ++Row) {
      QCOMPARE(Form->StringGrid1->Cells(1, Row), QString());
      QCOMPARE(Form->StringGrid1->Cells(2, Row), QString());
    }
    // The price and stand date entered earlier are still there, so the new rows can be calculated
    // at once.
    Calculate(Form);
    QVERIFY(!Results(Form).first().isEmpty());
  }

  // A quoted clean price writes the dirty price, clean + accrued interest,
  // into Spot Price; the bond keeps its terms, the quote among them, and
  // the dialog opens with them. A dirty price is written as it is; the
  // kept quote writes the Spot Price again on OK; an empty field leaves it.
  void aQuotedPriceWritesTheDirtyPrice() {
    SetPicker(Form, 's', ExampleStand);
    TypePrice(Form, QStringLiteral("90"));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
               QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
                        QStringLiteral("Accrued interest: 3.6164383561643834 (Actual/Actual (ICMA) from 3/15/2000)."));
               ChooseBasis(Dialog, QStringLiteral("30/360"));
               TypeQuotedPrice(Dialog, QStringLiteral("94.77"));
               QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
                        QStringLiteral("Accrued interest: 3.6 (30/360 from 3/15/2000). Spot Price: 98.37."));
               Key(Qt::Key_Return);
             });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("98.37"));
    QCOMPARE(GridFlows(Form), ExampleFlows());
    const std::optional<quillet::TBondTerms> Kept = quillet::ui::KeptTerms(*Form);
    QVERIFY(Kept.has_value());
    QCOMPARE(Kept->CouponRate, 6.0);
    QCOMPARE(Kept->Maturity, quillet::platform::FromQDate(QDate(2005, 3, 15)));
    QVERIFY(Kept->Basis == quillet::TAccrualBasis::Thirty360);
    Calculate(Form);
    QCOMPARE(Results(Form).first(), QStringLiteral("0.0742184"));

    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               QCOMPARE(Field<QLineEdit>(Dialog, "CouponRate")->text(), QStringLiteral("6"));
               QCOMPARE(Field<QComboBox>(Dialog, "AccrualBasis")->currentText(), QStringLiteral("30/360"));
               QCOMPARE(Field<QLineEdit>(Dialog, "QuotedPrice")->text(), QStringLiteral("94.77"));
               TypeQuotedPrice(Dialog, QStringLiteral("99.125"));
               PressAlt(Dialog, 't');
               QTRY_VERIFY(Field<QRadioButton>(Dialog, "DirtyPrice")->isChecked());
               QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
                        QStringLiteral("Accrued interest: 3.6 (30/360 from 3/15/2000). Spot Price: 99.125."));
               Key(Qt::Key_Return);
             });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("99.125"));
    TypePrice(Form, QStringLiteral("99.5"));
    InDialog([&] { PressCtrlG(); }, [&](QDialog*) { Key(Qt::Key_Return); });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("99.125"));
    TypePrice(Form, QStringLiteral("99.5"));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               QVERIFY(Field<QRadioButton>(Dialog, "DirtyPrice")->isChecked());
               TypeQuotedPrice(Dialog, QString());
               Key(Qt::Key_Return);
             });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("99.5"));
    QVERIFY(!quillet::ui::KeptTerms(*Form)->QuotedPrice);
  }

  // The market's terms typed with their access keys: the 4 % quarterly
  // Actual/360 bond of the conventions page, issued 5 August 2025 with a
  // long first coupon on 15 December, a clean 99.92 per 100 of a face of
  // 1,000; a penultimate coupon off the cycle is refused beside its field.
  // The bond keeps every term, and the dialog opens with them.
  void theMarketsTermsTypedWithTheirKeys() {
    SetPicker(Form, 's', QDate(2025, 10, 20));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2026, 12, 15), QStringLiteral("4"), QStringLiteral("4 (quarterly)"));
               PressAlt(Dialog, 'f');
               Retype(Field<QLineEdit>(Dialog, "FaceValue"), QStringLiteral("1000"));
               PressAlt(Dialog, 'd');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "FirstCouponTick")->isChecked());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "FirstCouponDate"), QDate(2025, 12, 15));
               PressAlt(Dialog, 'i');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "IssueDateTick")->isChecked());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "IssueDate"), QDate(2025, 8, 5));
               ChooseBasis(Dialog, QStringLiteral("Actual/360"));
               QCOMPARE(Field<QComboBox>(Dialog, "YieldBasis")->currentText(),
                        QStringLiteral("The accrual basis (Actual/360)"));

               // Two periods before the maturity: not the last regular date.
               PressAlt(Dialog, 'p');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "PenultimateTick")->isChecked());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "PenultimateDate"), QDate(2026, 6, 15));
               QCOMPARE(Reason(Dialog, "PenultimateDate"),
                        QStringLiteral("The penultimate coupon must be the last coupon date before the maturity: "
                                       "less than two coupon periods before it."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               PressAlt(Dialog, 'p');
               QTRY_VERIFY(!Field<QCheckBox>(Dialog, "PenultimateTick")->isChecked());
               QCOMPARE(Reason(Dialog, "PenultimateDate"), QString());

               PressAlt(Dialog, 'x');
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
               QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
               QCOMPARE(Field<QSpinBox>(Dialog, "ExCouponDays")->value(), 3);
               TypeQuotedPrice(Dialog, QStringLiteral("99.92"));
               QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
                        QStringLiteral("Accrued interest: 8.444444444444445 (Actual/360 from 8/5/2025). "
                                       "Spot Price: 1007.6444444444444."));
               QCOMPARE(RowCount(Dialog), QStringLiteral("5 rows"));
               QVERIFY(OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Return);
             });
    QCOMPARE(GridFlows(Form), (TFlows{{"12/15/2025", "14.666666666666666"},
                                      {"3/15/2026", "10"},
                                      {"6/15/2026", "10.222222222222221"},
                                      {"9/15/2026", "10.222222222222221"},
                                      {"12/15/2026", "1010.1111111111111"}}));
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("1007.6444444444444"));
    const std::optional<quillet::TBondTerms> Kept = quillet::ui::KeptTerms(*Form);
    QVERIFY(Kept && Kept->QuotedPrice);
    QCOMPARE(*Kept->QuotedPrice, 99.92);
    QCOMPARE(Kept->ExCouponDays, 3);
    QVERIFY(Kept->IssueDate && !Kept->Penultimate);

    // A change of the terms keeps the clean quote: on Actual/Actual (ICMA)
    // periods for the yield, and on the stand date a day later, the Spot
    // Price follows.
    SetPicker(Form, 's', QDate(2025, 10, 21));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               QCOMPARE(Field<QLineEdit>(Dialog, "QuotedPrice")->text(), QStringLiteral("99.92"));
               QCOMPARE(Field<QSpinBox>(Dialog, "ExCouponDays")->value(), 3);
               auto* List = Field<QComboBox>(Dialog, "YieldBasis");
               PressAlt(Dialog, 's');
               QVERIFY(List->hasFocus());
               QTest::keyClick(List, Qt::Key_Down);
               QCOMPARE(List->currentText(), QStringLiteral("Actual/Actual (ICMA)"));
               Key(Qt::Key_Return);
             });
    QCOMPARE(Form->Edit4->Text(), QStringLiteral("1007.7555555555556"));
    QVERIFY(quillet::ui::KeptTerms(*Form)->YieldBasis == quillet::TYieldBasis::ActualActualIcma);

    // Three business days before Monday 15 December the bond trades
    // ex-coupon: the grid leaves that coupon out, and the interest is
    // negative, the five days to the coupon date.
    SetPicker(Form, 's', QDate(2025, 12, 10));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               QVERIFY(Field<QLabel>(Dialog, "AccruedInterest")
                           ->text()
                           .startsWith(QStringLiteral("Accrued interest: -0.5555555555555556 (Actual/360, ex-coupon "
                                                      "to 12/15/2025). Spot Price: ")));
               QCOMPARE(RowCount(Dialog), QStringLiteral("4 rows"));
               Key(Qt::Key_Return);
             });
    QCOMPARE(GridFlows(Form).front().first, QStringLiteral("3/15/2026"));
  }

  // A trade on Thursday 17 April 2025 settles two TARGET business days later
  // on Wednesday 23 April, after Good Friday and Easter Monday: OK writes
  // that stand date, and the coupons on a weekend or a holiday are paid on
  // the following business day (15 April 2028, a Saturday, on Tuesday 18
  // April after Easter Monday), their amounts unchanged. A trade date on
  // the maturity is refused beside the field.
  void aTradeSettlesOnTheCalendarsBusinessDays() {
    SetPicker(Form, 's', QDate(2025, 4, 10));
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2030, 4, 15), QStringLiteral("3"), QStringLiteral("1 (annual)"));
               PressAlt(Dialog, 'a');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "TradeDateTick")->isChecked());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "TradeDate"), QDate(2030, 4, 15));
               QCOMPARE(Reason(Dialog, "TradeDate"), QStringLiteral("The trade date must be before the maturity."));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               StepPicker(Field<QDateEdit>(Dialog, "TradeDate"), QDate(2025, 4, 17));
               QCOMPARE(Reason(Dialog, "TradeDate"), QString());
               PressAlt(Dialog, 'n');
               QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
               QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
               QCOMPARE(Field<QSpinBox>(Dialog, "SettlementDays")->value(), 2);
               auto* Calendar = Field<QComboBox>(Dialog, "Calendar");
               PressAlt(Dialog, 'k');
               QVERIFY(Calendar->hasFocus());
               while (Calendar->currentText() != QStringLiteral("Euro area (TARGET)")) QTest::keyClick(Calendar, Qt::Key_Down);
               auto* Rule = Field<QComboBox>(Dialog, "PaymentDates");
               PressAlt(Dialog, 'u');
               QVERIFY(Rule->hasFocus());
               QTest::keyClick(Rule, Qt::Key_Down);
               QCOMPARE(Rule->currentText(), QStringLiteral("Following"));
               TypeQuotedPrice(Dialog, QStringLiteral("100"));
               QCOMPARE(Field<QLabel>(Dialog, "AccruedInterest")->text(),
                        QStringLiteral("Settles on 4/23/2025, the stand date. Accrued interest: 0.06575342465753425 "
                                       "(Actual/Actual (ICMA) from 4/15/2025). Spot Price: 100.06575342465753."));
               QVERIFY(OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Return);
             });
    QCOMPARE(Form->DateTimePicker1->date(), QDate(2025, 4, 23));
    QCOMPARE(GridFlows(Form), (TFlows{{"4/15/2026", "3"},
                                      {"4/15/2027", "3"},
                                      {"4/18/2028", "3"},
                                      {"4/16/2029", "3"},
                                      {"4/15/2030", "103"}}));
    const std::optional<quillet::TBondTerms> Kept = quillet::ui::KeptTerms(*Form);
    QVERIFY(Kept && Kept->TradeDate);
    QCOMPARE(Kept->SettlementDays, 2);
    QCOMPARE(Kept->Calendar, std::string("TARGET"));
    QVERIFY(Kept->PaymentDates == quillet::TPaymentRule::Following);
  }

  // A quoted price that cannot be read, or cannot be clean, says why beside
  // the field and keeps OK disabled.
  void aWrongQuotedPriceKeepsOkDisabled() {
    SetPicker(Form, 's', ExampleStand);
    InDialog([&] { PressCtrlG(); },
             [&](QDialog* Dialog) {
               TypeTerms(Dialog, QDate(2005, 3, 15), QStringLiteral("6"), QStringLiteral("1 (annual)"));
               // An empty Reason marks a price that reads, and OK must then be enabled. A comma is
               // accepted between thousands, as in "1,094.77", but not as a decimal sign in
               // "94,77"; "1e400" is beyond the range of a double, about 1.8e308.
               const struct {
                 const char* Typed;
                 const char* Reason;
               } Cases[] = {{"abc", "Not a number: type a price such as 94.77."},
                            {"94,77", "Not a number: type a price such as 94.77."},
                            {"0", "The price must be greater than zero."},
                            {"-5", "The price must be greater than zero."},
                            {"1e400", "The number is too large."},
                            {"1,094.77", ""}};
               for (const auto& Case : Cases) {
                 TypeQuotedPrice(Dialog, QLatin1String(Case.Typed));
                 QCOMPARE(Reason(Dialog, "QuotedPrice"), QLatin1String(Case.Reason));
                 QCOMPARE(OkButton(Dialog)->isEnabled(), QLatin1String(Case.Reason).isEmpty());
               }
               // Issued after the stand date: no interest to add, so the
               // price cannot be clean; a dirty one still reads.
               PressAlt(Dialog, 'i');
               QTRY_VERIFY(Field<QCheckBox>(Dialog, "IssueDateTick")->isChecked());
               Key(Qt::Key_Tab);
               StepPicker(Field<QDateEdit>(Dialog, "IssueDate"), QDate(2000, 12, 1));
               TypeQuotedPrice(Dialog, QStringLiteral("94.77"));
               QCOMPARE(Reason(Dialog, "QuotedPrice"),
                        QStringLiteral("The price cannot be clean: the accrued interest cannot be counted."));
               // Just the start is compared; further text follows it in the label.
               QVERIFY(Field<QLabel>(Dialog, "AccruedInterest")->text().startsWith(
                   QStringLiteral("Accrued interest: none. ")));
               QVERIFY(!OkButton(Dialog)->isEnabled());
               // Changing to a dirty price clears the reason without retyping the quote, as a
               // dirty price needs no accrued interest.
               PressAlt(Dialog, 't');
               QTRY_VERIFY(Field<QRadioButton>(Dialog, "DirtyPrice")->isChecked());
               QCOMPARE(Reason(Dialog, "QuotedPrice"), QString());
               QVERIFY(OkButton(Dialog)->isEnabled());
               Key(Qt::Key_Escape);
             });
    // No price was typed into the window in this test, so the field is still empty: neither the
    // accepted quotes nor the terms outlast Escape.
    QCOMPARE(Form->Edit4->Text(), QString());
    QVERIFY(!quillet::ui::KeptTerms(*Form));
  }
};

// The .moc include below has to stay in this source file, since the Q_OBJECT class is defined here
// and the generated code needs to see that definition.
QUILLET_WINDOW_TEST_MAIN(GenerateCouponsTest)
#include "GenerateCouponsTest.moc"
