// The date pickers of the window and of the dialogs: the dates that they
// hold, and a year typed with one or two digits, placed as the date texts
// place it, with the picker showing the date that it took.

#include <QSignalSpy>

#include "tests/window/BondEntry.h"
#include "core/YearFraction.h"
#include "platform/DateControls.h"

using namespace quillet::test;
using quillet::platform::FromQDate;
using quillet::platform::TDateTimePicker;

namespace {

// The year that a two-digit year stands for: the one of the hundred years
// from 50 before this year to 49 after it that ends in those digits.
int PlacedYear(int TwoDigits) {
  const int First = QDate::currentDate().year() - 50;
  return First + ((TwoDigits - First) % 100 + 100) % 100;
}

}  // namespace

class DatePickerTest : public QObject {
  Q_OBJECT

 private:
  QPointer<TForm8> Form;
  std::unique_ptr<TStrayBoxGuard> Guard;

 private slots:
  void init() {
    Guard = std::make_unique<TStrayBoxGuard>();
    Form = ShowMainWindow();
  }
  void cleanup() { EndWindowTest(Form, *Guard); }

  void aShortYearIsPlacedInTheHundredYearsAroundThisOne_data() {
    QTest::addColumn<char>("accessKey");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("date");
    QTest::newRow("stand date, Tab") << 's' << "3/5/25" << int(Qt::Key_Tab) << QDate(PlacedYear(25), 3, 5);
    QTest::newRow("stand date, Enter") << 's' << "3/5/25" << int(Qt::Key_Return) << QDate(PlacedYear(25), 3, 5);
    QTest::newRow("one digit") << 's' << "12/31/7" << int(Qt::Key_Tab) << QDate(PlacedYear(7), 12, 31);
    QTest::newRow("far back") << 's' << "2/28/80" << int(Qt::Key_Tab) << QDate(PlacedYear(80), 2, 28);
    QTest::newRow("horizon") << 'h' << "10/21/03" << int(Qt::Key_Tab) << QDate(PlacedYear(3), 10, 21);
    QTest::newRow("four digits as written") << 'h' << "10/21/1703" << int(Qt::Key_Tab) << QDate(1703, 10, 21);
  }
  void aShortYearIsPlacedInTheHundredYearsAroundThisOne() {
    QFETCH(char, accessKey);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QDate, date);
    TDateTimePicker* Picker = accessKey == 's' ? Form->DateTimePicker1 : Form->DateTimePicker2;
    QSignalSpy Changes(Picker, &TDateTimePicker::OnChange);
    PressAlt(Form, accessKey);
    QVERIFY(Picker->hasFocus());
    Type(typed);
    Key(static_cast<Qt::Key>(key));
    QCOMPARE(Picker->date(), date);
    QCOMPARE(Picker->text(), date.toString(QStringLiteral("M/d/yyyy")));
    QCOMPARE(quillet::DayOf(Picker->DateTime()), FromQDate(date));
    // The change is the user's: the horizon figure follows it.
    QTRY_VERIFY(Changes.count() >= 1);
    const double Years = quillet::YearsByMonths(Form->DateTimePicker2->DateTime(), Form->DateTimePicker1->DateTime());
    QTRY_COMPARE(Form->Edit5->text(), QString::number(Years, 'f', 7));
    QCOMPARE(FocusName(), QString::fromLatin1(key == Qt::Key_Tab ? (accessKey == 's' ? "DateTimePicker2" : "NEdit1")
                                                                 : (accessKey == 's' ? "DateTimePicker1" : "DateTimePicker2")));
  }

  // In another locale's order and separator, as in a dialog's picker.
  void aShortYearInTheLocalesOrder() {
    QWidget Window;
    auto* Picker = new TDateTimePicker(&Window);
    Picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    Picker->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("7.3.31"));
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Picker->date(), QDate(PlacedYear(31), 3, 7));
    QCOMPARE(Picker->text(), QDate(PlacedYear(31), 3, 7).toString(QStringLiteral("dd.MM.yyyy")));
  }

  // A year that no picker holds is not taken: the picker keeps the year
  // that it showed (the month and the day were taken as they were typed).
  void aYearBeforeTheFirstDateIsNotTaken() {
    TDateTimePicker* Picker = Form->DateTimePicker1;
    const int Year = Picker->date().year();
    PressAlt(Form, 's');
    Type(QStringLiteral("3/5/0099"));
    Key(Qt::Key_Tab);
    QCOMPARE(Picker->date(), QDate(Year, 3, 5));
    QCOMPARE(Picker->text(), QStringLiteral("3/5/%1").arg(Year));
  }

  // Every picker holds 1 January 100 to 31 December 9999, and a date long
  // before 14 September 1752 that a schedule file gives stays as it is.
  void thePickersHoldTheYears100To9999() {
    TDateTimePicker Picker;
    QCOMPARE(Picker.minimumDate(), QDate(100, 1, 1));
    QCOMPARE(Picker.maximumDate(), QDate(9999, 12, 31));
    for (TDateTimePicker* Own : {Form->DateTimePicker1, Form->DateTimePicker2}) {
      QCOMPARE(Own->minimumDate(), QDate(100, 1, 1));
      QCOMPARE(Own->maximumDate(), QDate(9999, 12, 31));
    }
    TForm8::TInputChange FromFile;
    FromFile.StandDate = QDate(1700, 1, 1);
    FromFile.HorizonDate = QDate(1750, 6, 30);
    Form->ApplyUserChange(FromFile);
    QCOMPARE(Form->DateTimePicker1->date(), QDate(1700, 1, 1));
    QCOMPARE(Form->DateTimePicker2->date(), QDate(1750, 6, 30));
    QCOMPARE(Form->DateTimePicker1->text(), QStringLiteral("1/1/1700"));
    Picker.SetDateTime(FromQDate(QDate(100, 1, 1)));
    QCOMPARE(Picker.date(), QDate(100, 1, 1));
  }
};

QUILLET_WINDOW_TEST_MAIN(DatePickerTest)
#include "DatePickerTest.moc"
