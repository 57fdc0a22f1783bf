#pragma once
// Scenarios: a holding's value at the horizon when the yield curve moves at
// once, just after the holding is bought. The point of choosing the holding
// of least Square-M at duration H: a parallel shift leaves it above the
// liability (to second order it gains), and a twist of the curve around
// the horizon moves it by about minus the twist times Square-M times its
// value.
//
// The holding's cash flows C_i fall at times t_i (years from the stand date
// by the convention in force), and its yield y is the annually compounded
// yield of those flows at the holding's cost; as a continuously compounded
// rate that is r = ln(1 + y). A parallel shift of a and a twist of b (a
// rate per year of time, pivoting at the horizon H) make the rate of time t
//   R(t) = r + a + b (t - H),
// and the value at the horizon is
//   V_H = e^(R(H) H) sum C_i e^(-R(t_i) t_i):
// the flows before H reinvested, those after it discounted, at the moved
// curve. Unmoved, V_H is the holding's cost compounded to H at y, which is
// the liability. To first order in the twist, dV_H/db = -V_H sum w_i
// (t_i - H) t_i = -V_H (Square-M + H (D - H)), the weights w_i being the
// flows' shares of the present value: -V_H Square-M where D = H.
//
// Shifts are given in basis points (1 bp = 0.0001) and twists in basis
// points a year.

#include <array>
#include <span>
#include <vector>

#include "core/portfolio/Immunisation.h"

namespace quillet {

// The cash flows whose value at the horizon is asked for, and the yield and
// horizon that value them.
struct THorizonFlows {
  std::vector<double> Times;     // years from the stand date, ascending, each after it
  std::vector<double> Payments;  // the amount at each time
  double Yield = 0.0;            // annually compounded
  double HorizonYears = 0.0;     // H
};

// The combined cash flows of an Exact holding (each bond's flows times its
// units, the payments of one day summed) at the holding's yield, and
// HorizonYears as H. Empty flows for any other kind of holding.
THorizonFlows HoldingFlows(std::span<const TCandidateFigures> Figures, const THolding& Holding, double HorizonYears);

// One unit of a bond (Outcome Ok, Square-M wanted) at its own yield and
// against its own horizon.
THorizonFlows BondFlows(const TCandidateFigures& Bond);

// V_H under a parallel shift of ShiftBp basis points and a twist of
// TwistBp basis points a year. Each flow is carried to H by one
// exponential, C_i e^((H - t_i)(r + a + b t_i)), which is the formula above
// rearranged, and the terms are summed with compensation. Not finite where
// the moved curve carries a flow beyond the range of doubles (a strong
// twist against times centuries away); throws nothing and leaves the
// floating-point status clear.
double ValueAtHorizon(const THorizonFlows& Flows, double ShiftBp, double TwistBp);

// The scenarios written for a holding: each parallel shift with no twist,
// then each twist with no shift, in basis points (a year).
inline constexpr std::array<double, 9> ScenarioShiftsBp{-300, -200, -100, -50, 0, 50, 100, 200, 300};
inline constexpr std::array<double, 8> ScenarioTwistsBp{-100, -50, -20, -10, 10, 20, 50, 100};

struct TScenario {
  double ShiftBp = 0.0;
  double TwistBp = 0.0;
  double Value = 0.0;    // V_H
  double Surplus = 0.0;  // V_H - the liability
};

// The shifts, then the twists, of the lists above, against Liability.
std::vector<TScenario> StandardScenarios(const THorizonFlows& Flows, double Liability);

// The first-order change of V_H under a twist of TwistBp basis points a
// year: -b Square-M V_H, with V_H unmoved. What a holding of duration H
// loses to a twist, as its Square-M foretells it.
double FirstOrderTwist(double TwistBp, double SquareM, double Value);

}  // namespace quillet
