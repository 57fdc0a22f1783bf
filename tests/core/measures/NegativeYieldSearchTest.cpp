// The search for a negative yield under schedules and functions chosen to
// break it: prices a hair above the total and far above it, amounts from
// 1e-300 to 1e300, present values beyond the double range near -1, yields
// closer to -1 than the doubles show, and error functions that jump or
// fault. Every case must end within a bounded number of evaluations, with
// a rate that solves the schedule within rounding or a failure, and leave
// the floating-point status clean.

#include "core/measures/NegativeYieldSearch.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "tests/core/SolverBonds.h"

using namespace std::chrono;
using namespace quillet;
using quillet::detail::SearchNegativeYield;
using quillet::detail::SolveNegativeYield;
using quillet::detail::TNegativeEnd;
using quillet::detail::TNegativeSearch;
using namespace quillet::testing_support;

namespace quillet::detail {
std::ostream& operator<<(std::ostream& Stream, TNegativeEnd End) {
  static const char* const kNames[] = {"Tolerance", "NeighbouringDoubles", "ZeroWithinRounding",
                                       "BeyondMinusOne", "EvaluationBound", "Fault"};
  return Stream << kNames[static_cast<int>(End)];
}
}  // namespace quillet::detail

namespace {

// Bracketing takes at most some 55 steps (1 + y halves down to 2^-53), and
// the guarded false position at least halves the bracket every three.
constexpr int kQuickEnd = 400;

// The example bond, every amount times Scale, at 131 times Scale: a yield
// of about -0.00194308653 whatever the scale.
TBond ExampleAbove(double Scale, TYearFraction Convention) {
  TBond bond = ExampleBond(Scale, Convention);
  bond.Price = 131 * Scale;
  return bond;
}

// What a negative yield may leave of the price error, the tolerance being
// 1e-10 of a price below 1.
long double NegativeSlack(const TBond& Bond, double Yield) {
  return Slack(Bond, Yield, 1e-10L * std::min(1.0L, static_cast<long double>(Bond.Price)));
}

TNegativeSearch Solve(const TBond& Bond) {
  return SolveNegativeYield(Bond.Payments, Bond.Dates, Bond.Stand, Bond.Price, Bond.YearFraction);
}

}  // namespace

TEST(NegativeYieldSearch, EndsWithAYieldOrAFailureAndCleanStatus) {
  const struct {
    const char* Name;
    TBond Bond;
    bool Solved;
  } cases[] = {
      {"example bond", ExampleAbove(1, YearsByMonths), true},
      {"example bond, amounts of 1e-300", ExampleAbove(1e-300, YearsByMonths), true},
      {"example bond, amounts of 1e12", ExampleAbove(1e10, YearsByDays), true},
      {"example bond, amounts of 1e300", ExampleAbove(1e298, YearsByDays), true},
      {"one unit above the total of the example", [] {
         TBond bond = ExampleAbove(1, YearsByDays);
         bond.Price = std::nextafter(130.0, 1e300);
         return bond;
       }(), true},
      // (1 + y)^-400 = 1e300 at y = -0.82; the bracketing passes 1 + y =
      // 0.119, where the present value is 1e370.
      {"400 years, present values beyond the double range", FarPayment(1, 400, 1e300), true},
      {"7000 years", FarPayment(100, 7000, 1e10), true},
      {"200 amounts from 1e-300 to 1e300, twice the total", FromTinyToHuge(2 * FromTinyToHuge(0).Total()), true},
      {"tomorrow, ten percent above", [] {
         TBond bond;
         bond.Add(bond.Stand + 1, 100);
         bond.Price = 110;  // (1 + y)^(-1/365) = 1.1: y = 1.1^-365 - 1 = -1 + 8e-16
         return bond;
       }(), true},
      {"tomorrow, twice", [] {
         TBond bond;
         bond.Add(bond.Stand + 1, 100);
         bond.Price = 200;  // y = 2^-365 - 1
         return bond;
       }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_LT(c.Bond.Total(), c.Bond.Price);
    std::feclearexcept(FE_ALL_EXCEPT);
    const TNegativeSearch search = Solve(c.Bond);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
    EXPECT_LE(search.Evaluations, kQuickEnd) << search.End;
    EXPECT_EQ(!search.Failed, c.Solved) << search.End << " at " << search.Yield;
    if (!search.Failed) {
      EXPECT_LT(search.Yield, 0.0);
      EXPECT_GT(search.Yield, -1.0);
      EXPECT_LE(fabsl(ExtendedPriceError(c.Bond, search.Yield)), NegativeSlack(c.Bond, search.Yield))
          << search.End << " at " << search.Yield;
    } else {
      EXPECT_EQ(search.End, TNegativeEnd::BeyondMinusOne);
    }
  }
}

// Scaling every amount and the price by one factor leaves the yield as it
// is, from amounts of 1e-300 to 1e300.
TEST(NegativeYieldSearch, ScaleLeavesTheYield) {
  for (TYearFraction convention : {YearsByMonths, YearsByDays}) {
    const double unscaled = Solve(ExampleAbove(1, convention)).Yield;
    for (double scale : {1e-300, 1e-100, 1e-8, 1e-2, 1e3, 1e8, 1e16, 1e100, 1e298}) {
      SCOPED_TRACE(scale);
      const TNegativeSearch search = Solve(ExampleAbove(scale, convention));
      ASSERT_FALSE(search.Failed) << search.End;
      EXPECT_NEAR(search.Yield, unscaled, 1e-13);
    }
  }
}

// Error functions no schedule gives: a jump, a NaN, a flat stretch.
TEST(NegativeYieldSearch, FunctionsThatJumpOrFault) {
  {
    SCOPED_TRACE("a jump at -0.3: neighbouring doubles");
    const TNegativeSearch search = SearchNegativeYield([](double y) { return y < -0.3 ? 1.0 : -1.0; });
    EXPECT_EQ(search.End, TNegativeEnd::NeighbouringDoubles);
    EXPECT_FALSE(search.Failed);
    EXPECT_LE(search.Evaluations, kQuickEnd);
    EXPECT_LE(std::fabs(search.Yield + 0.3), 1e-16);
  }
  {
    SCOPED_TRACE("a NaN below -0.01");
    std::feclearexcept(FE_ALL_EXCEPT);
    const TNegativeSearch search =
        SearchNegativeYield([](double y) { return y < -0.01 ? std::nan("") : -1.0; });
    EXPECT_TRUE(search.Failed);
    EXPECT_EQ(search.End, TNegativeEnd::Fault);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
  {
    SCOPED_TRACE("an exception");
    const TNegativeSearch search = SearchNegativeYield([](double y) -> double {
      if (y < -0.01) throw std::runtime_error("fault");
      return -1;
    });
    EXPECT_TRUE(search.Failed);
    EXPECT_EQ(search.End, TNegativeEnd::Fault);
  }
  {
    SCOPED_TRACE("a steep wall next to a flat stretch: false position alone would creep");
    const auto error = [](double y) { return y < -0.9 ? 1e300 * (-0.9 - y) + 1e-300 : -1e-3 * (0.9 + y) - 1e-9; };
    const TNegativeSearch search = SearchNegativeYield(error);
    EXPECT_FALSE(search.Failed);
    EXPECT_LE(search.Evaluations, kQuickEnd);
    EXPECT_NEAR(search.Yield, -0.9, 1e-6);
  }
}
