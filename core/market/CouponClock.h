#pragma once
// The coupon periods of a bond's terms as a clock: where a date lies on
// them, counted by Actual/Actual (ICMA). Shared by the accrued interest and
// the street-convention yield, so that both count the same periods.

#include <optional>

#include "core/DateTime.h"
#include "core/market/BondTerms.h"

namespace quillet::detail {

// Whether the terms give coupon periods at all: dates in the years 1 to
// 9999, coupons a year 1, 2, 4 or 12, a first coupon not after the
// maturity, an issue date before the first coupon and the maturity.
bool TermsHavePeriods(const TBondTerms& Terms);

// Whether a date lies in the years 1 to 9999, where the coupon periods are
// counted (false for a value that is not a number).
bool DateHasPeriods(TDateTime Date);

// The first coupon date that ends the bond's first period: the terms'
// FirstCoupon or, with an IssueDate alone, the first cycle date after it;
// none without either (the cycle then runs back without end). Terms must
// have periods.
std::optional<TDateTime> FirstCouponDate(const TBondTerms& Terms);

// The regular cycle's last date before Date's day (backward from the
// maturity, as CouponDates counts it, also beyond the maturity).
TDateTime CycleDateBefore(const TBondTerms& Terms, TDateTime Date);
// The regular cycle's first date after Date's day.
TDateTime CycleDateAfter(const TBondTerms& Terms, TDateTime Date);

// A date's position on the coupon periods, in periods: every coupon period
// of the bond counts 1, a date inside one the share of its days elapsed.
// From the first coupon date on (or everywhere without one) the periods
// are the regular cycle's; an odd first coupon date off the cycle lies
// inside one of them. Before the first coupon date they are quasi-coupon
// periods run back from it by whole periods (the regular cycle's, where the
// first coupon date is on it), so that an odd first period counts as
// Actual/Actual (ICMA) counts it. Only differences of positions mean
// anything. Terms must have periods.
class TCouponClock {
 public:
  explicit TCouponClock(const TBondTerms& Terms);
  long double Position(TDateTime Date) const;
  long double PeriodsBetween(TDateTime From, TDateTime To) const { return Position(To) - Position(From); }

 private:
  TBondTerms FTerms;
  std::optional<TDateTime> FFirst;  // the first coupon date
  bool FFirstOnCycle = true;
  long double FFirstPosition = 0.0L;  // its position on the regular cycle
};

}  // namespace quillet::detail
