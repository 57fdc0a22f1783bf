#pragma once
// Conversions between texts and dates or numbers, by the locale settings
// given as an argument (never the C library's global locale).

#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace quillet {

// Text to a whole-day date by Settings.ShortDateFormat and DateSeparator.
// Today supplies the year of a two-number date and the window in which a
// one- or two-digit year is placed. Throws EConvertError.
TDateTime StrToDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today);

// A date's whole day as text in Settings.ShortDateFormat, which StrToDate
// reads back as the same day.
std::string DateToStr(TDateTime Value, const TFormatSettings& Settings);

// Text to a number at extended precision, with Settings.DecimalSeparator.
// Throws EConvertError.
long double StrToFloat(std::string_view Text, const TFormatSettings& Settings);

// Rounds an extended value to a double; throws EOverflow beyond the double
// range.
double NarrowToDouble(long double Value);

// A result text by the pattern "0.0000000", with the general form
// (1E20, 1.5E20) from 1e18 up.
std::string FormatResult(double Value, const TFormatSettings& Settings);

}  // namespace quillet
