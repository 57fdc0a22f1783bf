// The holding's value at the horizon under shifts and twists of the curve:
// the worked example's figures (computed independently to 40 digits), and a
// random holding against the formula evaluated as written in long double.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/portfolio/CsvReports.h"
#include "core/portfolio/Scenarios.h"
#include "core/ShortestText.h"
#include "tests/core/CoreTestSupport.h"

namespace quillet {
namespace {

using testing_support::Day;
using testing_support::kFaultFlags;

// A schedule file of the worked example: stand date 2025-01-15, horizon
// 2030-01-15, "12 months", annual coupons from 2026 to the maturity year
// (none for a strip).
TNamedFile ExampleBond(std::string Name, double Coupon, int MaturityYear, const std::string& Price) {
  std::string Text = "Stand date,2025-01-15\nHorizon,2030-01-15\nPrice," + Price + "\nYear,12 months\nM2,yes\nDate,Payment\n";
  for (int Year = 2026; Year <= MaturityYear; ++Year)
    if (Coupon > 0 || Year == MaturityYear)
      Text += std::to_string(Year) + "-01-15," + ShortestDecimalText(Coupon + (Year == MaturityYear ? 100.0 : 0.0)) + "\n";
  return {std::move(Name), Text, {}};
}

struct TExample {
  std::vector<TCandidateFigures> Figures;
  THolding Holding;
  double H = 0.0;
};

TExample WorkedExample(double Liability) {
  const std::vector<TNamedFile> Files{ExampleBond("bond-2031.csv", 4, 2031, "100.85"),
                                      ExampleBond("bond-2037.csv", 5, 2037, "103.6"),
                                      ExampleBond("note-2027.csv", 3, 2027, "99.42"),
                                      ExampleBond("strip-2035.csv", 0, 2035, "66.2")};
  TBatchOptions Options;
  Options.Today = Day(2025, 1, 15);
  const TImmunisationCandidates Run = ImmunisationCandidates(Files, Options);
  TExample Out;
  Out.Figures = ComputeCandidates(Run.Candidates);
  Out.H = HorizonYears(Run.Valuation);
  Out.Holding = Immunise(Out.Figures, Out.H, Liability);
  return Out;
}

// V_H of each bond's flows times its units, as the formula is written:
// e^(R(H) H) sum C_i e^(-R(t_i) t_i), in long double, the bonds' flows
// taken one by one rather than combined.
long double OracleValue(const std::vector<TCandidateFigures>& Figures, const THolding& Holding, double H,
                        double ShiftBp, double TwistBp) {
  const long double A = ShiftBp / 10000.0L, B = TwistBp / 10000.0L;
  const long double R = std::log1p(static_cast<long double>(Holding.Yield));
  auto Rate = [&](long double T) { return R + A + B * (T - H); };
  long double Sum = 0.0L;
  for (const THoldingBond& Held : Holding.Bonds) {
    const TCandidateFigures& Bond = Figures[Held.Candidate];
    for (std::size_t I = 0; I < Bond.Payments.size(); ++I) {
      const long double T = Bond.Times[I];
      Sum += static_cast<long double>(Held.Units) * Bond.Payments[I] * std::exp(-Rate(T) * T);
    }
  }
  return std::exp(Rate(H) * H) * Sum;
}

TEST(Scenarios, TheWorkedExampleKeepsItsSurplusUnderShiftsAndLosesSquareMToATwist) {
  const double L = 1000000.0;
  const TExample Example = WorkedExample(L);
  ASSERT_EQ(Example.Holding.Kind, THoldingKind::Exact) << Example.Holding.Reason;
  ASSERT_EQ(Example.Holding.Bonds.size(), 2u);
  const THorizonFlows Flows = HoldingFlows(Example.Figures, Example.Holding, Example.H);
  EXPECT_EQ(Flows.Times, (std::vector<double>{1, 2, 3, 4, 5, 6}));  // the note's two flows fall on the bond's days

  const struct {
    double Shift, Twist, Surplus;
  } Cases[] = {{-300, 0, 1272.597}, {-100, 0, 143.394}, {100, 0, 145.465},
               {300, 0, 1328.550},  {0, 10, -2871.595}, {0, -10, 2905.234}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "shift " << Case.Shift << " bp, twist " << Case.Twist << " bp a year");
    EXPECT_NEAR(ValueAtHorizon(Flows, Case.Shift, Case.Twist) - L, Case.Surplus, 1e-3);
  }
  EXPECT_NEAR(FirstOrderTwist(10, Example.Holding.SquareM, L), -2888.396, 1e-3);
  EXPECT_NEAR(FirstOrderTwist(-10, Example.Holding.SquareM, L), 2888.396, 1e-3);

