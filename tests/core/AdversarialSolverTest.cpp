// The yield search under schedules chosen to break it: amounts from 1e-300
// to 1e300, prices in the millions and far above (where PriceError is
// coarser than its tolerance), prices equal to the total to within
// rounding, yields near the largest double, payments a day and 8000 years
// apart, and the searches that as written would never end. Every case
// must end, within a bounded number of PriceError evaluations, with a
// result or "Error", never with an infinity or a not-a-number text, and
// leave the floating-point status clean for the next calculation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Calculate.h"
#include "tests/core/SolverBonds.h"

using namespace std::chrono;
using namespace quillet;
using namespace quillet::testing_support;

namespace {

// Room for the some 1030 doublings to the end of the double range and the
// false position after them; a search that goes on past this has lost its
// way rather than noticed that it cannot get closer.
constexpr int kEvaluationBound = 5000;
// Where the search cannot meet its tolerance it has to notice that and end
// quickly, not run into the bound.
constexpr int kQuickEnd = 1200;

// One payment of 100 a day after the stand date (1/365 of a year under
// either convention), at the price at which the yield is Yield:
// 100 / (1 + y)^(1/365) = Price.
TBond OneDayAt(long double Yield) {
  TBond Bond;
  Bond.Add(Bond.Stand + 1, 100);
  Bond.Price = static_cast<double>(100.0L / powl(1.0L + Yield, 1.0L / 365));
  return Bond;
}

// The yield of OneDayAt's bond at its (rounded) price.
long double OneDayYield(const TBond& Bond) { return powl(100.0L / Bond.Price, 365) - 1; }

// 200 payments of 1 on the 200 days after the stand date.
TBond DayByDay(double Price) {
  TBond Bond;
  for (int K = 1; K <= 200; ++K) Bond.Add(Bond.Stand + K, 1);
  Bond.Price = Price;
  return Bond;
}

// 100 the day after 1 January 1601 and 100 8000 years later.
TBond EightThousandYears(double Price, TYearFraction Convention) {
  TBond Bond;
  Bond.Stand = Day(1601, 1, 1);
  Bond.Add(Day(1601, 1, 2), 100);
  Bond.Add(Day(9601, 1, 2), 100);
  Bond.Price = Price;
  Bond.YearFraction = Convention;
  return Bond;
}

// The double sum of the present value never takes in the units (1e16 + 1
// rounds to 1e16), the extended total does: the total test passes and the
// present value stays short of the price at every rate, by less than the
// rounding of the sum.
TBond ShortOfTheSum() {
  TBond Bond = DayByDay(0);
  Bond.Payments[0] = 1e16;
  Bond.Price = 1e16 + 198;
  return Bond;
}

enum class TEnd { Result, Error };

struct TCase {
  std::string Name;
  std::function<TBond()> Make;
  TEnd End;
  // For a result: the yield and duration texts, when they are known.
  std::optional<std::string> YieldText, DurationText;
  // For a result: the yield, when known, to this relative precision.
  std::optional<long double> Yield;
  long double Precision = 0;
};

void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

TCase Result(std::string Name, std::function<TBond()> Make,
             std::optional<std::string> YieldText = std::nullopt,
             std::optional<std::string> DurationText = std::nullopt) {
  TCase Case;
  Case.Name = std::move(Name);
  Case.Make = std::move(Make);
  Case.End = TEnd::Result;
  Case.YieldText = std::move(YieldText);
  Case.DurationText = std::move(DurationText);
  return Case;
}

TCase Near(std::string Name, std::function<TBond()> Make, long double Yield, long double Precision) {
  TCase Case = Result(std::move(Name), std::move(Make));
  Case.Yield = Yield;
  Case.Precision = Precision;
  return Case;
}

TCase Error(std::string Name, std::function<TBond()> Make) {
  TCase Case;
  Case.Name = std::move(Name);
  Case.Make = std::move(Make);
  Case.End = TEnd::Error;
  return Case;
}

std::vector<TCase> Cases() {
  std::vector<TCase> Out;
  // Scaled copies of the example bond have the example's yield and
  // duration: from 2^19 up PriceError cannot get below the tolerance near
  // the root, and the search must still show the yield, never "Error".
  const struct {
    const char* Name;
    double Scale;
  } Scales[] = {{"2p19", 0x1p19 / 100}, {"1e6", 1e4}, {"1e9", 1e7}, {"1e12", 1e10}, {"1e15", 1e13},
                {"1e18", 1e16},         {"1e100", 1e98}, {"1e200", 1e198}, {"1e300", 1e298}};
  for (const auto& S : Scales) {
    const double Scale = S.Scale;
    Out.push_back(Result(std::string("FaceOf") + S.Name + "TwelveMonths",
                         [=] { return ExampleBond(Scale, YearsByMonths); }, "0.0742184", "3.8470711"));
    Out.push_back(Result(std::string("FaceOf") + S.Name + "365Days",
                         [=] { return ExampleBond(Scale, YearsByDays); }, "0.0742321", "3.8462896"));
  }
  // Tiny amounts: every PriceError lies within the absolute tolerance, so
  // the first trial rate is taken.
  Out.push_back(Result("TinyFaceOf1e_298", [] { return ExampleBond(1e-300, YearsByMonths); }, "0.0500000"));

  // Amounts over six hundred orders of magnitude in one schedule.
  Out.push_back(Result("TinyToHugeAtHalfTheLargest", [] { return FromTinyToHuge(5e299); }));
  Out.push_back(Result("TinyToHugeAtAPriceOf1", [] { return FromTinyToHuge(1); }));
  Out.push_back(Result("TinyToHugeAtAPriceOf1e_300", [] { return FromTinyToHuge(1e-300); }));

  // Prices equal to the total to within rounding.
  Out.push_back(Result("PriceEqualToTheTotalOf200Millions",
                       [] {
                         TBond Bond = DayByDay(0);
                         Bond.Payments.assign(200, 1e6);
                         Bond.Price = 2e8;
                         return Bond;
                       },
                       "0.0000000"));
  Out.push_back(Result("PriceAboveTheDoubleSumOfTheFlows", [] { return ShortOfTheSum(); }, "0.0000000"));
  Out.push_back(Result("PriceOneUnitInTheLastPlaceBelowTheTotal", [] {
    TBond Bond = ExampleBond(1e9, YearsByMonths);
    Bond.Price = std::nextafter(130e9, 0.0);
    return Bond;
  }));

  // Yields near the largest double. The doubling from 5 % reaches
  // 0.05 * 2^1028 (about 1.438e308) and then leaves the double range, so a
  // yield beyond that last doubling is "Error".
  const struct {
    const char* Name;
    long double Yield;
  } Large[] = {{"1e300", 1e300L}, {"1e307", 1e307L}, {"1e308", 1e308L}, {"1_43e308", 1.43e308L}};
  for (const auto& L : Large) {
    const long double Y = L.Yield;
    Out.push_back(Near(std::string("YieldOf") + L.Name, [=] { return OneDayAt(Y); },
                       OneDayYield(OneDayAt(Y)), 1e-8L));
  }
  Out.push_back(Error("YieldOf1_45e308BeyondTheLastDoubling", [] { return OneDayAt(1.45e308L); }));
  Out.push_back(Error("YieldOf1e309", [] { return OneDayAt(1e309L); }));
  Out.push_back(Error("YieldOf1e4000", [] { return OneDayAt(1e4000L); }));

  // A price far below the present value at the lower end point of the
  // bracket: plain false position creeps from the upper end point by
  // (b - a) |Fb| / Fa per step, about 7e-8 here (millions of steps to the
  // yield), or, with Fa larger still, by less than the doubles can show.
  // The yield must still be the yield.
  for (const auto& [Name, Payment] : {std::pair{"FalsePositionCreeping", 1e39},
                                      std::pair{"FalsePositionStepBelowTheDoubles", 1e300}}) {
    const double P = Payment;
    Out.push_back(Near(Name, [=] { return FarPayment(P, 400, 7); },
                       powl(P / 7.0L, 1.0L / 400) - 1, 1e-9L));
  }
  Out.push_back(Near("FalsePositionCreepingOn200Rows",
                     [] {
                       TBond Bond = FarPayment(1e39, 400, 7);
                       for (int K = 1; K < 200; ++K) Bond.Add(Bond.Dates.back(), 1e-3);
                       return Bond;
                     },
                     0, 0));

  // Payments a day apart.
  Out.push_back(Result("DayByDayNearTheTotal", [] { return DayByDay(199.9); }));
  Out.push_back(Result("DayByDayAtHalfTheTotal", [] { return DayByDay(100); }));
  Out.push_back(Error("DayByDayAtAThousandth", [] { return DayByDay(1e-3); }));

  // 8000 years apart: (1 + y)^8000 leaves the extended range from y of
  // about 3.2 on, which is an overflow fault of the solve.
  const struct {
    const char* Name;
    TYearFraction Convention;
  } Conventions[] = {{"TwelveMonths", YearsByMonths}, {"365Days", YearsByDays}};
  for (const auto& C : Conventions) {
    const TYearFraction Convention = C.Convention;
    Out.push_back(Result(std::string("EightThousandYearsApartAt150") + C.Name,
                         [=] { return EightThousandYears(150, Convention); }));
    Out.push_back(Result(std::string("EightThousandYearsApartNearTheTotal") + C.Name,
                         [=] { return EightThousandYears(199.99, Convention); }));
    Out.push_back(Error(std::string("EightThousandYearsApartAt60") + C.Name,
                        [=] { return EightThousandYears(60, Convention); }));
  }
  return Out;
}

class AdversarialSolver : public testing::TestWithParam<TCase> {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

bool IsResultText(const std::string& Text) {
  // -?(0|[1-9]\d*).\d{7}, or the general form from 1e18: [1-9](.\d*[1-9])?E\d+
  std::size_t P = Text[0] == '-' ? 1 : 0;
  const std::size_t E = Text.find('E');
  if (E != std::string::npos) {
    if (E <= P || Text[P] < '1' || Text[P] > '9') return false;
    if (E > P + 1 && (Text[P + 1] != '.' || E == P + 2 || Text[E - 1] == '0')) return false;
    for (std::size_t I = P + 2; I < E; ++I)
      if (!std::isdigit(static_cast<unsigned char>(Text[I]))) return false;
    if (E + 1 >= Text.size() || Text[E + 1] == '0') return false;
    for (std::size_t I = E + 1; I < Text.size(); ++I)
      if (!std::isdigit(static_cast<unsigned char>(Text[I]))) return false;
    return true;
  }
  const std::size_t Point = Text.find('.');
  if (Point == std::string::npos || Point == P || Text.size() - Point != 8) return false;
  if (Point > P + 1 && Text[P] == '0') return false;
  for (std::size_t I = P; I < Text.size(); ++I)
    if (I != Point && !std::isdigit(static_cast<unsigned char>(Text[I]))) return false;
  return true;
}

TEST_P(AdversarialSolver, EndsWithAResultOrErrorAndCleanStatus) {
  const TCase& Case = GetParam();
  const TBond Bond = Case.Make();

  bool Failed = false;
  int Evaluations = 0;
  const double Yield = SolveYield(Bond.Payments, Bond.Dates, Bond.Stand, Bond.Price,
                                  Bond.YearFraction, Failed, &Evaluations);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "the solve leaves a fault flag raised";
  EXPECT_LE(Evaluations, kEvaluationBound);
  EXPECT_EQ(Failed, Case.End == TEnd::Error) << "yield " << Yield << " after " << Evaluations;
  if (!Failed) {
    EXPECT_TRUE(std::isfinite(Yield) && Yield > 0) << Yield;
    // Whatever ended the search, the yield solves the bond within rounding.
    EXPECT_LE(fabsl(ExtendedPriceError(Bond, Yield)), Slack(Bond))
        << "yield " << Yield << " leaves " << static_cast<double>(ExtendedPriceError(Bond, Yield))
        << " of the price " << Bond.Price << " after " << Evaluations << " evaluations";
    if (Case.Yield && Case.Precision > 0) {
      EXPECT_LE(std::fabs(Yield - *Case.Yield), *Case.Yield * Case.Precision)
          << "yield " << Yield << ", expected " << static_cast<double>(*Case.Yield);
    }
  }

  // The same through the command, as typed.
  std::feclearexcept(FE_ALL_EXCEPT);
  const TCalcOutcome Outcome = Calculate(Bond.Input(), kIso, Day(2024, 6, 15));
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "Calculate leaves a fault flag raised";
  if (Case.End == TEnd::Error) {
    EXPECT_EQ(Outcome.Kind, coSolveFailed) << Outcome.WarningText;
    EXPECT_EQ(Outcome.YieldText, "Error");
  } else {
    ASSERT_EQ(Outcome.Kind, coComputed) << Outcome.WarningText << Outcome.YieldText;
    EXPECT_TRUE(IsResultText(Outcome.YieldText)) << Outcome.YieldText;
    EXPECT_TRUE(IsResultText(Outcome.DurationText)) << Outcome.DurationText;
    if (Case.YieldText) {
      EXPECT_EQ(Outcome.YieldText, *Case.YieldText);
    }
    if (Case.DurationText) {
      EXPECT_EQ(Outcome.DurationText, *Case.DurationText);
    }
  }

  // The next calculation is not disturbed.
  const TCalcOutcome Next = Calculate(ExampleBond(1, YearsByMonths).Input(), kIso, Day(2024, 6, 15));
  EXPECT_EQ(Next.YieldText, "0.0742184");
  EXPECT_EQ(Next.DurationText, "3.8470711");
}

INSTANTIATE_TEST_SUITE_P(Schedules, AdversarialSolver, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& Info) { return Info.param.Name; });

// The three searches that, as the procedure is written, would go on for
// ever: each has to notice it and end quickly, with a result or a failure.
TEST(AdversarialSolverSearch, EndsWhereTheToleranceCannotBeMet) {
  struct {
    const char* Name;
    TBond Bond;
  } Cases[] = {
      // PriceError coarser than the tolerance near the root: the false
      // position comes to rest on an end point.
      {"large amounts", ExampleBond(1e10, YearsByMonths)},
      // The double sum of the present value stays below the price as the
      // rate goes down to zero.
      {"price equal to the total within rounding", ShortOfTheSum()},
      // A payment on the stand date passes the total test, but the future
      // one is worth less than the price at every positive rate.
      {"past cash flow in the total",
       [] {
         TBond Bond;
         Bond.Add(Bond.Stand + 0.5, 100);
         Bond.Add(Bond.Stand + 400, 50);
         Bond.Price = 120;
         return Bond;
       }()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::feclearexcept(FE_ALL_EXCEPT);
    bool Failed = false;
    int Evaluations = 0;
    const double Yield = SolveYield(C.Bond.Payments, C.Bond.Dates, C.Bond.Stand, C.Bond.Price,
                                    C.Bond.YearFraction, Failed, &Evaluations);
    EXPECT_LE(Evaluations, kQuickEnd);
    EXPECT_GT(Evaluations, 1);
    if (!Failed) {
      EXPECT_TRUE(std::isfinite(Yield) && Yield >= 0) << Yield;
    }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
}

}  // namespace
