/*
 * Runs one bond, typed as German text, through ComputeMeasures and compares the results with
 * published figures. The first test covers both year-fraction conventions and then prices the
 * resulting cash flows at another yield; the second raises the price until the yield turns
 * negative.
 */
#include "core/Measures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

using namespace std::chrono;
using namespace quillet;

namespace {

const TFormatSettings kGerman{"dd.MM.yyyy", '.', ','};

TDateTime Day(int Y, unsigned M, unsigned D) { return EncodeDate(year{Y} / M / D); }

const TDateTime kToday = Day(2024, 6, 15);

// The example bond: stand date 21 October 2000; 6, 6, 6, 6 and 106 on
// 15 March 2001 to 2005; price 98.37.
TCalcInput ExampleBond(TYearFraction YearFraction = YearsByMonths, const char* Price = "98,37") {
  TCalcInput input;
  input.Periods = 5;
  input.DateTexts = {"15.03.2001", "15.03.2002", "15.03.2003", "15.03.2004", "15.03.2005"};
  input.PaymentTexts = {"6", "6", "6", "6", "106"};
  input.StandDate = Day(2000, 10, 21);
  input.HorizonDate = Day(2003, 10, 21);
  input.PriceText = Price;
  input.YearFraction = YearFraction;
  return input;
}

// Within half a unit of the last of the published digits.
void ExpectFigure(double Actual, double Published, int Decimals) {
  // For 8 decimals the tolerance is 0.5e-8, so a result that rounds to the published figure
  // passes.
  EXPECT_NEAR(Actual, Published, 0.5 * std::pow(10.0, -Decimals)) << "published " << Published;
}

}  // namespace

TEST(Measures, ExampleBondFigures) {
  struct TCase {
    const char* Name;
    TYearFraction YearFraction;
    double Modified, Convexity, DV01;
  };
  for (const TCase& c : {TCase{"12 months", YearsByMonths, 3.58127459, 17.3658528, 0.0352289982},
                         TCase{"365 days", YearsByDays, 3.58050158, 17.3616801, 0.0352213940}}) {
    SCOPED_TRACE(c.Name);
    const TMeasures m = ComputeMeasures(ExampleBond(c.YearFraction), kGerman, kToday);
    ASSERT_EQ(m.Kind, TMeasuresKind::Computed);
    ExpectFigure(m.ModifiedDuration, c.Modified, 8);
    ExpectFigure(m.Convexity, c.Convexity, 7);
    // DV01 is modified duration times price over 10000: 3.58127459 * 98.37 / 10000 is about
    // 0.035229.
    ExpectFigure(m.DV01, c.DV01, 10);
    ASSERT_EQ(m.CashFlows.size(), 5u);
  }
  const TMeasures m = ComputeMeasures(ExampleBond(), kGerman, kToday);
  ExpectFigure(PriceAtYield(m.CashFlows, 0.08), 96.3614375, 7);
}

TEST(Measures, ExampleBondAboveTheTotal) {
  // The payments add up to 4 * 6 + 106 = 130, so a price of 131 can only be met by a yield below
  // zero.
  const TMeasures m = ComputeMeasures(ExampleBond(YearsByMonths, "131"), kGerman, kToday);
  ASSERT_EQ(m.Kind, TMeasuresKind::NegativeYield);
  ExpectFigure(m.Yield, -0.00194308653, 11);
}
