// Accrued interest against QuantLib: each basis's year fraction against
// QuantLib's day counter of that name on date pairs that exercise its
// rules, then the coupon period and accrued interest of bonds against
// BondFunctions::accruedAmount on QuantLib's own schedule of the same
// terms (regular periods, month ends, a stand date on a coupon date or
// before the first row, odd first periods).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <ql/cashflows/cashflows.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/time/daycounters/actualactual.hpp>

#include "core/Faults.h"
#include "core/market/Accrual.h"
#include "core/market/BondTerms.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"
#include "tests/core/market/QuantLibBond.h"

using namespace quillet;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::QuantLibBasis;
using quillet::testing_support::QuantLibBond;
using quillet::testing_support::Terms;
using quillet::testing_support::ToQuantLib;

namespace {

TEST(AccrualBasisNames, CanonicalNamesReadBackAndShortFormsAreTaken) {
  const std::pair<TAccrualBasis, const char*> Names[] = {
      {TAccrualBasis::ActualActualIcma, "Actual/Actual (ICMA)"}, {TAccrualBasis::Thirty360, "30/360"},
      {TAccrualBasis::Thirty360European, "30E/360"},             {TAccrualBasis::Actual365Fixed, "Actual/365 (Fixed)"},
      {TAccrualBasis::Actual360, "Actual/360"}};
  for (const auto& [Basis, Name] : Names) {
    EXPECT_STREQ(AccrualBasisName(Basis), Name);
    EXPECT_EQ(AccrualBasisNamed(Name), Basis) << Name;
  }
  EXPECT_EQ(AccrualBasisNamed("act/act"), TAccrualBasis::ActualActualIcma);
  EXPECT_EQ(AccrualBasisNamed("ACTUAL/ACTUAL (icma)"), TAccrualBasis::ActualActualIcma);
  EXPECT_EQ(AccrualBasisNamed("Act/365F"), TAccrualBasis::Actual365Fixed);
  EXPECT_EQ(AccrualBasisNamed("act/360"), TAccrualBasis::Actual360);
  for (const char* Unknown : {"", "30/365", "Actual/Actual (ISDA)", " 30/360", "30E/360 (ISDA)"})
    EXPECT_EQ(AccrualBasisNamed(Unknown), std::nullopt) << Unknown;
}

// Date pairs, each within one reference period of six months from its
// start (the Actual/Actual (ICMA) reading), chosen for the 30/360 rules:
// a start or end on the 31st, on 28 or 29 February, across month ends.
struct TPair {
  TDateTime Start, End;
};
const TPair Pairs[] = {
    {Day(2024, 1, 31), Day(2024, 2, 29)},  {Day(2024, 2, 29), Day(2024, 3, 31)}, {Day(2023, 2, 28), Day(2023, 3, 31)},
    {Day(2024, 1, 30), Day(2024, 3, 31)},  {Day(2024, 3, 31), Day(2024, 4, 30)}, {Day(2024, 5, 31), Day(2024, 8, 31)},
    {Day(2024, 2, 28), Day(2024, 2, 29)},  {Day(2023, 12, 15), Day(2024, 6, 15)}, {Day(2024, 8, 30), Day(2024, 10, 31)},
    {Day(2024, 7, 31), Day(2024, 7, 31)},  {Day(2023, 11, 30), Day(2024, 2, 28)}, {Day(2024, 12, 31), Day(2025, 3, 1)},
};

TEST(BasisYearFraction, EachBasisCountsAsQuantLibsDayCounterOfItsName) {
  for (TAccrualBasis Basis : AccrualBases) {
    const QuantLib::DayCounter Counter = QuantLibBasis(Basis);
    for (const TPair& P : Pairs) {
      const QuantLib::Date Start = ToQuantLib(P.Start), End = ToQuantLib(P.End);
      const QuantLib::Date RefEnd = Start + 6 * QuantLib::Months;
      const double Expected = Counter.yearFraction(Start, End, Start, RefEnd);
      const TDateTime OurRefEnd = P.Start + (RefEnd - Start);
      const double Ours = BasisYearFraction(Basis, P.Start, P.End, P.Start, OurRefEnd, 2);
      EXPECT_NEAR(Ours, Expected, 1e-15) << AccrualBasisName(Basis) << " from " << Start << " to " << End;
      // The other way round, the same fraction below zero.
      EXPECT_EQ(BasisYearFraction(Basis, P.End, P.Start, P.Start, OurRefEnd, 2), -Ours);
    }
  }
}

struct TAccrualCase {
  const char* Name;
  TBondTerms Terms;
  TDateTime Stand;
};

const TAccrualCase AccrualCases[] = {
    // The guide's example bond: its last coupon date lies before the first row.
    {"annual, before the first row", Terms(Day(2005, 3, 15), 1, 6), Day(2000, 10, 21)},
    {"annual, on a coupon date", Terms(Day(2005, 3, 15), 1, 6), Day(2001, 3, 15)},
    {"annual, the day after a coupon date", Terms(Day(2005, 3, 15), 1, 6), Day(2001, 3, 16)},
    {"semiannual month ends, on 28 February", Terms(Day(2030, 8, 31), 2, 6, {}, {}, true), Day(2025, 2, 28)},
    {"semiannual month ends, on the 31st", Terms(Day(2030, 8, 31), 2, 6, {}, {}, true), Day(2025, 3, 31)},
    {"quarterly month ends, on 29 February", Terms(Day(2030, 8, 31), 4, 6, {}, {}, true), Day(2024, 2, 29)},
    {"quarterly month ends, after 29 February", Terms(Day(2030, 8, 31), 4, 6, {}, {}, true), Day(2024, 3, 31)},
    {"semiannual on the 31st without month ends, to the 31st", Terms(Day(2030, 8, 31), 2, 6), Day(2025, 5, 31)},
    {"semiannual from the 31st, to the 31st", Terms(Day(2030, 3, 31), 2, 6), Day(2025, 5, 31)},
    {"semiannual on 28 February, to the 31st", Terms(Day(2030, 2, 28), 2, 6), Day(2025, 8, 31)},
    {"monthly on the 30th, over February", Terms(Day(2026, 1, 30), 12, 6), Day(2025, 3, 1)},
    {"monthly month ends, in a leap February", Terms(Day(2026, 1, 31), 12, 6, {}, {}, true), Day(2024, 2, 20)},
    {"short first period from the issue", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15), Day(2025, 1, 10)),
     Day(2025, 3, 3)},
    {"long first period, first quasi-period", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15), Day(2024, 9, 1)),
     Day(2024, 10, 1)},
    {"long first period, second quasi-period", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15), Day(2024, 9, 1)),
     Day(2025, 1, 20)},
    {"on the issue date", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15), Day(2024, 9, 1)), Day(2024, 9, 1)},
    {"issue date alone, quarterly", Terms(Day(2030, 6, 15), 4, 6, {}, Day(2025, 1, 20)), Day(2025, 2, 10)},
    {"long first period, monthly", Terms(Day(2027, 6, 15), 12, 6, Day(2025, 3, 15), Day(2025, 1, 25)),
     Day(2025, 2, 20)},
    {"first coupon off the cycle, no issue date", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 2, 15)),
     Day(2025, 1, 2)},
    {"after an odd first period", Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15), Day(2025, 1, 10)),
     Day(2025, 8, 1)},
};

