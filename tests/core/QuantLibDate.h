#pragma once
// Our dates as QuantLib's, for the tests that take QuantLib as the oracle.

#include <ql/time/date.hpp>

#include "core/DateTime.h"

namespace quillet::testing_support {

// The calendar date of a value's whole day; QuantLib's dates run from 1901
// to 2199.
inline QuantLib::Date ToQuantLib(TDateTime Value) {
  const std::chrono::year_month_day ymd = DecodeDate(Value);
  return QuantLib::Date(static_cast<QuantLib::Day>(static_cast<unsigned>(ymd.day())),
                        static_cast<QuantLib::Month>(static_cast<unsigned>(ymd.month())),
                        static_cast<QuantLib::Year>(static_cast<int>(ymd.year())));
}

}  // namespace quillet::testing_support
