#include "core/ShortestText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "core/Conversions.h"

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

// The grid's reading rounds to extended precision first, then to a
// double; these shortest texts tip to the neighbour that way and need more
// digits (found among random doubles).
TEST(ShortestCellText, TheDoublyRoundedGetMoreDigits) {
  const TFormatSettings Point{"", '/', '.'};
  auto ReadAsCell = [&Point](const std::string& Text) { return NarrowToDouble(StrToFloat(Text, Point)); };
  for (const double V : {0x1.2d72b31a0a6afp+23, 0x1.55c1678617289p+22, 0x1.094e6dc27f91bp+21,
                         0x1.b975fc7a5f92bp-50, 0x1.a0a3d4a50526dp+12}) {
    const std::string Shortest = ShortestDecimalText(V);
    ASSERT_NE(ReadAsCell(Shortest), V) << Shortest;
    const std::string Text = ShortestCellText(V);
    EXPECT_EQ(ReadAsCell(Text), V) << Text;
    EXPECT_GT(Text.size(), Shortest.size());
  }
  EXPECT_EQ(ShortestCellText(9877849.55086073, ','), "9877849,550860731");
}

TEST(ShortestCellText, ReadsBackAsTheSameDoubleInACell) {
  const TFormatSettings Comma{"", '.', ','};
  std::mt19937_64 Random(20001021);
  std::vector<double> Values{0.0, 106.0, 2.625, 98.37, DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min()};
  for (int I = 0; I < 40000; ++I) {
    double V;
    const std::uint64_t Bits = Random();
    std::memcpy(&V, &Bits, sizeof V);
    if (std::isfinite(V)) Values.push_back(V);
    Values.push_back(std::uniform_real_distribution<double>(0.001, 1e7)(Random));
  }
  for (double V : Values) {
    const std::string Text = ShortestCellText(V, ',');
    ASSERT_EQ(Text.find_first_of("eE."), std::string::npos) << Text;
    ASSERT_EQ(NarrowToDouble(StrToFloat(Text, Comma)), V) << Text;
    // The correctly rounded shortest text where it reads back, otherwise no
    // more than 17 significant digits.
    const std::string Shortest = ShortestDecimalText(V, ',');
    if (NarrowToDouble(StrToFloat(Shortest, Comma)) == V) {
      ASSERT_EQ(Text, Shortest);
    } else {
      const std::string Digits = Text.substr(Text.find_first_not_of("-0,"));
      ASSERT_LE(Digits.size() - (Digits.find(',') != std::string::npos ? 1 : 0), 17u) << Text;
    }
  }
}

// From 2^53 on, the shortest significand padded with zeros rather than
// the exact binary value; below it, what the fixed form's shortest text
// has always been. Checked against the C library: the fewest digits
// that printf's %.*e needs to read back by strtod.
TEST(ShortestDecimalText, LargeFiguresAreTheirShortestDigitsPaddedWithZeros) {
  const struct {
    double Value;
    std::string Text;
  } Published[] = {
      {1e23, "100000000000000000000000"},
      {-1e23, "-100000000000000000000000"},
      {0x1p53, "9007199254740992"},
      {0x1p60, "1152921504606847000"},
      {1e300, "1" + std::string(300, '0')},
      {DBL_MAX, "17976931348623157" + std::string(292, '0')},
  };
  for (const auto& Case : Published) EXPECT_EQ(ShortestDecimalText(Case.Value), Case.Text);
  EXPECT_EQ(ShortestCellText(1e23, ','), "100000000000000000000000");

  // The fewest digits of printf's %.*e that strtod reads back as V,
  // written out in full.
  auto PrintfShortest = [](double V) {
    char Buffer[64];
    for (int Digits = 1;; ++Digits) {
      std::snprintf(Buffer, sizeof Buffer, "%.*e", Digits - 1, V);
      if (std::strtod(Buffer, nullptr) == V) break;
    }
    const std::string Scientific = Buffer;
    std::string Digits = Scientific.substr(0, Scientific.find('e'));
    if (Digits.find('.') != std::string::npos) Digits.erase(Digits.find('.'), 1);
    Digits.erase(Digits.find_last_not_of('0') + 1);
    const int Exponent = std::atoi(Scientific.c_str() + Scientific.find('e') + 1);
    return Digits + std::string(static_cast<std::size_t>(Exponent + 1) - Digits.size(), '0');
  };
  std::mt19937_64 Random(20261226);
  for (int I = 0; I < 20000; ++I) {
    // Large: from 2^53 to the largest double, whole decades often.
    const double Large = I % 4 == 0 ? std::pow(10.0, 16 + static_cast<int>(Random() % 293))
                                    : std::ldexp(1.0 + static_cast<double>(Random() >> 12) * 0x1p-52,
                                                 53 + static_cast<int>(Random() % 970));
    ASSERT_EQ(ShortestDecimalText(Large), PrintfShortest(Large));

    // Below 2^53: unchanged, the fixed form's shortest text.
    double Small;
    const std::uint64_t Bits = Random();
    std::memcpy(&Small, &Bits, sizeof Small);
    if (!std::isfinite(Small) || std::fabs(Small) >= 0x1p53 || Small == 0) continue;
    char Buffer[1100];
    const auto Fixed = std::to_chars(Buffer, Buffer + sizeof Buffer, Small, std::chars_format::fixed);
    ASSERT_EQ(ShortestDecimalText(Small), std::string(Buffer, Fixed.ptr));
  }
}

TEST(ShortestDecimalText, RejectsWhatIsNoNumber) {
  EXPECT_THROW(ShortestDecimalText(std::numeric_limits<double>::infinity()), std::invalid_argument);
  EXPECT_THROW(ShortestDecimalText(std::nan("")), std::invalid_argument);
}

}  // namespace
}  // namespace quillet
