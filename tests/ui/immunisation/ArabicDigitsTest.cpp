// The Immunisation window under a locale with digits of its own (ar_EG):
// its liability field, as every number field of Quillet's, takes and shows
// Latin digits, so that it opens with a liability it accepts, takes one
// typed, and shows an opened list's liability in the same digits.

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "tests/window/BondEntry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/immunisation/ImmunisationWindow.h"

using namespace quillet::test;

class ArabicDigitsTest : public QObject {
  Q_OBJECT

 private slots:
  void theLiabilityTakesLatinDigits() {
    QVERIFY(QLocale().zeroDigit() != QLatin1Char('0'));  // the locale's own digits are in force
    TStrayBoxGuard Guard;
    QPointer<TForm8> Form = ShowAttachedWindow();
    Key(Qt::Key_I, Qt::ControlModifier);
    quillet::ui::TImmunisationWindow* Window = quillet::ui::ImmunisationWindowOf(*Form);
    QVERIFY(Window);
    auto* Field = Window->findChild<QLineEdit*>(QStringLiteral("LiabilityEdit"));
    auto* Reason = Window->findChild<QLabel*>(QStringLiteral("LiabilityReason"));
    QCOMPARE(Field->text(), QStringLiteral("100"));
    QVERIFY2(!Reason->isVisible(), qPrintable(Reason->text()));

    QTemporaryDir Dir;
    const QString List = Dir.filePath(QStringLiteral("list.csv"));
    WriteFile(List, "Liability,250.5\n");
    QString Error;
    QVERIFY2(Window->OpenList(List, Error), qPrintable(Error));
    QCOMPARE(Field->text(), QStringLiteral("250.5"));
    QVERIFY(!Reason->isVisible());

    Field->setFocus();
    Field->selectAll();
    QTest::keyClicks(Field, QStringLiteral("1000.25"));
    QVERIFY(!Reason->isVisible());
    QVERIFY2(Window->SaveList(List, Error), qPrintable(Error));
    QFile Saved(List);
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QCOMPARE(Saved.readAll(), QByteArray("Liability,1000.25\n"));
    EndWindowTest(Form, Guard);
  }
};

QUILLET_WINDOW_TEST_MAIN_IN(ArabicDigitsTest, "ar_EG.UTF-8")
#include "ArabicDigitsTest.moc"
