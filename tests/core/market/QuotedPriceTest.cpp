#include "core/market/QuotedPrice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <string>

namespace {

double Nearest(const std::string& Text) {
  double Value = 0.0;
  std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Value;
}

}  // namespace

// The clean price as typed plus the accrued interest, added in decimal and
// rounded once: what a person who adds the two numbers gets.
TEST(DirtyPriceOf, AddsTheDecimalNumbersAndRoundsOnce) {
  EXPECT_EQ(quillet::DirtyPriceOf("94.77", 3.6), 98.37);  // the doubles add to 98.36999999999999
  EXPECT_EQ(quillet::DirtyPriceOf("94.77", 6.0 * 220 / 365), Nearest("98.3864383561643834"));
  EXPECT_EQ(quillet::DirtyPriceOf("1e2", 0.5), 100.5);
  EXPECT_EQ(quillet::DirtyPriceOf("101.3", 0), 101.3);
  EXPECT_EQ(quillet::DirtyPriceOf("0.000001", 1e-300), 0.000001);  // places far apart: the doubles' sum
  EXPECT_FALSE(quillet::DirtyPriceOf("1.7e308", 1e308));            // beyond the double range
}
