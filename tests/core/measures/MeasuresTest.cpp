#include "core/measures/Measures.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cmath>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/ShortestText.h"
#include "tests/core/ScheduleInput.h"
#include "tests/core/SolverBonds.h"

using namespace std::chrono;
using namespace quillet;
using quillet::testing_support::BondOf;
using quillet::testing_support::Day;
using quillet::testing_support::InputOf;
using quillet::testing_support::kFaultFlags;
using quillet::testing_support::kGerman;
using quillet::testing_support::kIso;
using quillet::testing_support::TSchedule;
using quillet::testing_support::TScheduleGenerator;
using quillet::testing_support::TScheduleKind;

namespace quillet {
void PrintTo(TMeasuresKind Kind, std::ostream* Stream) {
  static const char* const kNames[] = {"Warning", "Computed", "NegativeYield", "Unsolved"};
  *Stream << kNames[static_cast<int>(Kind)];
}
}  // namespace quillet

namespace {

const TDateTime kToday = Day(2024, 6, 15);
const TDateTime kStand = Day(2000, 10, 21);

// The example bond: stand date 21 October 2000; 6, 6, 6, 6 and 106 on
// 15 March 2001 to 2005; price 98.37.
TCalcInput ExampleBond(TYearFraction YearFraction = YearsByMonths, const char* Price = "98,37") {
  TCalcInput input;
  input.Periods = 5;
  input.DateTexts = {"15.03.2001", "15.03.2002", "15.03.2003", "15.03.2004", "15.03.2005"};
  input.PaymentTexts = {"6", "6", "6", "6", "106"};
  input.StandDate = kStand;
  input.HorizonDate = Day(2003, 10, 21);
  input.PriceText = Price;
  input.YearFraction = YearFraction;
  return input;
}

// Within half a unit of the last of the published digits.
void ExpectFigure(double Actual, double Published, int Decimals) {
  EXPECT_NEAR(Actual, Published, 0.5 * std::pow(10.0, -Decimals)) << "published " << Published;
}

// One payment on Date, priced at Price, stand date kStand.
TSchedule SinglePayment(TDateTime Date, double Payment, double Price) {
  TSchedule s;
  s.Kind = "single";
  s.Payments = {Payment};
  s.Dates = {Date};
  s.StandDate = kStand;
  s.Price = Price;
  return s;
}

// What a yield leaves of the price of a schedule, and what it may leave.
long double ExtendedPriceError(const TSchedule& s, TYearFraction Convention, double Yield) {
  return testing_support::ExtendedPriceError(BondOf(s, Convention), Yield);
}
long double Slack(const TSchedule& s, TYearFraction Convention, double Yield) {
  return testing_support::Slack(BondOf(s, Convention), Yield);
}

}  // namespace

// ---------------------------------------------------------------------------
// The figures of a calculation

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
    EXPECT_EQ(m.Explanation, "");
    EXPECT_EQ(m.Price, 98.37);
    ExpectFigure(m.ModifiedDuration, c.Modified, 8);
    ExpectFigure(m.Convexity, c.Convexity, 7);
    ExpectFigure(m.DV01, c.DV01, 10);
  }
  const TMeasures m = ComputeMeasures(ExampleBond(), kGerman, kToday);
  ExpectFigure(PriceAtYield(m.CashFlows, 0.08), 96.3614375, 7);
}

