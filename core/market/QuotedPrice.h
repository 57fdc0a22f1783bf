#pragma once
// The dirty price of a quoted clean price: the clean price as typed plus
// the accrued interest, added as the decimal numbers that they are, so
// that a quoted 94.77 and an accrued 3.6 give 98.37 (the sum of the two
// doubles is 98.36999999999999).

#include <optional>
#include <string_view>

namespace quillet {

// Clean is a plain decimal number with a point ("94.77", "1e2", as
// ReadTypedNumber gives it); Accrued is added by its shortest decimal
// text. The sum is rounded once to the nearest double; none beyond the
// double range. Falls back to the sum of the doubles where the two lie
// more than some hundreds of decimal places apart.
std::optional<double> DirtyPriceOf(std::string_view Clean, double Accrued);

}  // namespace quillet
