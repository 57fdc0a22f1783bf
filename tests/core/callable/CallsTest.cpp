// Yields to calls and puts against QuantLib: the bond truncated at each
// date (its schedule ended there, the last period short where the date lies
// between coupon dates, redeemed at the call price) priced by
// BondFunctions::yield from the same dirty price: the street-convention
// yield on the bond's coupon periods, compounded at its frequency, and the
// annual yield and Macaulay duration of the "365 days" year, which are
// QuantLib's on Actual/365 (Fixed) compounded once a year. Then the choice
// of the worst, and the list form and the checks of the terms.

#include <gtest/gtest.h>

#include <ql/cashflows/coupon.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>

#include "core/Faults.h"
#include "core/YearFraction.h"
#include "core/callable/Calls.h"
#include "core/market/Accrual.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"
#include "tests/core/market/QuantLibBond.h"

using namespace quillet;
using quillet::testing_support::Day;
using quillet::testing_support::kIso;
using quillet::testing_support::QuantLibBasis;
using quillet::testing_support::QuantLibBond;
using quillet::testing_support::QuantLibFrequency;
using quillet::testing_support::Terms;
using quillet::testing_support::ToQuantLib;

namespace {

// The basis by which the street-convention yield counts the periods
// between the stand date and each payment: the bond's yield basis (its
// accrual basis unless the terms say Actual/Actual (ICMA)).
QuantLib::DayCounter StreetBasis(const TBondTerms& T) {
  return T.YieldBasis == TYieldBasis::ActualActualIcma ? QuantLib::ActualActual(QuantLib::ActualActual::ISMA)
                                                       : QuantLibBasis(T.Basis);
}

// The bond of Terms cut at Date: the coupon periods of its QuantLib
// schedule that end on or before Date, then the period that holds Date
// ended there (short, its coupon the accrued one), redeemed at Price.
QuantLib::FixedRateBond Truncated(const TBondTerms& Terms, TDateTime Stand, TDateTime Call, double Price) {
  using namespace QuantLib;
  const FixedRateBond Whole = QuantLibBond(Terms, Stand);
  const QuantLib::Date End = ToQuantLib(Call);
  std::vector<QuantLib::Date> Dates;
  std::vector<bool> Regular;
  for (const auto& Flow : Whole.cashflows()) {
    const auto Each = ext::dynamic_pointer_cast<Coupon>(Flow);
    if (!Each) continue;
    if (Dates.empty()) Dates.push_back(Each->accrualStartDate());
    const bool Full = Each->referencePeriodStart() == Each->accrualStartDate() &&
                       Each->referencePeriodEnd() == Each->accrualEndDate();
    if (Each->accrualEndDate() >= End) {
      Dates.push_back(End);
      Regular.push_back(Full && Each->accrualEndDate() == End);
      break;
    }
    Dates.push_back(Each->accrualEndDate());
    Regular.push_back(Full);
  }
  const Schedule Cut(Dates, NullCalendar(), Unadjusted, Unadjusted, Period(12 / Terms.PerYear, Months),
                     DateGeneration::Backward, Terms.EndOfMonth, Regular);
  return FixedRateBond(0, Terms.Face, Cut, {Terms.CouponRate / 100.0}, QuantLibBasis(Terms.Basis), Unadjusted,
                       Price, Dates.front());
}

double QuantLibYield(const QuantLib::Bond& Bond, double Dirty, const QuantLib::DayCounter& Basis,
                     QuantLib::Frequency Frequency, TDateTime Stand) {
  QuantLib::Brent Solver;
  Solver.setMaxEvaluations(1000);
  return QuantLib::BondFunctions::yield(Solver, Bond, Dirty, Basis, QuantLib::Compounded, Frequency,
                                        ToQuantLib(Stand), 1e-15, 0.05, QuantLib::Bond::Price::Dirty);
}

// The main window's inputs of the whole bond's grid (QuantLib's cash flows
// after the stand date) at a clean price, in the file's form.
TCalcInput InputOf(const TBondTerms& Terms, TDateTime Stand, double Clean, TYearFraction Years = YearsByDays) {
  TCalcInput Input;
  const QuantLib::FixedRateBond Bond = QuantLibBond(Terms, Stand);
  for (const auto& Flow : Bond.cashflows()) {
    if (Flow->date() <= ToQuantLib(Stand)) continue;
    Input.DateTexts.push_back(IsoDateText(Stand + (Flow->date() - ToQuantLib(Stand))));
    Input.PaymentTexts.push_back(ShortestDecimalText(Flow->amount()));
  }
  Input.Periods = static_cast<int>(Input.DateTexts.size());
  Input.StandDate = Stand;
  Input.HorizonDate = Stand + 1000;
  Input.SquareMWanted = true;
  Input.PriceText = ShortestDecimalText(DirtyPriceOf(Clean, ComputeAccrual(Terms, Stand).Accrued));
  Input.YearFraction = Years;
  return Input;
}

TBondTerms WithBasis(TBondTerms T, TAccrualBasis Basis, std::optional<TDateTime> Issue = {}) {
  T.Basis = Basis;
  if (Issue) T.IssueDate = Issue;
  return T;
}

// The bond of the README: 6.5 % semiannual on 30/360, issued 1 March 2025.
TBondTerms CallableCorporate() {
  TBondTerms T = WithBasis(Terms(Day(2035, 3, 1), 2, 6.5), TAccrualBasis::Thirty360, Day(2025, 3, 1));
  T.Calls = {{Day(2028, 3, 1), 102}, {Day(2030, 3, 1), 101}, {Day(2032, 3, 1), 100}};
  return T;
}

struct TCallCase {
  const char* Name;
  TBondTerms Terms;
  TDateTime Stand;
  double Clean;
};

TBondTerms WithOptions(TBondTerms T, std::vector<TRedemption> Calls, std::vector<TRedemption> Puts = {}) {
  T.Calls = std::move(Calls);
  T.Puts = std::move(Puts);
  return T;
}

const TCallCase CallCases[] = {
    {"premium corporate, calls on coupon dates", CallableCorporate(), Day(2025, 6, 17), 106.25},
    {"the same at a discount", CallableCorporate(), Day(2025, 6, 17), 93.5},
    {"annual, a call and a put between coupon dates",
     WithOptions(Terms(Day(2033, 6, 15), 1, 5), {{Day(2029, 10, 1), 101.5}}, {{Day(2028, 2, 29), 99}}),
     Day(2025, 1, 20), 103},
    {"semiannual, long first period, calls after it on and between coupon dates",
     WithOptions(Terms(Day(2034, 11, 15), 2, 4.25, Day(2025, 5, 15), Day(2024, 9, 1)),
                 {{Day(2026, 1, 10), 100.5}, {Day(2027, 11, 15), 100}}),
     Day(2024, 10, 1), 101},
    {"quarterly Actual/360, a call between coupon dates",
     WithOptions(WithBasis(Terms(Day(2031, 6, 15), 4, 5.5), TAccrualBasis::Actual360),
                 {{Day(2027, 8, 1), 100.75}, {Day(2029, 6, 15), 100}}),
     Day(2025, 2, 10), 104},
    {"monthly 30E/360, month ends", 
     WithOptions(WithBasis(Terms(Day(2029, 8, 31), 12, 7, {}, {}, true), TAccrualBasis::Thirty360European),
                 {{Day(2026, 2, 28), 101}, {Day(2027, 5, 17), 100}}, {{Day(2026, 11, 30), 100}}),
     Day(2025, 3, 31), 98},
};

TEST(Calls, YieldsToEachDateAreQuantLibsOfTheTruncatedBond) {
  for (const TCallCase& Case : CallCases) {
    SCOPED_TRACE(Case.Name);
    const TCalcInput Input = InputOf(Case.Terms, Case.Stand, Case.Clean);
    const TCallFigures Figures = ComputeCallFigures(Input, Case.Terms, kIso, Case.Stand);
    const double Dirty = std::stod(Input.PriceText);
    ASSERT_EQ(Figures.Rows.size(), Case.Terms.Calls.size() + Case.Terms.Puts.size() + 1);
    for (const TRedemptionFigures& Row : Figures.Rows) {
      SCOPED_TRACE(IsoDateText(Row.Date));
      ASSERT_TRUE(Row.Future);
      ASSERT_TRUE(Row.Street.Ok) << Row.Street.Message;
      ASSERT_EQ(Row.Annual.Kind, TMeasuresKind::Computed) << Row.Annual.Explanation;
      const QuantLib::FixedRateBond Bond = Row.Kind == TRedemptionKind::Maturity
                                               ? QuantLibBond(Case.Terms, Case.Stand)
                                               : Truncated(Case.Terms, Case.Stand, Row.Date, Row.Price);
      if (Row.Kind != TRedemptionKind::Maturity) {
        // The call price and the coupon due, on the last cash flow's date.
        double Last = 0.0;
        for (const auto& Flow : Bond.cashflows())
          if (Flow->date() == ToQuantLib(Row.Date)) Last += Flow->amount();
        const double GridCoupon = Row.Annual.CashFlows.size() >= 2 &&
                                          Row.Annual.CashFlows[Row.Annual.CashFlows.size() - 2].Date == Row.Date
                                      ? Row.Annual.CashFlows[Row.Annual.CashFlows.size() - 2].Payment
                                      : 0.0;
        EXPECT_NEAR(Row.Payment + GridCoupon, Last, 1e-12);
      }
      const QuantLib::Frequency Frequency = QuantLibFrequency(Case.Terms.PerYear);
      EXPECT_NEAR(Row.Street.Yield, QuantLibYield(Bond, Dirty, StreetBasis(Case.Terms), Frequency, Case.Stand),
                  1e-12);
      const double Annual =
          QuantLibYield(Bond, Dirty, QuantLib::Actual365Fixed(), QuantLib::Annual, Case.Stand);
      EXPECT_NEAR(Row.Annual.Yield, Annual, 1e-12);
      const double Duration = QuantLib::BondFunctions::duration(
          Bond, QuantLib::InterestRate(Annual, QuantLib::Actual365Fixed(), QuantLib::Compounded, QuantLib::Annual),
          QuantLib::Duration::Macaulay, ToQuantLib(Case.Stand));
      EXPECT_NEAR(Row.Annual.Duration, Duration, 1e-9);
    }
  }
}

// The guide's callable corporate: QuantLib's figures on the bond's own
// 30/360, and Quillet's street-convention yields, which count by it.
TEST(Calls, TheCallableCorporateOfTheReadme) {
  const TBondTerms Bond = CallableCorporate();
  const TDateTime Stand = Day(2025, 6, 17);
  EXPECT_NEAR(ComputeAccrual(Bond, Stand).Accrued, 1.91388888888888, 1e-13);
  const double Dirty = DirtyPriceOf(106.25, ComputeAccrual(Bond, Stand).Accrued);
  const QuantLib::DayCounter BondBasis = QuantLibBasis(Bond.Basis);
  const struct {
    TDateTime Date;
    double Price, Yield;
  } Expected[] = {{Day(2028, 3, 1), 102, 0.0471066691195},
                  {Day(2030, 3, 1), 101, 0.0517447903626},
                  {Day(2032, 3, 1), 100, 0.0537566307540}};
  for (const auto& Call : Expected)
    EXPECT_NEAR(QuantLibYield(Truncated(Bond, Stand, Call.Date, Call.Price), Dirty, BondBasis, QuantLib::Semiannual,
                              Stand),
                Call.Yield, 1e-12);
  EXPECT_NEAR(QuantLibYield(QuantLibBond(Bond, Stand), Dirty, BondBasis, QuantLib::Semiannual, Stand),
              0.0565298736797, 1e-12);

  // And Quillet's, from the grid that QuantLib pays.
  const TCallFigures Figures = ComputeCallFigures(InputOf(Bond, Stand, 106.25), Bond, kIso, Stand);
  ASSERT_EQ(Figures.Rows.size(), 4u);
  for (std::size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Figures.Rows[I].Date, Expected[I].Date);
    ASSERT_TRUE(Figures.Rows[I].Street.Ok) << Figures.Rows[I].Street.Message;
    EXPECT_NEAR(Figures.Rows[I].Street.Yield, Expected[I].Yield, 1e-12);
  }
  EXPECT_NEAR(Figures.Rows[3].Street.Yield, 0.0565298736797, 1e-12);
  ASSERT_NE(Figures.WorstRow(), nullptr);
  EXPECT_EQ(Figures.WorstRow()->Date, Day(2028, 3, 1));
  EXPECT_EQ(Figures.WorstRow()->Kind, TRedemptionKind::Call);
  EXPECT_NEAR(Figures.WorstRow()->Street.Yield, 0.0471066691195, 1e-12);
}

