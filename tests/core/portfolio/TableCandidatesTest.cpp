// A table of bonds on the command line's tables: each row a candidate
// priced by its quote at its settlement, with the market's figures, and a
// wrong row refused on its own line.

#include "core/portfolio/TableCandidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/portfolio/CsvReports.h"
#include "core/schedules/ScheduleText.h"
#include "tests/core/CoreTestSupport.h"

namespace quillet {
namespace {

using testing_support::Day;

// The cells of a CSV line without quotes.
std::vector<std::string> CellsOf(const std::string& Line) { return SplitCells(Line, ',', 1); }

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Out;
  for (std::string_view Line : SplitLines(Text)) Out.emplace_back(Line);
  return Out;
}

// A market's calendar for the test: TARGET closed on 1 May 2026 besides
// the weekends.
TCalendar TestCalendars(std::string_view Name) {
  if (FindCalendarName(Name) != "TARGET") return {{}, 0, 0, "There is no such calendar here."};
  return {[](TDateTime Day) { return IsWeekday(Day) && DayOf(Day) != testing_support::Day(2026, 5, 1); },
          Day(1901, 1, 1), Day(2199, 12, 31), {}};
}

// The two bonds of the conventions' examples, traded two business days
// before their settlement (17 June 2025, a Tuesday; 20 October 2025, a
// Monday), beside rows that cannot be priced.
const std::string Table =
    "Name,Maturity,Coupon rate,Coupons a year,Accrual,Issue date,First coupon,Quoted price,Trade date,"
    "Settlement days,Calendar,Payment dates\n"
    "Corporate,2031-03-01,5,2,30/360,,,98.75,2025-06-13,2,,\n"
    "Quarterly,2026-12-15,4,4,Actual/360,2025-08-05,2025-12-15,99.92,2025-10-16,2,,\n"
    "Unquoted,2031-03-01,5,2,30/360,,,,2025-06-13,2,,\n"
    "Misspelt,2031-03-01,5,2,30/365,,,98.75,2025-06-13,2,,\n"
    "Paid after a holiday,2026-05-01,4,1,,,,100,2025-06-13,2,TARGET,Following\n";

TEST(TableCandidates, EachRowIsABondPricedByItsQuoteAtItsSettlement) {
  TBatchOptions Options;
  Options.Today = Day(2025, 1, 2);
  Options.Calendars = TestCalendars;
  const std::vector<TNamedFile> Files = {{"bonds.csv", Table, {}}};
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(ResultsCandidates(Files, Options));
  const std::vector<std::string> Lines = LinesOf(ResultsCsv(Figures));
  ASSERT_EQ(Lines.size(), 6u);
  EXPECT_EQ(Lines[0],
            "File,Name,Outcome,Yield,D1,Square-M,H,Modified duration,Convexity,DV01,Stand date,Accrued interest,"
            "Clean price,Current yield,Street-convention yield,Yield to worst,Worst date");
  const std::vector<std::string> Corporate = CellsOf(Lines[1]), Quarterly = CellsOf(Lines[2]);
  EXPECT_EQ(Corporate[0], "bonds.csv:2");
  EXPECT_EQ(Corporate[1], "Corporate");
  EXPECT_EQ(Corporate[2], "ok");
  EXPECT_EQ(Corporate[10], "2025-06-17");
  EXPECT_NEAR(std::stod(Corporate[11]), 1.47222222222223, 1e-12);
  EXPECT_EQ(Corporate[12], "98.75");  // the quote as typed
  EXPECT_EQ(std::stod(Corporate[13]), 5 / 98.75);
  EXPECT_NEAR(std::stod(Corporate[14]), 0.0525479929091, 1e-12);
  EXPECT_EQ(Quarterly[10], "2025-10-20");
  EXPECT_NEAR(std::stod(Quarterly[11]), 0.844444444444448, 1e-12);
  EXPECT_NEAR(std::stod(Quarterly[14]), 0.0406652917644, 1e-12);

  EXPECT_EQ(CellsOf(Lines[3]), (std::vector<std::string>{"bonds.csv:4", "Unquoted",
                                                          "line 4: The bond has no \"Quoted price\" to be priced by.",
                                                          "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(CellsOf(Lines[4])[2],
            "Cannot be read: line 5: Accrual: \"30/365\" is no accrual basis (Actual/Actual (ICMA), 30/360, 30E/360, "
            "Actual/365 (Fixed), Actual/360).");
  // 1 May 2026 closed: the redemption is paid on Monday 4 May, and the bond
  // held to then.
  ASSERT_EQ(Figures[4].Outcome, TCandidateOutcome::Ok) << Figures[4].Reason;
  EXPECT_EQ(Figures[4].Dates.back(), Day(2026, 5, 4));
  EXPECT_EQ(Figures[4].Payments.back(), 104.0);
  EXPECT_EQ(ResultsExitStatus(Figures), 1);
}

// A schedule file with coupon terms has the market's figures too: the
// example bond at its Spot Price of 98.37, accrued 3.6 on 30/360.
TEST(TableCandidates, AScheduleFilesTermsGiveItsMarketFigures) {
  const std::string Bond =
      "Stand date,2000-10-21\nPrice,98.37\nMaturity,2005-03-15\nCoupon rate,6\nAccrual,30/360\nDate,Payment\n"
      "2001-03-15,6\n2002-03-15,6\n2003-03-15,6\n2004-03-15,6\n2005-03-15,106\n";
  const std::vector<TNamedFile> Files = {{"bond.csv", Bond, {}}, {"bare.csv", "Price,90\n2030-01-01,100\n", {}}};
  const std::vector<std::string> Lines = LinesOf(ResultsCsv(ComputeCandidates(ResultsCandidates(Files, {}))));
  const std::vector<std::string> Cells = CellsOf(Lines[1]);
  ASSERT_EQ(Cells.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(Cells.begin() + 9, Cells.begin() + 12),
            (std::vector<std::string>{"2000-10-21", "3.6", "94.77"}));
  EXPECT_EQ(std::stod(Cells[12]), 6 / 94.77);
  EXPECT_NEAR(std::stod(Cells[13]), 0.07422297897498079, 1e-15);
  // A bond without terms: its stand date alone, and no calls either.
  const std::vector<std::string> Bare = CellsOf(Lines[2]);
  EXPECT_EQ(std::vector<std::string>(Bare.begin() + 10, Bare.end()),
            (std::vector<std::string>{"", "", "", "", "", ""}));
}

// --stand-date for the rows without a trade date, the trade date's
// settlement for the others; for --immunise one stand date for all.
TEST(TableCandidates, TheStandDateIsTheSettlementOrTheOnesGiven) {
  const TTableBond Traded{3, "", [] {
                            TBondTerms Terms;
                            Terms.Maturity = Day(2030, 6, 15);
                            Terms.CouponRate = 4;
                            Terms.QuotedPrice = 100;
                            Terms.TradeDate = Day(2025, 12, 24);  // a Wednesday
                            Terms.SettlementDays = 3;
                            return Terms;
                          }(),
                          ""};
  TTableBond Untraded = Traded;
  Untraded.Terms->TradeDate.reset();
  EXPECT_EQ(TableBondSettlement(Traded, {}), Day(2025, 12, 29));
  EXPECT_EQ(TableBondSettlement(Untraded, {}), std::nullopt);
  const TValuation Given{Day(2025, 12, 30), Day(2028, 1, 1), 0};
  EXPECT_EQ(CandidateFromTableBond("t.csv", Traded, false, Given, false, {}, 0).Input.StandDate, Day(2025, 12, 29));
  EXPECT_EQ(CandidateFromTableBond("t.csv", Untraded, false, Given, false, {}, 0).Input.StandDate, Day(2025, 12, 30));
  EXPECT_EQ(CandidateFromTableBond("t.csv", Traded, false, Given, true, {}, 0).Refusal,
            "line 3: The bond settles on 2025-12-29, not on the stand date in force, 2025-12-30.");
  TTableBond Elsewhere = Traded;
  Elsewhere.Terms->Calendar = "Japan";
  EXPECT_EQ(CandidateFromTableBond("t.csv", Elsewhere, false, Given, false, {}, 0).Refusal,
            "line 3: Calendar: The calendar 'Japan' cannot be had here.");

  // The immunisation's stand date is the first traded bond's settlement.
  TBatchOptions Options;
  Options.Today = Day(2025, 1, 2);
  Options.HorizonDate = Day(2028, 1, 1);
  const std::vector<TNamedFile> Files = {{"bonds.csv", Table, {}}};
  const TImmunisationCandidates Run = ImmunisationCandidates(Files, Options);
  EXPECT_EQ(Run.Valuation.StandDate, Day(2025, 6, 17));
  EXPECT_EQ(Run.Candidates[0].Refusal, "");
  EXPECT_EQ(Run.Candidates[1].Refusal,
            "line 3: The bond settles on 2025-10-20, not on the stand date in force, 2025-06-17.");
}

}  // namespace
}  // namespace quillet
