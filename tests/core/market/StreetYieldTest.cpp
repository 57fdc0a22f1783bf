// The street-convention yield against QuantLib's BondFunctions::yield of
// the dirty price with ActualActual(ISMA), compounded at the coupon
// frequency, on QuantLib's own schedule of the same terms: its cash flows
// are the grid (odd first coupons as QuantLib counts them), regular and odd
// first periods at 1, 2, 4 and 12 coupons a year. Then the ten-year note of
// the guide, where the program writes the grid, and the placement of a
// date that a hand-edited grid may hold.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include <ql/math/solvers1d/brent.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>

#include "core/measures/Measures.h"
#include "core/market/Compounding.h"
#include "core/market/StreetYield.h"
#include "core/schedules/CouponSchedule.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"
#include "tests/core/ScheduleInput.h"
#include "tests/core/market/QuantLibBond.h"

using namespace quillet;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kGerman;
using quillet::testing_support::QuantLibBond;
using quillet::testing_support::Terms;
using quillet::testing_support::QuantLibFrequency;
using quillet::testing_support::ToQuantLib;

namespace {

// QuantLib's cash flows after the stand date, as grid rows.
struct TGrid {
  // Payments[I] falls due on Dates[I], so the two vectors must grow together.
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
};
// QuantLib keeps the last coupon and the redemption as separate flows, so the grid ends with two
// rows on the maturity date, such as 6 and 100 rather than one 106.
TGrid GridOf(const QuantLib::Bond& Bond, TDateTime Stand) {
  TGrid Grid;
  for (const auto& Flow : Bond.cashflows()) {
    // A flow on the stand date itself is dropped: with the stand date on the coupon date 15 March
    // 2001, the first row is that of 2002.
    if (Flow->date() <= ToQuantLib(Stand)) continue;
    Grid.Payments.push_back(Flow->amount());
    // Adding the difference in days to Stand turns a QuantLib date into ours without a conversion
    // back.
    Grid.Dates.push_back(Stand + (Flow->date() - ToQuantLib(Stand)));
  }
  return Grid;
}

struct TYieldCase {
  const char* Name;
  TBondTerms Terms;
  // Serves as QuantLib's settlement date too, so both sides discount to the same day.
  TDateTime Stand;
};

// In each case with an odd first period the stand date lies inside that period. For the annual
// bonds with a first coupon on 15 June 2025 a regular period would begin on 15 June 2024: an issue
// on 1 October 2024 makes it short, one on 1 March 2024 long.
const TYieldCase YieldCases[] = {
    {"annual, before the first row", Terms(Day(2005, 3, 15), 1, 6), Day(2000, 10, 21)},
    {"annual, on a coupon date", Terms(Day(2005, 3, 15), 1, 6), Day(2001, 3, 15)},
    {"semiannual, the ten-year note", Terms(Day(2034, 11, 15), 2, 4.25), Day(2025, 1, 2)},
    {"semiannual month ends", Terms(Day(2030, 8, 31), 2, 3, {}, {}, true), Day(2025, 3, 31)},
    {"quarterly", Terms(Day(2031, 6, 15), 4, 5.5), Day(2025, 2, 10)},
    {"monthly", Terms(Day(2027, 1, 30), 12, 7), Day(2025, 3, 1)},
    {"annual, short first period", Terms(Day(2030, 6, 15), 1, 6, Day(2025, 6, 15), Day(2024, 10, 1)),
     Day(2024, 12, 20)},
    {"annual, long first period", Terms(Day(2030, 6, 15), 1, 6, Day(2025, 6, 15), Day(2024, 3, 1)), Day(2024, 4, 2)},
    {"semiannual, short first period", Terms(Day(2034, 11, 15), 2, 4.25, Day(2025, 5, 15), Day(2025, 1, 10)),
     Day(2025, 3, 3)},
    {"semiannual, long first period", Terms(Day(2034, 11, 15), 2, 4.25, Day(2025, 5, 15), Day(2024, 9, 1)),
     Day(2024, 10, 1)},
    {"quarterly, issue date alone", Terms(Day(2030, 6, 15), 4, 5.5, {}, Day(2025, 1, 20)), Day(2025, 2, 10)},
    {"quarterly, long first period", Terms(Day(2030, 6, 15), 4, 5.5, Day(2025, 6, 15), Day(2025, 1, 20)),
     Day(2025, 2, 10)},
    {"monthly, long first period", Terms(Day(2027, 6, 15), 12, 7, Day(2025, 3, 15), Day(2025, 1, 25)),
     Day(2025, 2, 20)},
    {"monthly, short first period", Terms(Day(2027, 6, 15), 12, 7, Day(2025, 3, 15), Day(2025, 2, 25)),
     Day(2025, 3, 1)},
};

// A round trip: QuantLib prices the bond at a known yield, then both solvers must find that yield
// again from the price.
TEST(StreetYield, PricesAndYieldsAreQuantLibsOnItsScheduleOfTheSameTerms) {
  QuantLib::Brent Solver;
  // QuantLib's solver throws when its evaluations run out, and the accuracy of 1e-15 asked for
  // below is close to what a double can resolve.
  Solver.setMaxEvaluations(1000);
  for (const TYieldCase& Case : YieldCases) {
    const QuantLib::FixedRateBond Bond = QuantLibBond(Case.Terms, Case.Stand);
    const QuantLib::Date Settle = ToQuantLib(Case.Stand);
    const QuantLib::ActualActual Icma(QuantLib::ActualActual::ISMA);
    const QuantLib::Frequency Frequency = QuantLibFrequency(Case.Terms.PerYear);
    const TGrid Grid = GridOf(Bond, Case.Stand);
    // The schedule depends on neither price nor yield, so one serves all three yields of a case.
    const TStreetSchedule Schedule = MakeStreetSchedule(Case.Terms, Case.Stand, Grid.Payments, Grid.Dates);
    ASSERT_TRUE(Schedule.Ok()) << Case.Name;
    // One yield of ordinary size, one high, and one below zero, where discounting makes later
    // payments worth more.
    for (double Yield : {0.0425, 0.11, -0.004}) {
      SCOPED_TRACE(std::string(Case.Name) + " at " + std::to_string(Yield));
      const double Dirty =
          QuantLib::BondFunctions::dirtyPrice(Bond, Yield, Icma, QuantLib::Compounded, Frequency, Settle);
      // Checked before any search, so that an error in the periods or the discounting shows up
      // apart from one in the solver.
      EXPECT_NEAR(StreetDirtyPrice(Schedule, Yield), Dirty, 1e-11);
      // The trailing arguments are the accuracy, the first guess and the kind of price. Without
      // Dirty, QuantLib would take the price as clean and add the accrued interest a second time.
      const double Expected = QuantLib::BondFunctions::yield(Solver, Bond, Dirty, Icma, QuantLib::Compounded,
                                                             Frequency, Settle, 1e-15, 0.05,
                                                             QuantLib::Bond::Price::Dirty);
      const TStreetYield Street = SolveStreetYield(Schedule, Dirty);
      ASSERT_TRUE(Street.Ok) << Street.Message;
      EXPECT_NEAR(Street.Yield, Expected, 1e-13);
      // Compares with the yield the price was made from, which does not rest on QuantLib's search
      // having converged.
      EXPECT_NEAR(Street.Yield, Yield, 1e-13);
    }
  }
}

// The note of the guide as the program writes its grid, quoted at a clean
// 101.30; and at a Spot Price of 101.30, taken for the dirty price.
TEST(StreetYield, TheTenYearNoteOfTheGuide) {
  TCouponTerms Typed;
  Typed.StandDate = Day(2025, 1, 2);
  Typed.Maturity = Day(2034, 11, 15);
  Typed.RateText = "4.25";
  Typed.PerYear = 2;
  const TCouponPlan Plan = PlanCoupons(Typed, kAmerican);
  ASSERT_TRUE(Plan.Valid());
  TGrid Grid;
  for (const TCouponRow& Row : Plan.Rows) {
    Grid.Payments.push_back(Row.Payment);
    Grid.Dates.push_back(Row.Date);
  }
  const TBondTerms Note = Terms(Day(2034, 11, 15), 2, 4.25, {}, Day(2024, 11, 15));
  const QuantLib::FixedRateBond Bond = QuantLibBond(Note, Typed.StandDate);
  const QuantLib::Date Settle = ToQuantLib(Typed.StandDate);
  QuantLib::Brent Solver;
  Solver.setMaxEvaluations(1000);
  const auto QuantLibYield = [&](double Dirty) {
    return QuantLib::BondFunctions::yield(Solver, Bond, Dirty, QuantLib::ActualActual(QuantLib::ActualActual::ISMA),
                                          QuantLib::Compounded, QuantLib::Semiannual, Settle, 1e-15, 0.05,
                                          QuantLib::Bond::Price::Dirty);
  };

  const TAccrual Accrual = ComputeAccrual(Note, Typed.StandDate);
  EXPECT_EQ(Accrual.Start, Day(2024, 11, 15));
  EXPECT_EQ(Accrual.End, Day(2025, 5, 15));
  EXPECT_EQ(Accrual.Accrued, 0.56353591160221);  // 2.125 × 48 / 181
  EXPECT_NEAR(Accrual.Accrued, QuantLib::BondFunctions::accruedAmount(Bond, Settle), 1e-14);
  const double Dirty = DirtyPriceOf(101.30, Accrual.Accrued);
  EXPECT_EQ(Dirty, 101.86353591160221);

  const TMarketFigures Quoted = ComputeMarketFigures(Note, Typed.StandDate, Grid.Payments, Grid.Dates, Dirty);
  EXPECT_EQ(Quoted.CleanPrice, 101.3);
  EXPECT_EQ(Quoted.CurrentYield, 0.041954590325765054);  // 4.25 / 101.30
  ASSERT_TRUE(Quoted.Street.Ok);
  EXPECT_EQ(Quoted.Street.Yield, 0.040880556187837085);
  EXPECT_NEAR(Quoted.Street.Yield, QuantLibYield(Dirty), 1e-14);

  const TMarketFigures AsSpot = ComputeMarketFigures(Note, Typed.StandDate, Grid.Payments, Grid.Dates, 101.30);
  EXPECT_EQ(AsSpot.CleanPrice, 100.73646408839779);  // 101.30 - 0.56353591160221 as written
  EXPECT_EQ(AsSpot.Street.Yield, 0.04157717606322373);
  EXPECT_NEAR(AsSpot.Street.Yield, QuantLibYield(101.30), 1e-14);

  // The other bases, as the guide lists them.
  const std::pair<TAccrualBasis, double> Others[] = {{TAccrualBasis::Thirty360, 0.5548611111111111},
                                                     {TAccrualBasis::Thirty360European, 0.5548611111111111},
                                                     {TAccrualBasis::Actual365Fixed, 0.5589041095890411},
                                                     {TAccrualBasis::Actual360, 0.5666666666666667}};
  for (const auto& [Basis, Accrued] : Others) {
    TBondTerms Other = Note;
    Other.Basis = Basis;
    EXPECT_EQ(ComputeAccrual(Other, Typed.StandDate).Accrued, Accrued) << AccrualBasisName(Basis);
    EXPECT_NEAR(Accrued, QuantLib::BondFunctions::accruedAmount(QuantLibBond(Other, Typed.StandDate), Settle), 1e-14);
  }

  // The main window's yield beside it, and its compounding twice a year:
  // the guide's comparison.
  testing_support::TSchedule Typed12;
  Typed12.Payments = Grid.Payments;
  Typed12.Dates = Grid.Dates;
  Typed12.StandDate = Typed.StandDate;
  Typed12.Price = Dirty;
  const TCalcInput Input = testing_support::InputOf(Typed12, YearsByMonths);
  const TMeasures Main = ComputeMeasures(Input, testing_support::kIso, Typed.StandDate);
  EXPECT_EQ(Main.Yield, 0.04129034784137644);
  EXPECT_EQ(CompoundedYield(Main.Yield, 2), 0.04087270337115974);
  EXPECT_EQ(AnnualYieldOf(Quoted.Street.Yield, 2), 0.04129836115639381);
  Typed12.Price = 101.30;
  const TCalcInput AtQuote = testing_support::InputOf(Typed12, YearsByMonths);
  EXPECT_EQ(Calculate(AtQuote, testing_support::kIso, Typed.StandDate).YieldText, "0.0420012");

  // At a typed yield, both prices.
  const TStreetSchedule Schedule = MakeStreetSchedule(Note, Typed.StandDate, Grid.Payments, Grid.Dates);
  const TStreetPriceAtYield At = StreetPriceAtYieldText(Schedule, "4 %", kAmerican);
  ASSERT_TRUE(At.Ok) << At.Message;
  EXPECT_EQ(At.Yield, 0.04);
  EXPECT_NEAR(At.Dirty,
              QuantLib::BondFunctions::dirtyPrice(Bond, 0.04, QuantLib::ActualActual(QuantLib::ActualActual::ISMA),
                                                  QuantLib::Compounded, QuantLib::Semiannual, Settle),
              1e-12);
  EXPECT_NEAR(At.Clean, At.Dirty - Accrual.Accrued, 1e-13);
  EXPECT_EQ(StreetPriceAtYieldText(Schedule, "0,04", kGerman).Dirty, At.Dirty);
}

// Each date of the grid lies on the coupon periods, also one that no
// coupon date is: the guide's example bond, annual, with a row moved by hand.
TEST(StreetYield, AHandEditedDateLiesOnTheCouponPeriods) {
  const TBondTerms Bond = Terms(Day(2005, 3, 15), 1, 6);
  const double Payments[] = {6, 6, 6, 106};
  const TDateTime Dates[] = {Day(2000, 10, 21), Day(2001, 3, 15), Day(2002, 9, 15), Day(2005, 3, 15)};
  const TStreetSchedule Schedule = MakeStreetSchedule(Bond, Day(2000, 10, 21), Payments, Dates);
  ASSERT_EQ(Schedule.Flows.size(), 3u);  // the row on the stand date is not future
  // From 21 October 2000 to 15 March 2001 are 145 days, of the 365 in the period that began on 15
  // March 2000.
  EXPECT_DOUBLE_EQ(Schedule.Flows[0].Periods, 145.0 / 365);
  EXPECT_DOUBLE_EQ(Schedule.Flows[1].Periods, 145.0 / 365 + 1 + 184.0 / 365);  // 15 Mar to 15 Sep 2002
  // Whole periods are counted from the coupon cycle, not from the rows: this is the third flow,
  // yet four periods after the first coupon.
  EXPECT_DOUBLE_EQ(Schedule.Flows[2].Periods, 145.0 / 365 + 4);
}

TEST(StreetYield, SaysWhyWhereThereIsNoYield) {
  const TBondTerms Bond = Terms(Day(2005, 3, 15), 1, 6);
  const double Payments[] = {6, 6, 6, 6, 106};
  const TDateTime Dates[] = {Day(2001, 3, 15), Day(2002, 3, 15), Day(2003, 3, 15), Day(2004, 3, 15),
                             Day(2005, 3, 15)};
  const TStreetSchedule Schedule = MakeStreetSchedule(Bond, Day(2000, 10, 21), Payments, Dates);
  // With positive payments the present value stays above zero at every yield over -100 %, so no
  // yield fits these prices.
  for (double Price : {0.0, -5.0}) EXPECT_FALSE(SolveStreetYield(Schedule, Price).Ok);
  // A price far above the payments: a negative yield, above -1 a period.
  const TStreetYield High = SolveStreetYield(Schedule, 1e6);
  ASSERT_TRUE(High.Ok);
  // The yield is near -0.87, where the price is very steep, so the check is made on the price, to
  // one part in 1e12.
  EXPECT_NEAR(StreetDirtyPrice(Schedule, High.Yield), 1e6, 1e-6);
  // Floating-point flags stay raised until cleared, so this also catches a fault in a middle step
  // of a search that ended well.
  EXPECT_EQ(std::fetestexcept(testing_support::kFaultFlags), 0);
  // So far below -100 % a period that no double gives the price back.
  EXPECT_EQ(SolveStreetYield(Schedule, 1e300).Message,
            "No yield can be written for this price: it lies too close to -100% a period.");
  EXPECT_EQ(std::fetestexcept(testing_support::kFaultFlags), 0);

  // Payments that are all negative have a negative present value at every yield above -1, so a
  // price of 98 is out of reach.
  const double Losses[] = {-6, -106};
  const TDateTime LossDates[] = {Day(2001, 3, 15), Day(2005, 3, 15)};
  const TStreetYield Loss = SolveStreetYield(MakeStreetSchedule(Bond, Day(2000, 10, 21), Losses, LossDates), 98);
  EXPECT_FALSE(Loss.Ok);
  EXPECT_FALSE(Loss.Message.empty());

  EXPECT_EQ(SolveStreetYield(MakeStreetSchedule(Bond, Day(2000, 10, 21), {}, {}), 98).Message,
            "There are no cash flows after the stand date to discount.");
  // Issued on 1 January 2001, after the stand date: the schedule carries the accrual's problem,
  // and the solver must refuse it although the flows themselves could be discounted.
  const TStreetSchedule Early = MakeStreetSchedule(Terms(Day(2005, 3, 15), 1, 6, {}, Day(2001, 1, 1)),
                                                   Day(2000, 10, 21), Payments, Dates);
  EXPECT_EQ(Early.Accrual.Problem, TAccrualProblem::NotIssued);
  EXPECT_FALSE(SolveStreetYield(Early, 98).Ok);

  // At -1 with one coupon a year the discount base 1 + y is zero. A typed yield is refused with a
  // message, while StreetDirtyPrice, given the same number directly, throws.
  EXPECT_EQ(StreetPriceAtYieldText(Schedule, "-1", kAmerican).Message,
            "A yield compounded once a year must be above -1 (-100%).");
  EXPECT_FALSE(StreetPriceAtYieldText(Schedule, "abc", kAmerican).Ok);
  EXPECT_THROW(StreetDirtyPrice(Schedule, -1), EInvalidOp);
}

// At the edges of the doubles each figure says its own reason: a price
// that is not a finite number is no price to solve, and never a fault; a
// yield beyond the largest double (the README's note a day before its last
// payment, priced far below it: the exact yield is about 1e454) lies at
// the top of the range, not near -100 % a period.
TEST(StreetYield, EachEdgeOfTheDoublesHasItsOwnReason) {
  const TBondTerms Note = Terms(Day(2034, 11, 15), 2, 4.25, {}, Day(2024, 11, 15));
  const double Last[] = {102.125};
  const TDateTime LastDate[] = {Day(2034, 11, 15)};
  const TDateTime Stand = Day(2034, 11, 14);
  for (double Price : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    TMarketFigures Figures;
    EXPECT_NO_THROW(Figures = ComputeMarketFigures(Note, Stand, Last, LastDate, Price)) << Price;
    EXPECT_TRUE(Figures.Accrual.Ok());
    EXPECT_FALSE(Figures.CurrentYieldShown) << Price;
    EXPECT_FALSE(Figures.Street.Ok);
    EXPECT_EQ(Figures.Street.Message, "The price is not a finite number.") << Price;
  }
  for (double Price : {0.35, 0.001, 1e-200}) {
    const TMarketFigures Figures = ComputeMarketFigures(Note, Stand, Last, LastDate, Price);
    EXPECT_EQ(Figures.Street.Message,
              "No yield can be written for this price: it lies beyond the largest number, because the price is "
              "very small next to the payments.")
        << Price;
    EXPECT_EQ(std::fetestexcept(testing_support::kFaultFlags), 0);
  }
  // Priced near its last payment, the yield is an ordinary one.
  const TMarketFigures Near = ComputeMarketFigures(Note, Stand, Last, LastDate, 102.1);
  ASSERT_TRUE(Near.Street.Ok) << Near.Street.Message;
  EXPECT_NEAR(StreetDirtyPrice(MakeStreetSchedule(Note, Stand, Last, LastDate), Near.Street.Yield), 102.1, 1e-12);
  // A stand date that is no date gives no schedule and says why.
  EXPECT_EQ(MakeStreetSchedule(Note, std::nan(""), Last, LastDate).Accrual.Problem, TAccrualProblem::BadStandDate);
}

}  // namespace
