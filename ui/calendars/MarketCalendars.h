#pragma once
// The business days of the calendar that a bond's terms name. "Weekends
// only" is the core's own rule; a market's calendar comes from the
// calendars plugin (the markets' holiday rules as QuantLib keeps them),
// opened the first time that one is asked for, from any thread.

#include <string>
#include <string_view>

#include "core/calendars/BusinessDays.h"

namespace quillet::ui {

// The calendar, or why it cannot be had (IsBusinessDay empty, Fault says
// why); outside its days it knows no holidays, so the caller refuses a
// date there rather than guess.
using TMarketCalendar = TCalendar;

// Name as CalendarNames() spells it.
TMarketCalendar MarketCalendar(std::string_view Name);

// The business days of the calendar Name, for the figures of a bond whose
// terms name it; the weekends alone where it cannot be had.
TIsBusinessDay BusinessDaysOf(std::string_view Name);

}  // namespace quillet::ui
