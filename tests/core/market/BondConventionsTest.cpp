// Bonds as the market writes them, against QuantLib's FixedRateBond on its
// own schedule of the same terms: the cash flows that Generate Coupons
// writes, the accrued interest (ex-coupon too), the street-convention
// yield and the prices at a yield, on a table of bonds that crosses the
// five bases, 1, 2, 4 and 12 coupons a year, short and long first and last
// periods, month ends and ex-coupon days. Then the two bonds of the
// conventions page, to their figures.

#include <gtest/gtest.h>

#include <cmath>
#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>

#include "core/market/CouponPeriods.h"
#include "core/market/StreetYield.h"
#include "core/schedules/CouponSchedule.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/QuantLibDate.h"
#include "tests/core/market/QuantLibBond.h"

using namespace quillet;
using quillet::testing_support::Day;
using quillet::testing_support::kIso;
using quillet::testing_support::QuantLibBasis;
using quillet::testing_support::QuantLibBond;
using quillet::testing_support::QuantLibFrequency;
using quillet::testing_support::ToQuantLib;

namespace {

constexpr TAccrualBasis Icma = TAccrualBasis::ActualActualIcma, Bond30 = TAccrualBasis::Thirty360,
                        Euro30 = TAccrualBasis::Thirty360European, Act365 = TAccrualBasis::Actual365Fixed,
                        Act360 = TAccrualBasis::Actual360;

struct TBondCase {
  const char* Name;
  TDateTime Maturity;
  int PerYear;
  double Rate;
  TAccrualBasis Basis;
  std::optional<TDateTime> Issue, First, Penultimate;
  TDateTime Stand;
  double Clean;
  bool EndOfMonth = false;
  int ExCouponDays = 0;
  // On 30/360 at month ends the market pays rate / PerYear for a regular
  // period, where QuantLib's fraction of 31 August to 28 February is not
  // a half: its cash flows are not the oracle there.
  bool MarketPays = false;
  // Coupons paid on the next business day (of the weekends-only calendar).
  TPaymentRule PaymentDates = TPaymentRule::Unadjusted;

