#pragma once
// The search behind SolveYield, open to the tests: the present-value error
// of a schedule, and the bracketing and false-position search over any
// such function.

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/DateTime.h"
#include "core/FloatFaults.h"
#include "core/YearFraction.h"

namespace quillet::detail {

inline constexpr double kStartRate = 0.05;
// Absolute, on the present-value error: the extended value nearest 1e-10.
inline constexpr long double kTolerance = 1e-10L;
// The last resort against a false position that creeps along without
// coming to rest. Bracketing never gets near it: the doubling overflows
// after about 1030 steps, the halving stops after about 60 (below).
inline constexpr int kEvaluationBound = 5000;

// How a search ended.
enum class TSearchEnd {
  TotalBelowPrice,  // the payments total less than the price: failed, no evaluation
  Tolerance,        // |PriceError| < 1e-10 at the returned rate
  EndPointAtRest,   // false position came to rest on an end point: the best rate
  ZeroRate,         // halving reached rates too small to change any discount
                    // factor (1 + y == 1 at extended precision), the present
                    // value short of the price by no more than the rounding of
                    // its double sum: the yield is zero within rounding; the
                    // best rate
  NoPositiveYield,  // as ZeroRate, but short by more: the future cash flows are
                    // worth less than the price at every positive rate: failed
  EvaluationBound,  // kEvaluationBound evaluations: the best rate
  Fault,            // an arithmetic fault (or any exception): failed
};

struct TYieldSearch {
  double Yield = 0.0;
  bool Failed = false;
  int Evaluations = 0;  // PriceError calls
  TSearchEnd End = TSearchEnd::Fault;
};

// A future cash flow (dated after the stand date's day) with its time in
// years from the stand date.
struct TTimedPayment {
  double Time;
  double Payment;
};

// The future cash flows of a schedule in schedule order, each with its year
// fraction computed once.
std::vector<TTimedPayment> FutureCashFlows(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                           TDateTime StandDate, TYearFraction YearFraction);

// PV(y) - Price: the sum over the cash flows of Payment / (1 + y)^Time,
// each step of the sum rounded to a double, the arithmetic between at
// extended precision.
//
// (1 + y)^t is taken as e^(t ln(1 + y)), one logarithm per evaluation: for
// the whole schedule at once by ExpBatch where the processor has AVX2 and
// FMA and every |t ln(1 + y)| <= 700, otherwise one ExpExtended per cash
// flow. Beyond 700 only the latter runs, so that a power beyond the
// extended range raises the overflow flag as powl would. The buffer is made
// once, with the object; an evaluation allocates nothing.
class TPriceError {
 public:
  // Batch = false keeps to ExpExtended (for comparing the two).
  TPriceError(std::span<const TTimedPayment> Flows, double Price, bool Batch = true);
  double operator()(double y) const;

