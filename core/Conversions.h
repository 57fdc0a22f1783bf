#pragma once
// Conversions between texts and dates or numbers, by the locale settings
// given as an argument (never the C library's global locale).

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/Faults.h"

namespace quillet {

// Text to a whole-day date by Settings.ShortDateFormat and DateSeparator:
// two or three unsigned numbers, in the order that the first of the letters
// d, m, y of the format gives (month-day-year without any). Today supplies
// the year of a two-number date and the window (50 years before to 49
// after its year) in which a one- or two-digit year is placed; three or
// four digits are the year as written. A number of more than four digits,
// leading zeros included, is rejected. Blanks are spaces. Throws
// EConvertError.
TDateTime StrToDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today);

// StrToDate without the exception: nullopt for a text that it rejects.
std::optional<TDateTime> TryStrToDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today);

namespace detail {
// StrToDate's general way, which every text that its quick path declines
// takes: the reference that the quick path must equal.
TDateTime StrToDateInGeneral(std::string_view Text, const TFormatSettings& Settings, TDateTime Today);
}  // namespace detail

// A date's whole day as text: day, month and year in the order that
// StrToDate reads from Settings.ShortDateFormat, each as wide as the format
// asks (d or dd, M or MM, yy or yyyy), joined by Settings.DateSeparator.
// Other text of the format is left out. StrToDate reads the result back as
// the same day (with yy: within its window).
std::string DateToStr(TDateTime Value, const TFormatSettings& Settings);

// Text to a number at extended precision, correctly rounded, with
// Settings.DecimalSeparator, never the C library's global locale. A number
// beyond the extended range is rejected; one beyond the double range only
// (1E309) is accepted, and NarrowToDouble faults on it. Throws
// EConvertError.
long double StrToFloat(std::string_view Text, const TFormatSettings& Settings);

// NarrowToDouble(StrToFloat(Text, Settings)): the same double, the same
// rejection (EConvertError) and fault (EOverflow beyond the double range),
// the same status flags. A whole number below 2^53, exact in both formats,
// takes no extended arithmetic.
double StrToDouble(std::string_view Text, const TFormatSettings& Settings);

namespace detail {
// StrToFloat's general way, which every text that its quick path declines
// takes: the grammar checked, the digits converted by the C library. The
// reference that the quick path must equal bit for bit.
long double StrToFloatInGeneral(std::string_view Text, const TFormatSettings& Settings);
}  // namespace detail

// Rounds an extended value to a double; throws EOverflow beyond the double
// range (and EInvalidOp on a not-a-number). Inline: it narrows every number
// that the grid holds.
inline double NarrowToDouble(long double Value) {
  // Values from here on round to infinity in the double format.
  constexpr long double Limit = 0x1.fffffffffffff8p1023L;
  if (std::isnan(Value)) throw EInvalidOp();
  if (!(std::fabs(Value) < Limit)) throw EOverflow();
  return static_cast<double>(Value);  // raises at most the underflow and inexact flags
}

// A result text by the pattern "0.0000000": first rounded to 18
// significant digits (to nearest, an exact tie to even), then to seven
// decimals (a half away from zero). From 1e18 up (after the first
// rounding) the general form instead: 15 significant digits, as 1E20 or
// 1.5E20.
std::string FormatResult(double Value, const TFormatSettings& Settings);

}  // namespace quillet