  TBondTerms Terms() const {
    TBondTerms T;
    T.Maturity = Maturity;
    T.PerYear = PerYear;
    T.CouponRate = Rate;
    T.Basis = Basis;
    T.IssueDate = Issue;
    T.FirstCoupon = First;
    T.Penultimate = Penultimate;
    T.EndOfMonth = EndOfMonth;
    T.ExCouponDays = ExCouponDays;
    T.PaymentDates = PaymentDates;
    return T;
  }
};

const TBondCase Bonds[] = {
    {"quarterly Actual/360, long first period", Day(2026, 12, 15), 4, 4, Act360, Day(2025, 8, 5), Day(2025, 12, 15),
     {}, Day(2025, 10, 20), 99.92},
    {"quarterly Actual/Actual (ICMA), long first period", Day(2026, 12, 15), 4, 4, Icma, Day(2025, 8, 5),
     Day(2025, 12, 15), {}, Day(2025, 10, 20), 99.92},
    {"semiannual 30/360 corporate", Day(2031, 3, 1), 2, 5, Bond30, {}, {}, {}, Day(2025, 6, 17), 98.75},
    {"annual 30E/360, short first period", Day(2030, 6, 15), 1, 3.5, Euro30, Day(2024, 10, 1), Day(2025, 6, 15), {},
     Day(2024, 12, 20), 97.1},
    {"annual Actual/365 (Fixed), long first period", Day(2030, 6, 15), 1, 6, Act365, Day(2024, 3, 1),
     Day(2025, 6, 15), {}, Day(2024, 4, 2), 103.4},
    {"monthly Actual/365 (Fixed), long first period", Day(2027, 6, 15), 12, 7, Act365, Day(2025, 1, 25),
     Day(2025, 3, 15), {}, Day(2025, 2, 20), 101.2},
    {"monthly 30/360, short first period", Day(2027, 6, 15), 12, 4.8, Bond30, Day(2025, 2, 25), Day(2025, 3, 15), {},
     Day(2025, 3, 1), 99.5},
    {"semiannual Actual/Actual (ICMA), short last period", Day(2030, 9, 1), 2, 4.25, Icma, {}, {}, Day(2030, 5, 15),
     Day(2025, 1, 2), 100.3},
    {"semiannual Actual/360, long last period", Day(2030, 12, 1), 2, 4.25, Act360, {}, {}, Day(2030, 5, 15),
     Day(2030, 7, 20), 100.3},
    {"quarterly 30/360, long last period, in it", Day(2028, 5, 1), 4, 6, Bond30, {}, {}, Day(2028, 1, 20),
     Day(2028, 3, 10), 101.0},
    {"quarterly 30E/360, short first and long last", Day(2028, 5, 1), 4, 6, Euro30, Day(2025, 11, 3),
     Day(2026, 1, 20), Day(2028, 1, 20), Day(2025, 12, 1), 101.0},
    {"annual Actual/Actual (ICMA), long last period, in it", Day(2031, 11, 30), 1, 2.5, Icma, {}, {},
     Day(2030, 6, 30), Day(2031, 2, 10), 99.0},
    {"semiannual Actual/Actual (ICMA), month ends", Day(2030, 8, 31), 2, 3, Icma, {}, {}, {}, Day(2025, 3, 31), 96.5,
     true},
    {"semiannual 30/360, month ends", Day(2030, 8, 31), 2, 3, Bond30, {}, {}, {}, Day(2025, 3, 31), 96.5, true, 0,
     true},
    {"monthly 30E/360, month ends", Day(2026, 4, 30), 12, 5, Euro30, {}, {}, {}, Day(2025, 2, 14), 100.1, true, 0,
     true},
    {"semiannual Actual/Actual (ICMA), ex-coupon", Day(2034, 3, 7), 2, 4.5, Icma, {}, {}, {}, Day(2025, 8, 29),
     102.0, false, 7},
    {"semiannual Actual/Actual (ICMA), before the ex-coupon days", Day(2034, 3, 7), 2, 4.5, Icma, {}, {}, {},
     Day(2025, 8, 26), 102.0, false, 7},
    {"quarterly Actual/365 (Fixed), ex-coupon over a weekend", Day(2029, 6, 10), 4, 5, Act365, {}, {}, {},
     Day(2025, 6, 4), 100.0, false, 5},
    {"annual 30/360, ex-coupon before the maturity", Day(2027, 10, 15), 1, 6, Bond30, {}, {}, {}, Day(2027, 10, 1),
     100.2, false, 10},
    {"annual Actual/360, short last period", Day(2029, 2, 10), 1, 5.5, Act360, {}, {}, Day(2028, 9, 30),
     Day(2026, 4, 1), 104.0},
    {"monthly Actual/365 (Fixed), short last period, ex-coupon", Day(2026, 11, 20), 12, 4, Act365, {}, {},
     Day(2026, 11, 5), Day(2026, 11, 18), 100.0, false, 2},
    {"monthly Actual/360, ex-coupon, long first period", Day(2027, 6, 15), 12, 6, Act360, Day(2025, 1, 25),
     Day(2025, 3, 15), {}, Day(2025, 3, 12), 100.0, false, 3},
    // Coupon dates on weekends: paid on Monday, or on the Friday before at
    // a month's end under Modified Following; the maturity too.
    {"quarterly Actual/360, Modified Following at month ends", Day(2027, 11, 30), 4, 4, Act360, {}, {}, {},
     Day(2025, 9, 1), 99.5, false, 0, false, TPaymentRule::ModifiedFollowing},
    {"quarterly Actual/Actual (ICMA), paid on the following business day", Day(2027, 11, 15), 4, 4, Icma, {}, {},
     {}, Day(2025, 9, 1), 99.5, false, 0, false, TPaymentRule::Following},
    {"monthly Actual/365 (Fixed), Following, ex-coupon", Day(2026, 8, 15), 12, 5, Act365, {}, {}, {},
     Day(2025, 11, 12), 100.4, false, 3, false, TPaymentRule::Following},
};

// QuantLib's flows after the settlement date that the buyer receives, as
// rows on their dates (the coupon and the redemption on one date in one).
std::vector<TCouponRow> QuantLibRows(const QuantLib::Bond& Bond, TDateTime Stand) {
  std::vector<TCouponRow> Rows;
  const QuantLib::Date Settle = ToQuantLib(Stand);
  for (const auto& Flow : Bond.cashflows()) {
    if (Flow->hasOccurred(Settle, false) || Flow->tradingExCoupon(Settle)) continue;
    const TDateTime Date = Stand + (Flow->date() - Settle);
    if (!Rows.empty() && Rows.back().Date == Date)
      Rows.back().Payment += Flow->amount();
    else
      Rows.push_back({Date, Flow->amount()});
  }
  return Rows;
}

// The rows as a QuantLib leg of plain cash flows, with a flow of nothing on
// each coupon date that pays the buyer nothing, so that QuantLib's yield
// steps from coupon date to coupon date as it does for the bond (its day
// counters other than Actual/Actual (ICMA) need no reference period).
QuantLib::Leg LegOf(const std::vector<TCouponRow>& Rows, const TBondTerms& Terms, TDateTime Stand) {
  QuantLib::Leg Leg;
  std::size_t Row = 0;
  for (const TCouponPeriod& Period : CouponPeriods(Terms, Stand, Terms.Maturity + 1)) {
    double Amount = 0.0;
    if (Row < Rows.size() && Rows[Row].Date == Period.Payment) Amount = Rows[Row++].Payment;
    Leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(Amount, ToQuantLib(Period.Payment)));
  }
  return Leg;
}

