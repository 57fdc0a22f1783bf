// The "365 days" yield and duration against QuantLib's on generated
// schedules: QuantLib's Actual365Fixed is the day difference over 365, as
// YearsByDays, and its cash flows "not yet occurred" at the settlement date,
// with settlement-date flows excluded, are ours dated after the stand day.
// Then the measures of the Details window (modified duration, convexity,
// the value of a basis point, the price at a yield), also at negative
// yields and under "12 months" as a day counter of QuantLib's.

#include <gtest/gtest.h>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/interestrate.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "core/Analytics.h"
#include "core/measures/Measures.h"
#include "core/YieldSearch.h"
#include "tests/core/QuantLibDate.h"
#include "tests/core/ScheduleGenerator.h"
#include "tests/core/ScheduleInput.h"

using namespace quillet;
using quillet::testing_support::ToQuantLib;
using quillet::testing_support::TSchedule;
using quillet::testing_support::TScheduleGenerator;
using quillet::testing_support::TScheduleKind;

namespace {

struct TQuantLibFigures {
  double Yield;
  double Duration;
};

// CashFlows::yield through the Brent solver, compounded annually on
// Actual365Fixed, then CashFlows::duration of kind Macaulay at that yield.
TQuantLibFigures QuantLibFigures(const TSchedule& s) {
  QuantLib::Leg leg;
  for (std::size_t i = 0; i < s.Payments.size(); ++i)
    leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(s.Payments[i], ToQuantLib(s.Dates[i])));
  const QuantLib::Date stand = ToQuantLib(s.StandDate);
  const QuantLib::Actual365Fixed dayCounter;
  QuantLib::Brent solver;
  solver.setMaxEvaluations(1000);
  const double yield = QuantLib::CashFlows::yield(solver, leg, s.Price, dayCounter, QuantLib::Compounded,
                                                  QuantLib::Annual, false, stand, stand, 1e-15, 0.05);
  const QuantLib::InterestRate rate(yield, dayCounter, QuantLib::Compounded, QuantLib::Annual);
  const double duration = QuantLib::CashFlows::duration(leg, rate, QuantLib::Duration::Macaulay, false, stand, stand);
  return {yield, duration};
}

std::string Describe(const TSchedule& s) {
  std::ostringstream out;
  out << s.Kind << ", " << s.Payments.size() << " rows, price " << s.Price << ", priced at " << s.PricingYield;
  return out.str();
}

void ExpectAgreement(const TSchedule& s) {
  SCOPED_TRACE(Describe(s));
  bool failed = true;
  const double yield = SolveYield(s.Payments, s.Dates, s.StandDate, s.Price, YearsByDays, failed);
  ASSERT_FALSE(failed);
  double duration = 0.0, squareM = 0.0;
  ComputeDurationAndM2(s.Payments, s.Dates, s.StandDate, s.StandDate + 14, s.Price, yield, YearsByDays, duration,
                       squareM);
  const TQuantLibFigures ql = QuantLibFigures(s);
  EXPECT_NEAR(yield, ql.Yield, 1e-9 * ql.Yield);
  EXPECT_NEAR(duration, ql.Duration, 1e-7);
}

TEST(QuantLibCrossCheck, GeneratedSchedulesAgree) {
  TScheduleGenerator generator(1729);
  std::size_t longest = 0;
  for (TScheduleKind kind : {TScheduleKind::Coupon, TScheduleKind::Zero, TScheduleKind::Amortising}) {
    for (int k = 0; k < 16; ++k) {
      const TSchedule s = generator.Make(kind);
      longest = std::max(longest, s.Payments.size());
      ExpectAgreement(s);
    }
  }
  EXPECT_EQ(longest, 200u);
}

// Rows on the stand day or before it count for neither: QuantLib drops them
// as occurred at the settlement date.
TEST(QuantLibCrossCheck, PastRowsCountForNeither) {
  TScheduleGenerator generator(99);
  for (int k = 0; k < 6; ++k) {
    TSchedule s = generator.Make(k % 2 ? TScheduleKind::Coupon : TScheduleKind::Amortising);
    s.Payments.insert(s.Payments.begin(), {7.5, 3.25});
    s.Dates.insert(s.Dates.begin(), {std::trunc(s.StandDate) - 40 * (k + 1), std::trunc(s.StandDate)});
    ExpectAgreement(s);
  }
}

