#pragma once
// The business days of the calendar that a bond's terms name. "Weekends
// only" is the core's own rule; a market's calendar comes from the
// calendars plugin (the markets' holiday rules as QuantLib keeps them),
// opened the first time that one is asked for, from any thread.

#include <string>
#include <string_view>

#include "core/calendars/BusinessDays.h"

namespace quillet::ui {

struct TMarketCalendar {
  // Empty when the calendar cannot be had; Fault then says why.
  TIsBusinessDay IsBusinessDay;
  // The days that the calendar holds; outside them it knows no holidays,
  // so the caller refuses a date there rather than guess.
  TDateTime FirstDay = 0, LastDay = 0;
  std::string Fault;
};

// Name as CalendarNames() spells it.
TMarketCalendar MarketCalendar(std::string_view Name);

}  // namespace quillet::ui
