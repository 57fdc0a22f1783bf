#pragma once
// The year fraction of each accrual basis: the rule by which the coupons,
// the accrued interest and the street-convention yield count days.

#include "core/DateTime.h"
#include "core/market/BondTerms.h"

namespace quillet {

// The year fraction from Start to End by a basis, whole days only. The
// reference period [RefStart, RefEnd] and PerYear count only for
// Actual/Actual (ICMA): the days from Start to End over the days of the
// reference period, in periods of 1 / PerYear years (a regular coupon
// period is 1 / PerYear exactly). The other bases ignore them:
// - 30/360 (bond basis): a start on the 31st counts as the 30th; an end on
//   the 31st counts as the 30th where the start (so counted) is the 30th;
//   360 days a year;
// - 30E/360 (Eurobond basis): every 31st counts as the 30th; 360 days a year;
// - Actual/365 (Fixed): the days over 365;
// - Actual/360: the days over 360.
// Negative when End lies before Start.
double BasisYearFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                         TDateTime RefEnd, int PerYear);

namespace detail {

// The days that a basis counts from Start to End (30/360: by its rule),
// and the days of its year: the fraction is their quotient. Not for
// Actual/Actual (ICMA), whose year is the reference period's.
struct TBasisDays {
  long long Days = 0;
  long long YearDays = 365;
};
TBasisDays BasisDays(TAccrualBasis Basis, TDateTime Start, TDateTime End);

// The fraction at extended precision, rounded once by the caller.
long double ExtendedFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                             TDateTime RefEnd, int PerYear);

}  // namespace detail

}  // namespace quillet
