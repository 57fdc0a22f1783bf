#include "core/schedules/ShortestText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "core/Conversions.h"

namespace quillet {

std::string ShortestDecimalText(double Value, char DecimalSeparator) {
  if (!std::isfinite(Value)) throw std::invalid_argument("not a finite number");
  if (Value == 0) return "0";
  // Fixed notation without a precision is the shortest text that reads back
  // as the same double; the largest double has 309 digits before the mark,
  // the smallest subnormal some 750 after it.
  char Buffer[1100];
  const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed);
  if (Error != std::errc()) throw std::invalid_argument("number too long to write");
  std::string Text(Buffer, End);
  if (DecimalSeparator != '.')
    if (const auto Mark = Text.find('.'); Mark != std::string::npos) Text[Mark] = DecimalSeparator;
  return Text;
}

namespace {

bool CellReadsBack(const std::string& Text, double Value) {
  static const TFormatSettings Point{"", '/', '.'};
  return StrToDouble(Text, Point) == Value;
}

// Value in fixed notation rounded to Digits significant digits, with no
// trailing zeros after the point.
std::string FixedDigits(double Value, int Digits) {
  char Buffer[1100];
  // The decimal exponent, from the value in scientific form.
  const auto Scientific =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, Digits - 1);
  const std::string Mantissa(Buffer, Scientific.ptr);
  const int Exponent = std::atoi(Mantissa.c_str() + Mantissa.find('e') + 1);
  const int Decimals = std::max(0, Digits - 1 - Exponent);
  const auto Fixed = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
  if (Fixed.ec != std::errc()) throw std::invalid_argument("number too long to write");
  std::string Text(Buffer, Fixed.ptr);
  if (Text.find('.') != std::string::npos) {
    Text.erase(Text.find_last_not_of('0') + 1);
    if (Text.back() == '.') Text.pop_back();
  }
  return Text;
}

}  // namespace

std::string ShortestCellText(double Value, char DecimalSeparator) {
  std::string Text = ShortestDecimalText(Value);
  if (!CellReadsBack(Text, Value)) {
    // The shortest text has fewer than 17 digits, or it would read back.
    for (int Digits = 2; Digits <= 17; ++Digits) {
      Text = FixedDigits(Value, Digits);
      if (CellReadsBack(Text, Value)) break;
    }
  }
  if (DecimalSeparator != '.')
    if (const auto Mark = Text.find('.'); Mark != std::string::npos) Text[Mark] = DecimalSeparator;
  return Text;
}

}  // namespace quillet
