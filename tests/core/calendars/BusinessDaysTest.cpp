// Settlement and payment dates on a calendar given by its closed days.

#include "core/calendars/BusinessDays.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet {
namespace {

using namespace std::chrono;

// Builds a date with no time of day, so the tests can compare results with exact equality and look
// dates up in a set.
TDateTime Day(int Y, unsigned M, unsigned D) { return EncodeDate(year{Y} / month{M} / day{D}); }

// Weekends and the days listed closed: 2025-12-25 and -26 (Thursday and
// Friday), and 2025-05-30 (the last Friday of May).
TIsBusinessDay ClosedOn(std::set<TDateTime> Holidays) {
  // The set is captured by value because the returned function outlives the parameter. The lookup
  // matches exact values, so a closed day is found only when asked for without a time of day.
  return [Holidays](TDateTime D) { return IsWeekday(D) && !Holidays.count(D); };
}

TEST(BusinessDays, WeekdaysAreOpen) {
  EXPECT_TRUE(IsWeekday(Day(2025, 6, 13)));   // Friday
  EXPECT_FALSE(IsWeekday(Day(2025, 6, 14)));  // Saturday
  EXPECT_FALSE(IsWeekday(Day(2025, 6, 15)));  // Sunday
  EXPECT_TRUE(IsWeekday(Day(2025, 6, 16)));   // Monday
}

// The start day itself is not counted: from Tuesday the 23rd, T+2 counts the 24th, skips the 25th
// to the 28th and ends on Monday the 29th. A closed start is not rolled forward first either, or
// T+1 from Saturday the 27th would give the 30th instead of the 29th.
TEST(BusinessDays, SettlementCountsBusinessDaysForwardAndBack) {
  const TIsBusinessDay Christmas = ClosedOn({Day(2025, 12, 25), Day(2025, 12, 26)});
  struct TCase {
    const char* Name;
    TDateTime From;
    int Days;
    TDateTime Expected;
  } Cases[] = {
      {"T+0 on a business day", Day(2025, 12, 23), 0, Day(2025, 12, 23)},
      {"T+0 on a holiday moves on", Day(2025, 12, 25), 0, Day(2025, 12, 29)},
      {"T+1 over the holidays and the weekend", Day(2025, 12, 24), 1, Day(2025, 12, 29)},
      {"T+2 from Tuesday", Day(2025, 12, 23), 2, Day(2025, 12, 29)},
      {"T+1 from a Saturday", Day(2025, 12, 27), 1, Day(2025, 12, 29)},
      {"T+3 from Friday", Day(2025, 6, 13), 3, Day(2025, 6, 18)},
      {"seven business days back", Day(2025, 12, 31), -7, Day(2025, 12, 18)},
      {"one back from a Monday", Day(2025, 12, 29), -1, Day(2025, 12, 24)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Settled = AdvanceBusinessDays(Case.From, Case.Days, Christmas);
    // The result may be empty, so this must hold before the dereference below; a failure here ends
    // the whole test, not just this case.
    ASSERT_TRUE(Settled);
    EXPECT_EQ(*Settled, Case.Expected);
  }
}

// Modified following turns back only when rolling forward would change the month. Saturday 31 May
// would roll to 2 June, so it goes back, past the closed 30th, to the 29th; Saturday 15 March
// simply moves on to the 17th.
TEST(BusinessDays, PaymentRules) {
  const TIsBusinessDay Closed = ClosedOn({Day(2025, 5, 30)});
  struct TCase {
    const char* Name;
    TDateTime Scheduled;
    TPaymentRule Rule;
    TDateTime Expected;
  } Cases[] = {
      {"unadjusted keeps a Sunday", Day(2025, 8, 31), TPaymentRule::Unadjusted, Day(2025, 8, 31)},
      {"following leaves the month", Day(2025, 8, 31), TPaymentRule::Following, Day(2025, 9, 1)},
      {"modified following stays in it", Day(2025, 8, 31), TPaymentRule::ModifiedFollowing, Day(2025, 8, 29)},
      {"modified following past a holiday at the month's end", Day(2025, 5, 31), TPaymentRule::ModifiedFollowing,
       Day(2025, 5, 29)},
      {"modified following within the month", Day(2025, 3, 15), TPaymentRule::ModifiedFollowing, Day(2025, 3, 17)},
      {"a business day stays", Day(2025, 3, 14), TPaymentRule::Following, Day(2025, 3, 14)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Paid = AdjustPaymentDate(Case.Scheduled, Case.Rule, Closed);
    ASSERT_TRUE(Paid);
    EXPECT_EQ(*Paid, Case.Expected);
  }
}

// The search has to give up with an empty result instead of looping for ever. The last case has
// open weekdays, but the next one after 31 December 9999 falls in year 10000.
TEST(BusinessDays, ACalendarNeverOpenGivesNoDate) {
  const TIsBusinessDay Never = [](TDateTime) { return false; };
  EXPECT_FALSE(AdvanceBusinessDays(Day(2025, 1, 2), 2, Never));
  EXPECT_FALSE(AdjustPaymentDate(Day(2025, 1, 4), TPaymentRule::Following, Never));
  EXPECT_FALSE(AdvanceBusinessDays(Day(9999, 12, 31), 1, IsWeekday));
}

// A match returns the calendar's own spelling, with surrounding blanks in the query ignored; an
// unknown or empty name gives an empty result, not a default calendar.
TEST(BusinessDays, CalendarNamesAreFoundWhateverTheirCase) {
  EXPECT_EQ(FindCalendarName(" target "), "TARGET");
  EXPECT_EQ(FindCalendarName("united kingdom"), "United Kingdom");
  EXPECT_EQ(FindCalendarName("Weekends only"), WeekendsOnlyCalendar);
  EXPECT_FALSE(FindCalendarName("Narnia"));
  EXPECT_FALSE(FindCalendarName(""));
}

}  // namespace
}  // namespace quillet
