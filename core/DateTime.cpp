/*
 * Converts between day counts and calendar dates by adding or subtracting kEpoch, and builds the
 * current local value from the system clock, which Today cuts to its day.
 */
#include "core/DateTime.h"

#include <cmath>

namespace quillet {

namespace {
// Day 0 of TDateTime, as a day count of the system clock's calendar.
constexpr std::chrono::sys_days kEpoch =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30};
}  // namespace

std::chrono::year_month_day DecodeDate(TDateTime Value) {
  // Truncation toward zero makes -0.25 and 0.75 both decode to 30 December 1899.
  return std::chrono::year_month_day{kEpoch + std::chrono::days{static_cast<long>(DayOf(Value))}};
}

TDateTime EncodeDate(std::chrono::year_month_day Date) {
  return static_cast<TDateTime>((std::chrono::sys_days{Date} - kEpoch).count());
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  const auto date = std::chrono::year{local.tm_year + 1900} /
                    std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                    std::chrono::day{static_cast<unsigned>(local.tm_mday)};
  // Whole seconds only: 18:00:00 gives 64800, a day fraction of 0.75.
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return EncodeDate(date) + seconds / 86400.0;
}

TDateTime Today() { return DayOf(Now()); }

}  // namespace quillet
