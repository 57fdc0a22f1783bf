#include "core/Analytics.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "core/fast/BatchExp.h"
#include "core/fast/ExtendedExp.h"
#include "core/Faults.h"
#include "core/YieldSearch.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/ScheduleGenerator.h"

using namespace std::chrono;
using namespace quillet;
using quillet::detail::SearchYield;
using quillet::detail::SolveYieldInDetail;
using quillet::detail::TSearchEnd;
using quillet::detail::TYieldSearch;
using quillet::testing_support::kFaultFlags;
using quillet::testing_support::TSchedule;
using quillet::testing_support::TScheduleGenerator;
using quillet::testing_support::TScheduleKind;

namespace quillet::detail {
std::ostream& operator<<(std::ostream& os, TSearchEnd End) {
  static const char* const kNames[] = {"TotalBelowPrice", "Tolerance", "EndPointAtRest", "ZeroRate",
                                       "NoPositiveYield", "EvaluationBound", "Fault"};
  return os << kNames[static_cast<int>(End)];
}
}  // namespace quillet::detail

namespace {

TDateTime Date(int Year, unsigned Month, unsigned Day) {
  return EncodeDate(year{Year} / month{Month} / day{Day});
}

double Rounded7(double Value) { return std::round(Value * 1e7) / 1e7; }

const TDateTime kStand = Date(2000, 10, 21);

struct TBond {
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
};

// 6, 6, 6, 6, 106 on 15 March 2001..2005.
TBond ExampleBond() {
  TBond bond;
  for (int y = 2001; y <= 2005; ++y) {
    bond.Payments.push_back(y == 2005 ? 106.0 : 6.0);
    bond.Dates.push_back(Date(y, 3, 15));
  }
  return bond;
}

// The straightforward form: one powl per cash flow and evaluation, the
// year fraction taken anew each time.
double ReferencePriceError(const TBond& Bond, TDateTime Stand, double Price, TYearFraction YearFraction,
                           double y) {
  double sum = 0.0;
  for (std::size_t i = 0; i < Bond.Payments.size(); ++i) {
    if (!(DayOf(Bond.Dates[i]) > DayOf(Stand))) continue;
    const double t = YearFraction(Bond.Dates[i], Stand);
    sum = static_cast<double>(sum + Bond.Payments[i] / powl(1.0L + y, t));
  }
  return static_cast<double>(static_cast<long double>(sum) - Price);
}

// SolveYield's search over the reference form, with the same slack at a
// zero rate.
TYieldSearch ReferenceSolve(const TBond& Bond, TDateTime Stand, double Price, TYearFraction YearFraction) {
  long double total = 0.0L;
  std::size_t future = 0;
  for (std::size_t i = 0; i < Bond.Payments.size(); ++i) {
    total += Bond.Payments[i];
    future += DayOf(Bond.Dates[i]) > DayOf(Stand);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  TYieldSearch out = SearchYield(
      [&](double y) { return ReferencePriceError(Bond, Stand, Price, YearFraction, y); },
      static_cast<long double>(future + 1) * 0x1p-53L * total);
  std::feclearexcept(FE_ALL_EXCEPT);
  return out;
}

void ReferenceDurationAndM2(const TBond& Bond, TDateTime Stand, TDateTime Horizon, double Price, double Yield,
                            TYearFraction YearFraction, double& Duration, double& M2) {
  const double h = YearFraction(Horizon, Stand);
  double d = 0.0, m = 0.0;
  for (std::size_t i = 0; i < Bond.Payments.size(); ++i) {
    if (!(DayOf(Bond.Dates[i]) > DayOf(Stand))) continue;
    const double t = YearFraction(Bond.Dates[i], Stand);
    const double w = static_cast<double>(powl(1.0L + Yield, -t) * Bond.Payments[i] / Price);
    d = static_cast<double>(static_cast<long double>(w) * t + d);
    m = static_cast<double>((static_cast<long double>(t) - h) * (static_cast<long double>(t) - h) * w + m);
  }
  Duration = d;
  M2 = m;
}

TYieldSearch Solve(const TBond& Bond, double Price, TYearFraction YearFraction = YearsByMonths,
                   TDateTime Stand = kStand) {
  return SolveYieldInDetail(Bond.Payments, Bond.Dates, Stand, Price, YearFraction);
}

bool FloatStatusClean() { return std::fetestexcept(FE_ALL_EXCEPT) == 0; }

// ---------------------------------------------------------------------------
// The example bond, stand date 21 October 2000, price 98.37.

struct TExampleCase {
  const char* Name;
  TYearFraction YearFraction;
  TDateTime Horizon;
  double Yield, Duration, SquareM;  // to seven decimals
};

void PrintTo(const TExampleCase& c, std::ostream* os) { *os << c.Name; }

class ExampleBondFigures : public testing::TestWithParam<TExampleCase> {};

TEST_P(ExampleBondFigures, FiguresToSevenDecimalsInElevenEvaluations) {
  const TExampleCase& c = GetParam();
  const TBond bond = ExampleBond();
  bool failed = true;
  int evaluations = 0;
  const double yield = SolveYield(bond.Payments, bond.Dates, kStand, 98.37, c.YearFraction, failed, &evaluations);
  ASSERT_FALSE(failed);
  EXPECT_EQ(evaluations, 11);
  EXPECT_TRUE(FloatStatusClean());
  double duration = 0.0, squareM = 0.0;
  ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, c.Horizon, 98.37, yield, c.YearFraction, duration,
                       squareM);
  EXPECT_EQ(Rounded7(yield), c.Yield);
  EXPECT_EQ(Rounded7(duration), c.Duration);
  EXPECT_EQ(Rounded7(squareM), c.SquareM);

  // The same figures, bit for bit, as the powl form gives.
  const TYieldSearch reference = ReferenceSolve(bond, kStand, 98.37, c.YearFraction);
  EXPECT_EQ(reference.Evaluations, 11);
  EXPECT_EQ(reference.Yield, yield);
  double refDuration = 0.0, refSquareM = 0.0;
  ReferenceDurationAndM2(bond, kStand, c.Horizon, 98.37, yield, c.YearFraction, refDuration, refSquareM);
  EXPECT_EQ(refDuration, duration);
  EXPECT_EQ(refSquareM, squareM);
}

INSTANTIATE_TEST_SUITE_P(
    Analytics, ExampleBondFigures,
    testing::Values(
        TExampleCase{"TwelveMonthsFourteenDays", YearsByMonths, kStand + 14, 0.0742184, 3.8470711, 15.9107014},
        TExampleCase{"TwelveMonthsHorizon2003", YearsByMonths, Date(2003, 10, 21), 0.0742184, 3.8470711, 2.1097447},
        TExampleCase{"DaysFourteenDays", YearsByDays, kStand + 14, 0.0742321, 3.8462896, 15.8950603},
        TExampleCase{"DaysHorizon2003", YearsByDays, Date(2003, 10, 21), 0.0742321, 3.8462896, 2.1109094}),
    [](const testing::TestParamInfo<TExampleCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Single payments and the ends of the yield range.

TEST(SolveYield, SinglePaymentOneYearOnIsFivePercentAtOnce) {
  const TBond bond{{105.0}, {Date(2001, 10, 21)}};
  for (TYearFraction yf : {YearsByMonths, YearsByDays}) {
    const TYieldSearch s = Solve(bond, 100.0, yf);
    EXPECT_FALSE(s.Failed);
    EXPECT_EQ(s.Yield, 0.05);
    EXPECT_EQ(s.Evaluations, 1);
    for (TDateTime horizon : {kStand + 14, Date(2001, 4, 21), Date(2003, 10, 21)}) {
      double duration = 0.0, squareM = 0.0;
      ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, horizon, 100.0, s.Yield, yf, duration, squareM);
      const double h = yf(horizon, kStand);
      EXPECT_EQ(Rounded7(duration), 1.0);
      EXPECT_NEAR(squareM, (1 - h) * (1 - h), 1e-15);
    }
  }
}

TEST(SolveYield, PriceEqualToTheTotalHalvesThirtySixTimes) {
  const TBond bond{{100.0}, {Date(2001, 10, 21)}};
  const TYieldSearch s = Solve(bond, 100.0);
  EXPECT_FALSE(s.Failed);
  EXPECT_EQ(s.End, TSearchEnd::Tolerance);
  EXPECT_EQ(s.Evaluations, 37);
  EXPECT_EQ(s.Yield, std::ldexp(0.05, -36));
  double duration = 0.0, squareM = 0.0;
  ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, kStand + 14, 100.0, s.Yield, YearsByMonths, duration,
                       squareM);
  EXPECT_EQ(Rounded7(duration), 1.0);
}

TEST(SolveYield, PriceAboveTheTotalFailsWithoutEvaluating) {
  const TBond bond = ExampleBond();  // total 130
  bool failed = false;
  int evaluations = -1;
  SolveYield(bond.Payments, bond.Dates, kStand, 130.000001, YearsByMonths, failed, &evaluations);
  EXPECT_TRUE(failed);
  EXPECT_EQ(evaluations, 0);
  EXPECT_TRUE(FloatStatusClean());
  // A total equal to the price passes.
  SolveYield(bond.Payments, bond.Dates, kStand, 130.0, YearsByMonths, failed, &evaluations);
  EXPECT_FALSE(failed);
}

TEST(SolveYield, YieldOfEightyOrdersOfMagnitude) {
  const TBond bond{{100.0}, {kStand + 1}};  // 1/365 of a year under either convention
  const long double exact = powl(100.0L / 60.0L, 365.0L) - 1.0L;  // about 9.4361234e80
  for (TYearFraction yf : {YearsByMonths, YearsByDays}) {
    const TYieldSearch s = Solve(bond, 60.0, yf);
    EXPECT_TRUE(FloatStatusClean());
    ASSERT_FALSE(s.Failed);
    EXPECT_EQ(s.Evaluations, 285);
    EXPECT_NEAR(s.Yield / exact, 1.0, 1e-9);
    EXPECT_EQ(std::round(s.Yield / 1e73), 94361234.0);
  }
}

TEST(SolveYield, RoomForOverAThousandDoublings) {
  // (100/15)^365 - 1 is about 5.3e300, 2^1002 times the start rate.
  const TBond bond{{100.0}, {kStand + 1}};
  const TYieldSearch s = Solve(bond, 15.0);
  ASSERT_FALSE(s.Failed);
  EXPECT_GT(s.Evaluations, 1000);
  EXPECT_NEAR(s.Yield / (powl(100.0L / 15.0L, 365.0L) - 1.0L), 1.0, 1e-9);
}

struct TFaultCase {
  const char* Name;
  TBond Bond;
  double Price;
};

void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.Name; }

