/*
 * Checks the decimal text of a double against fixed examples, by reading it back with strtod over
 * extreme and random values, and for the exception on infinity and NaN.
 */
#include "core/ShortestText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

namespace quillet {
namespace {

TEST(ShortestDecimalText, PublishedForms) {
  // Negative zero loses its sign, while 0.1 + 0.2 needs 17 digits to stay apart from 0.3.
  struct {
    double Value;
    const char* Text;
  } const Cases[] = {
      {0.0, "0"},          {-0.0, "0"},        {106.0, "106"},          {98.37, "98.37"},
      {0.1, "0.1"},        {-0.5, "-0.5"},     {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(ShortestDecimalText(Case.Value), Case.Text);
  }
  EXPECT_EQ(ShortestDecimalText(1234.5, ','), "1234,5");
}

// Every text reads back as the same double through the C library, also at
// the ends of the range, and none carries an exponent.
TEST(ShortestDecimalText, ReadsBackAsTheSameDouble) {
  // The fixed seed gives the same values in each run.
  std::mt19937_64 Random(20261222);
  std::vector<double> Values{DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(), 1e300, 1e-300};
  for (int I = 0; I < 20000; ++I) {
    double V;
    const std::uint64_t Bits = Random();
    // Copying random bits spreads the values over the whole range of exponents, both signs
    // included.
    std::memcpy(&V, &Bits, sizeof V);
    if (std::isfinite(V)) Values.push_back(V);
  }
  for (double V : Values) {
    const std::string Text = ShortestDecimalText(V);
    // strtod accepts exponents too, so reading back alone would not catch one.
    ASSERT_EQ(Text.find_first_of("eE"), std::string::npos) << Text;
    ASSERT_EQ(std::strtod(Text.c_str(), nullptr), V) << Text;
  }
}

TEST(ShortestDecimalText, RejectsWhatIsNoNumber) {
  EXPECT_THROW(ShortestDecimalText(std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_THROW(ShortestDecimalText(std::nan("")), std::invalid_argument);
}

}  // namespace
}  // namespace quillet
