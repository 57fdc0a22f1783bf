#include "core/market/Accrual.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/schedules/ShortestText.h"
#include "core/market/CouponClock.h"

namespace quillet {

namespace {

using namespace std::chrono;

// Days by a 30/360 rule: each month 30 days, each year 360, after the
// days of the month have been set by the rule.
long long Days360(TDateTime Start, TDateTime End, bool European) {
  const year_month_day A = DecodeDate(Start), B = DecodeDate(End);
  unsigned DayA = static_cast<unsigned>(A.day()), DayB = static_cast<unsigned>(B.day());
  if (DayA == 31) DayA = 30;
  if (DayB == 31 && (European || DayA == 30)) DayB = 30;
  const int MonthA = static_cast<int>(static_cast<unsigned>(A.month()));
  const int MonthB = static_cast<int>(static_cast<unsigned>(B.month()));
  return 360LL * (static_cast<int>(B.year()) - static_cast<int>(A.year())) + 30LL * (MonthB - MonthA) +
         (static_cast<long long>(DayB) - static_cast<long long>(DayA));
}

// The fraction at extended precision, rounded once by the caller.
long double ExtendedFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                             TDateTime RefEnd, int PerYear) {
  const long double Days = DayOf(End) - DayOf(Start);
  switch (Basis) {
    case TAccrualBasis::ActualActualIcma:
      return Days / ((static_cast<long double>(DayOf(RefEnd)) - DayOf(RefStart)) * PerYear);
    case TAccrualBasis::Thirty360:
      return Days360(Start, End, false) / 360.0L;
    case TAccrualBasis::Thirty360European:
      return Days360(Start, End, true) / 360.0L;
    case TAccrualBasis::Actual365Fixed:
      return Days / 365.0L;
    case TAccrualBasis::Actual360:
      return Days / 360.0L;
  }
  return 0.0L;
}

// A double's shortest decimal text as Digits × 10^Exponent, Digits having
// at most seventeen digits.
struct TDecimal {
  std::int64_t Digits = 0;
  int Exponent = 0;
};

TDecimal DecimalOf(double Value) {
  const std::string Text = ShortestDecimalText(Value);
  TDecimal Out;
  bool Negative = false, Fraction = false;
  for (char C : Text) {
    if (C == '-') {
      Negative = true;
    } else if (C == '.') {
      Fraction = true;
    } else {
      Out.Digits = Out.Digits * 10 + (C - '0');
      if (Fraction) --Out.Exponent;
      // Trailing zeros of a whole number (1e300 in full) go to the
      // exponent, so that the digits stay within seventeen.
    }
    if (!Fraction && Out.Digits >= 100000000000000000LL) {
      Out.Digits /= 10;
      ++Out.Exponent;
    }
  }
  if (Negative) Out.Digits = -Out.Digits;
  return Out;
}

}  // namespace

double DirtyPriceOf(double CleanPrice, double Accrued) {
  TDecimal A = DecimalOf(CleanPrice), B = DecimalOf(Accrued);
  if (A.Exponent < B.Exponent) std::swap(A, B);
  double Sum;
  // Aligned to the smaller exponent, the sum of digits holds in 128 bits
  // while the exponents lie within nineteen of each other; beyond, the
  // smaller number lies below the larger one's last digit, and the double
  // sum is as good.
  if (A.Digits != 0 && B.Digits != 0 && A.Exponent - B.Exponent <= 19) {
    __int128 Digits = A.Digits;
    for (int i = B.Exponent; i < A.Exponent; ++i) Digits *= 10;
    Digits += B.Digits;
    const bool Negative = Digits < 0;
    if (Negative) Digits = -Digits;
    char Text[64];
    char* End = Text + sizeof Text;
    char* P = End;
    std::string Exponent = "e" + std::to_string(B.Exponent);
    P -= Exponent.size();
    std::copy(Exponent.begin(), Exponent.end(), P);
    do {
      *--P = static_cast<char>('0' + static_cast<int>(Digits % 10));
      Digits /= 10;
    } while (Digits != 0);
    if (Negative) *--P = '-';
    const auto Read = std::from_chars(P, End, Sum);
    if (Read.ec == std::errc::result_out_of_range) throw EOverflow();
  } else {
    Sum = CleanPrice + Accrued;
  }
  if (!std::isfinite(Sum)) throw EOverflow();
  return Sum;
}

double BasisYearFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                         TDateTime RefEnd, int PerYear) {
  if (DayOf(End) < DayOf(Start)) return -BasisYearFraction(Basis, End, Start, RefStart, RefEnd, PerYear);
  return static_cast<double>(ExtendedFraction(Basis, Start, End, RefStart, RefEnd, PerYear));
}

TAccrual ComputeAccrual(const TBondTerms& Terms, TDateTime StandDate) {
  TAccrual Out;
  if (!detail::TermsHavePeriods(Terms)) {
    Out.Problem = TAccrualProblem::BadTerms;
    return Out;
  }
  if (!detail::DateHasPeriods(StandDate)) {
    Out.Problem = TAccrualProblem::BadStandDate;
    return Out;
  }
  const TDateTime Stand = DayOf(StandDate), Maturity = DayOf(Terms.Maturity);
  if (Stand >= Maturity) {
    Out.Problem = TAccrualProblem::Matured;
    Out.End = Maturity;
    return Out;
  }

  const std::optional<TDateTime> First = detail::FirstCouponDate(Terms);
  if (First && Stand < *First) {
    // The bond's first period, from its issue or the cycle's date before.
    Out.FirstPeriod = true;
    Out.Start = Terms.IssueDate ? DayOf(*Terms.IssueDate) : detail::CycleDateBefore(Terms, *First);
    Out.End = *First;
    if (Stand < Out.Start) {
      Out.Problem = TAccrualProblem::NotIssued;
      return Out;
    }
  } else {
    // The cycle's dates around the stand date; an odd first coupon date
    // off the cycle starts the period after it.
    Out.Start = detail::CycleDateBefore(Terms, Stand + 1);
    if (First) Out.Start = std::max(Out.Start, *First);
    Out.End = detail::CycleDateAfter(Terms, Stand);
  }

  const detail::TCouponClock Clock(Terms);
  long double Fraction;
  if (Terms.Basis == TAccrualBasis::ActualActualIcma)
    Fraction = Clock.PeriodsBetween(Out.Start, Stand) / Terms.PerYear;
  else
    Fraction = ExtendedFraction(Terms.Basis, Out.Start, Stand, Out.Start, Out.End, Terms.PerYear);
  Out.Fraction = static_cast<double>(Fraction);
  Out.Accrued = static_cast<double>(static_cast<long double>(Terms.Face) * Terms.CouponRate * Fraction / 100.0L);
  return Out;
}

std::string AccrualProblemText(const TAccrual& Accrual, const TFormatSettings& Settings) {
  switch (Accrual.Problem) {
    case TAccrualProblem::None:
      return {};
    case TAccrualProblem::NotIssued:
      return "No interest has accrued yet: the first coupon period begins on " + DateToStr(Accrual.Start, Settings) +
             ", after the stand date.";
    case TAccrualProblem::Matured:
      return "The bond has matured: its maturity, " + DateToStr(Accrual.End, Settings) +
             ", is not after the stand date.";
    case TAccrualProblem::BadTerms:
      return "The coupon terms give no coupon periods: check coupons a year, the first coupon and the issue date.";
    case TAccrualProblem::BadStandDate:
      return "The stand date is not a date in the years 1 to 9999.";
  }
  return {};
}

}  // namespace quillet