TEST(ComputeAccrual, PeriodAndAccruedInterestAreQuantLibsOnItsScheduleOfTheSameTerms) {
  for (const TAccrualCase& Case : AccrualCases) {
    for (TAccrualBasis Basis : AccrualBases) {
      TBondTerms T = Case.Terms;
      T.Basis = Basis;
      const QuantLib::FixedRateBond Bond = QuantLibBond(T, Case.Stand);
      const QuantLib::Date Settle = ToQuantLib(Case.Stand);
      const TAccrual A = ComputeAccrual(T, Case.Stand);
      SCOPED_TRACE(std::string(Case.Name) + ", " + AccrualBasisName(Basis));
      ASSERT_TRUE(A.Ok());
      EXPECT_EQ(ToQuantLib(A.Start), QuantLib::CashFlows::accrualStartDate(Bond.cashflows(), false, Settle));
      EXPECT_EQ(ToQuantLib(A.End), QuantLib::CashFlows::accrualEndDate(Bond.cashflows(), false, Settle));
      EXPECT_NEAR(A.Accrued, QuantLib::BondFunctions::accruedAmount(Bond, Settle), 1e-12);
      EXPECT_NEAR(A.Fraction, QuantLib::CashFlows::accruedPeriod(Bond.cashflows(), false, Settle), 1e-15);
      if (Case.Stand == A.Start) {
        EXPECT_EQ(A.Accrued, 0.0);
      }
    }
  }
}

