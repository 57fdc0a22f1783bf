// The coupon calendar: the coupon dates that its periods end on, run
// backwards from the maturity by whole periods, against our own table and
// QuantLib's Schedule (backwards from the maturity, no calendar, no
// adjustment, with and without its end of month rule; its schedule starts
// at the effective date, which we give as the stand date).

#include "core/market/CouponPeriods.h"

#include <gtest/gtest.h>

#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/schedule.hpp>
#include <limits>
#include <random>
#include <sstream>

#include "core/Conversions.h"
#include "core/market/Accrual.h"
#include "core/schedules/CouponSchedule.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"

using namespace std::chrono;
using namespace quillet;
using quillet::testing_support::Day;
using quillet::testing_support::kIso;
using quillet::testing_support::ToQuantLib;

namespace {

// The terms that decide the coupon dates.
struct TCycle {
  // The cases below fill this struct by position as {maturity, coupons a year, end of month, first
  // coupon}, so a field moved or inserted here changes their meaning.
  TDateTime Maturity = 0.0;
  int PerYear = 1;
  bool EndOfMonth = false;
  // Empty when the cycle alone sets the dates. When set and still ahead, it replaces the cycle's
  // earlier dates: annual to 15 March 2005 with a first coupon on 1 December 2002 gives that day,
  // then each 15 March from 2003.
  std::optional<TDateTime> FirstCoupon;
  TBondTerms Terms() const {
    TBondTerms T;
    T.Maturity = Maturity;
    T.PerYear = PerYear;
    T.EndOfMonth = EndOfMonth;
    T.FirstCoupon = FirstCoupon;
    // The rate plays no part in the dates. It only makes the terms those of a coupon bond, and a
    // test that cares about amounts sets its own.
    T.CouponRate = 6;
    return T;
  }
};

// Lists the coupon dates strictly after the given date, up to and including the maturity. A date
// equal to After is left out, and the comparison with QuantLib rests on the same rule.
std::vector<TDateTime> CouponDates(const TCycle& Cycle, TDateTime After) {
  std::vector<TDateTime> Dates;
  // The window reaches one day past the maturity so that the last period, which ends on the
  // maturity itself, is in the list.
  for (const TCouponPeriod& Period : CouponPeriods(Cycle.Terms(), After, Cycle.Maturity + 1))
    Dates.push_back(Period.End);
  return Dates;
}

// Dates are compared as text so that a failed expectation prints readable days instead of serial
// numbers.
std::vector<std::string> IsoTexts(const std::vector<TDateTime>& Dates) {
  std::vector<std::string> Texts;
  for (TDateTime Date : Dates) Texts.push_back(DateToStr(Date, kIso));
  return Texts;
}

// QuantLib's dates after the stand date, as ISO texts.
std::vector<std::string> QuantLibDates(const TCycle& Cycle, TDateTime Stand) {
  // The cast works because QuantLib's Frequency values are the number of times a year: 1 annual, 2
  // semiannual, 4 quarterly, 12 monthly. A default Date is QuantLib's null date, which here means
  // no first coupon is given.
  const QuantLib::Schedule Schedule(
      ToQuantLib(Stand), ToQuantLib(Cycle.Maturity), QuantLib::Period(static_cast<QuantLib::Frequency>(Cycle.PerYear)),
      QuantLib::NullCalendar(), QuantLib::Unadjusted, QuantLib::Unadjusted, QuantLib::DateGeneration::Backward,
      Cycle.EndOfMonth, Cycle.FirstCoupon ? ToQuantLib(*Cycle.FirstCoupon) : QuantLib::Date());
  std::vector<std::string> Result;
  // The schedule opens with its effective date, which is the stand date and usually no coupon
  // date. The strict comparison below drops it, and with it a real coupon that falls on the stand
  // day, just as CouponDates does.
  const QuantLib::Date After = ToQuantLib(Stand);
  for (const QuantLib::Date& Date : Schedule.dates())
    if (Date > After) {
      // iso_date writes year-month-day with leading zeros. The texts from kIso must have the same
      // form, or equal dates would compare as different.
      std::ostringstream Text;
      Text << QuantLib::io::iso_date(Date);
      Result.push_back(Text.str());
    }
  return Result;
}

// Runs one cycle through both calendars and compares the whole lists, so a missing, extra or
// shifted date fails alike.
void ExpectAgreement(const TCycle& Cycle, TDateTime Stand) {
  std::ostringstream Trace;
  Trace << "maturity " << quillet::DateToStr(Cycle.Maturity, kIso) << ", " << Cycle.PerYear << " a year"
        << (Cycle.EndOfMonth ? ", end of month" : "") << ", stand " << quillet::DateToStr(Stand, kIso);
  if (Cycle.FirstCoupon) Trace << ", first coupon " << quillet::DateToStr(*Cycle.FirstCoupon, kIso);
  // The trace has to be in scope before the expectation. It is the only record of the terms when a
  // drawn case fails, as those are written down nowhere else.
  SCOPED_TRACE(Trace.str());
  EXPECT_EQ(IsoTexts(CouponDates(Cycle, Stand)), QuantLibDates(Cycle, Stand));
}

}  // namespace


