#pragma once
// The two conventions by which years between two dates are counted.

#include <cmath>

#include "core/DateTime.h"

namespace quillet {

// Years from Earlier to Later, whole days only: positive when Later falls on
// a later day, 0 on the same day, negative in the opposite order.
using TYearFraction = double (*)(TDateTime Later, TDateTime Earlier);

// "12 months": whole years, plus whole months as twelfths, plus the
// remaining (signed) day-of-month difference as 365ths.
double YearsByMonths(TDateTime Later, TDateTime Earlier);

// "365 days": the day difference over 365. Inline, so that a schedule's
// year fractions can be taken in one loop (its address is one in every
// unit, as a TYearFraction must be).
inline double YearsByDays(TDateTime Later, TDateTime Earlier) {
  const double days = DayOf(Later) - DayOf(Earlier);  // exact: whole numbers far below 2^53
  // For every whole number of days within 4 million either way (more than
  // the 3.65 million between 1 January 0001 and 31 December 9999) the
  // quotient rounded once to a double equals the extended quotient rounded
  // to a double; the double division is the quicker of the two.
  if (std::fabs(days) <= 4e6) return days / 365.0;
  return static_cast<double>(static_cast<long double>(days) / 365.0L);
}

}  // namespace quillet