// A call between coupon dates pays the accrual that the bond's calendar
// gives, as the market's figures count it: with seven ex-coupon days and
// the week before the coupon of 1 September 2027 closed, a call on 20
// August is ex-coupon (the holder gives back the days to the coupon date,
// which the grid pays), which on weekdays alone it is not.
TEST(Calls, ACallPaysTheAccrualOfTheBondsCalendar) {
  TBondTerms Bond = CallableCorporate();
  Bond.ExCouponDays = 7;
  const TDateTime Call = Day(2027, 8, 20);
  Bond.Calls.insert(Bond.Calls.begin(), TRedemption{Call, 101});
  const TIsBusinessDay Closed = [](TDateTime Date) {
    return IsWeekday(Date) && !(DayOf(Date) >= Day(2027, 8, 23) && DayOf(Date) <= Day(2027, 8, 27));
  };
  const TAccrual ExCoupon = ComputeAccrual(Bond, Call, Closed);
  ASSERT_TRUE(ExCoupon.ExCoupon);
  ASSERT_FALSE(ComputeAccrual(Bond, Call).ExCoupon);
  const TDateTime Stand = Day(2025, 6, 17);
  const TCalcInput Input = InputOf(Bond, Stand, 106.25);
  const TCallFigures OnWeekdays = ComputeCallFigures(Input, Bond, kIso, Stand);
  const TCallFigures OnTheCalendar = ComputeCallFigures(Input, Bond, kIso, Stand, Closed);
  ASSERT_EQ(OnTheCalendar.Rows.size(), 5u);
  ASSERT_EQ(OnTheCalendar.Rows[0].Date, Call);
  EXPECT_EQ(OnTheCalendar.Rows[0].Payment, DirtyPriceOf(101, ExCoupon.Accrued));
  EXPECT_EQ(OnWeekdays.Rows[0].Payment, DirtyPriceOf(101, ComputeAccrual(Bond, Call).Accrued));
  ASSERT_TRUE(OnTheCalendar.Rows[0].Street.Ok && OnWeekdays.Rows[0].Street.Ok);
  EXPECT_LT(OnTheCalendar.Rows[0].Street.Yield, OnWeekdays.Rows[0].Street.Yield);
  for (std::size_t I = 1; I < 5; ++I) EXPECT_EQ(OnTheCalendar.Rows[I].Street.Yield, OnWeekdays.Rows[I].Street.Yield);
}