// Large amounts: from a price of 2^19 up, neighbouring doubles near the
// price lie farther apart than the tolerance and the search may come to
// rest short of it; its yield still agrees with QuantLib's.
TEST(QuantLibCrossCheck, LargePricesAgree) {
  TScheduleGenerator generator(4096);
  int atRest = 0;
  for (double price : {0x1p19, 1e6, 3.3e7, 1e9, 5e10, 1e12}) {
    for (int k = 0; k < 8; ++k) {
      TSchedule s = generator.MakeAny();
      const double factor = price / s.Price;
      for (double& payment : s.Payments) payment *= factor;
      s.Price = price;
      ExpectAgreement(s);
      atRest += quillet::detail::SolveYieldInDetail(s.Payments, s.Dates, s.StandDate, s.Price, YearsByDays).End ==
                quillet::detail::TSearchEnd::EndPointAtRest;
    }
  }
  EXPECT_GE(atRest, 2);  // the cases this test is about
}

// "12 months" as a QuantLib day counter, so that QuantLib's cash-flow
// analytics run on the same times as ours (YearsByMonths is tested against
// its definition on its own).
class TwelveMonths : public QuantLib::DayCounter {
  class Impl : public QuantLib::DayCounter::Impl {
   public:
    std::string name() const override { return "12 months"; }
    QuantLib::Time yearFraction(const QuantLib::Date& Earlier, const QuantLib::Date& Later, const QuantLib::Date&,
                                const QuantLib::Date&) const override {
      return YearsByMonths(FromQuantLib(Later), FromQuantLib(Earlier));
    }
    static TDateTime FromQuantLib(const QuantLib::Date& Value) {
      return EncodeDate(std::chrono::year{Value.year()} / static_cast<unsigned>(Value.month()) /
                        static_cast<unsigned>(Value.dayOfMonth()));
    }
  };

 public:
  TwelveMonths() : QuantLib::DayCounter(QuantLib::ext::shared_ptr<QuantLib::DayCounter::Impl>(new Impl)) {}
};

// Modified duration, convexity and DV01 at the Details window's yield
// against CashFlows::duration (Modified), CashFlows::convexity and
// CashFlows::npv at that yield compounded annually; and the price at other
// yields against CashFlows::npv.
void ExpectMeasuresAgree(const TSchedule& s, TYearFraction Convention, const QuantLib::DayCounter& DayCounter,
                         TMeasuresKind Kind) {
  SCOPED_TRACE(Describe(s) + ", " + DayCounter.name());
  const TMeasures m =
      ComputeMeasures(testing_support::InputOf(s, Convention), testing_support::kIso, Today());
  ASSERT_EQ(m.Kind, Kind);
  QuantLib::Leg leg;
  for (std::size_t i = 0; i < s.Payments.size(); ++i)
    leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(s.Payments[i], ToQuantLib(s.Dates[i])));
  const QuantLib::Date stand = ToQuantLib(s.StandDate);
  const auto rate = [&](double Yield) {
    return QuantLib::InterestRate(Yield, DayCounter, QuantLib::Compounded, QuantLib::Annual);
  };
  const double npv = QuantLib::CashFlows::npv(leg, rate(m.Yield), false, stand, stand);
  const double modified =
      QuantLib::CashFlows::duration(leg, rate(m.Yield), QuantLib::Duration::Modified, false, stand, stand);
  const double convexity = QuantLib::CashFlows::convexity(leg, rate(m.Yield), false, stand, stand);
  EXPECT_NEAR(npv, s.Price, 1e-10 * s.Price);
  EXPECT_NEAR(m.ModifiedDuration, modified, 1e-10 * modified);
  EXPECT_NEAR(m.Convexity, convexity, 1e-10 * convexity);
  EXPECT_NEAR(m.DV01, modified * npv / 10000, 1e-10 * modified * npv / 10000);
  for (double yield : {-0.6, -0.03, 0.0, 0.04, 0.25, 3.0}) {
    const double price = QuantLib::CashFlows::npv(leg, rate(yield), false, stand, stand);
    EXPECT_NEAR(PriceAtYield(m.CashFlows, yield), price, 1e-12 * price) << "at " << yield;
  }
}

TEST(QuantLibCrossCheck, MeasuresAgree) {
  TScheduleGenerator generator(4711);
  const QuantLib::Actual365Fixed days;
  const TwelveMonths months;
  int negative = 0;
  for (TScheduleKind kind : {TScheduleKind::Coupon, TScheduleKind::Zero, TScheduleKind::Amortising}) {
    for (int k = 0; k < 12; ++k) {
      // One in three priced at a negative yield, above the total of the
      // payments.
      const bool below = k % 3 == 2;
      const TSchedule s = below ? generator.Make(kind, 100.0, -0.2, -0.001) : generator.Make(kind);
      negative += below;
      const TMeasuresKind expected = below ? TMeasuresKind::NegativeYield : TMeasuresKind::Computed;
      ExpectMeasuresAgree(s, YearsByDays, days, expected);
      ExpectMeasuresAgree(s, YearsByMonths, months, expected);
    }
  }
  EXPECT_EQ(negative, 12);
}

}  // namespace
