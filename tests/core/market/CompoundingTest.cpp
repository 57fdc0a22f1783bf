// The annual yield with other compounding, against closed forms computed
// to 40 digits (Python's decimal module); small yields keep every digit.

#include <gtest/gtest.h>

#include <limits>

#include "core/Faults.h"
#include "core/market/Compounding.h"

using namespace quillet;

namespace {

TEST(Compounding, EachRateIsTheClosedFormToTheLastDigit) {
  struct TCase {
    double Annual, Semiannual, Quarterly, Monthly, Continuous;
  } const Cases[] = {
      // The guide's example bond at 98.37.
      {0.07421841453070364, 0.072890170299144087422831846616129379698, 0.072237881361199741299222681610137701864,
       0.071807333187041743803079476184397437224, 0.07159334089554235640330720563132817534906},
      // Where 1 + y loses the digits of y (the double nearest 1e-12).
      {1e-12, 9.999999999997499798866477542656720434e-13, 9.999999999996249798866478480207003816e-13,
       9.999999999995416465533145887647933472e-13, 9.999999999994999798866479626090620528e-13},
      {-0.5, -0.5857864376269049511983112757903019214303, -0.6364143389851418278754980950671404198399,
       -0.6735082478196780402970421199895874879092, -0.6931471805599453094172321214581765680755},
  };
  for (const TCase& Case : Cases) {
    const TCompoundedYields Yields = CompoundedYields(Case.Annual);
    EXPECT_DOUBLE_EQ(Yields.Semiannual, Case.Semiannual) << Case.Annual;
    EXPECT_DOUBLE_EQ(Yields.Quarterly, Case.Quarterly) << Case.Annual;
    EXPECT_DOUBLE_EQ(Yields.Monthly, Case.Monthly) << Case.Annual;
    EXPECT_DOUBLE_EQ(Yields.Continuous, Case.Continuous) << Case.Annual;
    EXPECT_DOUBLE_EQ(AnnualYieldOf(Yields.Semiannual, 2), Case.Annual);
    EXPECT_DOUBLE_EQ(AnnualYieldOf(Yields.Monthly, 12), Case.Annual);
  }
  // To the thirteen digits that the Details window is checked by.
  EXPECT_EQ(CompoundedYield(0.07421841453070364, 2), 0.07289017029914409);
  EXPECT_EQ(ContinuousYield(0.07421841453070364), 0.07159334089554235);
}

TEST(Compounding, AYieldOfMinus100PercentOrBelowIsAFault) {
  for (double Yield : {-1.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(CompoundedYields(Yield), EInvalidOp);
    EXPECT_THROW(ContinuousYield(Yield), EInvalidOp);
  }
  EXPECT_THROW(AnnualYieldOf(-2.0, 2), EInvalidOp);
  EXPECT_THROW(AnnualYieldOf(1e6, 1000), EOverflow);
}

}  // namespace
