// The markets' business-day calendars, as QuantLib keeps them, behind a
// small C interface that the program resolves by name when it opens this
// plugin: whether a day is a business day of a calendar named as the
// bond's terms name it.

#include <ql/time/calendars/australia.hpp>
#include <ql/time/calendars/canada.hpp>
#include <ql/time/calendars/germany.hpp>
#include <ql/time/calendars/japan.hpp>
#include <ql/time/calendars/switzerland.hpp>
#include <ql/time/calendars/target.hpp>
#include <ql/time/calendars/unitedkingdom.hpp>
#include <ql/time/calendars/unitedstates.hpp>

#include <cstring>
#include <exception>

namespace {

// The calendar that a name of the terms stands for; null when none. Built
// once, on the first call from any thread.
const QuantLib::Calendar* CalendarNamed(const char* Name) {
  using namespace QuantLib;
  struct TEntry {
    const char* Name;
    Calendar Market;
  };
  static const TEntry Entries[] = {
      {"United States", UnitedStates(UnitedStates::GovernmentBond)},
      {"TARGET", TARGET()},
      {"United Kingdom", UnitedKingdom(UnitedKingdom::Settlement)},
      {"Germany", Germany(Germany::Settlement)},
      {"Japan", Japan()},
      {"Canada", Canada(Canada::Settlement)},
      {"Switzerland", Switzerland()},
      {"Australia", Australia()},
  };
  for (const TEntry& Entry : Entries)
    if (std::strcmp(Entry.Name, Name) == 0) return &Entry.Market;
  return nullptr;
}

}  // namespace

extern "C" {

// The version of this interface; the program refuses a plugin of another.
__attribute__((visibility("default"))) int quillet_calendars_interface() { return 1; }

// 1 when Day (a day count from 30 December 1899, the program's own) is a
// business day of the calendar Name, 0 when it is a holiday or a weekend,
// -1 when the calendar is unknown or Day lies outside the years that the
// library's calendars hold (1901 to 2199).
__attribute__((visibility("default"))) int quillet_is_business_day(const char* Name, int Day) {
  // The library counts days as the program does (day 367 is 1 January
  // 1901 in both) within its years.
  if (!Name || Day < QuantLib::Date::minDate().serialNumber() || Day > QuantLib::Date::maxDate().serialNumber())
    return -1;
  try {
    const QuantLib::Calendar* Market = CalendarNamed(Name);
    if (!Market) return -1;
    return Market->isBusinessDay(QuantLib::Date(static_cast<QuantLib::Date::serial_type>(Day))) ? 1 : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // extern "C"
