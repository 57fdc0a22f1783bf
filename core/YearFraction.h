#pragma once
// The two conventions by which years between two dates are counted.

#include "core/DateTime.h"

namespace quillet {

// Years from Earlier to Later, whole days only: positive when Later falls on
// a later day, 0 on the same day, negative in the opposite order.
using TYearFraction = double (*)(TDateTime Later, TDateTime Earlier);

// "12 months": whole years, plus whole months as twelfths, plus the
// remaining (signed) day-of-month difference as 365ths.
double YearsByMonths(TDateTime Later, TDateTime Earlier);

// "365 days": the day difference over 365.
double YearsByDays(TDateTime Later, TDateTime Earlier);

}  // namespace quillet
