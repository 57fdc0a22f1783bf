/*
 * Checks conversion between calendar dates and day numbers against fixed values and as a round
 * trip, then brackets today's date between two clock readings.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono;
using quillet::DecodeDate;
using quillet::EncodeDate;

TEST(DateTime, DayZeroIsThirtiethDecember1899) {
  EXPECT_EQ(EncodeDate(year{1899} / December / 30), 0.0);
  EXPECT_EQ(EncodeDate(year{2000} / October / 21), 36820.0);
  EXPECT_EQ(EncodeDate(year{9999} / January / 1), 2958101.0);
}

TEST(DateTime, DecodeDropsTheTimeOfDay) {
  EXPECT_EQ(DecodeDate(36820.75), year{2000} / October / 21);
  // -1.5 becomes -1, the day before day 0; rounding down would give -2, 28 December.
  EXPECT_EQ(DecodeDate(-1.5), year{1899} / December / 29);  // truncation toward zero
}

TEST(DateTime, RoundTripsEveryDayOfFourCenturies) {
  // Whole numbers of this size are exact in a double, so stepping by 1 reaches the last day
  // without drift.
  for (double d = EncodeDate(year{1900} / 1 / 1); d <= EncodeDate(year{2300} / 1 / 1); ++d) {
    const auto ymd = DecodeDate(d);
    ASSERT_TRUE(ymd.ok());
    ASSERT_EQ(EncodeDate(ymd), d);
  }
}

TEST(DateTime, TodayIsTheWholeDayOfNow) {
  const double Before = quillet::Now();
  const double Day = quillet::Today();
  const double After = quillet::Now();
  EXPECT_EQ(Day, std::trunc(Day));
  EXPECT_LE(Before, After);
  EXPECT_GE(Day, quillet::DayOf(Before));  // midnight may pass between the readings
  EXPECT_LE(Day, quillet::DayOf(After));
  EXPECT_TRUE(DecodeDate(Day).ok());
  EXPECT_GE(DecodeDate(Day).year(), year{2024});
}