TEST(Calls, TheWorstIsTheLeastYieldOfTheCallsAndTheMaturityNeverAPut) {
  // At a discount the maturity is the worst.
  {
    const TBondTerms Bond = CallableCorporate();
    const TCallFigures Figures = ComputeCallFigures(InputOf(Bond, Day(2025, 6, 17), 93.5), Bond, kIso, Day(2025, 6, 17));
    ASSERT_NE(Figures.WorstRow(), nullptr);
    EXPECT_EQ(Figures.WorstRow()->Kind, TRedemptionKind::Maturity);
  }
  // A put whose yield is the least is not the worst.
  {
    TBondTerms Bond = Terms(Day(2033, 6, 15), 1, 5);
    Bond.Puts = {{Day(2027, 6, 15), 95}};
    Bond.Calls = {{Day(2030, 6, 15), 100}};
    const TCallFigures Figures = ComputeCallFigures(InputOf(Bond, Day(2025, 1, 20), 99), Bond, kIso, Day(2025, 1, 20));
    ASSERT_EQ(Figures.Rows.size(), 3u);
    EXPECT_LT(Figures.Rows[0].Street.Yield, Figures.Rows[1].Street.Yield);
    EXPECT_LT(Figures.Rows[0].Street.Yield, Figures.Rows[2].Street.Yield);
    ASSERT_NE(Figures.WorstRow(), nullptr);
    EXPECT_NE(Figures.WorstRow()->Kind, TRedemptionKind::Put);
    // Puts alone: their yields, and no worst.
    Bond.Calls.clear();
    const TCallFigures Puts = ComputeCallFigures(InputOf(Bond, Day(2025, 1, 20), 99), Bond, kIso, Day(2025, 1, 20));
    ASSERT_EQ(Puts.Rows.size(), 2u);
    EXPECT_TRUE(Puts.Rows[0].Street.Ok);
    EXPECT_EQ(Puts.WorstRow(), nullptr);
  }
  // At par on a coupon date, calls at par on coupon dates yield the coupon
  // rate as the maturity does: of equal yields the earliest date is the worst.
  {
    TBondTerms Bond = Terms(Day(2032, 4, 1), 2, 6, {}, Day(2024, 4, 1));
    Bond.Calls = {{Day(2027, 4, 1), 100}, {Day(2029, 10, 1), 100}};
    const TCallFigures Figures = ComputeCallFigures(InputOf(Bond, Day(2025, 4, 1), 100), Bond, kIso, Day(2025, 4, 1));
    ASSERT_EQ(Figures.Rows.size(), 3u);
    for (const TRedemptionFigures& Row : Figures.Rows) EXPECT_NEAR(Row.Street.Yield, 0.06, 1e-15);
    EXPECT_EQ(Figures.Worst, 0u);
  }
  // A call on or before the stand date is kept, without a yield.
  {
    TBondTerms Bond = CallableCorporate();
    Bond.Calls.insert(Bond.Calls.begin(), {Day(2025, 6, 17), 103});
    const TCallFigures Figures = ComputeCallFigures(InputOf(Bond, Day(2025, 6, 17), 106.25), Bond, kIso, Day(2025, 6, 17));
    ASSERT_EQ(Figures.Rows.size(), 5u);
    EXPECT_FALSE(Figures.Rows[0].Future);
    EXPECT_EQ(Figures.WorstRow()->Date, Day(2028, 3, 1));
  }
}

