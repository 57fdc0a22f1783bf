#pragma once
// What the tests of the Generate Coupons dialog share: its fields by name
// and their reasons, a line edit retyped as a person does, the terms typed
// and chosen with the keyboard, and the dialog run while it is shown.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "tests/ui/UiTestSupport.h"
#include "tests/window/BondEntry.h"
#include "ui/schedules/GenerateCouponsDialog.h"

namespace quillet::test {

template <class T>
T* Field(QWidget* Dialog, const char* Name) {
  T* Found = Dialog->findChild<T*>(QLatin1String(Name));
  if (!Found) qWarning("no field %s", Name);
  return Found;
}

// The reason shown beside a field, "" when it reads.
inline QString Reason(QWidget* Dialog, const char* FieldName) {
  return Field<QLabel>(Dialog, (QByteArray(FieldName) + "Reason").constData())->text();
}

// Replaces a line edit's text as a person does: select all, type.
inline void Retype(QLineEdit* Edit, const QString& Text) {
  QVERIFY(Edit->hasFocus());
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Edit, Qt::Key_Delete);
  if (!Text.isEmpty()) QTest::keyClicks(Edit, Text);
  QCOMPARE(Edit->text(), Text);
}

// Chooses the frequency from the list with the keyboard.
inline void ChooseCouponsAYear(QWidget* Dialog, const QString& Item) {
  auto* List = Field<QComboBox>(Dialog, "CouponsAYear");
  PressAlt(Dialog, 'y');
  QVERIFY(List->hasFocus());
  const int Target = List->findText(Item);
  QVERIFY(Target >= 0);
  while (List->currentIndex() != Target)
    QTest::keyClick(List, List->currentIndex() < Target ? Qt::Key_Down : Qt::Key_Up);
}

// The terms typed into the dialog: maturity, rate and frequency.
inline void TypeTerms(QWidget* Dialog, QDate Maturity, const QString& Rate, const QString& PerYear) {
  PressAlt(Dialog, 'm');
  StepPicker(Field<QDateEdit>(Dialog, "MaturityDate"), Maturity);
  PressAlt(Dialog, 'r');
  Retype(Field<QLineEdit>(Dialog, "CouponRate"), Rate);
  ChooseCouponsAYear(Dialog, PerYear);
}

// Chooses the accrual basis from the list with the keyboard.
inline void ChooseBasis(QWidget* Dialog, const QString& Item) {
  auto* List = Field<QComboBox>(Dialog, "AccrualBasis");
  PressAlt(Dialog, 'b');
  QVERIFY(List->hasFocus());
  const int Target = List->findText(Item);
  QVERIFY(Target >= 0);
  while (List->currentIndex() != Target)
    QTest::keyClick(List, List->currentIndex() < Target ? Qt::Key_Down : Qt::Key_Up);
}

// Types the quoted price into its field, reached by its access key.
inline void TypeQuotedPrice(QWidget* Dialog, const QString& Text) {
  PressAlt(Dialog, 'q');
  Retype(Field<QLineEdit>(Dialog, "QuotedPrice"), Text);
}

// Opens the dialog with Open (a key, or the menu) and runs Steps in it
// while it is shown; Steps ends it with OK or Cancel. A dialog that Steps
// leaves open is cancelled and fails the test. The window is active
// again afterwards, as the desktop makes it.
inline void InCouponsDialog(TForm8* Form, const std::function<void()>& Open,
                            const std::function<void(QDialog*)>& Steps) {
  bool Ran = false, LeftOpen = false;
  QTimer Watch;
  Watch.setInterval(20);
  QObject::connect(&Watch, &QTimer::timeout, &Watch, [&] {
    auto* Dialog = qobject_cast<ui::TGenerateCouponsDialog*>(QApplication::activeModalWidget());
    if (Ran || !Dialog || !Dialog->isVisible()) return;
    Ran = true;
    Watch.stop();
    // Under load the offscreen platform delivers activations late, and a
    // late one can hand the window back the activation that the dialog
    // took, which no desktop does while a modal dialog is open.
    for (int Try = 0; Try < 3; ++Try) {
      QTest::qWait(50);
      if (Dialog->isActiveWindow()) break;
      Dialog->activateWindow();
    }
    if (!Dialog->isActiveWindow()) qWarning("the dialog did not become active");
    Steps(Dialog);
    if (Dialog->isVisible()) {
      LeftOpen = true;
      Dialog->reject();
    }
  });
  Watch.start();
  Open();
  Watch.stop();
  QVERIFY2(Ran, "the dialog did not open");
  QVERIFY2(!LeftOpen, "the dialog stayed open");
  if (!Form->isActiveWindow()) {
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
  }
}

}  // namespace quillet::test
