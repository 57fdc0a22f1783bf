// The markets' calendars from the plugin, checked on holidays by their
// dates (each market's own published holidays of 2025 and 2026).

#include "ui/calendars/MarketCalendars.h"

#include <QtTest>

using namespace quillet;
using namespace std::chrono;

namespace {

TDateTime Day(int Y, unsigned M, unsigned D) { return EncodeDate(year{Y} / month{M} / day{D}); }

}  // namespace

class TMarketCalendarsTest : public QObject {
  Q_OBJECT
 private slots:
  void HolidaysAreClosed_data() {
    QTest::addColumn<QString>("Calendar");
    QTest::addColumn<QDate>("Holiday");
    QTest::addColumn<QDate>("Open");
    // A holiday of the market, and a weekday of the same week that is open.
    QTest::newRow("US Independence Day") << "United States" << QDate(2025, 7, 4) << QDate(2025, 7, 3);
    QTest::newRow("US Thanksgiving") << "United States" << QDate(2025, 11, 27) << QDate(2025, 11, 28);
    QTest::newRow("US Columbus Day (bond market)") << "United States" << QDate(2025, 10, 13) << QDate(2025, 10, 14);
    QTest::newRow("TARGET Good Friday") << "TARGET" << QDate(2025, 4, 18) << QDate(2025, 4, 17);
    QTest::newRow("TARGET Easter Monday") << "TARGET" << QDate(2025, 4, 21) << QDate(2025, 4, 22);
    QTest::newRow("TARGET Labour Day") << "TARGET" << QDate(2025, 5, 1) << QDate(2025, 5, 2);
    QTest::newRow("TARGET Boxing Day") << "TARGET" << QDate(2025, 12, 26) << QDate(2025, 12, 24);
    QTest::newRow("UK summer bank holiday") << "United Kingdom" << QDate(2025, 8, 25) << QDate(2025, 8, 26);
    QTest::newRow("UK early May bank holiday") << "United Kingdom" << QDate(2025, 5, 5) << QDate(2025, 5, 6);
    QTest::newRow("Germany Whit Monday") << "Germany" << QDate(2025, 6, 9) << QDate(2025, 6, 10);
    QTest::newRow("Japan Coming of Age Day") << "Japan" << QDate(2025, 1, 13) << QDate(2025, 1, 14);
    QTest::newRow("Canada Day") << "Canada" << QDate(2025, 7, 1) << QDate(2025, 7, 2);
    QTest::newRow("Swiss National Day") << "Switzerland" << QDate(2025, 8, 1) << QDate(2025, 7, 31);
    QTest::newRow("Australia Day observed") << "Australia" << QDate(2026, 1, 26) << QDate(2026, 1, 27);
  }
  void HolidaysAreClosed() {
    QFETCH(QString, Calendar);
    QFETCH(QDate, Holiday);
    QFETCH(QDate, Open);
    const ui::TMarketCalendar Market = ui::MarketCalendar(Calendar.toStdString());
    QVERIFY2(Market.IsBusinessDay, Market.Fault.c_str());
    const auto AsDay = [](QDate D) { return Day(D.year(), D.month(), D.day()); };
    QVERIFY(!Market.IsBusinessDay(AsDay(Holiday)));
    QVERIFY(Market.IsBusinessDay(AsDay(Open)));
  }

  void SettlementSkipsTheMarketsHolidays() {
    // Traded on Maundy Thursday 2025, T+2 on TARGET: Good Friday and Easter
    // Monday are closed, so it settles on Wednesday 23 April.
    const ui::TMarketCalendar Target = ui::MarketCalendar("TARGET");
    QVERIFY(Target.IsBusinessDay);
    QCOMPARE(AdvanceBusinessDays(Day(2025, 4, 17), 2, Target.IsBusinessDay), Day(2025, 4, 23));
    // On weekends only it settles on Tuesday.
    QCOMPARE(AdvanceBusinessDays(Day(2025, 4, 17), 2, ui::MarketCalendar("Weekends only").IsBusinessDay),
             Day(2025, 4, 21));
  }

  void AnUnknownCalendarSaysSo() {
    const ui::TMarketCalendar Market = ui::MarketCalendar("Atlantis");
    QVERIFY(!Market.IsBusinessDay);
    QCOMPARE(QString::fromStdString(Market.Fault), QStringLiteral("There is no calendar named 'Atlantis'."));
  }
};

QTEST_GUILESS_MAIN(TMarketCalendarsTest)
#include "MarketCalendarsTest.moc"
