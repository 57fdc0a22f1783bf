/*
 * Checks the bond calculation command from typed texts to result texts, using GoogleTest. Most
 * tests start from one valid bond, change a few fields, run the command with a fixed current date
 * and compare the whole outcome. The outcome is a warning, a failed solve or computed figures,
 * while a number outside the double range leaves the command as an exception instead. Inputs with
 * two faults at once pin the order of the checks, because the one reported first shows which ran
 * first. Many tests also require the floating-point fault flags to be clear after the call.
 */
#include "core/Calculate.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "core/Analytics.h"
#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::Calculate;
using quillet::EOverflow;
using quillet::TCalcInput;
using quillet::TCalcOutcome;
using quillet::TCalcOutcomeKind;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kFaultFlags;
using quillet::testing_support::kGerman;
using quillet::testing_support::kIso;
using quillet::YearsByDays;
using quillet::YearsByMonths;

namespace quillet {
// Failure messages name the kind of outcome.
void PrintTo(TCalcOutcomeKind Kind, std::ostream* Stream) {
  // Indexed by the numeric value of the kind, so the names must stand in the order of the
  // enumerators, counted from 0. A new kind needs an entry here, or the lookup reads past the end.
  // GoogleTest finds this printer through the namespace of its argument, so it has to stay in
  // quillet.
  static const char* const Names[] = {"coWarning", "coSolveFailed", "coComputed"};
  *Stream << Names[static_cast<int>(Kind)];
}
}  // namespace quillet