// One row of the table: a cycle, the date after which coupons count, and the dates expected in
// ascending order, ending with the maturity.
struct TDatesCase {
  const char* Name;
  TCycle Cycle;
  TDateTime After;
  std::vector<std::string> Expected;  // ISO dates
};

// Every date is a whole number of periods back from the maturity, not a step from its neighbour.
// From 31 August 2005, twice a year, one step gives 28 February 2005 and two steps give 31 August
// 2004; stepping on from 28 February would give 28 August instead.
TEST(CouponPeriods, RunBackwardsFromTheMaturityByWholePeriods) {
  const std::vector<TDatesCase> Cases = {
      {"annual, the example bond", {Day(2005, 3, 15), 1, false, {}}, Day(2000, 10, 21),
       {"2001-03-15", "2002-03-15", "2003-03-15", "2004-03-15", "2005-03-15"}},
      {"a coupon on the stand day is not kept", {Day(2003, 3, 15), 1, false, {}}, Day(2001, 3, 15),
       {"2002-03-15", "2003-03-15"}},
      {"the stand date's time of day does not count", {Day(2003, 3, 15), 1, false, {}}, Day(2001, 3, 14) + 0.99,
       {"2001-03-15", "2002-03-15", "2003-03-15"}},
      {"the maturity alone", {Day(2003, 3, 15), 2, false, {}}, Day(2002, 9, 15), {"2003-03-15"}},
      {"semiannual, the day of a shorter month cut to its end", {Day(2005, 8, 31), 2, false, {}}, Day(2003, 9, 1),
       {"2004-02-29", "2004-08-31", "2005-02-28", "2005-08-31"}},
      {"monthly, each date counted from the maturity", {Day(2001, 8, 31), 12, false, {}}, Day(2001, 4, 15),
       {"2001-04-30", "2001-05-31", "2001-06-30", "2001-07-31", "2001-08-31"}},
      {"end of month keeps month ends on month ends", {Day(2005, 2, 28), 2, true, {}}, Day(2003, 9, 1),
       {"2004-02-29", "2004-08-31", "2005-02-28"}},
      {"without end of month the maturity's day is kept", {Day(2005, 2, 28), 2, false, {}}, Day(2003, 9, 1),
       {"2004-02-28", "2004-08-28", "2005-02-28"}},
      {"end of month with a maturity off the month end changes nothing", {Day(2002, 5, 30), 4, true, {}},
       Day(2001, 6, 1), {"2001-08-30", "2001-11-30", "2002-02-28", "2002-05-30"}},
      {"a leap day maturity, end of month", {Day(2004, 2, 29), 2, true, {}}, Day(2003, 1, 1),
       {"2003-02-28", "2003-08-31", "2004-02-29"}},
      {"a leap day maturity, no end of month", {Day(2004, 2, 29), 2, false, {}}, Day(2003, 1, 1),
       {"2003-02-28", "2003-08-29", "2004-02-29"}},
      {"quarterly across a year's end", {Day(2001, 1, 10), 4, false, {}}, Day(2000, 1, 10),
       {"2000-04-10", "2000-07-10", "2000-10-10", "2001-01-10"}},
      {"a first coupon on the cycle", {Day(2005, 3, 15), 1, false, Day(2003, 3, 15)}, Day(2000, 10, 21),
       {"2003-03-15", "2004-03-15", "2005-03-15"}},
      {"an odd first coupon off the cycle", {Day(2005, 3, 15), 1, false, Day(2002, 12, 1)}, Day(2000, 10, 21),
       {"2002-12-01", "2003-03-15", "2004-03-15", "2005-03-15"}},
      {"an odd first coupon with end of month", {Day(2005, 2, 28), 2, true, Day(2003, 12, 15)}, Day(2000, 10, 21),
       {"2003-12-15", "2004-02-29", "2004-08-31", "2005-02-28"}},
      {"a first coupon before the stand date changes nothing", {Day(2005, 3, 15), 1, false, Day(1999, 6, 1)},
       Day(2002, 10, 21), {"2003-03-15", "2004-03-15", "2005-03-15"}},
      {"a first coupon on the stand day is not kept", {Day(2005, 3, 15), 1, false, Day(2002, 12, 1)},
       Day(2002, 12, 1), {"2003-03-15", "2004-03-15", "2005-03-15"}},
      {"a first coupon on the maturity", {Day(2005, 3, 15), 1, false, Day(2005, 3, 15)}, Day(2000, 10, 21),
       {"2005-03-15"}},
  };
  for (const TDatesCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<TDateTime> Dates = CouponDates(Case.Cycle, Case.After);
    EXPECT_EQ(IsoTexts(Dates), Case.Expected);
    // The count has to equal the length of the list for every row, odd first coupons included, so
    // the two functions cannot drift apart.
    EXPECT_EQ(CouponPeriodCount(Case.Cycle.Terms(), Case.After), static_cast<int>(Dates.size()));
  }
}