// The yield, the duration and Square-M are the main window's to the last
// bit: the same doubles as the analytics give, and the same result texts.
TEST(Measures, MainWindowFiguresToTheLastBit) {
  TScheduleGenerator generator(311);
  std::vector<std::pair<TCalcInput, TFormatSettings>> inputs;
  for (TYearFraction convention : {YearsByMonths, YearsByDays}) {
    for (bool squareM : {false, true}) {
      TCalcInput input = ExampleBond(convention);
      input.SquareMWanted = squareM;
      inputs.emplace_back(input, kGerman);
    }
    for (int k = 0; k < 12; ++k) {
      const TSchedule s = generator.MakeAny();
      inputs.emplace_back(InputOf(s, convention, k % 2 == 1, s.Dates.back()), kIso);
    }
  }
  for (const auto& [input, settings] : inputs) {
    SCOPED_TRACE(input.PaymentTexts.size());
    const TCalcOutcome outcome = Calculate(input, settings, kToday);
    const TMeasures m = ComputeMeasures(input, settings, kToday);
    ASSERT_EQ(outcome.Kind, coComputed);
    ASSERT_EQ(m.Kind, TMeasuresKind::Computed);
    EXPECT_EQ(FormatResult(m.Yield, settings), outcome.YieldText);
    EXPECT_EQ(FormatResult(m.Duration, settings), outcome.DurationText);
    EXPECT_EQ(m.SquareMWanted, input.SquareMWanted);
    EXPECT_EQ(input.SquareMWanted ? FormatResult(m.SquareM, settings) : "", outcome.SquareMText);

    // The analytics on the schedule as typed, all rows in the future.
    std::vector<double> payments;
    std::vector<TDateTime> dates;
    for (const TCashFlowDetail& flow : m.CashFlows) {
      payments.push_back(flow.Payment);
      dates.push_back(flow.Date);
    }
    bool failed = true;
    const double yield = SolveYield(payments, dates, input.StandDate, m.Price, input.YearFraction, failed);
    ASSERT_FALSE(failed);
    double duration = 0, m2 = 0;
    ComputeDurationAndM2(payments, dates, input.StandDate,
                         input.SquareMWanted ? input.HorizonDate : input.StandDate + 14, m.Price, yield,
                         input.YearFraction, duration, m2);
    EXPECT_EQ(m.Yield, yield);
    EXPECT_EQ(m.Duration, duration);
    if (input.SquareMWanted) {
      EXPECT_EQ(m.SquareM, m2);
      EXPECT_EQ(m.HorizonYears, input.YearFraction(input.HorizonDate, input.StandDate));
    } else {
      EXPECT_EQ(m.SquareM, 0.0);
      EXPECT_EQ(m.HorizonYears, 0.0);
    }
  }
}

// The table of cash flows: the future rows only, numbered as in the grid;
// present values that add up to the price and shares to 1, whose weighted
// time is the duration.
TEST(Measures, CashFlowTable) {
  TCalcInput input = ExampleBond(YearsByDays);
  input.Periods = 7;
  input.DateTexts.insert(input.DateTexts.begin(), {"15.03.2000", "21.10.2000"});
  input.PaymentTexts.insert(input.PaymentTexts.begin(), {"6", "6"});
  const TMeasures m = ComputeMeasures(input, kGerman, kToday);
  ASSERT_EQ(m.Kind, TMeasuresKind::Computed);
  ASSERT_EQ(m.CashFlows.size(), 5u);
  long double presentValue = 0, shares = 0, duration = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    const TCashFlowDetail& flow = m.CashFlows[k];
    SCOPED_TRACE(flow.Row);
    EXPECT_EQ(flow.Row, static_cast<int>(k) + 3);
    EXPECT_EQ(flow.Date, Day(2001 + static_cast<int>(k), 3, 15));
    EXPECT_EQ(flow.Time, YearsByDays(flow.Date, kStand));
    EXPECT_EQ(flow.Payment, k == 4 ? 106.0 : 6.0);
    EXPECT_NEAR(flow.Discount, std::pow(1.0 + m.Yield, -flow.Time), 1e-15);
    EXPECT_NEAR(flow.PresentValue, flow.Payment * flow.Discount, 1e-13);
    EXPECT_NEAR(flow.Share, flow.PresentValue / m.Price, 1e-15);
    presentValue += flow.PresentValue;
    shares += flow.Share;
    duration += flow.Share * flow.Time;
  }
  EXPECT_NEAR(presentValue, 98.37, 1e-10);
  EXPECT_NEAR(shares, 1.0, 1e-12);
  EXPECT_NEAR(duration, m.Duration, 1e-12);
}

