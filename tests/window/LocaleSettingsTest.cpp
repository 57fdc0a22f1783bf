// The locale settings that dates and numbers follow: a numeric short date
// format with a four-digit year in the locale's order and separator, the
// locale's decimal separator, and the date pickers showing dates in it.

#include "tests/window/WindowTestSupport.h"
#include "core/Conversions.h"
#include "platform/DateControls.h"
#include "platform/Locale.h"

using quillet::platform::FormatSettingsFor;

// Tests that take a locale build their settings from it with FormatSettingsFor and do not depend
// on the locale of the process. Checks on US texts such as "3/7/2081" rest on what
// systemSettingsAreTheTestLocale confirms.
class LocaleSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsOfALocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<char>("dateSeparator");
    QTest::addColumn<char>("decimalSeparator");
    // The locale's own short formats: "d MMM yyyy", "M/d/yy", "dd.MM.yy".
    QTest::newRow("C") << QLocale::c() << "d M yyyy" << ' ' << '.';
    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << "M/d/yyyy" << '/' << '.';
    QTest::newRow("de_DE") << QLocale(QStringLiteral("de_DE")) << "dd.MM.yyyy" << '.' << ',';
    // The same date format as fr_FR below with another decimal separator, so neither setting can
    // be derived from the other.
    QTest::newRow("en_GB") << QLocale(QStringLiteral("en_GB")) << "dd/MM/yyyy" << '/' << '.';
    QTest::newRow("sv_SE") << QLocale(QStringLiteral("sv_SE")) << "yyyy-MM-dd" << '-' << ',';
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << "dd/MM/yyyy" << '/' << ',';
  }
  void settingsOfALocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    QFETCH(char, dateSeparator);
    QFETCH(char, decimalSeparator);
    const quillet::TFormatSettings Settings = FormatSettingsFor(locale);
    QCOMPARE(QString::fromStdString(Settings.ShortDateFormat), format);
    QCOMPARE(Settings.DateSeparator, dateSeparator);
    QCOMPARE(Settings.DecimalSeparator, decimalSeparator);
  }

  void aDateWrittenReadsBackAsTheSameDate_data() {
    QTest::addColumn<QLocale>("locale");
    // The separator is a space here, so reading has to split the date on that too.
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US"));
    QTest::newRow("de_DE") << QLocale(QStringLiteral("de_DE"));
    QTest::newRow("sv_SE") << QLocale(QStringLiteral("sv_SE"));
  }
  void aDateWrittenReadsBackAsTheSameDate() {
    // Also a maturity more than 49 years away, which a two-digit year
    // would place a century early.
    QFETCH(QLocale, locale);
    const quillet::TFormatSettings Settings = FormatSettingsFor(locale);
    // A fixed reference day keeps the result independent of the day on which the test runs.
    const quillet::TDateTime Today = quillet::platform::FromQDate(QDate(2026, 12, 22));
    // 2080 lies 54 years after the reference year. 5 January also catches a day and month read in
    // the wrong order, which would give 1 May.
    for (const QDate Date : {QDate(2026, 12, 22), QDate(2027, 1, 5), QDate(2080, 6, 30),
                             QDate(2200, 2, 28), QDate(1999, 11, 9)}) {
      const quillet::TDateTime Value = quillet::platform::FromQDate(Date);
      const std::string Text = quillet::DateToStr(Value, Settings);
      QCOMPARE(quillet::StrToDate(Text, Settings, Today), Value);
    }
  }

  void systemSettingsAreTheTestLocale() {
    // The test programs run in en_US.
    const quillet::TFormatSettings& Settings = quillet::platform::FormatSettings();
    QCOMPARE(QString::fromStdString(Settings.ShortDateFormat), QStringLiteral("M/d/yyyy"));
    QCOMPARE(Settings.DecimalSeparator, '.');
  }

  void datePickersShowTheShortDateFormat() {
    quillet::platform::TDateTimePicker Picker;
    // 0.75 of a day is 18:00. The picker shows the date alone but must give back the time of day
    // it was handed.
    Picker.SetDateTime(quillet::platform::FromQDate(QDate(2081, 3, 7)) + 0.75);
    QCOMPARE(Picker.text(), QStringLiteral("3/7/2081"));
    QCOMPARE(Picker.DateTime(), quillet::platform::FromQDate(QDate(2081, 3, 7)) + 0.75);
    QCOMPARE(quillet::platform::QtDateFormat(FormatSettingsFor(QLocale(QStringLiteral("de_DE")))),
             QStringLiteral("dd.MM.yyyy"));
  }

  void datesTypedInTheLocalesOrder_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("de_DE, short fields") << "dd.MM.yyyy" << "7.3.2031" << QDate(2031, 3, 7);
    QTest::newRow("de_DE, full fields") << "dd.MM.yyyy" << "21.10.2000" << QDate(2000, 10, 21);
    QTest::newRow("sv_SE") << "yyyy-MM-dd" << "2031-3-07" << QDate(2031, 3, 7);
    // Without separators a field ends when it is full: 2031, 03, 07.
    QTest::newRow("sv_SE, no separators") << "yyyy-MM-dd" << "20310307" << QDate(2031, 3, 7);
  }
  void datesTypedInTheLocalesOrder() {
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QWidget Window;
    auto* Picker = new quillet::platform::TDateTimePicker(&Window);
    // Set by hand because the process runs in en_US, where the picker would show M/d/yyyy.
    Picker->setDisplayFormat(format);
    // None of the rows types this date, so a match cannot come from the start value.
    Picker->SetDateTime(quillet::platform::FromQDate(QDate(2026, 12, 22)));
    Window.show();
    // The picker can have the keyboard focus only in an active window, and the last check asks for
    // that focus.
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    Picker->setFocus(Qt::TabFocusReason);  // the first field selected
    QTest::keyClicks(Picker, typed);
    QCOMPARE(Picker->date(), date);
    // Short fields are filled up to the format: "7.3.2031" reads "07.03.2031" afterwards.
    QCOMPARE(Picker->text(), date.toString(format));
    QVERIFY(Picker->hasFocus());
  }

  void dayZeroIsTheThirtiethOfDecember1899() {
    QCOMPARE(quillet::platform::ToQDate(0.0), QDate(1899, 12, 30));
    // The whole part counts the days; the fraction is the time of day and is dropped.
    QCOMPARE(quillet::platform::ToQDate(36526.5), QDate(2000, 1, 1));
    QCOMPARE(quillet::platform::ToQDate(2958101.0), QDate(9999, 1, 1));
    // Rounding down would give -2 and so 28 December.
    QCOMPARE(quillet::platform::ToQDate(-1.25), QDate(1899, 12, 29));  // truncated toward zero
    // 36526 for 1 January 2000, plus 366 for the leap year 2000, plus 30 days of January.
    QCOMPARE(quillet::platform::FromQDate(QDate(2001, 1, 31)), 36922.0);
  }
};

QUILLET_WINDOW_TEST_MAIN(LocaleSettingsTest)
#include "LocaleSettingsTest.moc"