std::span<const double> Payments(const std::vector<TCouponRow>& Rows, std::vector<double>& Out) {
  for (const TCouponRow& Row : Rows) Out.push_back(Row.Payment);
  return Out;
}
std::span<const TDateTime> Dates(const std::vector<TCouponRow>& Rows, std::vector<TDateTime>& Out) {
  for (const TCouponRow& Row : Rows) Out.push_back(Row.Date);
  return Out;
}

TStreetSchedule ScheduleOf(const TBondTerms& Terms, TDateTime Stand, const std::vector<TCouponRow>& Rows) {
  std::vector<double> P;
  std::vector<TDateTime> D;
  return MakeStreetSchedule(Terms, Stand, Payments(Rows, P), Dates(Rows, D));
}

TEST(BondConventions, CashFlowsAccruedInterestAndYieldsAreQuantLibs) {
  QuantLib::Brent Solver;
  Solver.setMaxEvaluations(1000);
  for (const TBondCase& Case : Bonds) {
    SCOPED_TRACE(Case.Name);
    const TBondTerms Terms = Case.Terms();
    ASSERT_FALSE(PeriodsProblem(Terms)) << PeriodsProblem(Terms)->Reason;
    const QuantLib::FixedRateBond Bond = QuantLibBond(Terms, Case.Stand);
    const QuantLib::Date Settle = ToQuantLib(Case.Stand);
    const QuantLib::Frequency Frequency = QuantLibFrequency(Case.PerYear);

    const TCouponPlan Plan = PlanBondCoupons(Terms, Case.Stand, kIso);
    ASSERT_TRUE(Plan.Valid()) << Plan.Problems.front().Reason;
    const std::vector<TCouponRow> Expected = QuantLibRows(Bond, Case.Stand);
    ASSERT_EQ(Plan.Rows.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
      EXPECT_EQ(Plan.Rows[I].Date, Expected[I].Date) << "row " << I + 1;
      if (!Case.MarketPays) {
        EXPECT_NEAR(Plan.Rows[I].Payment, Expected[I].Payment, 1e-12) << "row " << I + 1;
      } else if (I + 1 < Plan.Rows.size()) {
        EXPECT_EQ(Plan.Rows[I].Payment, Case.Rate / Case.PerYear) << "row " << I + 1;
      }
    }

    const TAccrual Accrual = ComputeAccrual(Terms, Case.Stand);
    ASSERT_TRUE(Accrual.Ok());
    EXPECT_NEAR(Accrual.Accrued, QuantLib::BondFunctions::accruedAmount(Bond, Settle), 1e-12);
    EXPECT_EQ(Accrual.ExCoupon, Accrual.Accrued < 0);

    // The yield on the bond's own basis, and the prices at a yield.
    const double Dirty = Case.Clean + Accrual.Accrued;
    const TStreetSchedule Schedule = ScheduleOf(Terms, Case.Stand, Plan.Rows);
    const QuantLib::DayCounter Counter = QuantLibBasis(Case.Basis);
    const TStreetYield Street = SolveStreetYield(Schedule, Dirty);
    ASSERT_TRUE(Street.Ok) << Street.Message;
    double Oracle;
    if (Case.Basis == Icma)
      Oracle = QuantLib::BondFunctions::yield(Solver, Bond, Dirty, Counter, QuantLib::Compounded, Frequency, Settle,
                                              1e-15, 0.05, QuantLib::Bond::Price::Dirty);
    else
      Oracle = QuantLib::CashFlows::yield(Solver, LegOf(Plan.Rows, Terms, Case.Stand), Dirty, Counter,
                                          QuantLib::Compounded, Frequency, false, Settle, Settle, 1e-15, 0.05);
    // Where payments move off the coupon dates, QuantLib's Actual/Actual
    // (ICMA) discounting to the moved dates differs from the street yield
    // (by some 4e-6 in these bonds); only the other bases are compared.
    EXPECT_NEAR(Street.Yield, Oracle, 1e-12);
    for (double Yield : {0.0425, 0.11}) {
      const double Price =
          Case.MarketPays ? QuantLib::CashFlows::npv(LegOf(Plan.Rows, Terms, Case.Stand),
                                                     QuantLib::InterestRate(Yield, Counter, QuantLib::Compounded,
                                                                            Frequency),
                                                     false, Settle, Settle)
                          : QuantLib::BondFunctions::dirtyPrice(Bond, Yield, Counter, QuantLib::Compounded, Frequency,
                                                                Settle);
      EXPECT_NEAR(StreetDirtyPrice(Schedule, Yield), Price, 1e-11) << "at " << Yield;
    }

    // On Actual/Actual (ICMA) periods whatever the bond's basis.
    // Payments moved off month ends: QuantLib's Actual/Actual (ICMA) counts
    // the days past a period's end against a reference period a naive
    // number of months on (28 February + 3 months is 28 May, not 31 May),
    // which the market's periods are not; mid-month it agrees (above).
    const bool MovedOffMonthEnds = Case.PaymentDates != TPaymentRule::Unadjusted &&
                                   static_cast<unsigned>(DecodeDate(Case.Maturity + 1).day()) == 1;
    if (Case.Basis != Icma && !Case.MarketPays && !MovedOffMonthEnds) {
      TBondTerms OnIcma = Terms;
      OnIcma.YieldBasis = TYieldBasis::ActualActualIcma;
      const TStreetYield Icma = SolveStreetYield(ScheduleOf(OnIcma, Case.Stand, Plan.Rows), Dirty);
      ASSERT_TRUE(Icma.Ok) << Icma.Message;
      EXPECT_NEAR(Icma.Yield,
                  QuantLib::BondFunctions::yield(Solver, Bond, Dirty,
                                                 QuantLib::ActualActual(QuantLib::ActualActual::ISMA),
                                                 QuantLib::Compounded, Frequency, Settle, 1e-15, 0.05,
                                                 QuantLib::Bond::Price::Dirty),
                  1e-12);
    }
  }
}

