/*
 * Turns a holding or a single bond into one list of cash flows and carries that list to the
 * horizon under moved curves. HoldingFlows or BondFlows builds the flows, StandardScenarios passes
 * them to ValueAtHorizon for each shift and twist, and FirstOrderTwist gives an estimate to set
 * beside the exact twists. Nothing is kept between calls.
 */
#include "core/portfolio/Scenarios.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/FloatFaults.h"

namespace quillet {

namespace {

constexpr double BasisPoint = 1e-4;

}  // namespace

THorizonFlows HoldingFlows(std::span<const TCandidateFigures> Figures, const THolding& Holding, double HorizonYears) {
  THorizonFlows Out;
  Out.HorizonYears = HorizonYears;
  if (Holding.Kind != THoldingKind::Exact) return Out;
  Out.Yield = Holding.Yield;
  std::vector<std::tuple<TDateTime, double, double>> Flows;  // day, time, payment
  for (const THoldingBond& Held : Holding.Bonds) {
    // Candidate is an unchecked index, so Figures must be the list, in the same order, that the
    // holding was chosen from.
    const TCandidateFigures& Bond = Figures[Held.Candidate];
    for (std::size_t I = 0; I < Bond.Payments.size(); ++I)
      Flows.emplace_back(DayOf(Bond.Dates[I]), Bond.Times[I], Held.Units * Bond.Payments[I]);
  }
  std::stable_sort(Flows.begin(), Flows.end(),
                   [](const auto& A, const auto& B) { return std::get<0>(A) < std::get<0>(B); });
  TDateTime Last = 0.0;
  for (const auto& [Day, Time, Payment] : Flows) {
    // Times is tested first because the starting 0.0 in Last is itself a possible day.
    if (!Out.Times.empty() && Day == Last) {
      Out.Payments.back() += Payment;
      continue;
    }
    Last = Day;
    Out.Times.push_back(Time);
    Out.Payments.push_back(Payment);
  }
  return Out;
}

THorizonFlows BondFlows(const TCandidateFigures& Bond) {
  return {Bond.Times, Bond.Payments, Bond.Yield, Bond.HorizonYears};
}

double ValueAtHorizon(const THorizonFlows& Flows, double ShiftBp, double TwistBp) {
  const TFloatStatusReset Reset;
  const double H = Flows.HorizonYears;
  const double Rate = std::log1p(Flows.Yield) + ShiftBp * BasisPoint;
  const double Twist = TwistBp * BasisPoint;
  // Neumaier's compensated sum of the flows carried to H.
  double Sum = 0.0, Lost = 0.0;
  for (std::size_t I = 0; I < Flows.Times.size(); ++I) {
    const double T = Flows.Times[I];
    // A flow at H has exponent zero and keeps its amount whatever the move.
    const double Term = Flows.Payments[I] * std::exp((H - T) * (Rate + Twist * T));
    const double Next = Sum + Term;
    // The smaller operand loses the digits, so the error is recovered from the larger: 1e16 + 1
    // gives 1e16, and Lost takes up the 1.
    Lost += std::fabs(Sum) >= std::fabs(Term) ? (Sum - Next) + Term : (Term - Next) + Sum;
    Sum = Next;
  }
  return Sum + Lost;
}

std::vector<TScenario> StandardScenarios(const THorizonFlows& Flows, double Liability) {
  std::vector<TScenario> Out;
  Out.reserve(ScenarioShiftsBp.size() + ScenarioTwistsBp.size());
  auto Add = [&](double Shift, double Twist) {
    const double Value = ValueAtHorizon(Flows, Shift, Twist);
    Out.push_back({Shift, Twist, Value, Value - Liability});
  };
  for (double Shift : ScenarioShiftsBp) Add(Shift, 0.0);
  for (double Twist : ScenarioTwistsBp) Add(0.0, Twist);
  return Out;
}

double FirstOrderTwist(double TwistBp, double SquareM, double Value) { return -TwistBp * BasisPoint * SquareM * Value; }

}  // namespace quillet
