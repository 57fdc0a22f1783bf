/*
 * Counts the days between two dates by an accrual basis and divides them by the basis's year.
 * BasisYearFraction puts the dates in order and rounds to double; ExtendedFraction does the
 * division, taking Actual/Actual (ICMA) from the reference period and the other bases from
 * BasisDays.
 */
#include "core/market/DayCounts.h"

#include <chrono>

namespace quillet {

namespace detail {

namespace {

using namespace std::chrono;

// Days by a 30/360 rule: each month 30 days, each year 360, after the
// days of the month have been set by the rule.
long long Days360(TDateTime Start, TDateTime End, bool European) {
  const year_month_day A = DecodeDate(Start), B = DecodeDate(End);
  unsigned DayA = static_cast<unsigned>(A.day()), DayB = static_cast<unsigned>(B.day());
  if (DayA == 31) DayA = 30;
  // Needs DayA already cut to 30. From 29 January to 31 March the end stays 31, giving 62 days;
  // the European rule gives 61.
  if (DayB == 31 && (European || DayA == 30)) DayB = 30;
  const int MonthA = static_cast<int>(static_cast<unsigned>(A.month()));
  const int MonthB = static_cast<int>(static_cast<unsigned>(B.month()));
  return 360LL * (static_cast<int>(B.year()) - static_cast<int>(A.year())) + 30LL * (MonthB - MonthA) +
         (static_cast<long long>(DayB) - static_cast<long long>(DayA));
}

}  // namespace

TBasisDays BasisDays(TAccrualBasis Basis, TDateTime Start, TDateTime End) {
  const auto Days = static_cast<long long>(DayOf(End) - DayOf(Start));
  switch (Basis) {
    case TAccrualBasis::Thirty360:
      return {Days360(Start, End, false), 360};
    case TAccrualBasis::Thirty360European:
      return {Days360(Start, End, true), 360};
    case TAccrualBasis::Actual360:
      return {Days, 360};
    // ExtendedFraction handles ICMA itself and doesn't ask for these days.
    case TAccrualBasis::ActualActualIcma:
    case TAccrualBasis::Actual365Fixed:
      break;
  }
  return {Days, 365};
}

long double ExtendedFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                             TDateTime RefEnd, int PerYear) {
  // The reference period must not be empty, as its days are the divisor: 91 days of 182 at PerYear
  // 2 give 0.25.
  if (Basis == TAccrualBasis::ActualActualIcma)
    return (static_cast<long double>(DayOf(End)) - DayOf(Start)) /
           ((static_cast<long double>(DayOf(RefEnd)) - DayOf(RefStart)) * PerYear);
  const TBasisDays Days = BasisDays(Basis, Start, End);
  return static_cast<long double>(Days.Days) / Days.YearDays;
}

}  // namespace detail

double BasisYearFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                         TDateTime RefEnd, int PerYear) {
  // Swapped, because 30/360 treats start and end differently: 31 March back to 29 January gives
  // -62 days, where counting directly would give -61.
  if (DayOf(End) < DayOf(Start)) return -BasisYearFraction(Basis, End, Start, RefStart, RefEnd, PerYear);
  return static_cast<double>(detail::ExtendedFraction(Basis, Start, End, RefStart, RefEnd, PerYear));
}

}  // namespace quillet
