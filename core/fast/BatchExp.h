#pragma once
// e^(Scale t) for a whole schedule of times t at once, four at a time with
// AVX2 and FMA where the processor has them.
//
// Each result is an unevaluated sum Hi + Lo of two doubles within about
// 1e-22 of e^(Scale t) relative (Scale taken at its full extended
// precision, t * Scale formed exactly), a thousandth of a unit in the last
// place of a long double: (long double)Hi + Lo is e^(Scale t) correctly
// rounded to extended precision but in the rarest cases. The
// range x = Scale t is limited to |x| <= kBatchExpLimit: there every result
// and every step is a normal double, no power can overflow and nothing
// raises a fault.

#include <cstddef>

namespace quillet::detail {

inline constexpr double kBatchExpLimit = 700.0;

// Below this many exponentials the scalar ExpExtended is as fast.
inline constexpr std::size_t kBatchExpWorthwhile = 8;

// Whether this processor runs ExpBatch (AVX2 and FMA).
bool BatchExpAvailable();

// Hi[i] + Lo[i] = e^(Scale Times[i]) for i < Count. Requires
// BatchExpAvailable() and |Scale Times[i]| <= kBatchExpLimit.
void ExpBatch(const double* Times, std::size_t Count, long double Scale, double* Hi, double* Lo);

// The running sum, in order from i = 0, of Payments[i] / e^(Scale Times[i])
// with e^x = (long double)Hi + Lo as above, each step rounded to a double
// and the arithmetic between at extended precision. Same requirements.
double SumDiscounted(const double* Times, const double* Payments, std::size_t Count, long double Scale);

// Whether every payment is at least 2^-900 (so positive, and neither NaN
// nor near the subnormal range): then SumDiscounted may guess each step in
// double arithmetic and prove it, else it takes every step as defined.
// Requires BatchExpAvailable().
bool ProvablePayments(const double* Payments, std::size_t Count);

// SumDiscounted with ProvablePayments(Payments, Count) known, for a
// schedule summed at many rates.
double SumDiscounted(const double* Times, const double* Payments, std::size_t Count, long double Scale,
                     bool Provable);

}  // namespace quillet::detail
