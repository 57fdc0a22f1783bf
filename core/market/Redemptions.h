#pragma once
// Whether a call or a put fits the bond's terms: the check that the
// schedule file, the Generate Coupons dialog and the yields to calls share.

#include <string>
#include <string_view>

#include "core/market/BondTerms.h"

namespace quillet {

// Why a call or put (Kind: "call" or "put") does not fit the terms, in one
// sentence; empty where it does. Its date must lie after the issue date
// (where the terms have one) and before the maturity, its price above 0.
// A date on or before a stand date is no fault: it has no yield.
std::string RedemptionProblem(const TRedemption& Redemption, const TBondTerms& Terms, std::string_view Kind);

}  // namespace quillet