 private:
  std::size_t FCount;
  double FPrice;
  double FLargestTime;  // largest |Time|
  bool FBatch;
  bool FProvable = false;  // the payments allow SumDiscounted's proven steps
  // The times, then the payments.
  std::vector<double> FBuffer;
  std::size_t FStride;
};

// SolveYield with the whole account of its search; Batch as for
// TPriceError. When Flows is given it receives the future cash flows that
// the search priced, FutureCashFlows of the same arguments (left empty
// where the search ended before taking them: the total below the price,
// or a fault while taking them), so that the duration can use them again.
TYieldSearch SolveYieldInDetail(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                TDateTime StandDate, double Price, TYearFraction YearFraction,
                                bool Batch = true, std::vector<TTimedPayment>* Flows = nullptr);

// ComputeDurationAndM2 with the choice of TPriceError's Batch.
void ComputeDurationAndM2InDetail(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                  TDateTime StandDate, TDateTime HorizonDate, double Price, double Yield,
                                  TYearFraction YearFraction, double& Duration, double& M2, bool Batch);

// ComputeDurationAndM2InDetail of the future cash flows already taken by
// FutureCashFlows (or handed back by SolveYieldInDetail) from the same
// schedule, stand date and YearFraction: the same figures and the same
// faults, without taking the year fractions again.
void ComputeDurationAndM2OfFlows(std::span<const TTimedPayment> Flows, TDateTime StandDate,
                                 TDateTime HorizonDate, double Price, double Yield, TYearFraction YearFraction,
                                 double& Duration, double& M2, bool Batch = true);

// The search: start at 5 %, double (or halve) until PriceError changes
// sign, then false position, x := a - ((b - a) Fa) / (Fb - Fa), until
// |PriceError| < 1e-10. Every trial rate and error is a double, the
// arithmetic between at extended precision. An arithmetic fault ends it as
// failed.
//
// Where the tolerance cannot be met at the precision of doubles, it ends
// by these rules rather than running for ever:
// - a false-position point equal to one of its end points would give the
//   same error again and change nothing, so the search would repeat
//   itself: it returns the trial rate with the smallest |PriceError| (this
//   happens from prices of about 2^19 up, where neighbouring doubles near
//   the price lie farther apart than the tolerance);
// - PriceError depends on y only through 1 + y at extended precision, so
//   once halving makes 1 + y == 1 every further rate gives the same error:
//   if that error lies within ZeroRateSlack below zero, the rounding of the
//   double sum explains it and the yield is zero within rounding (the best
//   trial rate is returned); otherwise no positive rate reaches the price
//   and the search fails;
// - after kEvaluationBound evaluations it returns the best trial rate.
//
// False position can also stall far from the root: when the price error
// at one end point is many orders of magnitude larger than at the other
// (a cash flow a century away at a high yield), the point moves by
// (b - a) |Fb| / (Fa - Fb) per step, which may take millions of steps or
// be too small for the doubles to show at all. Its best trial rate is then
// no yield. So when the point comes to rest, or has taken
// kFalsePositionSteps steps, while the best |PriceError| is still above
// RestSlack (what the rounding of the double sum and of the rate can
// explain), the search goes on by bisection of the bracket, down to the
// tolerance or to neighbouring doubles. Searches that false position
// finishes within the rounding never get there.
inline constexpr int kFalsePositionSteps = 500;

template <class TError>
TYieldSearch SearchYield(const TError& PriceError, long double ZeroRateSlack,
                         long double RestSlack = std::numeric_limits<long double>::infinity()) {
  TYieldSearch out;
  double bestRate = 0.0;
  double bestError = 0.0;
  double bestAbsError = std::numeric_limits<double>::infinity();

  const auto evaluate = [&](double y) {
    ++out.Evaluations;
    double f = PriceError(y);
    Settle(f);
    if (FloatFaultRaised()) RaiseFloatFaults();
    if (std::fabs(f) < bestAbsError) {
      bestAbsError = std::fabs(f);
      bestError = f;
      bestRate = y;
    }
    return f;
  };
  // A rate stored as a double; beyond the double range it faults.
  const auto store = [](long double value) {
    double d = static_cast<double>(value);
    Settle(d);
    if (FloatFaultRaised()) RaiseFloatFaults();
    return d;
  };
  const auto met = [](double f) { return std::fabs(static_cast<long double>(f)) < kTolerance; };
  const auto end = [&](TSearchEnd how, double y) {
    out.End = how;
    out.Yield = y;
    out.Failed = how == TSearchEnd::NoPositiveYield;
    return out;
  };

  try {
    double y = kStartRate;
    double f = evaluate(y);
    if (met(f)) return end(TSearchEnd::Tolerance, y);

    double a, fa, b, fb;
    if (f > 0) {
      double yp, fp;
      do {
        yp = y;
        fp = f;
        y = store(2.0L * y);
        f = evaluate(y);
        if (met(f)) return end(TSearchEnd::Tolerance, y);
      } while (f > 0);
      a = yp, fa = fp, b = y, fb = f;
    } else {
      double yp, fp;
      do {
        yp = y;
        fp = f;
        y = store(static_cast<long double>(y) / 2.0L);
        f = evaluate(y);
        if (met(f)) return end(TSearchEnd::Tolerance, y);
        if (f < 0 && 1.0L + y == 1.0L)
          return end(bestError >= -ZeroRateSlack ? TSearchEnd::ZeroRate : TSearchEnd::NoPositiveYield, bestRate);
      } while (f < 0);
      a = y, fa = f, b = yp, fb = fp;
    }

    for (int steps = 1;; ++steps) {
      if (out.Evaluations >= kEvaluationBound) return end(TSearchEnd::EvaluationBound, bestRate);
      const long double la = a, lb = b, lfa = fa, lfb = fb;
      const double x = store(la - ((lb - la) * lfa) / (lfb - lfa));
      const bool atRest = x == a || x == b;
      if ((atRest || steps > kFalsePositionSteps) && std::fabs(static_cast<long double>(bestError)) > RestSlack) {
        for (;;) {  // bisection
          if (out.Evaluations >= kEvaluationBound) return end(TSearchEnd::EvaluationBound, bestRate);
          const double m = store((static_cast<long double>(a) + b) / 2);
          if (m == a || m == b) return end(TSearchEnd::EndPointAtRest, bestRate);
          const double fm = evaluate(m);
          const bool done = met(fm);
          if (fm > 0) {
            a = m, fa = fm;
          } else {
            b = m, fb = fm;
          }
          if (done) return end(TSearchEnd::Tolerance, m);
        }
      }
      if (atRest) return end(TSearchEnd::EndPointAtRest, bestRate);
      const double fx = evaluate(x);
      const bool done = met(fx);
      if (fx > 0) {
        a = x, fa = fx;
      } else {  // an error of exactly 0 replaces b
        b = x, fb = fx;
      }
      if (done) return end(TSearchEnd::Tolerance, x);
    }
  } catch (...) {
    out.Failed = true;
    out.End = TSearchEnd::Fault;
    return out;
  }
}

}  // namespace quillet::detail
