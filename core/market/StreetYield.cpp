#include "core/market/StreetYield.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Faults.h"
#include "core/FloatFaults.h"
#include "core/market/CouponPeriods.h"

namespace quillet {

namespace {

// The search works on L = ln(1 + y / PerYear), the growth of one period,
// which runs over every real number while y runs over (-PerYear, inf):
// the dirty price is then the sum of Payment e^(-Periods L), at extended
// precision, an overflow of a term giving an infinite sum.
long double PresentValue(const TStreetSchedule& Schedule, long double L) {
  long double Sum = 0.0L;
  for (const TStreetFlow& Flow : Schedule.Flows)
    Sum += Flow.Payment * std::exp(-static_cast<long double>(Flow.Periods) * L);
  return Sum;
}

// -d PresentValue / dL.
long double PeriodWeightedValue(const TStreetSchedule& Schedule, long double L) {
  long double Sum = 0.0L;
  for (const TStreetFlow& Flow : Schedule.Flows) {
    const long double Periods = Flow.Periods;
    Sum += Periods * Flow.Payment * std::exp(-Periods * L);
  }
  return Sum;
}

// Limits that end both loops even where the sum never changes sign or the steps never settle.
constexpr int kBracketSteps = 200;
constexpr int kSearchSteps = 400;

}  // namespace

TStreetSchedule MakeStreetSchedule(const TBondTerms& Terms, TDateTime StandDate, std::span<const double> Payments,
                                   std::span<const TDateTime> Dates, const TIsBusinessDay& IsBusinessDay) {
  TStreetSchedule Out;
  Out.PerYear = Terms.PerYear;
  Out.Basis = YieldBasisOf(Terms);
  Out.Accrual = ComputeAccrual(Terms, StandDate, IsBusinessDay);
  if (!Out.Accrual.Ok()) return Out;
  const TDateTime Stand = DayOf(StandDate);
  const std::size_t Count = std::min(Payments.size(), Dates.size());
  TDateTime Until = Stand + 1;
  for (std::size_t i = 0; i < Count; ++i) Until = std::max(Until, DayOf(Dates[i]));

  // Where a date lies, in periods from the stand date. On Actual/Actual
  // (ICMA), by the coupon clock. On another basis as QuantLib's yield
  // counts with the bond's day counter: PerYear times the basis's year
  // fraction from the stand date to the next coupon date, then from each
  // coupon date to the next, then from the last coupon date before the
  // date to it (a date beyond the maturity from the maturity).
  const detail::TCouponClock Clock(Terms);
  std::vector<TDateTime> Ends;         // the coupon dates after the stand date
  std::vector<long double> Fractions;  // the basis's fraction from the stand date to each
  if (Out.Basis != TAccrualBasis::ActualActualIcma) {
    long double Sum = 0.0L;
    TDateTime From = Stand;
    for (const TCouponPeriod& Period : CouponPeriods(Terms, Stand, Until, IsBusinessDay)) {
      Sum += detail::ExtendedFraction(Out.Basis, From, Period.End, From, Period.End, Terms.PerYear);
      Ends.push_back(Period.End);
      Fractions.push_back(Sum);
      From = Period.End;
    }
  }
  const auto PeriodsTo = [&](TDateTime Day) -> long double {
    if (Out.Basis == TAccrualBasis::ActualActualIcma) return Clock.PeriodsBetween(Stand, Day);
    const auto After = std::upper_bound(Ends.begin(), Ends.end(), Day);
    if (After == Ends.begin()) return Terms.PerYear * detail::ExtendedFraction(Out.Basis, Stand, Day, Stand, Day, 1);
    const std::size_t Last = static_cast<std::size_t>(After - Ends.begin()) - 1;
    return Terms.PerYear *
           (Fractions[Last] + detail::ExtendedFraction(Out.Basis, Ends[Last], Day, Ends[Last], Day, 1));
  };
  for (std::size_t i = 0; i < Count; ++i) {
    const TDateTime Day = DayOf(Dates[i]);
    if (Day <= Stand) continue;
    Out.Flows.push_back({Day, Payments[i], static_cast<double>(PeriodsTo(Day))});
  }
  return Out;
}

double StreetDirtyPrice(const TStreetSchedule& Schedule, double Yield) {
  const long double PerYear = Schedule.PerYear;
  // The negated test also refuses a NaN.
  if (!(Yield > -PerYear)) throw EInvalidOp();
  const TFloatStatusReset Reset;
  const long double Value = PresentValue(Schedule, std::log1p(static_cast<long double>(Yield) / PerYear));
  // Tested before the cast, because the extended sum can be finite and still exceed the double
  // range; an infinity or a NaN fails the test as well.
  if (!(std::fabs(Value) <= std::numeric_limits<double>::max())) throw EOverflow();
  return static_cast<double>(Value);
}

TStreetYield SolveStreetYield(const TStreetSchedule& Schedule, double DirtyPrice) {
  TStreetYield Out;
  if (!Schedule.Accrual.Ok()) {
    Out.Message = "The yield needs the accrued interest, which cannot be counted.";
    return Out;
  }
  if (Schedule.Flows.empty()) {
    Out.Message = "There are no cash flows after the stand date to discount.";
    return Out;
  }
  if (!std::isfinite(DirtyPrice)) {
    Out.Message = "The price is not a finite number.";
    return Out;
  }
  if (!(DirtyPrice > 0)) {
    Out.Message = "The price must be greater than zero.";
    return Out;
  }
  const TFloatStatusReset Reset;
  const long double PerYear = Schedule.PerYear, Price = DirtyPrice;
  const auto Error = [&](long double L) { return PresentValue(Schedule, L) - Price; };
  const auto NoYield = [&Out] {
    Out.Message = "No yield gives this price: the payments are worth more or less than it at every rate.";
    return Out;
  };

  // A bracket [Low, High] of L with Error(Low) > 0 > Error(High), widened
  // from 5 % a year by doubling steps.
  const long double Start = std::log1p(0.05L / PerYear);
  long double Low = Start, High = Start;
  const long double AtStart = Error(Start);
  if (std::isnan(AtStart)) return NoYield();
  long double Step = 0.05L;
  if (AtStart > 0) {
    for (int i = 0;; ++i) {
      if (i == kBracketSteps) return NoYield();
      High = Start + Step;
      const long double E = Error(High);
      if (std::isnan(E)) return NoYield();
      if (E <= 0) break;
      Low = High;
      Step *= 2;
    }
  } else if (AtStart < 0) {
    for (int i = 0;; ++i) {
      if (i == kBracketSteps) return NoYield();
      Low = Start - Step;
      const long double E = Error(Low);
      if (std::isnan(E)) return NoYield();
      if (E >= 0) break;
      High = Low;
      Step *= 2;
    }
  }

  // Newton's steps on L where they stay inside the bracket, halving it
  // where they do not, down to neighbouring extended values.
  long double L = AtStart == 0 ? Start : (Low + High) / 2;
  for (int i = 0; i < kSearchSteps && AtStart != 0; ++i) {
    const long double E = Error(L);
    if (E == 0) break;
    if (E > 0)
      Low = L;
    else
      High = L;
    const long double Slope = PeriodWeightedValue(Schedule, L);
    long double Next = L + E / Slope;
    if (!(Next > Low && Next < High)) Next = Low + (High - Low) / 2;
    if (Next == L || Next <= Low || Next >= High) break;
    L = Next;
  }
  // The yield as a double must still give the price, within a billionth
  // of it: one so close to -100 % a period that the doubles near it give
  // prices far apart solves nothing; nor does one beyond the largest
  // double (a price very small next to payments due within days).
  const double Yield = static_cast<double>(PerYear * std::expm1(L));
  if (L > 0 && !std::isfinite(Yield)) {
    Out.Message = "No yield can be written for this price: it lies beyond the largest number, because the price "
                  "is very small next to the payments.";
    return Out;
  }
  if (!std::isfinite(Yield) || !(Yield > -PerYear) ||
      !(std::fabs(Error(std::log1p(Yield / PerYear))) <= 1e-9L * Price)) {
    Out.Message = L > 0 ? "No yield can be written for this price: the doubles near it give prices too far apart."
                        : "No yield can be written for this price: it lies too close to -100% a period.";
    return Out;
  }
  Out.Ok = true;
  Out.Yield = Yield;
  return Out;
}

TMarketFigures ComputeMarketFigures(const TBondTerms& Terms, TDateTime StandDate, std::span<const double> Payments,
                                    std::span<const TDateTime> Dates, double DirtyPrice,
                                    const TIsBusinessDay& IsBusinessDay) {
  TMarketFigures Out;
  const TStreetSchedule Schedule = MakeStreetSchedule(Terms, StandDate, Payments, Dates, IsBusinessDay);
  Out.Accrual = Schedule.Accrual;
  if (Out.Accrual.Ok()) {
    Out.DirtyPrice = DirtyPrice;
    // As the user subtracts: 98.37 less 3.6 is 94.77, not the double
    // difference; a price that is not a finite number stays one, as does
    // a difference beyond the double range.
    Out.CleanPrice = DirtyPrice - Out.Accrual.Accrued;
    try {
      if (std::isfinite(DirtyPrice) && std::isfinite(Out.Accrual.Accrued))
        Out.CleanPrice = DirtyPriceOf(DirtyPrice, -Out.Accrual.Accrued);
    } catch (const EMathError&) {
      ClearFloatFaults();
    }
    long double Coupons = static_cast<long double>(Terms.Face) * Terms.CouponRate / 100.0L, Over = Out.CleanPrice;
    // A Spot Price written from a clean quote: the clean price is the quote
    // as typed, and the current yield the coupons of 100 over it.
    try {
      if (Terms.QuotedPrice && Terms.QuotedAs == TQuoteKind::Clean &&
          SpotPriceOfQuote(Terms, Out.Accrual) == DirtyPrice) {
        Out.CleanPrice = QuotedAmount(*Terms.QuotedPrice, Terms.Face);
        Out.FromQuote = true;
        Coupons = Terms.CouponRate;
        Over = *Terms.QuotedPrice;
      }
    } catch (const EMathError&) {
      ClearFloatFaults();
    }
    if (Out.CleanPrice > 0 && std::isfinite(Out.CleanPrice)) {
      Out.CurrentYield = static_cast<double>(Coupons / Over);
      Out.CurrentYieldShown = true;
    }
  }
  Out.Street = SolveStreetYield(Schedule, DirtyPrice);
  return Out;
}

TStreetPriceAtYield StreetPriceAtYield(const TStreetSchedule& Schedule, double Yield) {
  TStreetPriceAtYield Out;
  Out.Yield = Yield;
  if (!Schedule.Ok()) {
    Out.Message = Schedule.Accrual.Ok() ? "There are no cash flows after the stand date to price."
                                        : "The price needs the accrued interest, which cannot be counted.";
  } else if (!(Out.Yield > -Schedule.PerYear)) {
    const std::string Times = Schedule.PerYear == 1   ? "once"
                              : Schedule.PerYear == 2 ? "twice"
                                                      : std::to_string(Schedule.PerYear) + " times";
    Out.Message = "A yield compounded " + Times + " a year must be above -" + std::to_string(Schedule.PerYear) +
                  " (-" + std::to_string(100 * Schedule.PerYear) + "%).";
  } else {
    try {
      Out.Dirty = StreetDirtyPrice(Schedule, Out.Yield);
      Out.Clean = DirtyPriceOf(Out.Dirty, -Schedule.Accrual.Accrued);
      Out.Ok = true;
    } catch (const EMathError&) {
      Out.Message = "The price at this yield is too large to compute.";
    }
  }
  return Out;
}

}  // namespace quillet