namespace {

// Supplies the year for dates typed with only two numbers, and keeps results independent of the
// machine's clock.
const TDateTime kToday = Day(2024, 6, 15);

// The example bond: stand date 21 October 2000; 6, 6, 6, 6 and 106 on
// 15 March 2001 to 2005; price 98.37; typed in a day-month-year locale with a
// decimal comma.
TCalcInput ExampleBond() {
  // Returned by value, so each case can change its own copy without affecting the next one.
  TCalcInput Input;
  // Has to agree with the length of both text lists below, since a row without a text counts as an
  // empty cell.
  Input.Periods = 5;
  Input.DateTexts = {"15.03.2001", "15.03.2002", "15.03.2003", "15.03.2004", "15.03.2005"};
  Input.PaymentTexts = {"6", "6", "6", "6", "106"};
  Input.StandDate = Day(2000, 10, 21);
  // Three years after the stand date, so a test can switch Square-M on without also having to set
  // a valid horizon.
  Input.HorizonDate = Day(2003, 10, 21);
  Input.SquareMWanted = false;
  Input.PriceText = "98,37";
  Input.YearFraction = YearsByMonths;
  return Input;
}

// Texts are read under the German settings unless a test passes others, so by default a comma is
// the decimal sign and dates run day, month, year.
TCalcOutcome Press(const TCalcInput& Input, const TFormatSettings& Settings = kGerman) {
  return Calculate(Input, Settings, kToday);
}

// Puts all four texts beside the kind, so a failed comparison of the kind also shows the warning
// or figures that came with it.
std::string Describe(const TCalcOutcome& Outcome) {
  std::ostringstream Stream;
  quillet::PrintTo(Outcome.Kind, &Stream);
  Stream << " [" << Outcome.WarningText << "] [" << Outcome.YieldText << "] [" << Outcome.DurationText
         << "] [" << Outcome.SquareMText << "]";
  return Stream.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Warnings, in the order in which the checks run

struct TWarningCase {
  // Goes into the trace of a failing case, since all cases share one loop.
  const char* Name;
  // Edits a fresh example bond in place, and may set several fields to make two faults compete.
  std::function<void(TCalcInput&)> Change;
  // The exact text expected, including any \r inside it.
  const char* Warning;
};

// The expected order is dates, payments, horizon, price and last the test for a cash flow after
// the stand date. Moving a check in the command changes which warning wins in the cases that carry
// two faults.
TEST(Calculate, WarnsOfTheFirstWrongInput) {
  const TWarningCase Cases[] = {
      // Dates.
      {"EmptyDateOnRow1", [](TCalcInput& I) { I.DateTexts[0] = ""; }, "Incorrect data on row 1"},
      {"LettersAsDateOnRow2", [](TCalcInput& I) { I.DateTexts[1] = "March"; }, "Incorrect data on row 2"},
      {"ThirtyFirstAprilOnRow4", [](TCalcInput& I) { I.DateTexts[3] = "31.04.2004"; },
       "Incorrect data on row 4"},
      {"WrongFormatsOrderOnRow5", [](TCalcInput& I) { I.DateTexts[4] = "2005-03-15"; },
       "Incorrect data on row 5"},
      {"Row3EarlierThanRow2", [](TCalcInput& I) { I.DateTexts[2] = "14.03.2002"; },
       "Date on row 3 should be bigger \rthan previous one !"},
      {"Row2EarlierThanRow1", [](TCalcInput& I) { I.DateTexts[1] = "14.03.2001"; },
       "Date on row 2 should be bigger \rthan previous one !"},
      {"OrderWarningBeforeALaterBadDate",
       [](TCalcInput& I) {
         // Row 3 is a readable date but lies before row 2, and row 5 is empty. Expecting the
         // warning for row 3 shows that each row is read and compared with the previous one before
         // later rows are read, not in two separate passes.
         I.DateTexts[2] = "01.01.2001";
         I.DateTexts[4] = "";
       },
       "Date on row 3 should be bigger \rthan previous one !"},
      // All dates are tested before any payment.
      {"BadDateOnRow5BeforeBadPaymentOnRow1",
       [](TCalcInput& I) {
         I.DateTexts[4] = "";
         I.PaymentTexts[0] = "";
       },
       "Incorrect data on row 5"},
      {"DateOrderOnRow5BeforeBadPaymentOnRow1",
       [](TCalcInput& I) {
         // A valid date, but four years before row 4. The order check must reach the last row
         // before the zero payment on row 1 is looked at.
         I.DateTexts[4] = "15.03.2000";
         I.PaymentTexts[0] = "0";
       },
       "Date on row 5 should be bigger \rthan previous one !"},
      // Payments.
      {"EmptyPaymentOnRow1", [](TCalcInput& I) { I.PaymentTexts[0] = ""; }, "Incorrect data on row 1"},
      {"LettersAsPaymentOnRow3", [](TCalcInput& I) { I.PaymentTexts[2] = "six"; },
       "Incorrect data on row 3"},
      {"ThousandsSeparatorOnRow5", [](TCalcInput& I) { I.PaymentTexts[4] = "1.006"; },
       "Incorrect data on row 5"},
      {"DecimalPointUnderCommaLocale", [](TCalcInput& I) { I.PaymentTexts[1] = "6.5"; },
       "Incorrect data on row 2"},
      {"ZeroPaymentOnRow2", [](TCalcInput& I) { I.PaymentTexts[1] = "0"; },
       "Value on row 2 must be positive !"},
      {"NegativeZeroPaymentOnRow3", [](TCalcInput& I) { I.PaymentTexts[2] = "-0"; },
       "Value on row 3 must be positive !"},
      {"NegativePaymentOnRow4", [](TCalcInput& I) { I.PaymentTexts[3] = "-6"; },
       "Value on row 4 must be positive !"},
      {"SeparatorAlonePaymentOnRow5", [](TCalcInput& I) { I.PaymentTexts[4] = ","; },
       "Value on row 5 must be positive !"},
      {"PaymentUnderflowingToZero", [](TCalcInput& I) { I.PaymentTexts[0] = "1E-99999"; },
       "Value on row 1 must be positive !"},
      {"PaymentBeyondTheExtendedRange", [](TCalcInput& I) { I.PaymentTexts[0] = "1E99999"; },
       "Incorrect data on row 1"},
      // Each payment is converted and checked before the next one.
      {"ZeroOnRow1BeforeLettersOnRow3",
       [](TCalcInput& I) {
         // The sign of row 1 has to be judged before row 3 is converted. Converting all payments
         // first would report row 3.
         I.PaymentTexts[0] = "0";
         I.PaymentTexts[2] = "x";
       },
       "Value on row 1 must be positive !"},
      {"LettersOnRow2BeforeZeroOnRow4",
       [](TCalcInput& I) {
         I.PaymentTexts[1] = "x";
         I.PaymentTexts[3] = "0";
       },
       "Incorrect data on row 2"},
      // Horizon, only with Square-M wanted.
      {"HorizonOnTheStandDay",
       [](TCalcInput& I) {
         I.SquareMWanted = true;
         // The horizon is half a day later as a raw value, yet both fall on 21 October 2000. The
         // warning is expected because whole days are compared, not times.
         I.StandDate = Day(2000, 10, 21) + 0.25;
         I.HorizonDate = Day(2000, 10, 21) + 0.75;
       },
       "For M2 ,Investment Horozon \rmust be bigger than Stand date !"},
      {"HorizonBeforeTheStandDate",
       [](TCalcInput& I) {
         I.SquareMWanted = true;
         I.HorizonDate = Day(2000, 1, 1);
       },
       "For M2 ,Investment Horozon \rmust be bigger than Stand date !"},
      {"BadPaymentBeforeWrongHorizon",
       [](TCalcInput& I) {
         I.PaymentTexts[4] = "0";
         I.SquareMWanted = true;
         // Equal dates are already refused, so this horizon is wrong, but the payment on row 5
         // comes first.
         I.HorizonDate = I.StandDate;
       },
       "Value on row 5 must be positive !"},
      {"WrongHorizonBeforeWrongPrice",
       [](TCalcInput& I) {
         I.SquareMWanted = true;
         I.HorizonDate = I.StandDate;
         I.PriceText = "";
       },
       "For M2 ,Investment Horozon \rmust be bigger than Stand date !"},
      // Price.
      {"EmptyPrice", [](TCalcInput& I) { I.PriceText = ""; }, "Incorrect Spot Price !"},
      {"LettersAsPrice", [](TCalcInput& I) { I.PriceText = "par"; }, "Incorrect Spot Price !"},
      {"PriceWithThousandsSeparator", [](TCalcInput& I) { I.PriceText = "1.098,37"; },
       "Incorrect Spot Price !"},
      {"ZeroPrice", [](TCalcInput& I) { I.PriceText = "0"; }, "Spot Price must be positive value !"},
      {"NegativePrice", [](TCalcInput& I) { I.PriceText = "-98,37"; }, "Spot Price must be positive value !"},
      {"SeparatorAlonePrice", [](TCalcInput& I) { I.PriceText = " , "; },
       "Spot Price must be positive value !"},
      {"BadPaymentBeforeBadPrice",
       [](TCalcInput& I) {
         I.PaymentTexts[2] = "";
         I.PriceText = "";
       },
       "Incorrect data on row 3"},
      // No cash flow after the stand date.
      {"AllRowsBeforeTheStandDate", [](TCalcInput& I) { I.StandDate = Day(2006, 1, 1); },
       "Stand Date must be less than Maturity !"},
      {"LastRowOnTheStandDate", [](TCalcInput& I) { I.StandDate = Day(2005, 3, 15) + 0.999; },
       "Stand Date must be less than Maturity !"},
      {"SingleRowOnTheStandDate",
       [](TCalcInput& I) {
         I.Periods = 1;
         // Noon on the day of the only payment. That payment counts as past, so nothing is left to
         // value.
         I.StandDate = Day(2001, 3, 15) + 0.5;
       },
       "Stand Date must be less than Maturity !"},
      {"WrongPriceBeforeThePastSchedule",
       [](TCalcInput& I) {
         I.StandDate = Day(2006, 1, 1);
         I.PriceText = "0";
       },
       "Spot Price must be positive value !"},
      {"WrongHorizonBeforeThePastSchedule",
       [](TCalcInput& I) {
         I.StandDate = Day(2006, 1, 1);
         I.SquareMWanted = true;
         // Before the stand date of 2006, so the horizon check fails as well as the schedule
         // check, and the horizon check must win.
         I.HorizonDate = Day(2005, 1, 1);
       },
       "For M2 ,Investment Horozon \rmust be bigger than Stand date !"},
      // Only rows 1..Periods are read.
      {"RowsBeyondPeriodsAreNotRead",
       [](TCalcInput& I) {
         // Rows 3 and 4 are spoiled but lie outside the two periods. The empty price gives a
         // warning that comes after the row checks, so seeing it proves that those rows were
         // passed over.
         I.Periods = 2;
         I.DateTexts[2] = "";
         I.PaymentTexts[3] = "x";
         I.PriceText = "";
       },
       "Incorrect Spot Price !"},
  };
  for (const TWarningCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Built anew in each round, so changes from one case do not leak into the next.
    TCalcInput Input = ExampleBond();
    Case.Change(Input);
    const TCalcOutcome Outcome = Press(Input);
    EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coWarning) << Describe(Outcome);
    EXPECT_EQ(Outcome.WarningText, Case.Warning);
    // A warning has to leave the result texts empty, so no partial figures appear beside it.
    EXPECT_EQ(Outcome.YieldText, "");
    EXPECT_EQ(Outcome.DurationText, "");
    EXPECT_EQ(Outcome.SquareMText, "");
    // Covers extreme texts such as 1E-99999 and 1E99999 too: handling them must not leave a fault
    // flag raised for the caller.
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
}

// Holds inputs close to a refusal that must still be accepted. Equal dates on two rows pass, for
// example, because only an earlier date breaks the order.
TEST(Calculate, PassesInputsThatAreOnlyUnusual) {
  const struct {
    const char* Name;
    std::function<void(TCalcInput&)> Change;
  } Cases[] = {
      {"EqualDatesOnTwoRows", [](TCalcInput& I) { I.DateTexts[2] = "15.03.2002"; }},
      {"SingleRow",
       [](TCalcInput& I) {
         I.Periods = 1;
         // The single payment is 6, so a price of 5 leaves a positive yield to solve for.
         I.PriceText = "5";
       }},
      {"HorizonIgnoredWithoutSquareM", [](TCalcInput& I) { I.HorizonDate = Day(1990, 1, 1); }},
      {"HorizonOnTheNextDay",
       [](TCalcInput& I) {
         I.SquareMWanted = true;
         // Only a hundredth of a day before the horizon, but on the previous day, which is enough.
         // This is the counterpart of the case with both on one day.
         I.StandDate = Day(2000, 10, 21) + 0.99;
         I.HorizonDate = Day(2000, 10, 22);
       }},
      {"BlanksAroundTexts",
       [](TCalcInput& I) {
         I.DateTexts[0] = " 15 . 03 . 2001 ";
         I.PaymentTexts[0] = "  6  ";
         I.PriceText = " 98,37 ";
       }},
      {"TwoNumberAndTwoDigitYearDates",
       [](TCalcInput& I) {
         // Both texts have three numbers with a shortened year. To pass without a warning they
         // must be read as dates that keep their order and do not lie after row 3, 15 March 2003.
         I.DateTexts[0] = "15.03.01";
         I.DateTexts[1] = "15.3.2";
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCalcInput Input = ExampleBond();
    Case.Change(Input);
    const TCalcOutcome Outcome = Press(Input);
    // Rules out a warning only; a failed solve would also satisfy this test.
    EXPECT_NE(Outcome.Kind, TCalcOutcomeKind::coWarning) << Describe(Outcome);
    EXPECT_EQ(Outcome.WarningText, "");
  }
}

TEST(Calculate, TwoNumberDatesTakeTheCurrentYear) {
  // A row typed as day and month lies in the year of the current date.
  TCalcInput Input = ExampleBond();
  Input.Periods = 1;
  Input.DateTexts = {"1.12"};
  Input.PaymentTexts = {"105"};
  Input.PriceText = "100";
  Input.StandDate = Day(2000, 10, 21);
  // Read as 1 December 2000, which is after the stand date of 21 October 2000.
  EXPECT_NE(Calculate(Input, kGerman, Day(2000, 6, 1)).Kind, TCalcOutcomeKind::coWarning);
  // The same text becomes 1 December 1999, so the only payment is past and the schedule is
  // refused.
  const TCalcOutcome LastYear = Calculate(Input, kGerman, Day(1999, 6, 1));
  EXPECT_EQ(LastYear.WarningText, "Stand Date must be less than Maturity !");
}

// ---------------------------------------------------------------------------
// Faults that leave the command

TEST(Calculate, NumbersBeyondTheDoubleRangeFault) {
  // 1E309 is a readable number but exceeds the largest double, about 1.8E308, so it faults,
  // whereas 1E99999 is already refused as bad data. The negative payment faults too instead of
  // giving the warning about positive values, so the range matters before the sign.
  const struct {
    const char* Name;
    std::function<void(TCalcInput&)> Change;
  } Cases[] = {
      {"Payment1E309", [](TCalcInput& I) { I.PaymentTexts[2] = "1E309"; }},
      {"NegativePayment1E309", [](TCalcInput& I) { I.PaymentTexts[0] = "-1E309"; }},
      {"Price1E309", [](TCalcInput& I) { I.PriceText = "1E309"; }},
      {"PaymentFaultBeforeALaterBadPayment",
       [](TCalcInput& I) {
         // Row 1 must fault before the letters on row 2 are read, which shows that each payment is
         // narrowed to a double in its own turn.
         I.PaymentTexts[0] = "1E309";
         I.PaymentTexts[1] = "x";
       }},
      {"PaymentFaultBeforeABadPrice",
       [](TCalcInput& I) {
         I.PaymentTexts[4] = "1E309";
         I.PriceText = "";
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCalcInput Input = ExampleBond();
    Case.Change(Input);
    // Runs the command once for the exception type; the second run below checks the message.
    EXPECT_THROW(Press(Input), EOverflow);
    try {
      Press(Input);
      ADD_FAILURE() << "no fault";
    } catch (const std::exception& Fault) {
      EXPECT_STREQ(Fault.what(), "Floating point overflow");
    }
    // The flags have to be clear even when the command is left by an exception.
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
}

// A price of 9e-320 and one payment of 1 a month and four days on: the
// solve stops at a yield whose discount factor is below the tolerance of
// 1e-10, so the weight (the discount factor over the price) lies beyond the
// double range while the duration, the weight times a time of about 0.094,
// would not. The weight is stored as a double: the duration faults.
TEST(Calculate, AWeightBeyondTheDoubleRangeFaultsTheDuration) {
  TCalcInput Input;
  Input.Periods = 1;
  Input.DateTexts = {"1601-02-05"};
  Input.PaymentTexts = {"1"};
  Input.StandDate = Day(1601, 1, 1);
  Input.HorizonDate = Day(1601, 1, 1);
  Input.PriceText = "9e-320";
  Input.YearFraction = YearsByMonths;

  // Starts as true, so the assertion below holds only if the solver itself reports success.
  bool Failed = true;
  const double Payments[] = {1.0};
  const TDateTime Dates[] = {Day(1601, 2, 5)};
  // Solves with the same price, date and convention as the texts above, so the weight worked out
  // here belongs to the yield the command meets.
  const double Yield = quillet::SolveYield(Payments, Dates, Input.StandDate, 9e-320, YearsByMonths, Failed);
  ASSERT_FALSE(Failed);
  const long double Time = 1.0L / 12 + 4.0L / 365;  // one month and four days
  // Needs a long double with a wider range than double; otherwise the weight would be infinite and
  // the second check below would fail. Both checks hold only for a discount factor between about
  // 1.6e-11 and 1.7e-10: the lower bound is 1.8e308 times 9e-320, and the upper one is that
  // divided by 0.0943.
  const long double Weight = powl(1.0L + Yield, -Time) / 9e-320L;
  EXPECT_GT(Weight, std::numeric_limits<double>::max());
  EXPECT_LT(Weight * Time, std::numeric_limits<double>::max());

  try {
    Calculate(Input, kIso, Day(1601, 1, 1));
    ADD_FAILURE() << "no fault";
  } catch (const EOverflow& Fault) {
    EXPECT_STREQ(Fault.what(), "Floating point overflow");
  }
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

// The reverse of the case where an overflow precedes a bad row: row 1 returns its warning before
// row 2 is converted, so nothing is thrown.
TEST(Calculate, BadDataIsReportedBeforeAnOverflowOnALaterRow) {
  TCalcInput Input = ExampleBond();
  Input.PaymentTexts[0] = "x";
  Input.PaymentTexts[1] = "1E309";
  EXPECT_EQ(Press(Input).WarningText, "Incorrect data on row 1");
}

// ---------------------------------------------------------------------------
// The solve and its results

TEST(Calculate, PriceAboveTheTotalFailsTheSolve) {
  TCalcInput Input = ExampleBond();
  // Just above 4 times 6 plus 106, so no yield of zero or more can discount the payments to this
  // price.
  Input.PriceText = "130,0000001";  // the payments total 130
  const TCalcOutcome Outcome = Press(Input);
  EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coSolveFailed);
  // A failed solve is reported in the yield text, while the warning stays empty.
  EXPECT_EQ(Outcome.YieldText, "Error");
  EXPECT_EQ(Outcome.WarningText, "");
  EXPECT_EQ(Outcome.DurationText, "");
  EXPECT_EQ(Outcome.SquareMText, "");
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(Calculate, RemovedPastPaymentsDoNotCountForTheTotal) {
  // 100 on the stand date and 50 a year later, at a price of 60: only the 50
  // is in the future, and it is less than the price.
  TCalcInput Input = ExampleBond();
  Input.Periods = 2;
  Input.DateTexts = {"21.10.2000", "21.10.2001"};
  Input.PaymentTexts = {"100", "50"};
  // Noon, so the row dated that day is past. Were its 100 still counted, the total of 150 would
  // exceed the price of 60 and hide the failure.
  Input.StandDate = Day(2000, 10, 21) + 0.5;
  Input.PriceText = "60";
  EXPECT_EQ(Press(Input).Kind, TCalcOutcomeKind::coSolveFailed);
}

struct TFigureCase {
  const char* Name;
  // The year-count convention, passed as a plain function and copied into the input.
  double (*YearFraction)(TDateTime, TDateTime);
  bool SquareMWanted;
  TDateTime Horizon;
  const char* Yield;
  const char* Duration;
  // Empty where Square-M is not wanted.
  const char* SquareM;
};

// Yield and duration depend on the convention but not on the horizon; only Square-M moves with it.
// The day-count rows can be checked by hand: the durations from the two horizons are 3.8079 and
// 0.8463 years, whose squares differ by 13.7842, and so do 15.8951 and 2.1109.
TEST(Calculate, FiguresOfTheExampleBond) {
  const TDateTime StandPlus14 = Day(2000, 11, 4);
  const TDateTime Oct2003 = Day(2003, 10, 21);
  const TFigureCase Cases[] = {
      {"TwelveMonthsNoSquareM", YearsByMonths, false, Oct2003, "0,0742184", "3,8470711", ""},
      {"TwelveMonthsHorizonFourteenDays", YearsByMonths, true, StandPlus14, "0,0742184", "3,8470711",
       "15,9107014"},
      {"TwelveMonthsHorizon2003", YearsByMonths, true, Oct2003, "0,0742184", "3,8470711", "2,1097447"},
      {"DaysNoSquareM", YearsByDays, false, Oct2003, "0,0742321", "3,8462896", ""},
      {"DaysHorizonFourteenDays", YearsByDays, true, StandPlus14, "0,0742321", "3,8462896", "15,8950603"},
      {"DaysHorizon2003", YearsByDays, true, Oct2003, "0,0742321", "3,8462896", "2,1109094"},
  };
  for (const TFigureCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCalcInput Input = ExampleBond();
    Input.YearFraction = Case.YearFraction;
    Input.SquareMWanted = Case.SquareMWanted;
    Input.HorizonDate = Case.Horizon;
    const TCalcOutcome Outcome = Press(Input);
    EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coComputed) << Describe(Outcome);
    EXPECT_EQ(Outcome.WarningText, "");
    EXPECT_EQ(Outcome.YieldText, Case.Yield);
    EXPECT_EQ(Outcome.DurationText, Case.Duration);
    EXPECT_EQ(Outcome.SquareMText, Case.SquareM);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
}

TEST(Calculate, WithoutSquareMTheHorizonIsFourteenDaysOn) {
  // The horizon is not read without Square-M, even an impossible one, and the
  // figures are those of the stand date plus fourteen days.
  TCalcInput Without = ExampleBond();
  // Far before the stand date, so it would bring the horizon warning if it were read.
  Without.HorizonDate = -700000.0;
  TCalcInput With = ExampleBond();
  With.SquareMWanted = true;
  // Dates count in days, so this is 4 November 2000, the short horizon of the figures test.
  With.HorizonDate = With.StandDate + 14.0;
  const TCalcOutcome A = Press(Without), B = Press(With);
  EXPECT_EQ(A.Kind, TCalcOutcomeKind::coComputed) << Describe(A);
  EXPECT_EQ(A.YieldText, B.YieldText);
  EXPECT_EQ(A.DurationText, B.DurationText);
  EXPECT_EQ(A.SquareMText, "");
  EXPECT_EQ(B.SquareMText, "15,9107014");
}

TEST(Calculate, ResultTextsFollowTheSettings) {
  TCalcInput Input = ExampleBond();
  // Month first: 15 cannot be a month, so reading these in day-month order would fail.
  Input.DateTexts = {"3/15/2001", "3/15/2002", "3/15/2003", "3/15/2004", "3/15/2005"};
  Input.PriceText = "98.37";
  Input.SquareMWanted = true;
  const TCalcOutcome Outcome = Press(Input, kAmerican);
  EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coComputed) << Describe(Outcome);
  EXPECT_EQ(Outcome.YieldText, "0.0742184");
  EXPECT_EQ(Outcome.DurationText, "3.8470711");
  // The same digits as the German run with the horizon of 2003; only the decimal sign differs.
  EXPECT_EQ(Outcome.SquareMText, "2.1097447");
}

TEST(Calculate, StandDateComparesAsItsDay) {
  // Late on the stand date: a row on that day is past and removed, a row on
  // the next day is in the future (one day = 1/365 year under either
  // convention; at price 60 the yield is (100/60)^365 - 1).
  TCalcInput Input = ExampleBond();
  Input.Periods = 2;
  Input.DateTexts = {"15.03.2001", "16.03.2001"};
  // The 1000 falls on the stand date and must drop out. If it were kept, the yield and duration
  // below would not come out.
  Input.PaymentTexts = {"1000", "100"};
  // Just 0.001 day before the second row by the clock, yet the time to it must count as one full
  // day.
  Input.StandDate = Day(2001, 3, 15) + 0.999;
  Input.PriceText = "60";
  for (auto YearFraction : {YearsByMonths, YearsByDays}) {
    Input.YearFraction = YearFraction;
    const TCalcOutcome Outcome = Press(Input);
    EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coComputed) << Describe(Outcome);
    // A yield this large is expected in exponent form instead of with seven decimals.
    EXPECT_EQ(Outcome.YieldText, "9,43612336314052E80");
    // One day as a fraction of a year: 1/365 is 0.0027397.
    EXPECT_EQ(Outcome.DurationText, "0,0027397");
  }
}

TEST(Calculate, SinglePaymentOneYearOn) {
  // 105 a year after the stand date at price 100: exactly 5 %.
  TCalcInput Input = ExampleBond();
  Input.Periods = 1;
  Input.DateTexts = {"21.10.2001"};
  Input.PaymentTexts = {"105"};
  Input.PriceText = "100";
  Input.SquareMWanted = true;
  // The horizon falls on the only payment, so its distance from the horizon is zero and Square-M
  // is zero too.
  Input.HorizonDate = Day(2001, 10, 21);
  const TCalcOutcome Outcome = Press(Input);
  EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coComputed) << Describe(Outcome);
  EXPECT_EQ(Outcome.YieldText, "0,0500000");
  EXPECT_EQ(Outcome.DurationText, "1,0000000");
  EXPECT_EQ(Outcome.SquareMText, "0,0000000");
}

TEST(Calculate, SameInputsGiveTheSameOutcome) {
  // One input for each kind of outcome: computed, failed solve and warning.
  TCalcInput Inputs[3] = {ExampleBond(), ExampleBond(), ExampleBond()};
  Inputs[1].PriceText = "131";  // a failed solve
  Inputs[2].DateTexts[2] = "";  // a warning
  for (TCalcInput& Input : Inputs) {
    Input.SquareMWanted = true;
    // Two calls in a row on the same input, so state kept from the first would show up as a
    // difference in the second.
    const TCalcOutcome First = Press(Input), Second = Press(Input);
    SCOPED_TRACE(Describe(First));
    EXPECT_EQ(First.Kind, Second.Kind);
    EXPECT_EQ(First.WarningText, Second.WarningText);
    EXPECT_EQ(First.YieldText, Second.YieldText);
    EXPECT_EQ(First.DurationText, Second.DurationText);
    EXPECT_EQ(First.SquareMText, Second.SquareMText);
  }
}

TEST(Calculate, StaleFloatingPointFlagsDoNotDisturbIt) {
  // Flags raised by earlier work (the window's) make no fault of their own.
  TCalcInput Input = ExampleBond();
  // Raises the flags before the call, so a command that tested them without clearing them first
  // would take them for its own fault.
  std::feraiseexcept(kFaultFlags);
  const TCalcOutcome Outcome = Press(Input);
  // Read straight after the call, before other work can touch the flags.
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  EXPECT_EQ(Outcome.Kind, TCalcOutcomeKind::coComputed) << Describe(Outcome);
  EXPECT_EQ(Outcome.YieldText, "0,0742184");
}

TEST(Calculate, MissingRowsReadAsEmptyCells) {
  // The window always hands in Periods texts; a shorter list is read as if
  // the missing cells were empty, never beyond its end.
  TCalcInput Input = ExampleBond();
  // The lists hold five rows, so row 6 is the first missing one and gets the warning of an empty
  // date.
  Input.Periods = 7;
  EXPECT_EQ(Press(Input).WarningText, "Incorrect data on row 6");
  // With no rows, the price is still valid and no cash flow remains, so the run ends at the
  // maturity check.
  Input.Periods = 0;
  EXPECT_EQ(Press(Input).WarningText, "Stand Date must be less than Maturity !");
}
