// The coupon dates against QuantLib's Schedule, generated backwards from the
// maturity with no calendar and no adjustment, with and without its end of
// month rule. QuantLib's schedule starts at the effective date, which we
// give as the stand date; the dates after it are ours.

#include <gtest/gtest.h>

#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/schedule.hpp>
#include <random>
#include <sstream>

#include "core/schedules/CouponSchedule.h"
#include "core/Conversions.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"

using namespace std::chrono;
using quillet::CouponDates;
using quillet::DecodeDate;
using quillet::EncodeDate;
using quillet::TCouponCycle;
using quillet::TDateTime;
using quillet::testing_support::Day;
using quillet::testing_support::kIso;
using quillet::testing_support::ToQuantLib;

namespace {

std::vector<std::string> Texts(const std::vector<TDateTime>& Dates) {
  std::vector<std::string> Result;
  for (TDateTime Date : Dates) Result.push_back(quillet::DateToStr(Date, kIso));
  return Result;
}

// QuantLib's dates after the stand date, as ISO texts.
std::vector<std::string> QuantLibDates(const TCouponCycle& Cycle, TDateTime Stand) {
  const QuantLib::Schedule Schedule(
      ToQuantLib(Stand), ToQuantLib(Cycle.Maturity), QuantLib::Period(static_cast<QuantLib::Frequency>(Cycle.PerYear)),
      QuantLib::NullCalendar(), QuantLib::Unadjusted, QuantLib::Unadjusted, QuantLib::DateGeneration::Backward,
      Cycle.EndOfMonth, Cycle.FirstCoupon ? ToQuantLib(*Cycle.FirstCoupon) : QuantLib::Date());
  std::vector<std::string> Result;
  const QuantLib::Date After = ToQuantLib(Stand);
  for (const QuantLib::Date& Date : Schedule.dates())
    if (Date > After) {
      std::ostringstream Text;
      Text << QuantLib::io::iso_date(Date);
      Result.push_back(Text.str());
    }
  return Result;
}

void ExpectAgreement(const TCouponCycle& Cycle, TDateTime Stand) {
  std::ostringstream Trace;
  Trace << "maturity " << quillet::DateToStr(Cycle.Maturity, kIso) << ", " << Cycle.PerYear << " a year"
        << (Cycle.EndOfMonth ? ", end of month" : "") << ", stand " << quillet::DateToStr(Stand, kIso);
  if (Cycle.FirstCoupon) Trace << ", first coupon " << quillet::DateToStr(*Cycle.FirstCoupon, kIso);
  SCOPED_TRACE(Trace.str());
  EXPECT_EQ(Texts(CouponDates(Cycle, Stand)), QuantLibDates(Cycle, Stand));
}

}  // namespace

TEST(CouponScheduleCrossCheck, ChosenCasesAgreeWithQuantLib) {
  struct TCase {
    TCouponCycle Cycle;
    TDateTime Stand;
  };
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

TEST(CouponScheduleCrossCheck, DrawnCasesAgreeWithQuantLib) {
  // QuantLib's dates run from 1901 to 2199.
  std::mt19937 Random(20001021);
  auto Uniform = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  for (int I = 0; I < 400; ++I) {
    const int PerYear = std::array{1, 2, 4, 12}[Uniform(0, 3)];
    const bool EndOfMonth = Uniform(0, 1) == 1;
    const TDateTime Stand = Day(1950, 1, 1) + Uniform(0, 60 * 365);
    // Month ends are drawn often, since the end of month rule acts on them.
    const year_month_day M = DecodeDate(Stand + Uniform(1, 30 * 365));
    const TDateTime Maturity =
        Uniform(0, 2) == 0 ? EncodeDate(year_month_day_last(M.year(), month_day_last(M.month()))) : EncodeDate(M);
    ExpectAgreement({Maturity, PerYear, EndOfMonth, {}}, Stand);
  }
}