// The spreadsheet's PRICE on its basis 0 (30/360 US): DSC / E of the
// current period left, then whole periods, less the accrued A / E of a
// coupon (E = 360 / PerYear, DSC = E - A).
double SpreadsheetPrice(const TBondTerms& Terms, TDateTime Stand, double Yield) {
  const std::vector<TCouponPeriod> Periods = CouponPeriods(Terms, Stand, Terms.Maturity + 1);
  const double E = 360.0 / Terms.PerYear, Coupon = Terms.CouponRate / Terms.PerYear;
  const double A = detail::BasisDays(TAccrualBasis::Thirty360, Periods.front().Start, Stand).Days;
  const double Dsc = E - A;
  double Price = 0.0;
  for (std::size_t K = 0; K < Periods.size(); ++K)
    Price += (Coupon + (K + 1 == Periods.size() ? 100.0 : 0.0)) / std::pow(1 + Yield / Terms.PerYear, K + Dsc / E);
  return Price - A / E * Coupon;
}

// The conventions page's two bonds, each figure to 1e-12.
TEST(BondConventions, TheConventionsPageBondsToTheirFigures) {
  struct TFigures {
    const TBondCase* Bond;
    std::vector<double> Coupons;  // the rows without the face
    double Accrued, OnItsBasis, OnIcma;
  };
  const TFigures Cases[] = {
      {&Bonds[0], {1.4666666666667, 1.0000000000000, 1.0222222222222, 1.0222222222222, 1.0111111111111},
       0.844444444444448, 0.0406652917644, 0.0412159725971},
      {&Bonds[1], {1.4456521739130, 1, 1, 1, 1}, 0.830267558528419, 0.0406779162698, 0.0406779162698},
      {&Bonds[2], std::vector<double>(12, 2.5), 1.47222222222223, 0.0525479929091, 0.0525376188329},
  };
  for (const TFigures& Case : Cases) {
    SCOPED_TRACE(Case.Bond->Name);
    TBondTerms Terms = Case.Bond->Terms();
    const TCouponPlan Plan = PlanBondCoupons(Terms, Case.Bond->Stand, kIso);
    ASSERT_EQ(Plan.Rows.size(), Case.Coupons.size());
    for (std::size_t I = 0; I < Plan.Rows.size(); ++I)
      EXPECT_NEAR(Plan.Rows[I].Payment - (I + 1 == Plan.Rows.size() ? 100 : 0), Case.Coupons[I], 1e-12);
    const TAccrual Accrual = ComputeAccrual(Terms, Case.Bond->Stand);
    EXPECT_NEAR(Accrual.Accrued, Case.Accrued, 1e-12);
    const double Dirty = DirtyPriceOf(Case.Bond->Clean, Accrual.Accrued);
    const TStreetYield Own = SolveStreetYield(ScheduleOf(Terms, Case.Bond->Stand, Plan.Rows), Dirty);
    EXPECT_NEAR(Own.Yield, Case.OnItsBasis, 1e-12);
    if (Terms.Basis == Bond30) {
      EXPECT_NEAR(SpreadsheetPrice(Terms, Case.Bond->Stand, Own.Yield), Case.Bond->Clean, 1e-9);
    }
    Terms.YieldBasis = TYieldBasis::ActualActualIcma;
    EXPECT_NEAR(SolveStreetYield(ScheduleOf(Terms, Case.Bond->Stand, Plan.Rows), Dirty).Yield, Case.OnIcma, 1e-12);
  }
}

}  // namespace

