#include "core/Analytics.h"

#include <algorithm>
#include <cmath>

#include "core/fast/BatchExp.h"
#include "core/fast/ExtendedExp.h"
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
  // "365 days" in the loop itself rather than through the pointer.
  if (YearFraction == YearsByDays) {
    for (std::size_t i = 0; i < n; ++i)
      if (DayOf(Dates[i]) > standDay) flows.push_back({YearsByDays(Dates[i], StandDate), Payments[i]});
    return flows;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (DayOf(Dates[i]) > standDay) flows.push_back({YearFraction(Dates[i], StandDate), Payments[i]});
  return flows;
}

TPriceError::TPriceError(std::span<const TTimedPayment> Flows, double Price, bool Batch)
    : FCount(Flows.size()),
      FPrice(Price),
      FLargestTime(0.0),
      // A schedule of a few cash flows gains nothing from the batch.
      FBatch(Batch && Flows.size() >= kBatchExpWorthwhile && BatchExpAvailable()),
      FStride(Flows.size()) {
  FBuffer.assign(2 * FStride, 0.0);
  for (std::size_t i = 0; i < FCount; ++i) {
    FBuffer[i] = Flows[i].Time;
    FBuffer[FStride + i] = Flows[i].Payment;
    FLargestTime = std::max(FLargestTime, std::fabs(Flows[i].Time));
  }
  FProvable = FBatch && ProvablePayments(FBuffer.data() + FStride, FCount);
}

double TPriceError::operator()(double y) const {
  const long double logBase = logl(1.0L + y);
  const double* times = FBuffer.data();
  const double* payments = times + FStride;
  double sum = 0.0;
  if (FBatch && FLargestTime * fabsl(logBase) <= kBatchExpLimit) {
    sum = SumDiscounted(times, payments, FCount, logBase, FProvable);
  } else {
    for (std::size_t i = 0; i < FCount; ++i)
      sum = static_cast<double>(sum + payments[i] / ExpExtended(times[i] * logBase));
  }
  return static_cast<double>(static_cast<long double>(sum) - FPrice);
}

namespace {

// The payments' sum at extended precision, in order. Not inlined,
// so that the running sum stays in a register: in the caller, whose long
// doubles live across calls, the compiler keeps it in memory and stores and
// reloads all ten bytes at every step.
[[gnu::noinline]] long double Total(std::span<const double> Payments) {
  long double total = 0.0L;
  for (double payment : Payments) total += payment;
  return total;
}

}  // namespace

TYieldSearch SolveYieldInDetail(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                TDateTime StandDate, double Price, TYearFraction YearFraction, bool Batch,
                                std::vector<TTimedPayment>* Flows) {
  // The floating-point status is clean again on every way out.
  const TFloatStatusReset reset;
  if (Flows) Flows->clear();

  // Every element counts here, whatever its date.
  const long double total = Total(Payments);
  TYieldSearch out;
  if (total < Price) {
    out.Failed = true;
    out.End = TSearchEnd::TotalBelowPrice;
    return out;
  }

  try {
    ClearFloatFaults();
    std::vector<TTimedPayment> flows = FutureCashFlows(Payments, Dates, StandDate, YearFraction);
    RaiseFloatFaults();
    // At rates too small to discount, each step of the double sum rounds
    // by at most half a unit in the last place of a partial sum, which is
    // at most the total.
    const long double zeroRateSlack = static_cast<long double>(flows.size() + 1) * 0x1p-53L * total;
    // A returned rate may miss the price by the rounding of the double sum
    // (a unit in the last place per term) and of the rate itself (the
    // slope of the present value, at most the price times the longest time,
    // times half a unit of the rate).
    double longest = 0.0;
    for (const TTimedPayment& flow : flows) longest = std::max(longest, flow.Time);
    const long double restSlack =
        static_cast<long double>(kTolerance) +
        0x1p-50L * Price * (static_cast<long double>(flows.size()) + 2.0L + longest);
    out = SearchYield(TPriceError(flows, Price, Batch), zeroRateSlack, restSlack);
    if (Flows) *Flows = std::move(flows);
  } catch (...) {
    out.Failed = true;
    out.End = TSearchEnd::Fault;
  }
  return out;
}

namespace {

// The duration and Square-M of the future cash flows, the fault flags
// tested at the end (the caller clears them first).
void DurationAndM2(std::span<const TTimedPayment> flows, TDateTime StandDate, TDateTime HorizonDate, double Price,
                   double Yield, TYearFraction YearFraction, double& Duration, double& M2, bool Batch) {
  const double horizon = YearFraction(HorizonDate, StandDate);
  // (1 + Yield)^(-t) as e^(-t ln(1 + Yield)), as in the yield search.
  const long double logBase = logl(1.0L + Yield);
  const std::size_t n = flows.size();
  // The discount factors, for the whole schedule at once where that
  // applies, in the second half of the buffer's parts.
  std::vector<double> buffer;
  bool batch = Batch && n >= kBatchExpWorthwhile && BatchExpAvailable();
  if (batch) {
    buffer.resize(3 * n);
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      buffer[i] = flows[i].Time;
      largest = std::max(largest, std::fabs(flows[i].Time));
    }
    batch = largest * fabsl(logBase) <= kBatchExpLimit;
    if (batch) ExpBatch(buffer.data(), n, -logBase, buffer.data() + n, buffer.data() + 2 * n);
  }
  double d = 0.0;
  double m = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = flows[i].Time;
    const long double discount = batch ? static_cast<long double>(buffer[n + i]) + buffer[2 * n + i]
                                       : ExpExtended(-(t * logBase));
    const double w = static_cast<double>(discount * flows[i].Payment / Price);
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

}  // namespace

void ComputeDurationAndM2InDetail(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                  TDateTime StandDate, TDateTime HorizonDate, double Price, double Yield,
                                  TYearFraction YearFraction, double& Duration, double& M2, bool Batch) {
  ClearFloatFaults();
  const std::vector<TTimedPayment> flows = FutureCashFlows(Payments, Dates, StandDate, YearFraction);
  DurationAndM2(flows, StandDate, HorizonDate, Price, Yield, YearFraction, Duration, M2, Batch);
}

void ComputeDurationAndM2OfFlows(std::span<const TTimedPayment> Flows, TDateTime StandDate,
                                 TDateTime HorizonDate, double Price, double Yield, TYearFraction YearFraction,
                                 double& Duration, double& M2, bool Batch) {
  ClearFloatFaults();
  DurationAndM2(Flows, StandDate, HorizonDate, Price, Yield, YearFraction, Duration, M2, Batch);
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
  detail::ComputeDurationAndM2InDetail(Payments, Dates, StandDate, HorizonDate, Price, Yield, YearFraction,
                                       Duration, M2, true);
}

}  // namespace quillet
