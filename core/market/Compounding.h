#pragma once
// One yield written with other compounding on the same time measure: the
// rate that, compounded so, grows a sum as much over any time as the
// annually compounded yield does.

namespace quillet {

// The annually compounded yield y as a rate compounded PerYear times a
// year: PerYear ((1 + y)^(1 / PerYear) - 1), taken as
// PerYear expm1(log1p(y) / PerYear) at extended precision so that small
// yields keep their digits. PerYear >= 1. y must be above -1: throws
// EInvalidOp for -1 or below (or a NaN).
double CompoundedYield(double AnnualYield, int PerYear);

// The annually compounded yield y as a continuously compounded rate,
// ln(1 + y) (log1p at extended precision). y above -1, as above.
double ContinuousYield(double AnnualYield);

// The other way: a rate compounded PerYear times a year as the annually
// compounded yield, (1 + r / PerYear)^PerYear - 1. r above -PerYear:
// throws EInvalidOp otherwise, EOverflow beyond the double range (the
// floating-point status reset).
double AnnualYieldOf(double Rate, int PerYear);

// The annually compounded yield written every other way that the Details
// window shows.
struct TCompoundedYields {
  double Semiannual = 0.0;  // bond-equivalent: 2 ((1 + y)^(1/2) - 1)
  double Quarterly = 0.0;   // 4 ((1 + y)^(1/4) - 1)
  double Monthly = 0.0;     // 12 ((1 + y)^(1/12) - 1)
  double Continuous = 0.0;  // ln(1 + y)
};

// y above -1, as above.
TCompoundedYields CompoundedYields(double AnnualYield);

}  // namespace quillet