TEST(ComputeAccrual, TheGuidesExampleBondAccruesItsFiguresToTheLastDigit) {
  TBondTerms T = Terms(Day(2005, 3, 15), 1, 6);
  T.Basis = TAccrualBasis::Thirty360;
  const TAccrual A = ComputeAccrual(T, Day(2000, 10, 21));
  EXPECT_EQ(A.Start, Day(2000, 3, 15));
  EXPECT_EQ(A.End, Day(2001, 3, 15));
  EXPECT_FALSE(A.FirstPeriod);
  EXPECT_EQ(A.Fraction, 0.6);  // 216 days of 30/360
  EXPECT_EQ(A.Accrued, 3.6);
  EXPECT_EQ(DirtyPriceOf(94.77, A.Accrued), 98.37);
  T.Basis = TAccrualBasis::ActualActualIcma;
  EXPECT_EQ(ComputeAccrual(T, Day(2000, 10, 21)).Accrued, 3.6164383561643834);  // 6 × 220 / 365
}

// The dirty price of a quote is the sum of the numbers as written, rounded
// once: the double sum of 94.77 and 3.6 is 98.36999999999999.
TEST(DirtyPriceOf, AddsTheNumbersAsTheirTextsWriteThem) {
  EXPECT_NE(94.77 + 3.6, 98.37);
  EXPECT_EQ(DirtyPriceOf(94.77, 3.6), 98.37);
  EXPECT_EQ(DirtyPriceOf(94.77, 3.6164383561643834), std::stod("98.3864383561643834"));
  EXPECT_EQ(DirtyPriceOf(101.3, 0.0), 101.3);
  EXPECT_EQ(DirtyPriceOf(0.1, 0.2), 0.3);
  EXPECT_EQ(DirtyPriceOf(1e300, 1.0), 1e300);
  EXPECT_EQ(DirtyPriceOf(123456789012345680000.0, 0.5), 123456789012345680000.0);
  EXPECT_EQ(DirtyPriceOf(1e-5, -0.02), -0.01999);
  EXPECT_THROW(DirtyPriceOf(1.7e308, 1e308), EOverflow);
}

// The period after an odd first coupon date off the cycle is shorter than
// a period; Actual/Actual (ICMA) counts it as a part of the cycle's period
// that holds it (QuantLib, on its own reference period, takes that for a
// period of whole months). The other bases count its days.
TEST(ComputeAccrual, ThePeriodAfterAnOffCycleFirstCouponIsAPartOfTheCyclesPeriod) {
  TBondTerms T = Terms(Day(2034, 11, 15), 2, 6, Day(2025, 3, 15));
  const TAccrual A = ComputeAccrual(T, Day(2025, 4, 1));
  EXPECT_EQ(A.Start, Day(2025, 3, 15));
  EXPECT_EQ(A.End, Day(2025, 5, 15));
  EXPECT_DOUBLE_EQ(A.Fraction, 17.0 / 181 / 2);  // of 15 Nov 2024 to 15 May 2025
  T.Basis = TAccrualBasis::Actual360;
  EXPECT_DOUBLE_EQ(ComputeAccrual(T, Day(2025, 4, 1)).Fraction, 17.0 / 360);
}

