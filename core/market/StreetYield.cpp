#include "core/market/StreetYield.h"

#include <cmath>
#include <limits>

#include "core/Faults.h"
#include "core/FloatFaults.h"
#include "core/market/CouponClock.h"
#include "core/measures/Measures.h"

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

constexpr int kBracketSteps = 200;
constexpr int kSearchSteps = 400;

}  // namespace

TStreetSchedule MakeStreetSchedule(const TBondTerms& Terms, TDateTime StandDate, std::span<const double> Payments,
                                   std::span<const TDateTime> Dates) {
  TStreetSchedule Out;
  Out.PerYear = Terms.PerYear;
  Out.Accrual = ComputeAccrual(Terms, StandDate);
  if (!Out.Accrual.Ok()) return Out;
  const detail::TCouponClock Clock(Terms);
  const TDateTime Stand = DayOf(StandDate);
  const long double StandPosition = Clock.Position(Stand);
  const std::size_t Count = std::min(Payments.size(), Dates.size());
  for (std::size_t i = 0; i < Count; ++i) {
    const TDateTime Day = DayOf(Dates[i]);
    if (Day <= Stand) continue;
    Out.Flows.push_back({Day, Payments[i], static_cast<double>(Clock.Position(Day) - StandPosition)});
  }
  return Out;
}

double StreetDirtyPrice(const TStreetSchedule& Schedule, double Yield) {
  const long double PerYear = Schedule.PerYear;
  if (!(Yield > -PerYear)) throw EInvalidOp();
  const TFloatStatusReset Reset;
  const long double Value = PresentValue(Schedule, std::log1p(static_cast<long double>(Yield) / PerYear));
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
                                    std::span<const TDateTime> Dates, double DirtyPrice) {
  TMarketFigures Out;
  const TStreetSchedule Schedule = MakeStreetSchedule(Terms, StandDate, Payments, Dates);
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
    if (Out.CleanPrice > 0 && std::isfinite(Out.CleanPrice)) {
      Out.CurrentYield =
          static_cast<double>(static_cast<long double>(Terms.Face) * Terms.CouponRate / 100.0L / Out.CleanPrice);
      Out.CurrentYieldShown = true;
    }
  }
  Out.Street = SolveStreetYield(Schedule, DirtyPrice);
  return Out;
}

TStreetPriceAtYield StreetPriceAtYieldText(const TStreetSchedule& Schedule, std::string_view Text,
                                           const TFormatSettings& Settings) {
  TStreetPriceAtYield Out;
  try {
    Out.Yield = ReadYieldText(Text, Settings);
  } catch (const EConvertError& Fault) {
    Out.Message = Fault.what();
    return Out;
  }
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
