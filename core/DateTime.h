#pragma once
// Dates as the calculator counts them, and the calendar arithmetic on them.

#include <chrono>
#include <cmath>
#include <string>

namespace quillet {

// Days since 30 December 1899 (0.0 = 1899-12-30 00:00); the fraction is
// the time of day.
using TDateTime = double;

// The locale settings that the conversions of texts to dates and numbers,
// and of numbers to texts, follow. ShortDateFormat uses the letters d, M
// (or m) and y, as in "dd.MM.yyyy", "M/d/yyyy" or "yyyy-MM-dd".
struct TFormatSettings {
  std::string ShortDateFormat;
  char DateSeparator;
  char DecimalSeparator;
};

// The dates that the stand date and the horizon can take, as whole-day
// values: 1 January 100 to 31 December 9999. The date texts read the years
// 1 to 9999; a date picker holds none before the year 100.
inline constexpr TDateTime FirstPickerDay =
    (std::chrono::sys_days{std::chrono::year{100} / std::chrono::January / 1} -
     std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30})
        .count();
inline constexpr TDateTime LastPickerDay =
    (std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 31} -
     std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30})
        .count();

// Whole-day value: truncation toward zero, so that the time of day of a
// value never decides a comparison or a year count. Inline: the year
// counts and the checks of every row call it.
inline double DayOf(TDateTime Value) { return std::trunc(Value); }

// The Gregorian (proleptic) calendar date of a value's whole day.
std::chrono::year_month_day DecodeDate(TDateTime Value);

// The whole-day value of a calendar date; Date must be valid.
TDateTime EncodeDate(std::chrono::year_month_day Date);

// Whether a value's whole day lies from FirstPickerDay to LastPickerDay.
inline bool IsPickerDate(TDateTime Value) {
  return DayOf(Value) >= FirstPickerDay && DayOf(Value) <= LastPickerDay;
}

// The current local date and time, and the current local date alone.
TDateTime Now();
TDateTime Today();

}  // namespace quillet
