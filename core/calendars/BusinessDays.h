#pragma once
// Business days: the days on which a market settles and pays. A market's
// calendar says whether a day is one; the arithmetic here (a settlement
// some business days after the trade, a payment moved off a holiday, the
// start of an ex-coupon period) needs nothing more than that answer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"

namespace quillet {

// Whether a whole day is a business day of a market.
using TIsBusinessDay = std::function<bool(TDateTime)>;

// Saturdays and Sundays closed, every other day open: the calendar that
// needs no market's holidays.
bool IsWeekday(TDateTime Day);

// The calendars that a bond's terms can name, by the names that the schedule
// file, the table of bonds and the dialog use. "Weekends only" is computed
// here; the others are the markets' own holiday rules, which the program
// takes from the field's library when one is first needed.
struct TCalendarName {
  std::string_view Name;   // the term's text, as written in files
  std::string_view Title;  // what the dialog shows
};
const std::vector<TCalendarName>& CalendarNames();
inline constexpr std::string_view WeekendsOnlyCalendar = "Weekends only";

// A calendar as the program has it: its business days and the days whose
// holidays it knows (outside them a date is refused rather than guessed),
// or why it cannot be had (IsBusinessDay empty).
struct TCalendar {
  TIsBusinessDay IsBusinessDay;
  TDateTime FirstDay = 0, LastDay = 0;
  std::string Fault;
};
// The calendar of a name of CalendarNames(), as the caller finds it (the
// markets' calendars are no part of the core).
using TCalendarSource = std::function<TCalendar(std::string_view Name)>;

// "Weekends only" from the core itself; the others from Source where one is
// given, else a calendar that cannot be had.
TCalendar CalendarNamed(std::string_view Name, const TCalendarSource& Source);

// The name of CalendarNames() that Text spells, ignoring case and the blanks
// around it; nullopt when it names none.
std::optional<std::string_view> FindCalendarName(std::string_view Text);

// How a payment that falls on a day the market is closed is moved:
// Unadjusted keeps it; Following takes the next business day; Modified
// Following the next one unless that lies in the next month, then the one
// before (so a payment never leaves its month).
enum class TPaymentRule { Unadjusted, Following, ModifiedFollowing };
inline constexpr TPaymentRule PaymentRules[] = {TPaymentRule::Unadjusted, TPaymentRule::Following,
                                                TPaymentRule::ModifiedFollowing};

// The rule's name as files and the dialog write it: "Unadjusted",
// "Following", "Modified Following".
const char* PaymentRuleName(TPaymentRule Rule);
// The rule that Text names, ignoring case and the blanks around it; nullopt
// when it names none.
std::optional<TPaymentRule> FindPaymentRule(std::string_view Text);

// Days business days after From (before it when Days is negative), counted
// as the market counts a settlement: each step goes to the next business
// day, so a trade on a holiday settles as if traded on the business day
// before the next one. With Days 0 From itself, moved to the next business
// day when it is none. nullopt when no business day lies within a year of
// a step (a calendar that is never open) or the count leaves the years
// 1 to 9999.
std::optional<TDateTime> AdvanceBusinessDays(TDateTime From, int Days, const TIsBusinessDay& IsBusinessDay);

// The payment date of a scheduled Day under Rule; nullopt as above.
std::optional<TDateTime> AdjustPaymentDate(TDateTime Day, TPaymentRule Rule, const TIsBusinessDay& IsBusinessDay);

}  // namespace quillet