TEST(Calls, CallableFromCountsEveryCouponDateFromItsDate) {
  TBondTerms Bond = CallableCorporate();
  Bond.Calls = {{Day(2033, 9, 1), 99.5}};
  Bond.CallableFrom = TRedemption{Day(2033, 1, 15), 100};
  const std::vector<TRedemption> Expected = {
      {Day(2033, 1, 15), 100}, {Day(2033, 3, 1), 100}, {Day(2033, 9, 1), 99.5}, {Day(2034, 3, 1), 100},
      {Day(2034, 9, 1), 100}};
  EXPECT_EQ(CallSchedule(Bond), Expected);
}

TEST(Calls, TheListFormReadsBackAndNamesWhatIsWrong) {
  const std::vector<TRedemption> List = {{Day(2028, 3, 1), 102}, {Day(2030, 3, 1), 100.125}};
  EXPECT_EQ(RedemptionListText(List), "2028-03-01 102; 2030-03-01 100.125");
  EXPECT_EQ(ReadRedemptionList(" 2028-03-01 102 ;2030-03-01   100.125 "), List);
  EXPECT_TRUE(ReadRedemptionList("  ").empty());
  EXPECT_EQ(ReadRedemptionList("2028-03-01 102; 2030-03-01 100.125;"), List);
  const struct {
    const char* Text;
    const char* Message;
  } Wrong[] = {
      {"2028-13-01 102", "\"2028-13-01\" is not a date."},
      {"2028-03-01", "\"2028-03-01\" has no price: write the date and the price, as \"2028-03-01 102\"."},
      {"2028-03-01 1o2", "The price \"1o2\" is not a number."},
      {"2028-03-01 102;;2030-03-01 101", "A date and a price are missing between two semicolons."},
  };
  for (const auto& Case : Wrong) {
    SCOPED_TRACE(Case.Text);
    try {
      ReadRedemptionList(Case.Text);
      ADD_FAILURE() << "read";
    } catch (const EConvertError& Fault) {
      EXPECT_STREQ(Fault.what(), Case.Message);
    }
  }
}