class SolveYieldOverflow : public testing::TestWithParam<TFaultCase> {};

TEST_P(SolveYieldOverflow, Fails) {
  const TFaultCase& c = GetParam();
  const TYieldSearch s = Solve(c.Bond, c.Price);
  EXPECT_TRUE(s.Failed);
  EXPECT_EQ(s.End, TSearchEnd::Fault);
  EXPECT_TRUE(FloatStatusClean());
  const TYieldSearch reference = ReferenceSolve(c.Bond, kStand, c.Price, YearsByMonths);
  EXPECT_TRUE(reference.Failed);
  EXPECT_EQ(reference.Evaluations, s.Evaluations);
}

INSTANTIATE_TEST_SUITE_P(
    SolveYield, SolveYieldOverflow,
    testing::Values(
        // 100^365 - 1 lies beyond the double range: the doubling overflows.
        TFaultCase{"YieldBeyondTheDoubleRange", {{100.0}, {kStand + 1}}, 1.0},
        // At price 28 the one-day payment alone has a yield of about 6e201,
        // where (1 + y)^30 lies beyond the extended range.
        TFaultCase{"PowerBeyondTheExtendedRange", {{100.0, 100.0}, {kStand + 1, Date(2030, 10, 21)}}, 28.0},
        // The same with enough rows for the batch of exponentials.
        TFaultCase{"PowerBeyondTheExtendedRangeInTwelveRows",
                   {std::vector<double>(12, 100.0),
                    {kStand + 1, Date(2019, 10, 21), Date(2020, 10, 21), Date(2021, 10, 21), Date(2022, 10, 21),
                     Date(2023, 10, 21), Date(2024, 10, 21), Date(2025, 10, 21), Date(2026, 10, 21),
                     Date(2027, 10, 21), Date(2028, 10, 21), Date(2030, 10, 21)}},
                   28.0}),
    [](const testing::TestParamInfo<TFaultCase>& info) { return std::string(info.param.Name); });

