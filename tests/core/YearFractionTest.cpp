#include "core/YearFraction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono;
using quillet::EncodeDate;
using quillet::TDateTime;
using quillet::YearsByDays;
using quillet::YearsByMonths;

namespace {

// The value of a rational number of years, for comparing a result with.
long double Fraction(long double Numerator, long double Denominator) { return Numerator / Denominator; }

double Rounded7(double Value) { return std::round(Value * 1e7) / 1e7; }

struct TYearCase {
  const char* Name;
  TDateTime Later;
  TDateTime Earlier;
  long double Months;  // exact "12 months" value
  double Months7;      // the same, to seven decimals
  long double Days;    // exact "365 days" value
  double Days7;
};

const TYearCase kCases[] = {
    {"same day, different times", EncodeDate(year{2000} / October / 21) + 0.9,
     EncodeDate(year{2000} / October / 21) + 0.1, 0, 0, 0, 0},
    {"five years over 29 February 2004", EncodeDate(year{2006} / March / 15),
     EncodeDate(year{2001} / March / 15), 5, 5, Fraction(1826, 365), 5.0027397},
    {"leap year 2000", EncodeDate(year{2001} / January / 15), EncodeDate(year{2000} / January / 15), 1, 1,
     Fraction(366, 365), 1.0027397},
    {"31 December to 1 January", EncodeDate(year{2020} / January / 1), EncodeDate(year{2019} / December / 31),
     Fraction(1, 876), 0.0011416, Fraction(1, 365), 0.0027397},
    {"29 February to 28 February", EncodeDate(year{2021} / February / 28),
     EncodeDate(year{2020} / February / 29), Fraction(364, 365), 0.9972603, 1, 1},
    {"31 January to 28 February", EncodeDate(year{2001} / February / 28),
     EncodeDate(year{2001} / January / 31), Fraction(1, 12) - Fraction(3, 365), 0.0751142, Fraction(28, 365),
     0.0767123},
    {"31 January to 1 March", EncodeDate(year{2001} / March / 1), EncodeDate(year{2001} / January / 31),
     Fraction(2, 12) - Fraction(30, 365), 0.0844749, Fraction(29, 365), 0.0794521},
    {"fourteen days over a month end", EncodeDate(year{2000} / November / 4),
     EncodeDate(year{2000} / October / 21), Fraction(1, 12) - Fraction(17, 365), 0.0367580, Fraction(14, 365),
     0.0383562},
    // Truncation toward zero: -0.5 is day 0, the same day as 0.5.
    {"both sides of day 0", 0.5, -0.5, 0, 0, 0, 0},
    {"across day 0, 29 to 31 December 1899", 1.25, -1.75, Fraction(2, 365), 0.0054795, Fraction(2, 365),
     0.0054795},
};

void PrintTo(const TYearCase& c, std::ostream* os) { *os << c.Name; }

class YearFractionTable : public testing::TestWithParam<TYearCase> {};

TEST_P(YearFractionTable, BothConventionsBothWaysRound) {
  const TYearCase& c = GetParam();
  const double months = YearsByMonths(c.Later, c.Earlier);
  const double days = YearsByDays(c.Later, c.Earlier);
  EXPECT_EQ(Rounded7(months), c.Months7);
  EXPECT_EQ(Rounded7(days), c.Days7);
  // Rounded once from the exact value: within half a unit in the last place.
  EXPECT_LE(std::fabs(months - c.Months), std::fabs(c.Months) * 0x1p-53L);
  EXPECT_LE(std::fabs(days - c.Days), std::fabs(c.Days) * 0x1p-53L);
  if (c.Months == std::floor(c.Months)) {
    EXPECT_EQ(months, static_cast<double>(c.Months));
  }
  if (c.Days == std::floor(c.Days)) {
    EXPECT_EQ(days, static_cast<double>(c.Days));
  }
  // Swapped arguments negate the result exactly.
  EXPECT_EQ(YearsByMonths(c.Earlier, c.Later), -months);
  EXPECT_EQ(YearsByDays(c.Earlier, c.Later), -days);
}

INSTANTIATE_TEST_SUITE_P(Edges, YearFractionTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TYearCase>& info) {
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// For a fixed earlier date both conventions rise strictly with the later
// day: at least 1/365 a day under "365 days", at least 1/876 (31st to the
// 1st) under "12 months", so every later day gives a positive time.
TEST(YearFraction, RisesStrictlyWithTheLaterDay) {
  const TDateTime earliers[] = {EncodeDate(year{2001} / January / 31), EncodeDate(year{2000} / February / 29),
                                EncodeDate(year{2000} / October / 21) + 0.75};
  for (TDateTime earlier : earliers) {
    SCOPED_TRACE(earlier);
    double previousMonths = 0.0;
    double previousDays = 0.0;
    for (int day = 1; day <= 6 * 366; ++day) {
      // The time of day of the later date never counts.
      const TDateTime later = std::trunc(earlier) + day + (day % 3) * 0.4;
      const double months = YearsByMonths(later, earlier);
      const double days = YearsByDays(later, earlier);
      ASSERT_GE(months - previousMonths, static_cast<double>(Fraction(1, 876)) * (1 - 1e-12)) << day;
      ASSERT_GT(months, previousMonths) << day;
      ASSERT_GT(days, previousDays) << day;
      ASSERT_NEAR(days - previousDays, 1.0 / 365, 1e-15) << day;
      previousMonths = months;
      previousDays = days;
    }
  }
}

// "365 days" is the day difference divided at extended precision and
// rounded to a double, for every difference between two dates of years 1 to
// 9999 and beyond.
TEST(YearFraction, DaysAreTheExtendedQuotientRounded) {
  for (double days = -4.2e6; days <= 4.2e6; ++days) {
    const double expected = static_cast<double>(static_cast<long double>(days) / 365.0L);
    ASSERT_EQ(YearsByDays(days, 0.25), expected) << days;
  }
  EXPECT_EQ(YearsByDays(1e15, 0.0), static_cast<double>(1e15L / 365.0L));
}

// Whole-month steps count as twelfths whatever the month's length.
TEST(YearFraction, WholeMonthsAreTwelfths) {
  const TDateTime earlier = EncodeDate(year{2001} / January / 15);
  for (int m = 1; m <= 36; ++m) {
    const year_month_day later = year_month_day{year{2001} / January / 15} + months{m};
    SCOPED_TRACE(m);
    EXPECT_EQ(YearsByMonths(EncodeDate(later), earlier), static_cast<double>(m / 12.0L));
  }
}

}  // namespace