TEST(CouponPeriods, CountsLongSchedulesWithoutListingThem) {
  // Every month end from January 1900 to December 9999.
  const TBondTerms Monthly = TCycle{Day(9999, 12, 31), 12, true, {}}.Terms();
  // 8100 years of twelve month ends make 97200 coupons; the first, 31 January 1900, is after the
  // 1st and counts.
  EXPECT_EQ(CouponPeriodCount(Monthly, Day(1900, 1, 1)), (9999 - 1900 + 1) * 12);
  // Standing on 31 January 1900 itself drops that one coupon, leaving 97199.
  EXPECT_EQ(CouponPeriodCount(Monthly, Day(1900, 1, 31)), (9999 - 1900 + 1) * 12 - 1);
  const TBondTerms Annual = TCycle{Day(2100, 6, 1), 1, false, {}}.Terms();
  // The coupons of 1 June 1901 to 1 June 2100 are 200, since the one on the stand day is not
  // counted. One day earlier, below, it is, which makes 201.
  EXPECT_EQ(CouponPeriodCount(Annual, Day(1900, 6, 1)), 200);
  EXPECT_EQ(CouponPeriodCount(Annual, Day(1900, 5, 31)), 201);
}



TEST(CouponPeriodsCrossCheck, ChosenCasesAgreeWithQuantLib) {
  struct TCase {
    TCycle Cycle;
    TDateTime Stand;
  };
  // These rows pair the same maturity with and without the end of month rule where the rule
  // matters, and they hold the only first coupons that are checked against QuantLib.
  const std::vector<TCase> Cases = {
      {{Day(2005, 3, 15), 1, false, {}}, Day(2000, 10, 21)},    // the example bond
      {{Day(2005, 8, 31), 2, false, {}}, Day(2003, 9, 1)},      // 31 Aug, 29 Feb, 31 Aug...
      {{Day(2005, 8, 31), 2, true, {}}, Day(2003, 9, 1)},
      {{Day(2005, 2, 28), 2, true, {}}, Day(2001, 1, 1)},       // Feb month end to Aug month end
      {{Day(2005, 2, 28), 2, false, {}}, Day(2001, 1, 1)},
      {{Day(2004, 2, 29), 4, true, {}}, Day(2000, 2, 29)},      // a leap day, on the stand day too
      {{Day(2004, 2, 29), 4, false, {}}, Day(2000, 2, 28)},
      {{Day(2001, 8, 31), 12, false, {}}, Day(2000, 1, 15)},    // monthly through every month length
      {{Day(2001, 8, 31), 12, true, {}}, Day(2000, 1, 15)},
      {{Day(2002, 5, 30), 4, true, {}}, Day(2001, 6, 1)},       // end of month off a month end
      {{Day(2010, 4, 30), 12, true, {}}, Day(1999, 12, 31)},    // 30 April is a month end
      {{Day(2100, 2, 28), 1, true, {}}, Day(1999, 3, 1)},       // 2100 has no leap day
      {{Day(2005, 3, 15), 1, false, Day(2003, 3, 15)}, Day(2000, 10, 21)},   // a first coupon on the cycle
      {{Day(2005, 3, 15), 1, false, Day(2002, 12, 1)}, Day(2000, 10, 21)},   // an odd first coupon
      {{Day(2005, 8, 31), 2, true, Day(2002, 11, 30)}, Day(2001, 1, 10)},    // odd, on a month end
      {{Day(2005, 8, 15), 12, false, Day(2005, 3, 1)}, Day(2004, 12, 31)},
  };
  for (const TCase& Case : Cases) ExpectAgreement(Case.Cycle, Case.Stand);
}

