/*
 * Adds accrued interest to a typed clean price in decimal digits, so that binary rounding happens
 * once, at the end. Both numbers become a digit string with a power of ten, are padded with zeros
 * to the lower power, added digit by digit and read back as one double. For 94.77 and 3.6 that is
 * 9477 and 360 at 10^-2, giving "9837e-2", or 98.37.
 */
#include "core/market/QuotedPrice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/schedules/ShortestText.h"

namespace quillet {

namespace {

// A non-negative decimal number as Digits × 10^Exponent.
struct TDecimal {
  std::string Digits;
  long Exponent = 0;
};

// Drops the point and counts the digits after it in Exponent: "94.77" gives "9477" and -2. A sign,
// a second point or trailing text gives none.
std::optional<TDecimal> ParseDecimal(std::string_view Text) {
  TDecimal Number;
  std::size_t Pos = 0;
  bool Point = false;
  for (; Pos < Text.size(); ++Pos) {
    const char C = Text[Pos];
    if (C >= '0' && C <= '9') {
      Number.Digits += C;
      if (Point) --Number.Exponent;
    } else if (C == '.' && !Point) {
      Point = true;
    } else {
      break;
    }
  }
  if (Number.Digits.empty()) return std::nullopt;
  if (Pos < Text.size()) {
    if (Text[Pos] != 'e' && Text[Pos] != 'E') return std::nullopt;
    long Exponent = 0;
    const char* Start = Text.data() + Pos + 1;
    const char* End = Text.data() + Text.size();
    const auto [Ptr, Error] = std::from_chars(Start, End, Exponent);
    if (Error != std::errc() || Ptr != End || std::labs(Exponent) > 100000) return std::nullopt;
    Number.Exponent += Exponent;
  }
  return Number;
}

// A + B, both of the same exponent.
std::string AddDigits(const std::string& A, const std::string& B) {
  std::string Sum;
  int Carry = 0;
  // Works from the last digits, reading a shorter number as if led by zeros. The carry keeps the
  // loop running past both: 95 + 7 writes 2, 0, 1, reversed to "102".
  for (std::size_t I = 0; I < std::max(A.size(), B.size()) || Carry; ++I) {
    int Digit = Carry;
    if (I < A.size()) Digit += A[A.size() - 1 - I] - '0';
    if (I < B.size()) Digit += B[B.size() - 1 - I] - '0';
    Sum += static_cast<char>('0' + Digit % 10);
    Carry = Digit / 10;
  }
  std::reverse(Sum.begin(), Sum.end());
  return Sum;
}

}  // namespace

std::optional<double> DirtyPriceOf(std::string_view Clean, double Accrued) {
  double CleanValue = 0.0;
  std::from_chars(Clean.data(), Clean.data() + Clean.size(), CleanValue);
  auto Fallback = [&]() -> std::optional<double> {
    const double Sum = CleanValue + Accrued;
    if (!std::isfinite(Sum)) return std::nullopt;
    return Sum;
  };
  // The digit addition knows no signs, so negative values take the plain sum.
  if (!std::isfinite(Accrued) || Accrued < 0 || Clean.starts_with('-')) return Fallback();
  std::optional<TDecimal> A = ParseDecimal(Clean);
  std::optional<TDecimal> B = ParseDecimal(ShortestDecimalText(Accrued));
  if (!A || !B) return Fallback();
  const long Lowest = std::min(A->Exponent, B->Exponent);
  // Bounds the zeros appended below to 800 for either number.
  if (A->Exponent - Lowest > 800 || B->Exponent - Lowest > 800) return Fallback();
  A->Digits.append(static_cast<std::size_t>(A->Exponent - Lowest), '0');
  B->Digits.append(static_cast<std::size_t>(B->Exponent - Lowest), '0');
  const std::string Text = AddDigits(A->Digits, B->Digits) + "e" + std::to_string(Lowest);
  double Sum = 0.0;
  const auto [Ptr, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Sum);
  if (Error == std::errc::result_out_of_range) return std::isfinite(CleanValue + Accrued) ? Fallback() : std::nullopt;
  if (Error != std::errc() || !std::isfinite(Sum)) return std::nullopt;
  return Sum;
}

}  // namespace quillet
