#include "core/ShortestText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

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

}  // namespace quillet
