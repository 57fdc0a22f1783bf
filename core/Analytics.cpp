#include "core/Analytics.h"

#include <cmath>

#include "core/ExtendedExp.h"
#include "core/FloatFaults.h"
#include "core/YieldSearch.h"

namespace quillet {

namespace detail {

std::vector<TTimedPayment> FutureCashFlows(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                           TDateTime StandDate, TYearFraction YearFraction) {
  const std::size_t n = std::min(Payments.size(), Dates.size());
  const double standDay = DayOf(StandDate);
  std::vector<TTimedPayment> flows;
  flows.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (DayOf(Dates[i]) > standDay) flows.push_back({YearFraction(Dates[i], StandDate), Payments[i]});
  return flows;
}

double TPriceError::operator()(double y) const {
  const long double logBase = logl(1.0L + y);
  double sum = 0.0;
  for (const TTimedPayment& flow : FFlows)
    sum = static_cast<double>(sum + flow.Payment / ExpExtended(flow.Time * logBase));
  return static_cast<double>(static_cast<long double>(sum) - FPrice);
}

TYieldSearch SolveYieldInDetail(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                TDateTime StandDate, double Price, TYearFraction YearFraction) {
  // The floating-point status is clean again on every way out.
  struct TStatusReset {
    ~TStatusReset() { ResetFloatStatus(); }
  } reset;

  // Every element counts here, whatever its date.
  long double total = 0.0L;
  for (double payment : Payments) total += payment;
  TYieldSearch out;
  if (total < Price) {
    out.Failed = true;
    out.End = TSearchEnd::TotalBelowPrice;
    return out;
  }

  try {
    ClearFloatFaults();
    const std::vector<TTimedPayment> flows = FutureCashFlows(Payments, Dates, StandDate, YearFraction);
    RaiseFloatFaults();
    // At rates too small to discount, each step of the double sum rounds
    // by at most half a unit in the last place of a partial sum, which is
    // at most the total.
    const long double zeroRateSlack = static_cast<long double>(flows.size() + 1) * 0x1p-53L * total;
    out = SearchYield(TPriceError(flows, Price), zeroRateSlack);
  } catch (...) {
    out.Failed = true;
    out.End = TSearchEnd::Fault;
  }
  return out;
}

}  // namespace detail

double SolveYield(std::span<const double> Payments, std::span<const TDateTime> Dates, TDateTime StandDate,
                  double Price, TYearFraction YearFraction, bool& Failed, int* Evaluations) {
  const detail::TYieldSearch search = detail::SolveYieldInDetail(Payments, Dates, StandDate, Price, YearFraction);
  Failed = search.Failed;
  if (Evaluations) *Evaluations = search.Evaluations;
  return search.Yield;
}

void ComputeDurationAndM2(std::span<const double> Payments, std::span<const TDateTime> Dates,
                          TDateTime StandDate, TDateTime HorizonDate, double Price, double Yield,
                          TYearFraction YearFraction, double& Duration, double& M2) {
  ClearFloatFaults();
  const double horizon = YearFraction(HorizonDate, StandDate);
  // (1 + Yield)^(-t) as e^(-t ln(1 + Yield)), as in the yield search.
  const long double logBase = logl(1.0L + Yield);
  const double standDay = DayOf(StandDate);
  const std::size_t n = std::min(Payments.size(), Dates.size());
  double d = 0.0;
  double m = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(DayOf(Dates[i]) > standDay)) continue;
    const double t = YearFraction(Dates[i], StandDate);
    const double w = static_cast<double>(detail::ExpExtended(-(t * logBase)) * Payments[i] / Price);
    d = static_cast<double>(static_cast<long double>(w) * t + d);
    const long double fromHorizon = static_cast<long double>(t) - horizon;
    m = static_cast<double>(fromHorizon * fromHorizon * w + m);
  }
  Duration = d;
  M2 = m;
  Settle(d);
  Settle(m);
  RaiseFloatFaults();
}

}  // namespace quillet