TEST(Calls, DatesOutsideTheBondsLifeAndPricesNotAboveZeroAreRefused) {
  const TBondTerms Bond = CallableCorporate();
  EXPECT_EQ(RedemptionProblem({Day(2025, 3, 1), 100}, Bond, "call"), "A call date must be after the issue date.");
  EXPECT_EQ(RedemptionProblem({Day(2035, 3, 1), 100}, Bond, "put"), "A put date must be before the maturity.");
  EXPECT_EQ(RedemptionProblem({Day(2030, 3, 1), 0}, Bond, "call"), "A call price must be above 0.");
  EXPECT_EQ(RedemptionProblem({Day(2020, 3, 1), 100}, Terms(Day(2035, 3, 1), 2, 6.5), "call"), "");
  EXPECT_EQ(RedemptionsProblem(Bond), "");
  TBondTerms Twice = Bond;
  Twice.Puts = {{Day(2029, 3, 1), 100}, {Day(2029, 3, 1), 99}};
  EXPECT_EQ(RedemptionsProblem(Twice), "Put 2 (2029-03-01): the date is that of put 1.");
  TBondTerms Late = Bond;
  Late.CallableFrom = TRedemption{Day(2036, 3, 1), 100};
  EXPECT_EQ(RedemptionsProblem(Late), "Callable from: A call date must be before the maturity.");
}

}  // namespace