TEST(SolveYield, OneDayPaymentAloneAtPrice28) {
  // The same payment without the thirty-year one: no power overflows.
  const TYieldSearch s = Solve({{100.0}, {kStand + 1}}, 28.0);
  ASSERT_FALSE(s.Failed);
  EXPECT_NEAR(s.Yield / (powl(100.0L / 28.0L, 365.0L) - 1.0L), 1.0, 1e-9);
}

// Division by zero and invalid operations inside the search fail it as an
// overflow does, whatever part of it they come from.
TEST(SolveYield, EveryArithmeticFaultFailsTheSearch) {
  volatile double zero = 0.0;
  const struct {
    const char* Name;
    std::function<double(double)> PriceError;
  } cases[] = {
      {"division by zero", [&](double y) { return y > 0.3 ? 1.0 / zero : 1.0; }},
      {"invalid operation", [&](double y) { return y < 0.01 ? std::sqrt(zero - 1.0) : -1.0; }},
      {"overflow", [&](double y) { return y > 0.15 ? 1e308 * (y + 1e308 + zero) : 1.0; }},
      {"not a number carried in", [&](double y) { return y > 0.15 ? std::nan("") : 1.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::feclearexcept(FE_ALL_EXCEPT);
    const TYieldSearch s = SearchYield(c.PriceError, 0.0L);
    EXPECT_TRUE(s.Failed);
    EXPECT_EQ(s.End, TSearchEnd::Fault);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(SolveYield, YearFractionFaultFailsTheSolve) {
  const TYearFraction faulty = [](TDateTime, TDateTime) {
    volatile double zero = 0.0;
    return zero / zero;
  };
  const TBond bond = ExampleBond();
  bool failed = false;
  SolveYield(bond.Payments, bond.Dates, kStand, 98.37, faulty, failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(FloatStatusClean());
}

TEST(SolveYield, FlagsRaisedBeforeTheCallDoNotFailIt) {
  const TBond bond = ExampleBond();
  std::feraiseexcept(kFaultFlags);
  bool failed = true;
  const double yield = SolveYield(bond.Payments, bond.Dates, kStand, 98.37, YearsByMonths, failed);
  EXPECT_TRUE(FloatStatusClean());
  EXPECT_FALSE(failed);
  EXPECT_EQ(Rounded7(yield), 0.0742184);
}

// ---------------------------------------------------------------------------
// Where the tolerance cannot be met, the search ends all the same.

// From prices of 2^19 up the false-position point can come to rest on an
// end point. The yield is then the best trial rate, never a failure.
TEST(SolveYieldEnds, FalsePositionAtRestGivesTheBestTrialRate) {
  TScheduleGenerator generator(2024);
  int atRest = 0;
  for (int k = 0; k < 400; ++k) {
    const double face = std::array{0x1p19, 1e6, 1e9, 1e12}[k % 4];
    const TSchedule s = generator.MakeAny(face);
    SCOPED_TRACE(testing::Message() << k << " " << s.Kind << " face " << face << " rows " << s.Payments.size());
    const TYieldSearch search = SolveYieldInDetail(s.Payments, s.Dates, s.StandDate, s.Price, YearsByDays);
    ASSERT_FALSE(search.Failed);
    ASSERT_TRUE(search.End == TSearchEnd::Tolerance || search.End == TSearchEnd::EndPointAtRest) << search.End;
    ASSERT_LT(search.Evaluations, 100);
    EXPECT_NEAR(search.Yield, s.PricingYield, 1e-6 * s.PricingYield);
    if (search.End == TSearchEnd::EndPointAtRest) {
      ++atRest;
      // The best trial rate misses the price by no more than a few units in
      // the last place of the price.
      const TBond bond{s.Payments, s.Dates};
      const double error = ReferencePriceError(bond, s.StandDate, s.Price, YearsByDays, search.Yield);
      EXPECT_LE(std::fabs(error), 8 * s.Price * 0x1p-52);
      EXPECT_GE(std::fabs(error), 1e-10);
    }
  }
  // About one bond in ten of this size comes to rest.
  EXPECT_GT(atRest, 10);
}

// Large amounts whose price equals their total, but whose running double
// sum stays below it: the halving drives the rate towards zero, where 1 + y
// rounds to 1 and nothing changes any more. The yield is zero within the
// rounding of the sum; the search returns its best trial rate.
TEST(SolveYieldEnds, PriceEqualToTheTotalWithinRoundingGivesAZeroYield) {
  // 2^53 + 1 rounds back to 2^53 twice: the sum stays 2 below the price.
  const TBond bond{{0x1p53, 1.0, 1.0}, {Date(2001, 1, 1), Date(2002, 1, 1), Date(2003, 1, 1)}};
  const TYieldSearch s = Solve(bond, 0x1p53 + 2.0);
  EXPECT_FALSE(s.Failed);
  EXPECT_EQ(s.End, TSearchEnd::ZeroRate);
  EXPECT_GT(s.Yield, 0.0);
  EXPECT_LT(s.Yield, 1e-14);
  EXPECT_LT(s.Evaluations, 70);
  EXPECT_TRUE(FloatStatusClean());
  const TYieldSearch reference = ReferenceSolve(bond, kStand, 0x1p53 + 2.0, YearsByMonths);
  EXPECT_EQ(reference.End, TSearchEnd::ZeroRate);
  EXPECT_EQ(reference.Evaluations, s.Evaluations);
  EXPECT_EQ(reference.Yield, s.Yield);
}

// Cash flows not after the stand date (never passed by the command) count
// for the total but not for the present value, which then stays below the
// price at every positive rate.
TEST(SolveYieldEnds, PastPaymentsBehindTheTotalFail) {
  const TBond bond{{50.0, 100.0}, {Date(2000, 1, 1), Date(2001, 10, 21)}};
  const TYieldSearch s = Solve(bond, 120.0);
  EXPECT_TRUE(s.Failed);
  EXPECT_EQ(s.End, TSearchEnd::NoPositiveYield);
  EXPECT_LT(s.Evaluations, 70);
  EXPECT_TRUE(FloatStatusClean());
  // One on the stand day itself is as much in the past.
  const TYieldSearch onTheDay = Solve({{50.0, 100.0}, {kStand + 0.9, Date(2001, 10, 21)}}, 120.0);
  EXPECT_TRUE(onTheDay.Failed);
  EXPECT_EQ(onTheDay.End, TSearchEnd::NoPositiveYield);
}

// False position that keeps moving without coming to rest meets the bound
// on evaluations. A price error with a plateau of +1 below 30 % and a cliff
// of -1e6 above moves the point by a millionth of the bracket each time.
TEST(SolveYieldEnds, CreepingFalsePositionMeetsTheBound) {
  const auto plateau = [](double y) { return y < 0.3 ? 1.0 : -1e6; };
  const TYieldSearch s = SearchYield(plateau, 0.0L);
  EXPECT_FALSE(s.Failed);
  EXPECT_EQ(s.End, TSearchEnd::EvaluationBound);
  EXPECT_EQ(s.Evaluations, quillet::detail::kEvaluationBound);
  EXPECT_GE(quillet::detail::kEvaluationBound, 1100);  // room for the doublings before the double range ends
  std::feclearexcept(FE_ALL_EXCEPT);
}

// ---------------------------------------------------------------------------
// The fast present value against the powl form.

TEST(PresentValue, ExponentialAgreesWithTheRunTimeLibrary) {
  TScheduleGenerator generator(5);
  long double worst = 0.0L;
  for (int k = 0; k < 200000; ++k) {
    const long double x = k % 2 ? generator.UniformReal(-40.0, 40.0) : generator.UniformReal(-11000.0, 11000.0);
    const long double fast = quillet::detail::ExpExtended(x);
    const long double library = expl(x);
    worst = std::max(worst, fabsl(fast - library) / library);
  }
  EXPECT_LE(worst, 2 * 0x1p-63L);
  // Beyond the extended range: overflow raised; below it: quiet underflow.
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double big = 11357.0L;
  EXPECT_TRUE(std::isinf(quillet::detail::ExpExtended(big)));
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_LT(quillet::detail::ExpExtended(-big), LDBL_MIN);  // subnormal
  EXPECT_EQ(quillet::detail::ExpExtended(-12000.0L), 0.0L);
  EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
  EXPECT_EQ(quillet::detail::ExpExtended(0.0L), 1.0L);
  std::feclearexcept(FE_ALL_EXCEPT);
}

// The same search over the powl form gives the same evaluation counts and,
// but for rare last-place differences at large amounts, the same yields and
// duration figures: with the batch of exponentials (where this processor
// has it) and with ExpExtended alone.
class SameSearchAsThePowlForm : public testing::TestWithParam<bool> {};

TEST_P(SameSearchAsThePowlForm, OnGeneratedSchedules) {
  const bool batch = GetParam();
  if (batch && !quillet::detail::BatchExpAvailable()) GTEST_SKIP() << "no AVX2 and FMA here";
  TScheduleGenerator generator(11);
  int largeDifferences = 0;
  int largeCases = 0;
  for (int k = 0; k < 600; ++k) {
    const bool large = k % 3 == 2;
    const TSchedule s = generator.MakeAny(large ? 1e9 : 100.0);
    const TBond bond{s.Payments, s.Dates};
    for (TYearFraction yf : {YearsByMonths, YearsByDays}) {
      SCOPED_TRACE(testing::Message() << k << " " << s.Kind << " rows " << s.Payments.size());
      const TYieldSearch fast = SolveYieldInDetail(s.Payments, s.Dates, s.StandDate, s.Price, yf, batch);
      const TYieldSearch reference = ReferenceSolve(bond, s.StandDate, s.Price, yf);
      ASSERT_FALSE(fast.Failed);
      ASSERT_FALSE(reference.Failed);
      EXPECT_NEAR(fast.Yield, reference.Yield, 2e-16 * reference.Yield);
      if (large) {
        ++largeCases;
        largeDifferences += fast.Evaluations != reference.Evaluations || fast.Yield != reference.Yield;
        continue;
      }
      EXPECT_EQ(fast.Evaluations, reference.Evaluations);
      EXPECT_EQ(fast.End, reference.End);
      EXPECT_EQ(fast.Yield, reference.Yield);
      double duration = 0.0, squareM = 0.0, refDuration = 0.0, refSquareM = 0.0;
      const TDateTime horizon = s.StandDate + 14 + generator.Uniform(0, 3000);
      quillet::detail::ComputeDurationAndM2InDetail(s.Payments, s.Dates, s.StandDate, horizon, s.Price,
                                                    fast.Yield, yf, duration, squareM, batch);
      ReferenceDurationAndM2(bond, s.StandDate, horizon, s.Price, fast.Yield, yf, refDuration, refSquareM);
      EXPECT_NEAR(duration, refDuration, 4e-16 * refDuration);
      EXPECT_NEAR(squareM, refSquareM, 4e-16 * refSquareM);
      EXPECT_EQ(Rounded7(duration), Rounded7(refDuration));
      EXPECT_EQ(Rounded7(squareM), Rounded7(refSquareM));
    }
  }
  EXPECT_LE(largeDifferences, largeCases / 50);
}

INSTANTIATE_TEST_SUITE_P(PresentValue, SameSearchAsThePowlForm, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Batch" : "ExpExtendedAlone");
                         });

// The batch of exponentials: within about a unit in the last place of a
// long double of expl where t * Scale is exact in extended precision (a
// Scale of eleven bits), faultless over its whole range, and the discounted sum the
// same as the sum over its own exponentials taken one by one.
TEST(PresentValue, BatchOfExponentials) {
  if (!quillet::detail::BatchExpAvailable()) GTEST_SKIP() << "no AVX2 and FMA here";
  TScheduleGenerator generator(8);
  std::vector<double> times(203), payments(203), hi(203), lo(203);
  long double worst = 0.0L;
  for (int k = 0; k < 3000; ++k) {
    const long double scale = (k % 2 ? -1 : 1) * static_cast<long double>(generator.Uniform(1, 2047)) / 1024.0L;
    for (std::size_t i = 0; i < times.size(); ++i) {
      times[i] = generator.UniformReal(0.0, k % 3 ? 40.0 : 700.0 / fabsl(scale));
      // Small enough that the sum stays within the double range at e^700.
      payments[i] = generator.UniformReal(0.01, scale < 0 ? 1.0 : 1e6);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::size_t count = 1 + k % times.size();  // every remainder of four
    quillet::detail::ExpBatch(times.data(), count, scale, hi.data(), lo.data());
    const double sum = quillet::detail::SumDiscounted(times.data(), payments.data(), count, scale);
    ASSERT_FALSE(std::fetestexcept(kFaultFlags));
    double expected = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const long double value = static_cast<long double>(hi[i]) + lo[i];
      const long double library = expl(times[i] * scale);
      worst = std::max(worst, fabsl(value - library) / library);
      expected = static_cast<double>(expected + payments[i] / value);
    }
    ASSERT_EQ(sum, expected);
  }
  EXPECT_LE(worst, 1.5 * 0x1p-63L);  // expl's own error included
  std::feclearexcept(FE_ALL_EXCEPT);
}

// The discounted sum step by step as it is defined, over the batch's own
// exponentials, with the fault flags that its steps raise.
struct TDefinedSum {
  double Sum = 0.0;
  int Faults = 0;
};

TDefinedSum DefinedSum(const std::vector<double>& Times, const std::vector<double>& Payments, long double Scale) {
  std::vector<double> hi(Times.size()), lo(Times.size());
  quillet::detail::ExpBatch(Times.data(), Times.size(), Scale, hi.data(), lo.data());
  std::feclearexcept(FE_ALL_EXCEPT);
  TDefinedSum out;
  for (std::size_t i = 0; i < Times.size(); ++i) {
    volatile double step = static_cast<double>(out.Sum + Payments[i] / (static_cast<long double>(hi[i]) + lo[i]));
    out.Sum = step;
  }
  out.Faults = std::fetestexcept(kFaultFlags);
  std::feclearexcept(FE_ALL_EXCEPT);
  return out;
}

// SumDiscounted guesses each step in double arithmetic and proves it; the
// result and the faults must be the definition's on every schedule: bonds,
// amounts from 2^-1000 to 2^1000 (beyond the range of the proof at both
// ends), sums that overflow, and steps made to land on and next to the
// half units of the sum and the midpoints of the 64-bit rounding, where a
// guess is wrong or the double rounding decides.
TEST(PresentValue, DiscountedSumIsTheDefinedOne) {
  if (!quillet::detail::BatchExpAvailable()) GTEST_SKIP() << "no AVX2 and FMA here";
  TScheduleGenerator generator(14);
  int checked = 0;
  for (int k = 0; k < 6000; ++k) {
    const int kind = k % 4;
    const std::size_t count = 1 + static_cast<std::size_t>(generator.Uniform(0, 206));
    const long double scale =
        kind == 3 ? 0.0L : (k % 2 ? -1 : 1) * static_cast<long double>(generator.UniformReal(1e-4, 0.7));
    std::vector<double> times(count), payments(count);
    double sum = 0.0;  // the defined sum so far, for the steps made to land on half units
    for (std::size_t i = 0; i < count; ++i) {
      times[i] = kind == 3 ? 0.0 : generator.UniformReal(0.0, kind == 0 ? 100.0 : 690.0 / fabsl(scale));
      switch (kind) {
        case 0:  // a bond
          payments[i] = i + 1 == count ? 103.0 : 3.0;
          break;
        case 1:  // any magnitude
          payments[i] = std::ldexp(generator.UniformReal(1.0, 2.0), generator.Uniform(-1000, 1000));
          break;
        case 2:  // large, so that the sum may overflow
          payments[i] = generator.UniformReal(0.0, 1.0) * 0x1p1000 * generator.Uniform(1, 1 << 24);
          break;
        default: {
          // At a scale of 0 every quotient is the payment itself: half a unit
          // of the sum so far, give or take a few units of the 64-bit grid, or
          // anything up to a whole unit.
          const double unit = sum > 0.0 ? std::nextafter(sum, INFINITY) - sum : 1.0;
          const int nudge = generator.Uniform(-3, 3);
          payments[i] = generator.Uniform(0, 3) == 0 ? unit * generator.UniformReal(0.0, 1.0)
                                                       : unit * (0.5 + nudge * 0x1p-12) + (nudge == 0) * unit * 0x1p-40;
          if (!(payments[i] > 0.0)) payments[i] = 1.0;
          sum = static_cast<double>(sum + static_cast<long double>(payments[i]));
          break;
        }
      }
    }
    const TDefinedSum expected = DefinedSum(times, payments, scale);
    std::feclearexcept(FE_ALL_EXCEPT);
    const double got = quillet::detail::SumDiscounted(times.data(), payments.data(), count, scale);
    const int faults = std::fetestexcept(kFaultFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    SCOPED_TRACE(testing::Message() << "schedule " << k << ", kind " << kind << ", " << count << " rows");
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected.Sum));
    ASSERT_EQ(faults, expected.Faults);
    checked += std::isfinite(got);
  }
  EXPECT_GT(checked, 4000);
}

// ---------------------------------------------------------------------------
// Duration and Square-M.

TEST(DurationAndM2, ScalingAmountsAndPriceLeavesTheFigures) {
  const TBond bond = ExampleBond();
  const TYieldSearch base = Solve(bond, 98.37);
  for (double factor : {0.5, 7.0, 1e4}) {
    SCOPED_TRACE(factor);
    TBond scaled = bond;
    for (double& p : scaled.Payments) p *= factor;
    const TYieldSearch s = Solve(scaled, 98.37 * factor);
    ASSERT_FALSE(s.Failed);
    EXPECT_NEAR(s.Yield, base.Yield, 1e-11);
    double duration = 0.0, squareM = 0.0;
    ComputeDurationAndM2(scaled.Payments, scaled.Dates, kStand, kStand + 14, 98.37 * factor, s.Yield,
                         YearsByMonths, duration, squareM);
    EXPECT_EQ(Rounded7(duration), 3.8470711);
    EXPECT_EQ(Rounded7(squareM), 15.9107014);
  }
}

// With weights summing to 1, Square-M is the squared distance of the
// duration from the horizon plus the weighted spread around the duration.
TEST(DurationAndM2, SquareMIsDistanceSquaredPlusSpread) {
  TScheduleGenerator generator(3);
  for (int k = 0; k < 50; ++k) {
    const TSchedule s = generator.MakeAny();
    SCOPED_TRACE(testing::Message() << k << " " << s.Kind << " rows " << s.Payments.size());
    bool failed = true;
    const double yield = SolveYield(s.Payments, s.Dates, s.StandDate, s.Price, YearsByDays, failed);
    ASSERT_FALSE(failed);
    const TDateTime horizon = s.StandDate + generator.Uniform(1, 9000);
    double duration = 0.0, squareM = 0.0;
    ComputeDurationAndM2(s.Payments, s.Dates, s.StandDate, horizon, s.Price, yield, YearsByDays, duration, squareM);
    long double weights = 0.0L, spread = 0.0L;
    for (std::size_t i = 0; i < s.Payments.size(); ++i) {
      const long double t = YearsByDays(s.Dates[i], s.StandDate);
      const long double w = powl(1.0L + yield, -t) * s.Payments[i] / s.Price;
      weights += w;
      spread += w * (t - duration) * (t - duration);
    }
    ASSERT_NEAR(weights, 1.0L, 1e-9);
    const double h = YearsByDays(horizon, s.StandDate);
    EXPECT_NEAR(squareM, (duration - h) * (duration - h) + spread, 1e-9 * (1 + squareM));
    EXPECT_GT(duration, 0.0);
    EXPECT_LE(duration, YearsByDays(s.Dates.back(), s.StandDate) * (1 + 1e-12));
  }
}

// Elements on or before the stand day get no weight: they change neither
// the present value nor the duration nor Square-M.
TEST(DurationAndM2, PastElementsGetNoWeight) {
  const TBond bond = ExampleBond();
  TBond withPast = bond;
  withPast.Payments.insert(withPast.Payments.begin(), {40.0, 25.0});
  withPast.Dates.insert(withPast.Dates.begin(), {Date(2000, 3, 15), kStand + 0.5});
  const double yield = Solve(bond, 98.37).Yield;
  for (TDateTime horizon : {kStand + 14, Date(2003, 10, 21)}) {
    double d1 = 0.0, m1 = 0.0, d2 = 0.0, m2 = 0.0;
    ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, horizon, 98.37, yield, YearsByMonths, d1, m1);
    ComputeDurationAndM2(withPast.Payments, withPast.Dates, kStand, horizon, 98.37, yield, YearsByMonths, d2, m2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(m1, m2);
  }
  // The total test counts them, the present value does not: the same yield.
  const TYieldSearch s = Solve(withPast, 98.37);
  EXPECT_EQ(s.Yield, yield);
  EXPECT_EQ(s.Evaluations, 11);
}

// The future cash flows that the solve hands back are FutureCashFlows of
// the schedule, and the duration of them is the duration of the schedule,
// to the bit: on generated schedules with past elements ahead, both
// conventions, with and without the batch of exponentials.
TEST(DurationAndM2, OfTheFlowsHandedBackBySolve) {
  TScheduleGenerator generator(77);
  for (int k = 0; k < 60; ++k) {
    TSchedule s = generator.MakeAny(k % 4 == 3 ? 1e9 : 100.0);
    s.Payments.insert(s.Payments.begin(), {7.0, 2.5});
    s.Dates.insert(s.Dates.begin(), {s.StandDate - 200, s.StandDate + 0.5});
    for (const TYearFraction yf : {YearsByMonths, YearsByDays}) {
      for (const bool batch : {true, false}) {
        SCOPED_TRACE(testing::Message() << k << " " << s.Kind << (batch ? " batch" : ""));
        std::vector<quillet::detail::TTimedPayment> flows;
        const TYieldSearch handing = SolveYieldInDetail(s.Payments, s.Dates, s.StandDate, s.Price, yf, batch, &flows);
        const TYieldSearch plain = SolveYieldInDetail(s.Payments, s.Dates, s.StandDate, s.Price, yf, batch);
        EXPECT_EQ(handing.Evaluations, plain.Evaluations);
        EXPECT_EQ(handing.End, plain.End);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(handing.Yield), std::bit_cast<std::uint64_t>(plain.Yield));
        const auto expected = quillet::detail::FutureCashFlows(s.Payments, s.Dates, s.StandDate, yf);
        ASSERT_EQ(flows.size(), expected.size());
        for (std::size_t i = 0; i < flows.size(); ++i) {
          EXPECT_EQ(std::bit_cast<std::uint64_t>(flows[i].Time), std::bit_cast<std::uint64_t>(expected[i].Time));
          EXPECT_EQ(flows[i].Payment, expected[i].Payment);
        }
        const TDateTime horizon = s.StandDate + 14 + generator.Uniform(0, 3000);
        double d1 = 0.0, m1 = 0.0, d2 = 0.0, m2 = 0.0;
        quillet::detail::ComputeDurationAndM2InDetail(s.Payments, s.Dates, s.StandDate, horizon, s.Price,
                                                      plain.Yield, yf, d1, m1, batch);
        quillet::detail::ComputeDurationAndM2OfFlows(flows, s.StandDate, horizon, s.Price, plain.Yield, yf, d2, m2,
                                                     batch);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d1), std::bit_cast<std::uint64_t>(d2));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(m1), std::bit_cast<std::uint64_t>(m2));
      }
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A solve that ends before it takes the year fractions hands back none;
// the duration of given flows faults as the duration of the schedule does.
TEST(DurationAndM2, OfFlowsEndingsAndFaults) {
  const TBond bond = ExampleBond();
  const TYearFraction faulty = [](TDateTime, TDateTime) {
    volatile double zero = 0.0;
    return zero / zero;
  };
  const struct {
    const char* Name;
    double Price;
    TYearFraction YearFraction;
    TSearchEnd End;
  } endings[] = {
      {"total below the price", 131.0, YearsByMonths, TSearchEnd::TotalBelowPrice},
      {"a year fraction faults", 98.37, faulty, TSearchEnd::Fault},
  };
  for (const auto& c : endings) {
    SCOPED_TRACE(c.Name);
    std::vector<quillet::detail::TTimedPayment> flows{{1.0, 1.0}};
    const TYieldSearch s = SolveYieldInDetail(bond.Payments, bond.Dates, kStand, c.Price, c.YearFraction, true, &flows);
    EXPECT_TRUE(s.Failed);
    EXPECT_EQ(s.End, c.End);
    EXPECT_TRUE(flows.empty());
    EXPECT_TRUE(FloatStatusClean());
  }
  const auto flows = quillet::detail::FutureCashFlows(bond.Payments, bond.Dates, kStand, YearsByMonths);
  double duration = -1.0, squareM = -1.0;
  EXPECT_THROW(quillet::detail::ComputeDurationAndM2OfFlows(flows, kStand, kStand + 14, 0.0, 0.07, YearsByMonths,
                                                            duration, squareM),
               EZeroDivide);
  EXPECT_THROW(quillet::detail::ComputeDurationAndM2OfFlows(flows, kStand, kStand + 14, 98.37, 0.07, faulty,
                                                            duration, squareM),
               EInvalidOp);
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_NO_THROW(quillet::detail::ComputeDurationAndM2OfFlows(flows, kStand, kStand + 14, 98.37, 0.07,
                                                               YearsByMonths, duration, squareM));
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(DurationAndM2, FaultsPassToTheCaller) {
  const TBond bond = ExampleBond();
  double duration = -1.0, squareM = -1.0;
  EXPECT_THROW(ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, kStand + 14, 0.0, 0.07, YearsByMonths,
                                    duration, squareM),
               EZeroDivide);
  const TYearFraction faulty = [](TDateTime Later, TDateTime Earlier) {
    volatile double zero = 0.0;
    return Later - Earlier > 1000 ? zero / zero : YearsByDays(Later, Earlier);
  };
  EXPECT_THROW(ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, kStand + 14, 98.37, 0.07, faulty, duration,
                                    squareM),
               EInvalidOp);
  // Flags raised before the call are not its faults.
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_NO_THROW(ComputeDurationAndM2(bond.Payments, bond.Dates, kStand, kStand + 14, 98.37, 0.07, YearsByMonths,
                                       duration, squareM));
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
