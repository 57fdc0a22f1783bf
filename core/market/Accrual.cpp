/*
 * Computes the interest a bond has accrued by a stand date and turns a quoted price into the
 * amount a buyer pays. ComputeAccrual finds the coupon period around the date and fills a
 * TAccrual, or records in it the problem that stopped the calculation. SpotPriceOfQuote takes that
 * result, so the accrual has to be computed first, and adds the accrued interest to a clean quote
 * through DirtyPriceOf, which sums in decimal. AccrualProblemText words the recorded problem from
 * the dates stored beside it.
 */
#include "core/market/Accrual.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/ShortestText.h"
#include "core/market/CouponPeriods.h"

namespace quillet {

namespace {

using namespace std::chrono;

// A double's shortest decimal text as Digits × 10^Exponent, Digits having
// at most seventeen digits.
struct TDecimal {
  std::int64_t Digits = 0;
  int Exponent = 0;
};

// Reads the text digit by digit, so it relies on plain positional notation: 100.25 becomes Digits
// 10025 with Exponent -2.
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

// Adds the two numbers as their shortest decimals, then rounds once: 100.1 + 0.25 becomes 10010 +
// 25 at exponent -2, read back from "10035e-2" as 100.35.
double DirtyPriceOf(double CleanPrice, double Accrued) {
  TDecimal A = DecimalOf(CleanPrice), B = DecimalOf(Accrued);
  // A takes the larger exponent, so aligning only multiplies its digits and drops none.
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
    // The text is built backwards from the end of the buffer; testing after the first digit makes
    // a sum of zero still write "0".
    do {
      *--P = static_cast<char>('0' + static_cast<int>(Digits % 10));
      Digits /= 10;
    } while (Digits != 0);
    if (Negative) *--P = '-';
    const auto Read = std::from_chars(P, End, Sum);
    // Sum is left unassigned when the text is out of range, so this must throw before Sum is read.
    if (Read.ec == std::errc::result_out_of_range) throw EOverflow();
  } else {
    Sum = CleanPrice + Accrued;
  }
  if (!std::isfinite(Sum)) throw EOverflow();
  return Sum;
}

TAccrual ComputeAccrual(const TBondTerms& Terms, TDateTime StandDate, const TIsBusinessDay& IsBusinessDay) {
  TAccrual Out;
  if (PeriodsProblem(Terms)) {
    Out.Problem = TAccrualProblem::BadTerms;
    return Out;
  }
  if (!detail::DateHasPeriods(StandDate)) {
    Out.Problem = TAccrualProblem::BadStandDate;
    return Out;
  }
  const TDateTime Stand = DayOf(StandDate);
  // A window of one day, so the first period returned is the one used for the stand date.
  const std::vector<TCouponPeriod> Periods = CouponPeriods(Terms, Stand, Stand + 1, IsBusinessDay);
  if (Periods.empty()) {
    Out.Problem = TAccrualProblem::Matured;
    Out.End = DayOf(Terms.Maturity);
    return Out;
  }
  const TCouponPeriod& Period = Periods.front();
  Out.Start = Period.Start;
  Out.End = Period.End;
  Out.FirstPeriod = Period.First;
  if (Stand < Out.Start) {
    Out.Problem = TAccrualProblem::NotIssued;
    return Out;
  }
  // From the ex-coupon date on, the fraction is counted back from the period's end and comes out
  // negative, since the coming coupon no longer goes to the buyer.
  Out.ExCoupon = Stand >= Period.ExCoupon;
  const TDateTime From = Out.ExCoupon ? Out.End : Out.Start;
  long double Fraction;
  // Coupon periods divided by coupons a year give years: half a semiannual period is 0.5 / 2 =
  // 0.25.
  if (Terms.Basis == TAccrualBasis::ActualActualIcma)
    Fraction = detail::TCouponClock(Terms).PeriodsBetween(From, Stand) / Terms.PerYear;
  else
    Fraction = Out.ExCoupon ? -detail::ExtendedFraction(Terms.Basis, Stand, From, Stand, From, Terms.PerYear)
                            : detail::ExtendedFraction(Terms.Basis, From, Stand, From, Stand, Terms.PerYear);
  Out.Fraction = static_cast<double>(Fraction);
  // Uses the extended Fraction, not the rounded Out.Fraction. Face 1000 at a rate of 4 for 0.25
  // years gives 10.
  Out.Accrued = static_cast<double>(static_cast<long double>(Terms.Face) * Terms.CouponRate * Fraction / 100.0L);
  return Out;
}

// The quote is a percentage of face: 98.5 on a face of 2000 is 1970.
double QuotedAmount(double Quote, double Face) {
  return NarrowToDouble(static_cast<long double>(Quote) * Face / 100.0L);
}

std::optional<double> SpotPriceOfQuote(const TBondTerms& Terms, const TAccrual& Accrual) {
  if (!Terms.QuotedPrice) return std::nullopt;
  const double Amount = QuotedAmount(*Terms.QuotedPrice, Terms.Face);
  // A dirty quote already includes the interest, so it has a price even when the accrual failed.
  if (Terms.QuotedAs == TQuoteKind::Dirty) return Amount;
  if (!Accrual.Ok()) return std::nullopt;
  return DirtyPriceOf(Amount, Accrual.Accrued);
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
