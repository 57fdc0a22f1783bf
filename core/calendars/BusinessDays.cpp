/*
 * Finds business days by stepping one whole day at a time and asking a calendar, passed in as a
 * function, whether each day is open. AdvanceBusinessDays and AdjustPaymentDate drop the time of
 * day and leave the search to NextOpen, handing on its empty result when it finds no open day. The
 * name lookups match text against fixed tables, and CalendarNamed builds the weekend calendar here
 * but turns to the caller's source for the others. The table of names is the only data kept
 * between calls, and it is constant.
 */
#include "core/calendars/BusinessDays.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quillet {

namespace {

// No market closes for a year on end; a calendar that seems to is wrong,
// and a search for its next business day ends here rather than never.
constexpr int LongestClosure = 366;

// Counts days from 30 December 1899, which is day 0, so 1 January 1900 is day 2.
constexpr TDateTime DayNumber(std::chrono::year_month_day Date) {
  return (std::chrono::sys_days{Date} - std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30})
      .count();
}
constexpr TDateTime FirstDay = DayNumber(std::chrono::year{1} / std::chrono::January / 1);
constexpr TDateTime LastDay = DayNumber(std::chrono::year{9999} / std::chrono::December / 31);

// The next business day from Day in Direction (+1 or -1), Day itself
// included when Include is set.
std::optional<TDateTime> NextOpen(TDateTime Day, int Direction, bool Include, const TIsBusinessDay& IsBusinessDay) {
  if (!Include) Day += Direction;
  for (int Step = 0; Step <= LongestClosure; ++Step, Day += Direction) {
    // Tested before the calendar is asked, so IsBusinessDay never gets a day outside the years 1
    // to 9999.
    if (Day < FirstDay || Day > LastDay) return std::nullopt;
    if (IsBusinessDay(Day)) return Day;
  }
  return std::nullopt;
}

std::string_view Trimmed(std::string_view Text) {
  const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
  while (!Text.empty() && Blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && Blank(Text.back())) Text.remove_suffix(1);
  return Text;
}

bool SameIgnoringCase(std::string_view A, std::string_view B) {
  return std::ranges::equal(A, B, [](char X, char Y) {
    // std::tolower is undefined for a negative value, which a plain char above 127 can be, hence
    // the casts.
    return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
  });
}

int Month(TDateTime Day) { return static_cast<int>(static_cast<unsigned>(DecodeDate(Day).month())); }

}  // namespace

bool IsWeekday(TDateTime Day) {
  const std::chrono::weekday Weekday{std::chrono::sys_days{DecodeDate(Day)}};
  return Weekday != std::chrono::Saturday && Weekday != std::chrono::Sunday;
}

const std::vector<TCalendarName>& CalendarNames() {
  // The bond markets' calendars: for the United States the government bond
  // market's (SIFMA's recommendations), for the euro area TARGET, for the
  // others the country's settlement calendar.
  static const std::vector<TCalendarName> Names{
      {WeekendsOnlyCalendar, "Weekends only"},
      {"United States", "United States (government bonds)"},
      {"TARGET", "Euro area (TARGET)"},
      {"United Kingdom", "United Kingdom"},
      {"Germany", "Germany"},
      {"Japan", "Japan"},
      {"Canada", "Canada"},
      {"Switzerland", "Switzerland"},
      {"Australia", "Australia"},
  };
  return Names;
}

// Returns the table's own spelling, which outlives Text: " target" gives "TARGET".
std::optional<std::string_view> FindCalendarName(std::string_view Text) {
  Text = Trimmed(Text);
  for (const TCalendarName& Entry : CalendarNames())
    if (SameIgnoringCase(Text, Entry.Name)) return Entry.Name;
  return std::nullopt;
}

TCalendar CalendarNamed(std::string_view Name, const TCalendarSource& Source) {
  const std::optional<std::string_view> Known = FindCalendarName(Name);
  // An unknown name leaves Known empty, which equals no name, so it goes on to Source as well.
  if (Known == WeekendsOnlyCalendar) return {IsWeekday, FirstPickerDay, LastPickerDay, {}};
  if (Source) return Source(Name);
  return {{}, 0, 0, "The calendar '" + std::string(Name) + "' cannot be had here."};
}

const char* PaymentRuleName(TPaymentRule Rule) {
  switch (Rule) {
    case TPaymentRule::Unadjusted: return "Unadjusted";
    case TPaymentRule::Following: return "Following";
    case TPaymentRule::ModifiedFollowing: return "Modified Following";
  }
  return "";
}

std::optional<TPaymentRule> FindPaymentRule(std::string_view Text) {
  Text = Trimmed(Text);
  for (TPaymentRule Rule : PaymentRules)
    if (SameIgnoringCase(Text, PaymentRuleName(Rule))) return Rule;
  return std::nullopt;
}

std::optional<TDateTime> AdvanceBusinessDays(TDateTime From, int Days, const TIsBusinessDay& IsBusinessDay) {
  // A NaN compares false with both bounds, so the range check in NextOpen would let it through to
  // the calendar.
  if (!std::isfinite(From)) return std::nullopt;
  std::optional<TDateTime> Day = DayOf(From);
  if (Days == 0) return NextOpen(*Day, 1, true, IsBusinessDay);
  const int Direction = Days > 0 ? 1 : -1;
  // Each step leaves the current day before it looks, so with weekends closed a Saturday and Days
  // 1 give Monday, and a Friday and Days 2 give Tuesday. An empty Day ends the loop and is
  // returned.
  for (int Left = std::abs(Days); Left > 0 && Day; --Left) Day = NextOpen(*Day, Direction, false, IsBusinessDay);
  return Day;
}

std::optional<TDateTime> AdjustPaymentDate(TDateTime Day, TPaymentRule Rule, const TIsBusinessDay& IsBusinessDay) {
  if (!std::isfinite(Day)) return std::nullopt;
  Day = DayOf(Day);
  if (Rule == TPaymentRule::Unadjusted) return Day;
  const std::optional<TDateTime> Next = NextOpen(Day, 1, true, IsBusinessDay);
  // With weekends closed, Saturday 31 May 2025 moves to Monday 2 June under Following. Modified
  // Following sees the month change from 5 to 6 and searches back from the 31st, giving Friday 30
  // May.
  if (Rule == TPaymentRule::Following || !Next || Month(*Next) == Month(Day)) return Next;
  return NextOpen(Day, -1, true, IsBusinessDay);
}

}  // namespace quillet