TEST(CouponPeriodsCrossCheck, DrawnCasesAgreeWithQuantLib) {
  // QuantLib's dates run from 1901 to 2199.
  std::mt19937 Random(20001021);
  // Both bounds are included. The seed fixes the generator's numbers, but the standard leaves the
  // distribution's method open, so another standard library may draw other cases. Adding or
  // reordering draws changes all the later ones too.
  auto Uniform = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  for (int I = 0; I < 400; ++I) {
    const int PerYear = std::array{1, 2, 4, 12}[Uniform(0, 3)];
    const bool EndOfMonth = Uniform(0, 1) == 1;
    // Stand dates end in December 2009 and maturities at most 30 years later, in 2039, which stays
    // well inside QuantLib's range.
    const TDateTime Stand = Day(1950, 1, 1) + Uniform(0, 60 * 365);
    // Month ends are drawn often, since the end of month rule acts on them.
    const year_month_day M = DecodeDate(Stand + Uniform(1, 30 * 365));
    // One maturity in three is moved to the end of its month. The move only goes forward, so the
    // maturity stays at least one day after the stand date.
    const TDateTime Maturity =
        Uniform(0, 2) == 0 ? EncodeDate(year_month_day_last(M.year(), month_day_last(M.month()))) : EncodeDate(M);
    ExpectAgreement({Maturity, PerYear, EndOfMonth, {}}, Stand);
  }
}

// Each row breaks one rule in terms that are otherwise valid, and checks both the term blamed and
// the exact wording of the reason.
TEST(PeriodsProblem, NamesTheTermThatGivesNoPeriods) {
  struct TCase {
    const char* Name;
    // Lambdas without captures convert to this plain function pointer, so a row's change can use
    // nothing from outside but functions and constants.
    void (*Change)(TBondTerms&);
    TPeriodTerm Term;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"three coupons a year", [](TBondTerms& T) { T.PerYear = 3; }, TPeriodTerm::PerYear,
       "Coupons a year must be 1, 2, 4 or 12."},
      {"a first coupon after the maturity", [](TBondTerms& T) { T.FirstCoupon = Day(2031, 1, 1); },
       TPeriodTerm::FirstCoupon, "The first coupon cannot be after the maturity."},
      {"an issue date on the first coupon",
       [](TBondTerms& T) {
         // Equal dates test the edge of the rule: the issue date must be strictly before. 1 March
         // 2026 is also on the cycle to 1 September 2030, so the first coupon itself is in order.
         T.FirstCoupon = Day(2026, 3, 1);
         T.IssueDate = Day(2026, 3, 1);
       },
       TPeriodTerm::IssueDate, "The issue date must be before the first coupon."},
      {"a penultimate coupon on the maturity", [](TBondTerms& T) { T.Penultimate = Day(2030, 9, 1); },
       TPeriodTerm::Penultimate, "The penultimate coupon must be before the maturity."},
      {"a penultimate coupon two periods before the maturity", [](TBondTerms& T) { T.Penultimate = Day(2029, 9, 1); },
       TPeriodTerm::Penultimate,
       "The penultimate coupon must be the last coupon date before the maturity: less than two coupon periods "
       "before it."},
      {"a penultimate coupon before the first", [](TBondTerms& T) {
         // 15 May 2030 is less than two half-years before 1 September 2030, so it passes the other
         // penultimate rules and only its order against the first coupon is wrong.
         T.Penultimate = Day(2030, 5, 15);
         T.FirstCoupon = Day(2030, 6, 1);
       }, TPeriodTerm::Penultimate, "The penultimate coupon cannot be before the first coupon."},
      {"31 ex-coupon days", [](TBondTerms& T) { T.ExCouponDays = 31; }, TPeriodTerm::ExCouponDays,
       "Ex-coupon days must be 0 to 30."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The terms are built anew for each row, so that changes do not add up.
    TBondTerms Terms = TCycle{Day(2030, 9, 1), 2, false, {}}.Terms();
    // Shows that the unchanged terms have no problem, so what is reported below comes from the
    // row's change alone.
    ASSERT_FALSE(PeriodsProblem(Terms));
    Case.Change(Terms);
    const std::optional<TPeriodsProblem> Problem = PeriodsProblem(Terms);
    // This must be an ASSERT: the lines below read through the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(Problem);
    EXPECT_EQ(Problem->Term, Case.Term);
    EXPECT_EQ(Problem->Reason, Case.Reason);
  }
  // Just short of two periods: a long last period.
  TBondTerms Long = TCycle{Day(2030, 9, 1), 2, false, {}}.Terms();
  // Two periods before 1 September 2030 is 1 September 2029, refused in the table above; one day
  // later is the earliest date accepted.
  Long.Penultimate = Day(2029, 9, 2);
  EXPECT_FALSE(PeriodsProblem(Long));
}

