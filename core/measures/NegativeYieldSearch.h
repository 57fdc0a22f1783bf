#pragma once
// The yield of a price above the total of the future payments: the rate y
// on -1 < y < 0 at which their present value equals the price.
//
// The present value falls strictly as y rises (every payment is positive,
// every time positive). At y = 0 it is the total of the payments, below the
// price; as y falls to -1 each discount factor (1 + y)^-t grows without
// bound. So there is exactly one such y, and a bracket [a, b] with the
// error positive at a and negative at b always holds it.

#include <cmath>
#include <limits>
#include <span>

#include "core/DateTime.h"
#include "core/FloatFaults.h"
#include "core/YearFraction.h"
#include "core/YieldSearch.h"

namespace quillet::detail {

// How a negative search ended.
enum class TNegativeEnd {
  Tolerance,           // |PriceError| < Tolerance at the returned rate
  NeighbouringDoubles, // the bracket shrank to two neighbouring doubles
                       // (prices too large for the tolerance): the one whose
                       // error is smaller
  ZeroWithinRounding,  // the present value at 0 (its double sum) is not below
                       // the price although the exact total is: 0 is returned
  BeyondMinusOne,      // even the rate next to -1 gives less than the price:
                       // the yield lies closer to -1 than a double can show;
                       // failed
  EvaluationBound,     // kEvaluationBound evaluations: the end point whose
                       // error is smaller
  Fault,               // an invalid operation or an exception: failed
};

struct TNegativeSearch {
  double Yield = 0.0;
  bool Failed = false;
  int Evaluations = 0;
  TNegativeEnd End = TNegativeEnd::Fault;
};

// The search, over any price-error function of the rate (PV(y) - price,
// falling): start from 0, where the error is negative, and step down with
// 1 + y halved each time (-0.05, -0.525, -0.7625, ...) until the error turns
// positive; then false position with the Illinois rule (an end point that
// stays twice in a row has its error halved in the formula, so that the
// other end moves too), and a bisection step whenever two steps have not
// halved the bracket. It ends at |PriceError| < Tolerance, at neighbouring
// doubles, or after kEvaluationBound evaluations: it always ends, and every
// rate it returns lies strictly between -1 and 0 (but for
// ZeroWithinRounding).
//
// Near -1 the present value may go beyond the double range: such a rate
// raises the overflow (or division-by-zero) flag, and the search takes its
// error as +infinity, which lies above any price, and bisects towards it.
// The floating-point status is reset on return.
template <class TError>
TNegativeSearch SearchNegativeYield(const TError& PriceError, long double Tolerance = kTolerance) {
  const TFloatStatusReset reset;
  TNegativeSearch out;

  // An error beyond the double range counts as +infinity; a NaN is a fault.
  struct TNaN {};
  const auto evaluate = [&](double y) {
    ++out.Evaluations;
    ClearFloatFaults();
    double f = PriceError(y);
    Settle(f);
    if (std::isnan(f)) throw TNaN{};
    if (FloatFaultRaised()) {
      ClearFloatFaults();
      f = std::numeric_limits<double>::infinity();
    }
    return f;
  };
  const auto met = [Tolerance](double f) { return std::fabs(static_cast<long double>(f)) < Tolerance; };
  const auto end = [&](TNegativeEnd how, double y) {
    out.End = how;
    out.Yield = y;
    out.Failed = how == TNegativeEnd::BeyondMinusOne || how == TNegativeEnd::Fault;
    return out;
  };

  try {
    // At 0 the error is the double sum of the payments less the price. It
    // may lie within the tolerance (a price a hair above the total), but
    // the search goes on to a rate below 0, which false position then
    // finds at once.
    double b = 0.0;
    double fb = evaluate(b);
    if (!(fb < 0)) return end(TNegativeEnd::ZeroWithinRounding, 0.0);

    // Bracketing: 1 + y halves at each step, down to the double next to -1.
    double a = -kStartRate;
    double fa = evaluate(a);
    while (!(fa > 0)) {
      if (met(fa)) return end(TNegativeEnd::Tolerance, a);
      b = a;
      fb = fa;
      a = static_cast<double>((static_cast<long double>(a) - 1.0L) / 2.0L);
      if (a == b || a <= -1.0) return end(TNegativeEnd::BeyondMinusOne, b);
      fa = evaluate(a);
    }
    if (met(fa)) return end(TNegativeEnd::Tolerance, a);

    // Where the tolerance cannot be met, the end point nearer the price;
    // never 0 itself.
    const auto nearer = [&] { return std::fabs(fa) < std::fabs(fb) || b == 0.0 ? a : b; };

    // Illinois false position on [a, b], guarded by bisection. The error
    // at an end point that stays twice in a row counts half as much in the
    // formula at each further step (only its sign says where the root is).
    long double weightA = 1, weightB = 1;
    int kept = 0;  // which end the last step kept: 1 for a, -1 for b
    double widthBefore = b - a;
    for (int step = 1;; ++step) {
      if (out.Evaluations >= kEvaluationBound) return end(TNegativeEnd::EvaluationBound, nearer());
      bool bisect = std::isinf(fa);
      if (step % 3 == 0) {
        bisect = bisect || b - a > widthBefore / 2;
        widthBefore = b - a;
      }
      double x = 0.0;
      if (!bisect) {
        const long double la = a, lb = b, lfa = fa * weightA, lfb = fb * weightB;
        x = static_cast<double>(la - ((lb - la) * lfa) / (lfb - lfa));
        bisect = !(x > a && x < b);
      }
      if (bisect) {
        x = static_cast<double>((static_cast<long double>(a) + b) / 2.0L);
        if (!(x > a && x < b)) return end(TNegativeEnd::NeighbouringDoubles, nearer());
      }
      const double fx = evaluate(x);
      if (met(fx)) return end(TNegativeEnd::Tolerance, x);
      if (fx > 0) {
        a = x, fa = fx, weightA = 1;
        if (kept == -1) weightB /= 2;
        kept = -1;
      } else {
        b = x, fb = fx, weightB = 1;
        if (kept == 1) weightA /= 2;
        kept = 1;
      }
    }
  } catch (...) {
    return end(TNegativeEnd::Fault, 0.0);
  }
}

// The negative yield of a schedule: the future cash flows (dated after the
// stand date's day) with the times and the present-value arithmetic of
// SolveYield (TPriceError), searched by SearchNegativeYield. Meant for a
// price above the total of the future payments, where SolveYield fails.
//
// Its tolerance is SolveYield's 1e-10 for prices from 1 up, and 1e-10 of
// the price below: an absolute tolerance would take the first trial rate
// for a schedule of tiny amounts, which the positive search does as
// specified but nothing requires here.
TNegativeSearch SolveNegativeYield(std::span<const double> Payments, std::span<const TDateTime> Dates,
                                   TDateTime StandDate, double Price, TYearFraction YearFraction);

}  // namespace quillet::detail
