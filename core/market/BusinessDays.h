#pragma once
// A market's business days, as the bond terms that count in them need
// them (ex-coupon days now; settlement days and payment dates later): a
// predicate on whole days, so that a market's calendar of holidays, held
// outside the core, plugs in where the weekends alone are the default.

#include <functional>

#include "core/DateTime.h"

namespace quillet {

// Whether a whole day is a business day of a market.
using TBusinessDays = std::function<bool(TDateTime Day)>;

// Monday to Friday: the calendar of weekends only, with no holidays.
bool IsWeekday(TDateTime Day);

// The day Count business days before Day (Count >= 0): each step goes back
// to the previous business day, so that Day itself need not be one; Count 0
// gives Day. The rule by which an ex-coupon date lies before its coupon.
TDateTime BusinessDaysBefore(TDateTime Day, int Count, const TBusinessDays& IsBusinessDay);

}  // namespace quillet
