// The date pickers of the window and of the dialogs: the dates that they
// hold, and a year typed with one or two digits, placed as the date texts
// place it, with the picker showing the date that it took.

#include <QBoxLayout>
#include <QLineEdit>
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

  // A picker between two line edits, showing 17 January 2024 in the
  // test's format; the typing begins where the test's start puts it, and
  // Tab leaves the picker.
  void TypeFromAStart() {
    QFETCH(QString, format);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    auto* Before = new QLineEdit(&Window);
    auto* Picker = new TDateTimePicker(&Window);
    auto* After = new QLineEdit(&Window);
    Layout->addWidget(Before);
    Layout->addWidget(Picker);
    Layout->addWidget(After);
    Picker->setDisplayFormat(format);
    Picker->SetDateTime(FromQDate(QDate(2024, 1, 17)));
    Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    QSignalSpy Changes(Picker, &TDateTimePicker::OnChange);
    (start == QLatin1String("backtab") ? After : Before)->setFocus();
    Key(start == QLatin1String("backtab") ? Qt::Key_Backtab : Qt::Key_Tab);
    QVERIFY(Picker->hasFocus());
    if (start == QLatin1String("middle")) Type(format.contains(QLatin1Char('.')) ? "." : "/");
    if (start == QLatin1String("ctrl+a")) Key(Qt::Key_A, Qt::ControlModifier);
    Type(typed);
    QCOMPARE(Picker->date(), date);
    Key(Qt::Key_Tab);
    QVERIFY(After->hasFocus());
    QCOMPARE(Picker->date(), date);
    QCOMPARE(Picker->text(), date.toString(format));
    QTRY_VERIFY(!Changes.isEmpty());
    QCOMPARE(quillet::DayOf(Picker->DateTime()), FromQDate(date));
  }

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

  // The stand date retyped as a whole date over its whole text (Ctrl+A), and
  // reached backwards from the horizon (Shift+Tab selects its year); the
  // horizon figure follows.
  void theStandDateTypedAsAWholeDate() {
    PressAlt(Form, 's');
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("6/17/2025"));
    Key(Qt::Key_Tab);
    QCOMPARE(Form->DateTimePicker1->date(), QDate(2025, 6, 17));
    QVERIFY(Form->DateTimePicker2->hasFocus());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(Form->DateTimePicker1->hasFocus());
    Type(QStringLiteral("10/21/2000"));
    Key(Qt::Key_Tab);
    QCOMPARE(Form->DateTimePicker1->date(), QDate(2000, 10, 21));
    QCOMPARE(Form->DateTimePicker1->text(), QStringLiteral("10/21/2000"));
    const double Years = quillet::YearsByMonths(Form->DateTimePicker2->DateTime(), Form->DateTimePicker1->DateTime());
    QTRY_COMPARE(Form->Edit5->text(), QString::number(Years, 'f', 7));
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

  // A whole date typed in the locale's order, with its separators, sets
  // every part as typed, whichever part was selected when the typing began:
  // the first (Tab), the last (Shift+Tab), the middle one (a separator
  // after Tab) or the whole text (Ctrl+A).
  void aWholeDateTypedSetsEveryPart_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const QDate Dates[] = {QDate(2025, 6, 17), QDate(2034, 11, 15), QDate(2031, 3, 5), QDate(2001, 12, 1)};
    for (const char* Format : {"M/d/yyyy", "dd.MM.yyyy"}) {
      for (const char* Start : {"tab", "backtab", "middle", "ctrl+a"}) {
        for (const QDate& Date : Dates) {
          const QString Typed = Date.toString(QLatin1String(Format));
          QTest::addRow("%s, %s, %s", Format, Start, qPrintable(Typed))
              << QString::fromLatin1(Format) << QString::fromLatin1(Start) << Typed << Date;
        }
      }
    }
    // Without leading zeros in a format that has them, and with them in
    // one that has none.
    QTest::newRow("dd.MM.yyyy, backtab, 5.3.2031") << "dd.MM.yyyy" << "backtab" << "5.3.2031" << QDate(2031, 3, 5);
    QTest::newRow("M/d/yyyy, middle, 06/07/2025") << "M/d/yyyy" << "middle" << "06/07/2025" << QDate(2025, 6, 7);
  }
  void aWholeDateTypedSetsEveryPart() { TypeFromAStart(); }

  // Typing into a selected part replaces that part alone; a separator moves
  // to the next part.
  void typingIntoAPartReplacesIt_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // The picker shows 17 January 2024 before.
    QTest::newRow("month") << "M/d/yyyy" << "tab" << "9" << QDate(2024, 9, 17);
    QTest::newRow("month of two digits") << "M/d/yyyy" << "tab" << "12" << QDate(2024, 12, 17);
    QTest::newRow("day") << "M/d/yyyy" << "middle" << "9" << QDate(2024, 1, 9);
    QTest::newRow("year") << "M/d/yyyy" << "backtab" << "2031" << QDate(2031, 1, 17);
    QTest::newRow("month and day") << "M/d/yyyy" << "tab" << "3/5" << QDate(2024, 3, 5);
    QTest::newRow("separators to the year") << "M/d/yyyy" << "tab" << "//2031" << QDate(2031, 1, 17);
    QTest::newRow("German month") << "dd.MM.yyyy" << "middle" << "6" << QDate(2024, 6, 17);
    QTest::newRow("German day and month") << "dd.MM.yyyy" << "ctrl+a" << "5.3" << QDate(2024, 3, 5);
    QTest::newRow("German year") << "dd.MM.yyyy" << "backtab" << "1999" << QDate(1999, 1, 17);
    // Digits after a finished year type the year anew.
    QTest::newRow("a year typed twice") << "M/d/yyyy" << "backtab" << "20312027" << QDate(2027, 1, 17);
  }
  void typingIntoAPartReplacesIt() { TypeFromAStart(); }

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