// The ex-coupon date counts business days back from the coupon date on the
// calendar given: weekends alone by default, a market's holidays too.
TEST(CouponPeriods, ExCouponDatesCountBusinessDaysOfTheCalendarGiven) {
  // Twice a year back from 28 December 2026 puts a coupon on 28 December 2025. The one-day windows
  // early that month fall in the period that ends there, which is the one front() returns.
  TBondTerms Terms = TCycle{Day(2026, 12, 28), 2, false, {}}.Terms();
  Terms.ExCouponDays = 3;
  // 28 December 2025 is a Sunday: Friday 26, Thursday 25, Wednesday 24.
  EXPECT_EQ(CouponPeriods(Terms, Day(2025, 12, 1), Day(2025, 12, 2)).front().ExCoupon, Day(2025, 12, 24));
  // With 24 to 26 December as holidays: Tuesday 23, Monday 22, Friday 19.
  const TIsBusinessDay Christmas = [](TDateTime Day) {
    // The parameter hides the helper Day inside the lambda, hence the qualified calls.
    return IsWeekday(Day) && (Day < testing_support::Day(2025, 12, 24) || Day > testing_support::Day(2025, 12, 26));
  };
  EXPECT_EQ(CouponPeriods(Terms, Day(2025, 12, 1), Day(2025, 12, 2), Christmas).front().ExCoupon, Day(2025, 12, 19));
  // With no ex-coupon days the date is the coupon date itself, and it stays on the Sunday instead
  // of moving to a business day.
  Terms.ExCouponDays = 0;
  EXPECT_EQ(CouponPeriods(Terms, Day(2025, 12, 1), Day(2025, 12, 2)).front().ExCoupon, Day(2025, 12, 28));
}

// Coupons beyond the double range are infinite, not a fault: the accrued
// interest is still counted, and the grid refuses them.
TEST(CouponPeriods, CouponsBeyondTheDoubleRangeAreInfinite) {
  TBondTerms Terms = TCycle{Day(2030, 9, 1), 2, false, {}}.Terms();
  // Each value fits in a double, whose limit is about 1.8e308, but their product, near 1e600, does
  // not, even after dividing by 100 and by the two coupons a year.
  Terms.Face = 1e300;
  Terms.CouponRate = 1e300;
  std::vector<TCouponPeriod> Periods;
  EXPECT_NO_THROW(Periods = CouponPeriods(Terms, Day(2025, 1, 2), Day(2025, 1, 3)));
  // Only the period from 1 September 2024 to 1 March 2025 touches this window. The size is
  // asserted first because front() on an empty vector is undefined.
  ASSERT_EQ(Periods.size(), 1u);
  EXPECT_EQ(Periods.front().Amount, std::numeric_limits<double>::infinity());
  EXPECT_NO_THROW(ComputeAccrual(Terms, Day(2025, 1, 2)));
  // Face and rate are both huge here, and the plan reports the problem under the face.
  EXPECT_EQ(PlanBondCoupons(Terms, Day(2025, 1, 2), kIso).ReasonFor(TCouponField::Face),
            "The payments would be too large to hold.");
}
