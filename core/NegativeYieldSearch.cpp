/*
 * Takes the future cash flows once, then searches for a yield on their price error.
 */
#include "core/NegativeYieldSearch.h"

#include <vector>

namespace quillet::detail {

TNegativeSearch SolveNegativeYield(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                   TDateTime StandDate, double Price, TYearFraction YearFraction) {
  const std::vector<TTimedPayment> flows = FutureCashFlows(Payments, Dates, StandDate, YearFraction);
  // With no flows the error would be -Price at every rate, so no search runs.
  if (flows.empty()) {
    TNegativeSearch out;
    out.Failed = true;
    return out;
  }
  return SearchNegativeYield(TPriceError(flows, Price));
}

}  // namespace quillet::detail
