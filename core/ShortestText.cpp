#include "core/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/Conversions.h"

namespace quillet {

namespace {

// A number in scientific notation as std::to_chars writes it ("-1.5e+23",
// "7e-05") in plain notation: the same significant digits, padded with
// zeros up to the mark or after "0." as the exponent asks.
std::string PlainFromScientific(std::string_view Scientific) {
  std::string Text;
  if (!Scientific.empty() && Scientific.front() == '-') {
    Text += '-';
    Scientific.remove_prefix(1);
  }
  const std::size_t E = Scientific.find('e');
  std::string Digits(Scientific.substr(0, E));
  if (const auto Mark = Digits.find('.'); Mark != std::string::npos) Digits.erase(Mark, 1);
  const int Exponent = std::atoi(std::string(Scientific.substr(E + 1)).c_str());
  if (Exponent < 0) {
    Text += "0." + std::string(static_cast<std::size_t>(-Exponent - 1), '0') + Digits;
  } else {
    const auto Whole = static_cast<std::size_t>(Exponent) + 1;
    if (Digits.size() <= Whole) {
      Text += Digits + std::string(Whole - Digits.size(), '0');
    } else {
      Text += Digits.substr(0, Whole) + "." + Digits.substr(Whole);
    }
  }
  return Text;
}

}  // namespace

std::string ShortestDecimalText(double Value, char DecimalSeparator) {
  if (!std::isfinite(Value)) throw std::invalid_argument("not a finite number");
  if (Value == 0) return "0";
  // The shortest significand that reads back as the same double, from the
  // scientific form: the fixed form's shortest text counts characters, and
  // from 2^53 on the exact binary value ("99999999999999991611392" for
  // 1e23) is often no longer than the padded digits.
  char Buffer[32];
  const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific);
  if (Error != std::errc()) throw std::invalid_argument("number too long to write");
  std::string Text = PlainFromScientific(std::string_view(Buffer, static_cast<std::size_t>(End - Buffer)));
  if (DecimalSeparator != '.')
    if (const auto Mark = Text.find('.'); Mark != std::string::npos) Text[Mark] = DecimalSeparator;
  return Text;
}

namespace {

bool CellReadsBack(const std::string& Text, double Value) {
  static const TFormatSettings Point{"", '/', '.'};
  return StrToDouble(Text, Point) == Value;
}

// Value rounded to Digits significant digits, in plain notation without
// trailing zeros after the mark.
std::string FixedDigits(double Value, int Digits) {
  char Buffer[32];
  const auto Scientific =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, Digits - 1);
  if (Scientific.ec != std::errc()) throw std::invalid_argument("number too long to write");
  std::string Text = PlainFromScientific(std::string_view(Buffer, static_cast<std::size_t>(Scientific.ptr - Buffer)));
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