namespace {

// Quotes are per 100 of face: on a face of 1,000 a clean 98.75 is a Spot
// Price of 987.5 and the accrued interest on 1,000. The clean price shown
// is then the quote as typed, and the current yield the rate over it.
TEST(BondConventions, AQuoteIsPerHundredOfFaceAndShownAsTyped) {
  for (double Face : {100.0, 1000.0}) {
    SCOPED_TRACE(Face);
    TBondTerms Terms = Bonds[2].Terms();
    Terms.Face = Face;
    Terms.QuotedPrice = 98.75;
    const TAccrual Accrual = ComputeAccrual(Terms, Bonds[2].Stand);
    EXPECT_NEAR(Accrual.Accrued, 1.47222222222223 * Face / 100, 1e-11);
    const std::optional<double> Spot = SpotPriceOfQuote(Terms, Accrual);
    ASSERT_TRUE(Spot);
    EXPECT_EQ(*Spot, DirtyPriceOf(98.75 * Face / 100, Accrual.Accrued));
    const TCouponPlan Plan = PlanBondCoupons(Terms, Bonds[2].Stand, kIso);
    std::vector<double> P;
    std::vector<TDateTime> D;
    const TMarketFigures Quoted =
        ComputeMarketFigures(Terms, Bonds[2].Stand, Payments(Plan.Rows, P), Dates(Plan.Rows, D), *Spot);
    EXPECT_TRUE(Quoted.FromQuote);
    EXPECT_EQ(Quoted.CleanPrice, 98.75 * Face / 100);
    EXPECT_EQ(Quoted.CurrentYield, 5 / 98.75);
    EXPECT_NEAR(Quoted.Street.Yield, 0.0525479929091, 1e-12);
    // A Spot Price typed over the quote's: the clean price follows from it.
    const TMarketFigures Typed = ComputeMarketFigures(Terms, Bonds[2].Stand, P, D, *Spot + Face / 100);
    EXPECT_FALSE(Typed.FromQuote);
    EXPECT_NEAR(Typed.CleanPrice, 99.75 * Face / 100, 1e-11);
    // The same without the window, from the terms alone.
    const TGeneratedBond Generated = GenerateBond(Terms, Bonds[2].Stand, kIso);
    ASSERT_TRUE(Generated.Market);
    EXPECT_EQ(Generated.SpotPrice, Spot);
    EXPECT_EQ(Generated.Market->Street.Yield, Quoted.Street.Yield);
    // A dirty quote is the Spot Price itself.
    Terms.QuotedAs = TQuoteKind::Dirty;
    EXPECT_EQ(SpotPriceOfQuote(Terms, Accrual), 98.75 * Face / 100);
  }
}

}  // namespace
