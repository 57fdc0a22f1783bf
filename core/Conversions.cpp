#include "core/Conversions.h"

#include "core/Faults.h"

namespace quillet {

TDateTime StrToDate(std::string_view, const TFormatSettings&, TDateTime) { throw EConvertError("TODO"); }
std::string DateToStr(TDateTime, const TFormatSettings&) { return {}; }
long double StrToFloat(std::string_view, const TFormatSettings&) { throw EConvertError("TODO"); }
double NarrowToDouble(long double Value) { return static_cast<double>(Value); }
std::string FormatResult(double, const TFormatSettings&) { return {}; }

}  // namespace quillet
