/*
 * Gathers the payments due after the stand date and hands their price error to
 * SearchNegativeYield.
 */
#include "core/measures/NegativeYieldSearch.h"

#include <algorithm>
#include <vector>

namespace quillet::detail {

TNegativeSearch SolveNegativeYield(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                   TDateTime StandDate, double Price, TYearFraction YearFraction) {
  const std::vector<TTimedPayment> flows = FutureCashFlows(Payments, Dates, StandDate, YearFraction);
  // Without future payments there is nothing to solve, so End keeps its default, Fault.
  if (flows.empty()) {
    TNegativeSearch out;
    out.Failed = true;
    return out;
  }
  return SearchNegativeYield(TPriceError(flows, Price), kTolerance * std::min(1.0L, static_cast<long double>(Price)));
}

}  // namespace quillet::detail
