#pragma once
// What the core tests share: a calendar date as its day number, the
// settings of the locales whose texts they read most, and the
// floating-point status flags that mean a fault.

#include <cfenv>
#include <chrono>

#include "core/DateTime.h"

namespace quillet::testing_support {

inline TDateTime Day(int Y, unsigned M, unsigned D) {
  return EncodeDate(std::chrono::year{Y} / std::chrono::month{M} / std::chrono::day{D});
}

inline const TFormatSettings kAmerican{"M/d/yyyy", '/', '.'};  // month-day-year
inline const TFormatSettings kGerman{"dd.MM.yyyy", '.', ','};  // day-month-year, decimal comma
inline const TFormatSettings kIso{"yyyy-MM-dd", '-', '.'};     // year-month-day

// The faults that no calculation or conversion may leave in the status.
constexpr int kFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

}  // namespace quillet::testing_support
