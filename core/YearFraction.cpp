#include "core/YearFraction.h"

#include <cmath>

namespace quillet {

double YearsByMonths(TDateTime Later, TDateTime Earlier) {
  const std::chrono::year_month_day l = DecodeDate(Later);
  const std::chrono::year_month_day e = DecodeDate(Earlier);
  const int years = static_cast<int>(l.year()) - static_cast<int>(e.year());
  const int months =
      static_cast<int>(static_cast<unsigned>(l.month())) - static_cast<int>(static_cast<unsigned>(e.month()));
  const int days =
      static_cast<int>(static_cast<unsigned>(l.day())) - static_cast<int>(static_cast<unsigned>(e.day()));
  // Months are added to the years first, then the days; the sum is formed
  // in extended precision and rounded to a double once.
  const long double sum = (static_cast<long double>(years) + static_cast<long double>(months) / 12.0L) +
                          static_cast<long double>(days) / 365.0L;
  return static_cast<double>(sum);
}

}  // namespace quillet
