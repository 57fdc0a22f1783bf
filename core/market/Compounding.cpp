/*
 * Converts a yield between compounding frequencies through the logarithm of its growth, divided or
 * multiplied by the number of periods. An annual 0.0609 becomes 0.06 compounded twice a year, and
 * AnnualYieldOf takes that 0.06 back to 0.0609.
 */
#include "core/market/Compounding.h"

#include <cmath>

#include "core/Faults.h"
#include "core/FloatFaults.h"

namespace quillet {

namespace {

void RequireAbove(double Value, double Bound) {
  // Written as a negation so that a NaN, which fails the comparison, throws too.
  if (!(Value > Bound)) throw EInvalidOp();
}

}  // namespace

double CompoundedYield(double AnnualYield, int PerYear) {
  RequireAbove(AnnualYield, -1.0);
  const long double n = PerYear;
  return static_cast<double>(n * std::expm1l(std::log1pl(static_cast<long double>(AnnualYield)) / n));
}

double ContinuousYield(double AnnualYield) {
  RequireAbove(AnnualYield, -1.0);
  return static_cast<double>(std::log1pl(static_cast<long double>(AnnualYield)));
}

double AnnualYieldOf(double Rate, int PerYear) {
  RequireAbove(Rate, -static_cast<double>(PerYear));
  const TFloatStatusReset Reset;
  const long double n = PerYear;
  const double Annual = static_cast<double>(std::expm1l(n * std::log1pl(static_cast<long double>(Rate) / n)));
  // Checked after the cast, since a finite extended value can become infinite as a double.
  if (!std::isfinite(Annual)) throw EOverflow();
  return Annual;
}

TCompoundedYields CompoundedYields(double AnnualYield) {
  return {CompoundedYield(AnnualYield, 2), CompoundedYield(AnnualYield, 4), CompoundedYield(AnnualYield, 12),
          ContinuousYield(AnnualYield)};
}

}  // namespace quillet