// In a first period on the cycle, the period counted is the cycle's own:
// a quarterly bond maturing 31 August 2053, first coupon 30 November 2015,
// accrues 45 of the 91 days from 31 August. QuantLib instead steps back
// three months from the first coupon, to 30 August, and counts 45 of 92
// days: one of the two places in a bond's first periods where the figures
// knowingly differ from QuantLib's.
TEST(ComputeAccrual, AFirstPeriodOnTheCycleCountsTheCyclesDaysNotWholeMonthsBack) {
  const TBondTerms T = Terms(Day(2053, 8, 31), 4, 5, Day(2015, 11, 30));
  const TDateTime Stand = Day(2015, 10, 15);
  const TAccrual A = ComputeAccrual(T, Stand);
  ASSERT_TRUE(A.Ok());
  EXPECT_TRUE(A.FirstPeriod);
  EXPECT_EQ(A.Start, Day(2015, 8, 31));
  EXPECT_EQ(A.End, Day(2015, 11, 30));
  EXPECT_EQ(A.Fraction, 45.0 / 91 / 4);
  const QuantLib::FixedRateBond Bond = QuantLibBond(T, Stand);
  const QuantLib::Date Settle = ToQuantLib(Stand);
  EXPECT_EQ(QuantLib::CashFlows::accrualStartDate(Bond.cashflows(), false, Settle), ToQuantLib(A.Start));
  EXPECT_NEAR(QuantLib::CashFlows::accruedPeriod(Bond.cashflows(), false, Settle), 45.0 / 92 / 4, 1e-15);
}

TEST(ComputeAccrual, SaysWhyWhereNothingCanAccrue) {
  struct TCase {
    TBondTerms Terms;
    TDateTime Stand;
    TAccrualProblem Problem;
    const char* Text;
  } const Cases[] = {
      {Terms(Day(2034, 11, 15), 2, 6, {}, Day(2024, 11, 15)), Day(2024, 11, 14), TAccrualProblem::NotIssued,
       "No interest has accrued yet: the first coupon period begins on 11/15/2024, after the stand date."},
      // Without an issue date the first period begins on the cycle's date
      // before the first coupon.
      {Terms(Day(2034, 11, 15), 2, 6, Day(2025, 5, 15)), Day(2024, 10, 1), TAccrualProblem::NotIssued,
       "No interest has accrued yet: the first coupon period begins on 11/15/2024, after the stand date."},
      {Terms(Day(2005, 3, 15), 1, 6), Day(2005, 3, 15), TAccrualProblem::Matured,
       "The bond has matured: its maturity, 3/15/2005, is not after the stand date."},
      {Terms(Day(2005, 3, 15), 3, 6), Day(2001, 1, 1), TAccrualProblem::BadTerms,
       "The coupon terms give no coupon periods: check coupons a year, the first coupon and the issue date."},
      {Terms(Day(2005, 3, 15), 1, 6, Day(2006, 3, 15)), Day(2001, 1, 1), TAccrualProblem::BadTerms, nullptr},
      {Terms(Day(2005, 3, 15), 1, 6, Day(2002, 3, 15), Day(2002, 3, 15)), Day(2001, 1, 1),
       TAccrualProblem::BadTerms, nullptr},
      // A stand date that is no date: not a number, or beyond the years
      // 1 to 9999 either way.
      {Terms(Day(2005, 3, 15), 1, 6), std::nan(""), TAccrualProblem::BadStandDate,
       "The stand date is not a date in the years 1 to 9999."},
      {Terms(Day(2005, 3, 15), 1, 6), -1e9, TAccrualProblem::BadStandDate, nullptr},
      {Terms(Day(2005, 3, 15), 1, 6), -std::numeric_limits<double>::infinity(), TAccrualProblem::BadStandDate,
       nullptr},
      {Terms(Day(2005, 3, 15), 1, 6), 1e9, TAccrualProblem::BadStandDate, nullptr},
  };
  for (const TCase& Case : Cases) {
    const TAccrual A = ComputeAccrual(Case.Terms, Case.Stand);
    EXPECT_EQ(A.Problem, Case.Problem) << Case.Stand;
    if (Case.Text) {
      EXPECT_EQ(AccrualProblemText(A, kAmerican), Case.Text);
    }
  }
  EXPECT_EQ(AccrualProblemText(ComputeAccrual(Terms(Day(2005, 3, 15), 1, 6), Day(2001, 1, 1)), kAmerican), "");
}

}  // namespace
