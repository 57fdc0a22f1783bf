/*
 * Checks a redemption's dates by whole days, then its price, and returns the sentence for the
 * first check that fails.
 */
#include "core/market/Redemptions.h"

#include <cmath>

namespace quillet {

std::string RedemptionProblem(const TRedemption& Redemption, const TBondTerms& Terms, std::string_view Kind) {
  const std::string A = "A " + std::string(Kind);
  if (Terms.IssueDate && DayOf(Redemption.Date) <= DayOf(*Terms.IssueDate))
    return A + " date must be after the issue date.";
  if (DayOf(Redemption.Date) >= DayOf(Terms.Maturity)) return A + " date must be before the maturity.";
  // Written as a negated comparison so that a NaN price fails too.
  if (!(Redemption.Price > 0) || !std::isfinite(Redemption.Price)) return A + " price must be above 0.";
  return {};
}

}  // namespace quillet