// A single cash flow C at time t, priced P: y = (C/P)^(1/t) - 1, D = t,
// modified duration t/(1 + y), convexity t(t + 1)/(1 + y)^2; below and
// above the payment, so that the yield is positive or negative.
TEST(Measures, SingleCashFlowClosedForms) {
  struct TCase {
    const char* Name;
    TDateTime Date;
    double Payment, Price;
  };
  const TCase cases[] = {
      {"one year at 5 %", Day(2001, 10, 21), 105, 100},
      {"five years, deep discount", Day(2005, 10, 21), 100, 40},
      {"a day, just below", kStand + 1, 100, 99.99},
      {"thirty years", Day(2030, 10, 21), 1000, 174.11},
      {"a month, large amounts", Day(2000, 11, 21), 3e9, 2.9e9},
      {"one year at -1 %", Day(2001, 10, 21), 99, 100},
      {"five years above", Day(2005, 10, 21), 100, 131},
      {"thirty years far above", Day(2030, 10, 21), 100, 1e4},
      {"a day, just above", kStand + 1, 100, 100.01},
  };
  for (const TCase& c : cases) {
    for (TYearFraction convention : {YearsByMonths, YearsByDays}) {
      SCOPED_TRACE(std::string(c.Name) + (convention == YearsByDays ? ", 365 days" : ", 12 months"));
      const TSchedule s = SinglePayment(c.Date, c.Payment, c.Price);
      const TMeasures m = ComputeMeasures(InputOf(s, convention), kIso, kToday);
      ASSERT_EQ(m.Kind, c.Price < c.Payment ? TMeasuresKind::Computed : TMeasuresKind::NegativeYield);
      const long double t = convention(c.Date, kStand);
      const long double y = powl(static_cast<long double>(c.Payment) / c.Price, 1 / t) - 1;
      // The search meets its tolerance on the price (or comes as close as
      // the rounding allows), which leaves the yield to within that over
      // the slope of the present value.
      const long double slope = c.Price * t / (1 + y);
      EXPECT_NEAR(m.Yield, y, Slack(s, convention, m.Yield) / slope);
      EXPECT_NEAR(m.Duration, t, 1e-12 * t);
      EXPECT_NEAR(m.ModifiedDuration, t / (1 + y), 1e-9 * t);
      EXPECT_NEAR(m.Convexity, t * (t + 1) / ((1 + y) * (1 + y)), 1e-9 * t * (t + 1));
      EXPECT_NEAR(m.DV01, t / (1 + y) * c.Price / 10000, 1e-9 * t * c.Price / 10000);
      ASSERT_EQ(m.CashFlows.size(), 1u);
      EXPECT_NEAR(m.CashFlows[0].Share, 1.0, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// "Error": the negative yield, or why

TEST(Measures, ExampleBondAboveTheTotal) {
  for (bool squareM : {false, true}) {
    TCalcInput input = ExampleBond(YearsByMonths, "131");
    input.SquareMWanted = squareM;
    ASSERT_EQ(Calculate(input, kGerman, kToday).YieldText, "Error");
    const TMeasures m = ComputeMeasures(input, kGerman, kToday);
    ASSERT_EQ(m.Kind, TMeasuresKind::NegativeYield);
    EXPECT_EQ(m.Explanation,
              "The yield is negative: the price is above the total of the future payments, which the main "
              "window shows as \"Error\".");
    ExpectFigure(m.Yield, -0.00194308653, 11);
    EXPECT_EQ(m.Price, 131.0);
    // The duration and Square-M as the analytics weigh them at that yield.
    std::vector<double> payments{6, 6, 6, 6, 106};
    std::vector<TDateTime> dates;
    for (int y = 2001; y <= 2005; ++y) dates.push_back(Day(y, 3, 15));
    double duration = 0, m2 = 0;
    ComputeDurationAndM2(payments, dates, kStand, squareM ? input.HorizonDate : kStand + 14, 131, m.Yield,
                         YearsByMonths, duration, m2);
    EXPECT_EQ(m.Duration, duration);
    EXPECT_EQ(m.SquareM, squareM ? m2 : 0.0);
    EXPECT_NEAR(m.ModifiedDuration, duration / (1 + m.Yield), 1e-14);
    EXPECT_NEAR(PriceAtYield(m.CashFlows, m.Yield), 131, 1e-10);
  }
}

// Prices from a hair above the total of the payments to far above it, on
// one and on 200 cash flows under both conventions: the negative yield
// solves the schedule within rounding (checked with powl, apart from the
// search's arithmetic), and for one cash flow it is the closed form's.
TEST(Measures, NegativeYieldsFromJustAboveTheTotalToFarAbove) {
  TScheduleGenerator generator(2027);
  TSchedule coupon;
  do coupon = generator.Make(TScheduleKind::Coupon);
  while (coupon.Payments.size() != 200);
  TSchedule daily = SinglePayment(kStand + 1, 1, 0);  // 200 payments on the 200 days after the stand date
  for (int k = 2; k <= 200; ++k) {
    daily.Payments.push_back(1);
    daily.Dates.push_back(kStand + k);
  }
  const struct {
    const char* Name;
    TSchedule Schedule;
  } schedules[] = {
      {"one payment in a year", SinglePayment(Day(2001, 10, 21), 100, 0)},
      {"one payment in 40 years", SinglePayment(Day(2040, 3, 1), 100, 0)},
      {"200 coupons", coupon},
      {"200 days", daily},
  };
  const struct {
    const char* Name;
    double Factor;  // of the total; 0: one unit in the last place above it
  } prices[] = {{"one unit in the last place", 0}, {"1e-12 above", 1 + 1e-12}, {"0.1 % above", 1.001},
                {"half as much again", 1.5},       {"ten times", 10},          {"a thousand times", 1e3}};
  for (const auto& [scheduleName, schedule] : schedules) {
    const long double total = std::accumulate(schedule.Payments.begin(), schedule.Payments.end(), 0.0L);
    for (const auto& [priceName, factor] : prices) {
      TSchedule s = schedule;
      s.Price = factor == 0 ? std::nextafter(static_cast<double>(total), 1e300) : static_cast<double>(total * factor);
      for (TYearFraction convention : {YearsByMonths, YearsByDays}) {
        SCOPED_TRACE(std::string(scheduleName) + ", " + priceName +
                     (convention == YearsByDays ? ", 365 days" : ", 12 months"));
        std::feclearexcept(FE_ALL_EXCEPT);
        const TMeasures m = ComputeMeasures(InputOf(s, convention), kIso, kToday);
        EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
        ASSERT_EQ(m.Kind, TMeasuresKind::NegativeYield);
        // The double sum of the present value at 0 may reach a price one
        // unit above the exact total: then the yield is 0 within rounding.
        if (std::accumulate(s.Payments.begin(), s.Payments.end(), 0.0) >= s.Price) {
          EXPECT_EQ(m.Yield, 0.0);
          EXPECT_NE(m.Explanation.find("zero within rounding"), std::string::npos);
        } else {
          EXPECT_LT(m.Yield, 0.0);
        }
        EXPECT_GT(m.Yield, -1.0);
        EXPECT_LE(fabsl(ExtendedPriceError(s, convention, m.Yield)), Slack(s, convention, m.Yield))
            << "yield " << m.Yield;
        EXPECT_LE(fabsl(PriceAtYield(m.CashFlows, m.Yield) - static_cast<long double>(s.Price)),
                  Slack(s, convention, m.Yield));
        if (s.Payments.size() == 1) {
          const long double t = convention(s.Dates[0], s.StandDate);
          const long double y = powl(static_cast<long double>(s.Payments[0]) / s.Price, 1 / t) - 1;
          EXPECT_NEAR(m.Yield, y, Slack(s, convention, m.Yield) * (1 + y) / (s.Price * t));
        }
      }
    }
  }
}

// The price just above a total that its double sum reaches: the present
// value at 0 is the price, and the yield is 0 within rounding.
TEST(Measures, PriceAboveTheTotalWithinRounding) {
  TSchedule s = SinglePayment(Day(2001, 3, 1), 0.1, 0.0);
  s.Payments.push_back(0.2);
  s.Dates.push_back(Day(2002, 3, 1));
  s.Price = 0.1 + 0.2;  // 0.30000000000000004, above 0.1 + 0.2 summed exactly
  const TMeasures m = ComputeMeasures(InputOf(s, YearsByDays), kIso, kToday);
  ASSERT_EQ(m.Kind, TMeasuresKind::NegativeYield);
  EXPECT_EQ(m.Yield, 0.0);
  EXPECT_EQ(m.Explanation,
            "The price is above the total of the future payments by no more than rounding, so the yield is zero "
            "within rounding, which the main window shows as \"Error\".");
}

TEST(Measures, WhyError) {
  const char* const kTooCloseToMinusOne =
      "The price is so far above the total of the future payments that its negative yield lies too close to -1 "
      "(-100%) to compute; check the price and the payments.";
  const struct {
    const char* Name;
    TSchedule Schedule;
    const char* Explanation;
  } cases[] = {
      {"100 tomorrow for 1: a yield of 100^365 - 1, beyond the double range", SinglePayment(kStand + 1, 100, 1),
       "The yield is too large to compute, because the price is very small next to the future payments; check "
       "the price and the payments."},
      {"100 tomorrow for 200: a yield of 2^-365 - 1, closer to -1 than the doubles",
       SinglePayment(kStand + 1, 100, 200), kTooCloseToMinusOne},
      // 1.1^-365 - 1 = -1 + 7.7e-16, some seven doubles above -1: the
      // nearest of them misses the price by 2e-5 of it.
      {"100 tomorrow for 110: a yield between doubles far apart", SinglePayment(kStand + 1, 100, 110),
       kTooCloseToMinusOne},
      // (1 + y)^-4000 = 1e600 at y = -0.29: a discount factor beyond the
      // double range.
      {"1e-300 in 4000 years for 1e300", SinglePayment(Day(6000, 10, 21), 1e-300, 1e300),
       "The price is so far above the total of the future payments that the discount factors at its negative "
       "yield are too large to compute; check the price and the payments."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::feclearexcept(FE_ALL_EXCEPT);
    const TMeasures m = ComputeMeasures(InputOf(c.Schedule, YearsByDays), kIso, kToday);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
    EXPECT_EQ(m.Kind, TMeasuresKind::Unsolved);
    EXPECT_EQ(m.Explanation, c.Explanation);
    EXPECT_EQ(m.Price, c.Schedule.Price);
    EXPECT_TRUE(m.CashFlows.empty());
  }
}

// A warning of Calculate leaves nothing to show; its faults pass on.
TEST(Measures, WarningsAndFaultsAsCalculate) {
  TCalcInput input = ExampleBond();
  input.PriceText = "-1";
  const TMeasures m = ComputeMeasures(input, kGerman, kToday);
  EXPECT_EQ(m.Kind, TMeasuresKind::Warning);
  EXPECT_EQ(m.Explanation, "");
  EXPECT_TRUE(m.CashFlows.empty());
  input.PriceText = "1E400";
  EXPECT_THROW(ComputeMeasures(input, kGerman, kToday), EOverflow);
}

// A price of a few subnormal units for 6 due 400 years ahead: Calculate
// shows a yield (the first trial rate already meets the search's absolute
// tolerance) and a duration near the largest double; the convexity lies
// beyond the double range, which is the overflow fault, not an infinity.
TEST(Measures, MeasureBeyondTheDoubleRangeIsTheOverflowFault) {
  TCalcInput input;
  input.Periods = 1;
  input.DateTexts = {"2001-03-15"};
  input.PaymentTexts = {"6"};
  input.StandDate = EncodeDate(year{1601} / 1 / 1);
  input.PriceText = "9.8e-321";
  input.YearFraction = YearsByMonths;
  input.SquareMWanted = true;
  input.HorizonDate = kToday;
  ASSERT_EQ(Calculate(input, kIso, kToday).Kind, coComputed);
  EXPECT_THROW(ComputeMeasures(input, kIso, kToday), EOverflow);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

// The search's tolerance of 1e-10 on the price is absolute: against a
// price of that size it accepts rates far from the yield, and against a
// price of a twentieth it may still leave the seventh decimal of the
// duration open. Such figures are
// shown as the main window shows them but are not determined; a small
// price that the search meets closely, and every ordinary one, are.
TEST(Measures, FiguresThatThePriceDoesNotDetermineSaySo) {
  struct TCase {
    const char* Name;
    std::vector<double> Payments;  // yearly from 1 January of First
    const char* Price;
    bool Determined;
    int First = 2021;
  };
  const TCase Cases[] = {
      {"5 a year ahead at 1e-10", {5.0}, "1e-10", false},
      {"200 of 1e-300 at 1e-300", std::vector<double>(200, 1e-300), "1e-300", false},
      {"1.05e-10 a year ahead at 1e-10, met at the start rate", {1.05e-10}, "1e-10", true},
      // Stops with a duration of 29.99999995, where it must be 30.
      {"100 in 30 years at 0.05", {100.0}, "0.05", false, 2050},
      {"100 in 30 years at 1", {100.0}, "1", true, 2050},
      {"6 yearly and 106 at 98.37", {6, 6, 6, 6, 106}, "98.37", true},
  };
  for (const TCase& c : Cases) {
    TCalcInput input;
    input.Periods = static_cast<int>(c.Payments.size());
    for (std::size_t i = 0; i < c.Payments.size(); ++i) {
      input.DateTexts.push_back(DateToStr(EncodeDate(year{c.First + static_cast<int>(i)} / 1 / 1), kIso));
      input.PaymentTexts.push_back(ShortestDecimalText(c.Payments[i]));
    }
    input.StandDate = Day(2020, 1, 1);
    input.PriceText = c.Price;
    input.YearFraction = YearsByMonths;
    ASSERT_EQ(Calculate(input, kIso, kToday).Kind, coComputed) << c.Name;
    const TMeasures m = ComputeMeasures(input, kIso, kToday);
    ASSERT_EQ(m.Kind, TMeasuresKind::Computed) << c.Name;
    EXPECT_EQ(m.Determined, c.Determined) << c.Name << ": yield " << m.Yield << ", D " << m.Duration;
    EXPECT_EQ(m.Explanation, c.Determined ? "" : UndeterminedFiguresText) << c.Name;
    EXPECT_EQ(FiguresDetermined(m.CashFlows, m.Price, m.Yield), c.Determined) << c.Name;
  }
  // The first case as it was seen: far from the yield of about 5e10, and a
  // duration that must be 1.
  TCalcInput one;
  one.DateTexts = {"2021-01-01"};
  one.PaymentTexts = {"5"};
  one.StandDate = Day(2020, 1, 1);
  one.PriceText = "1e-10";
  one.YearFraction = YearsByMonths;
  const TMeasures m = ComputeMeasures(one, kIso, kToday);
  EXPECT_LT(m.Yield, 4e10);
  EXPECT_GT(m.Duration, 1.5);
}

// ---------------------------------------------------------------------------
// The price at a yield

// Round trip: the price at the solved yield is the price again, within the
// search's tolerance and the rounding; on generated schedules, positive and
// negative yields, both conventions.
TEST(PriceAtYield, GivesBackThePriceAtTheSolvedYield) {
  TScheduleGenerator generator(77);
  int negative = 0;
  for (int k = 0; k < 40; ++k) {
    const TScheduleKind kind = static_cast<TScheduleKind>(k % 3);
    const TSchedule s = k % 2 ? generator.Make(kind, 100.0, -0.3, -0.0001) : generator.Make(kind);
    for (TYearFraction convention : {YearsByMonths, YearsByDays}) {
      SCOPED_TRACE(s.Kind + " of " + std::to_string(s.Payments.size()) + " rows, price " + ShortestDecimalText(s.Price));
      const TMeasures m = ComputeMeasures(InputOf(s, convention), kIso, kToday);
      ASSERT_TRUE(m.Kind == TMeasuresKind::Computed || m.Kind == TMeasuresKind::NegativeYield);
      negative += m.Kind == TMeasuresKind::NegativeYield;
      EXPECT_LE(fabsl(PriceAtYield(m.CashFlows, m.Yield) - static_cast<long double>(s.Price)),
                Slack(s, convention, m.Yield));
    }
  }
  EXPECT_GE(negative, 20);
}

TEST(PriceAtYield, FaultsBelowMinusOneAndBeyondTheDoubleRange) {
  const TMeasures m = ComputeMeasures(InputOf(SinglePayment(Day(2030, 10, 21), 100, 50), YearsByMonths),
                                      kIso, kToday);
  ASSERT_EQ(m.CashFlows.size(), 1u);
  EXPECT_THROW(PriceAtYield(m.CashFlows, -1.0), EInvalidOp);
  EXPECT_THROW(PriceAtYield(m.CashFlows, -2.0), EInvalidOp);
  EXPECT_THROW(PriceAtYield(m.CashFlows, std::nan("")), EInvalidOp);
  // Thirty years at -1 + 2^-52: 100 * 2^1560.
  EXPECT_THROW(PriceAtYield(m.CashFlows, -1 + 0x1p-52), EOverflow);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  EXPECT_EQ(PriceAtYield(m.CashFlows, 0.0), 100.0);
  EXPECT_EQ(PriceAtYield(m.CashFlows, 1e300), 0.0);
  EXPECT_NEAR(PriceAtYield(m.CashFlows, -0.5), 100 * std::pow(2.0, 30), 1e-3);
}

TEST(ReadYieldText, FractionsAndPercentages) {
  const struct {
    const char* Text;
    const TFormatSettings& Settings;
    double Yield;
  } cases[] = {
      {"0.08", kIso, 0.08},           {"0,08", kGerman, 0.08},
      {"8%", kIso, 0.08},             {"8 %", kGerman, 0.08},
      {" 8  % ", kGerman, 0.08},      {"8,5 %", kGerman, 0.085},
      {"8\xC2\xA0%", kGerman, 0.08},  {"8\xE2\x80\xAF%", kGerman, 0.08},
      {"-0,19%", kGerman, -0.0019},   {"+7.42184%", kIso, 0.0742184},
      {"8e-2", kIso, 0.08},           {"8E0%", kIso, 0.08},
      {"800e-2%", kIso, 0.08},        {"0.0742184", kIso, 0.0742184},
      {"-0.00194308653", kIso, -0.00194308653},
      {"1e300", kIso, 1e300},         {"0", kIso, 0.0},
      {"7%", kIso, 0.07},
      // The rule for typed numbers: the locale's grouping, and a point
      // where the mark is a comma and the text is no grouped number.
      {"0.08", kGerman, 0.08},        {"4.25 %", kGerman, 0.0425},
      {"1,000.5", kIso, 1000.5},      {"1.000,5 %", kGerman, 10.005},
      {"1.000", kGerman, 1000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadYieldText(c.Text, c.Settings), c.Yield);
  }
}

// Every shortest text of a double reads back as that double, with either
// decimal mark, also as a percentage of a hundred times it where that is
// exact in decimal.
TEST(ReadYieldText, ShortestTextsReadBack) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> yields(-1.0, 1.0);
  for (int k = 0; k < 20000; ++k) {
    const double y = k % 2 ? yields(random) : std::ldexp(yields(random), -static_cast<int>(random() % 60));
    EXPECT_EQ(ReadYieldText(ShortestDecimalText(y), kIso), y);
    EXPECT_EQ(ReadYieldText(ShortestDecimalText(y, ','), kGerman), y);
  }
  EXPECT_EQ(ReadYieldText("7.421843185%", kIso), 0.07421843185);
  EXPECT_EQ(ReadYieldText("-0.194308653 %", kIso), -0.00194308653);
}

TEST(ReadYieldText, UnreadableTextsSaySo) {
  const struct {
    const char* Text;
    const TFormatSettings& Settings;
  } cases[] = {{"", kIso}, {"   ", kIso}, {"%", kIso}, {"abc", kIso},
               {",", kGerman}, {"8%%", kIso}, {"8 % 1", kIso}, {"% 8", kIso},
               {"8 p", kIso}, {"1,00.5", kIso}, {"0x10", kIso}, {"inf", kIso}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ReadYieldText(c.Text, c.Settings);
      ADD_FAILURE() << "read";
    } catch (const EConvertError& fault) {
      const std::string mark = c.Settings.DecimalSeparator == ',' ? "0,08" : "0.08";
      EXPECT_EQ(std::string(fault.what()),
                "Type a yield as a fraction, such as " + mark + ", or as a percentage, such as 8%.");
    }
  }
  EXPECT_THROW(ReadYieldText("1e400", kIso), EConvertError);
}

TEST(PriceAtYieldText, PricesOrSaysWhatIsWrong) {
  const TMeasures m = ComputeMeasures(ExampleBond(), kGerman, kToday);
  const struct {
    const char* Text;
    bool Ok;
    const char* Message;
  } cases[] = {
      {"0,08", true, ""},
      {"8 %", true, ""},
      {"0", true, ""},
      {"-0,5", true, ""},
      {"-1", false, "A yield must be above -1 (-100%)."},
      {"-100%", false, "A yield must be above -1 (-100%)."},
      {"-250 %", false, "A yield must be above -1 (-100%)."},
      {"0.08", true, ""},
      {"0,08 x", false, "Type a yield as a fraction, such as 0,08, or as a percentage, such as 8%."},
      {"-0,99999999999999988898", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TPriceAtYield p = PriceAtYieldText(m, c.Text, kGerman);
    EXPECT_EQ(p.Ok, c.Ok);
    EXPECT_EQ(p.Message, c.Message);
    if (p.Ok) {
      EXPECT_EQ(p.Price, PriceAtYield(m.CashFlows, p.Yield));
    }
  }
  EXPECT_EQ(PriceAtYieldText(m, "8 %", kGerman).Yield, 0.08);
  ExpectFigure(PriceAtYieldText(m, "8 %", kGerman).Price, 96.3614375, 7);

  // Beyond the double range: thirty years at -1 + 2^-52.
  const TMeasures far = ComputeMeasures(InputOf(SinglePayment(Day(2030, 10, 21), 100, 50), YearsByMonths),
                                        kIso, kToday);
  const TPriceAtYield huge = PriceAtYieldText(far, ShortestDecimalText(-1 + 0x1p-52), kIso);
  EXPECT_FALSE(huge.Ok);
  EXPECT_EQ(huge.Message, "The price at this yield is too large to compute.");

  // Nothing to price.
  const TPriceAtYield none = PriceAtYieldText(TMeasures{}, "0.08", kIso);
  EXPECT_FALSE(none.Ok);
  EXPECT_EQ(none.Message, "There are no cash flows to price: calculate first.");
  // A calculation that shows "Error" without a yield has been made.
  const TMeasures unsolved =
      ComputeMeasures(InputOf(SinglePayment(kStand + 1, 100, 1), YearsByDays), kIso, kToday);
  ASSERT_EQ(unsolved.Kind, TMeasuresKind::Unsolved);
  const TPriceAtYield noYield = PriceAtYieldText(unsolved, "0.08", kIso);
  EXPECT_FALSE(noYield.Ok);
  EXPECT_EQ(noYield.Message, "There are no cash flows to price: the calculation found no yield.");
}