  // The written list: the shifts with no twist, then the twists with no
  // shift; unmoved, the holding is worth the liability.
  const std::vector<TScenario> All = StandardScenarios(Flows, L);
  ASSERT_EQ(All.size(), ScenarioShiftsBp.size() + ScenarioTwistsBp.size());
  EXPECT_EQ(All[2].ShiftBp, -100);
  EXPECT_EQ(All[2].TwistBp, 0);
  EXPECT_NEAR(All[2].Surplus, 143.394, 1e-3);
  EXPECT_EQ(All[4].ShiftBp, 0);
  EXPECT_NEAR(All[4].Surplus, 0.0, 1e-6);
  EXPECT_EQ(All[9].ShiftBp, 0);
  EXPECT_EQ(All[9].TwistBp, -100);
  for (const TScenario& S : All) EXPECT_DOUBLE_EQ(S.Surplus, S.Value - L);
}

TEST(Scenarios, ARandomHoldingMatchesTheFormulaAsWritten) {
  // Bonds of random coupons, lives and yields, years by "365 days" so that
  // times are fractions; the holding chosen among them, its flows against
  // the long double formula, and the identities that a holding of
  // duration H obeys: a shift only gains, a small twist moves it by
  // -b Square-M V_H.
  std::mt19937 Random(20270104);
  std::uniform_real_distribution<double> Coupon(0.0, 9.0), Yield(0.005, 0.09);
  std::uniform_int_distribution<int> Life(1, 30), FirstDays(20, 360);
  const TDateTime Stand = Day(2024, 3, 1);
  const int HorizonDays = 8 * 365 + 77;
  int Held = 0;
  for (int Set = 0; Set < 20; ++Set) {
    SCOPED_TRACE(testing::Message() << "set " << Set);
    std::vector<TCandidate> Candidates;
    for (int K = 0; K < 6; ++K) {
      TCandidate C;
      C.Name = "bond " + std::to_string(K);
      C.Settings = testing_support::kIso;
      C.Today = Stand;
      C.Input.StandDate = Stand;
      C.Input.HorizonDate = Stand + HorizonDays;
      C.Input.SquareMWanted = true;
      C.Input.YearFraction = YearsByDays;
      const int Years = Life(Random), First = FirstDays(Random);
      const double Rate = Yield(Random), Pay = Coupon(Random);
      double Price = 0.0;
      for (int Y = 0; Y < Years; ++Y) {
        const int Days = First + 365 * Y;
        const double Payment = Pay + (Y + 1 == Years ? 100.0 : 0.0);
        C.Input.DateTexts.push_back(DateToStr(Stand + Days, testing_support::kIso));
        C.Input.PaymentTexts.push_back(ShortestDecimalText(Payment));
        Price += Payment * std::pow(1.0 + Rate, -Days / 365.0);
      }
      C.Input.Periods = Years;
      C.Input.PriceText = ShortestDecimalText(Price);
      Candidates.push_back(std::move(C));
    }
    const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
    const double H = HorizonDays / 365.0, L = 1234567.0;
    const THolding Holding = Immunise(Figures, H, L);
    if (Holding.Kind != THoldingKind::Exact) continue;
    ++Held;
    const THorizonFlows Flows = HoldingFlows(Figures, Holding, H);
    std::feclearexcept(FE_ALL_EXCEPT);
    for (double Shift : {-300.0, -37.5, 0.0, 120.0, 300.0})
      for (double Twist : {-100.0, -10.0, 0.0, 3.0, 100.0}) {
        const double Value = ValueAtHorizon(Flows, Shift, Twist);
        const long double Oracle = OracleValue(Figures, Holding, H, Shift, Twist);
        EXPECT_NEAR(Value / static_cast<double>(Oracle), 1.0, 1e-13) << Shift << " bp, " << Twist << " bp a year";
      }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
    const double Unmoved = ValueAtHorizon(Flows, 0, 0);
    EXPECT_NEAR(Unmoved / L, 1.0, 1e-9);
    for (double Shift : ScenarioShiftsBp) EXPECT_GE(ValueAtHorizon(Flows, Shift, 0), Unmoved - 1e-9 * L) << Shift;
    // The central difference over +-0.01 bp a year: its error is of the
    // second order in b, far below the tolerance.
    const double Slope = (ValueAtHorizon(Flows, 0, 0.01) - ValueAtHorizon(Flows, 0, -0.01)) / 2.0;
    EXPECT_NEAR(Slope / FirstOrderTwist(0.01, Holding.SquareM, Unmoved), 1.0, 1e-5);
  }
  EXPECT_GE(Held, 10);  // most sets have bonds either side of H
}

TEST(Scenarios, NoHoldingHasNoFlowsAndOneBondIsValuedAgainstItsOwnHorizon) {
  const TExample Example = WorkedExample(1000000.0);
  THolding None;
  None.Kind = THoldingKind::NoHolding;
  EXPECT_TRUE(HoldingFlows(Example.Figures, None, 5.0).Times.empty());

  // The strip alone: one flow at 10 years, so V_H = 100 e^(R(5) 5 - R(10) 10)
  // = 100 e^(-5 (r + a) - 50 b) in closed form.
  const TCandidateFigures& Strip = Example.Figures[3];
  ASSERT_EQ(Strip.Outcome, TCandidateOutcome::Ok);
  const THorizonFlows Flows = BondFlows(Strip);
  EXPECT_EQ(Flows.HorizonYears, 5.0);
  const double R = std::log1p(Strip.Yield);
  EXPECT_NEAR(ValueAtHorizon(Flows, 100, 20), 100 * std::exp(-5 * (R + 0.01) - 50 * 0.002), 1e-12);
  EXPECT_NEAR(ValueAtHorizon(Flows, 0, 0), Strip.Price * std::pow(1 + Strip.Yield, 5.0), 1e-10);
}

}  // namespace
}  // namespace quillet
