// The candidates that the command line's tables make of schedule files:
// which inputs are in force, which files take no part and why, and a cell
// that needs quotes; a file's rows as numbers, and the memory that many
// small files take.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/measures/Measures.h"
#include "core/portfolio/CsvReports.h"

#include "core/callable/Calls.h"
#include "core/market/Accrual.h"
#include "core/ShortestText.h"
#include "tests/core/CoreTestSupport.h"

namespace quillet {
namespace {

using testing_support::Day;

TNamedFile File(std::string Name, std::string Head) {
  return {std::move(Name), Head + "Price,90\nDate,Payment\n2022-01-01,100\n", {}};
}

TEST(CsvReports, TheOptionsAndTheFirstReadableFileSetTheValuationInForce) {
  const TDateTime Today = Day(2019, 6, 1);
  const std::vector<TNamedFile> Files = {
      {"missing.csv", std::nullopt, "The file does not exist."},
      File("first.csv", "Stand date,2020-01-01\nHorizon,2021-01-01\nYear,365 days\n"),
      File("other-year.csv", "Year,12 months\n"),
      File("other-stand.csv", "Stand date,2020-01-02\n"),
      File("silent.csv", ""),
  };
  TImmunisationCandidates Run = ImmunisationCandidates(Files, {std::nullopt, std::nullopt, std::nullopt, Today});
  EXPECT_EQ(Run.Valuation.StandDate, Day(2020, 1, 1));
  EXPECT_EQ(Run.Valuation.HorizonDate, Day(2021, 1, 1));
  EXPECT_EQ(Run.Valuation.Convention, 1);
  EXPECT_EQ(HorizonYears(Run.Valuation), 366.0 / 365.0);
  const std::string Refusals[] = {
      "Cannot be read: The file does not exist.", "",
      "The file counts years by \"12 months\", not by \"365 days\" as in force.",
      "The file's stand date 2020-01-02 is not the stand date in force, 2020-01-01.", ""};
  for (std::size_t I = 0; I < Files.size(); ++I) EXPECT_EQ(Run.Candidates[I].Refusal, Refusals[I]) << I;
  // A file without the inputs takes those in force, with Square-M.
  EXPECT_EQ(Run.Candidates[4].Input.StandDate, Day(2020, 1, 1));
  EXPECT_EQ(Run.Candidates[4].Input.YearFraction, &YearsByDays);
  EXPECT_TRUE(Run.Candidates[4].Input.SquareMWanted);

  // The options first; "12 months" given, the first file's year takes no part.
  Run = ImmunisationCandidates(Files, {Day(2020, 1, 1), Day(2024, 1, 1), 0, Today});
  EXPECT_EQ(Run.Valuation.HorizonDate, Day(2024, 1, 1));
  EXPECT_NE(Run.Candidates[1].Refusal, "");
  EXPECT_EQ(Run.Candidates[2].Refusal, "");
}

// A list of candidates is known by its first line that is not blank, as
// the window opens it, and is refused as a schedule file with that reason.
TEST(CsvReports, AListOfCandidatesIsNoScheduleFile) {
  const std::pair<std::string_view, bool> Cases[] = {
      {"Liability,100\nzero.csv\n", true},
      {"\xEF\xBB\xBF\r\n  \r\nLIABILITY,5\r\n", true},
      {"\"liability\",1", true},
      {"Liability", true},
      {"Stand date,2020-01-01\nLiability,1\n", false},
      {"Liabilities,1\n", false},
      {"\"Liability,1\n", false},
      {"Liability\t1\n", false},
      {"", false},
      {"\n\n", false},
  };
  for (const auto& [Text, IsList] : Cases) EXPECT_EQ(IsCandidateList(Text), IsList) << Text;

  const std::vector<TNamedFile> Files = {{"list.csv", "Liability,100\nzero.csv\n", {}}};
  const std::vector<TCandidate> Run = ResultsCandidates(Files, {std::nullopt, std::nullopt, std::nullopt, 0.0});
  EXPECT_EQ(Run.front().Refusal,
            "Cannot be read: It is a list of candidates (a liability, then schedule files), not a schedule file.");
}

// A list read: the liability as written and the files in order, whatever
// the line ends and blank lines; a first line that is not the liability,
// a list with none, or a cell that cannot be split, refused with why.
TEST(CsvReports, AListOfCandidatesGivesItsLiabilityAndFiles) {
  const struct {
    std::string_view Text;
    std::string Liability;
    std::vector<std::string> Files;
    std::string Fault;
  } Cases[] = {
      {"Liability,100\nzero.csv\n", "100", {"zero.csv"}, ""},
      {"\xEF\xBB\xBF\r\n  liability , 1e6 \r\na.csv\r\rsub/b c.csv\r\"d, e.csv\",x\n", "1e6", {"a.csv", "sub/b c.csv", "d, e.csv"}, ""},
      {"Liability,abc\n", "abc", {}, ""},
      {"Liability,1\n'=sum.csv\n''quoted.csv\n", "1", {"=sum.csv", "'quoted.csv"}, ""},  // as Save List writes them
      {"\n\nzero.csv\n", "", {}, "Line 3: a list of candidates begins with its liability, such as \"Liability,100\"."},
      {"Liability,1,2\n", "", {}, "Line 1: a list of candidates begins with its liability, such as \"Liability,100\"."},
      {"\"Liability,1\"\n", "", {}, "Line 1: a list of candidates begins with its liability, such as \"Liability,100\"."},
      {" \n\t\n", "", {}, "The file is empty: a list of candidates begins with its liability, such as \"Liability,100\"."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Text));
    std::string Fault;
    const std::optional<TCandidateList> List = ReadCandidateList(Case.Text, Fault);
    EXPECT_EQ(Fault, Case.Fault);
    ASSERT_EQ(List.has_value(), Case.Fault.empty());
    if (!List) continue;
    EXPECT_EQ(List->Liability, Case.Liability);
    EXPECT_EQ(List->Files, Case.Files);
  }
  std::string Fault;
  EXPECT_FALSE(ReadCandidateList("Liability,1\n\"open\n", Fault));
  EXPECT_NE(Fault.find("Line 2"), std::string::npos) << Fault;
}

TEST(CsvReports, ResultsTakeEachFilesOwnInputsUnderTheOptions) {
  const TDateTime Today = Day(2019, 6, 1);
  const std::vector<TNamedFile> Files = {File("a, b.csv", "Stand date,2020-01-01\nYear,365 days\nM2,yes\n"),
                                         File("bare.csv", "")};
  std::vector<TCandidate> Candidates = ResultsCandidates(Files, {std::nullopt, std::nullopt, std::nullopt, Today});
  EXPECT_EQ(Candidates[0].Input.StandDate, Day(2020, 1, 1));
  EXPECT_EQ(Candidates[0].Input.HorizonDate, Today);  // left out: a fresh window's
  EXPECT_TRUE(Candidates[0].Input.SquareMWanted);
  EXPECT_EQ(Candidates[1].Input.StandDate, Today);
  EXPECT_EQ(Candidates[1].Input.YearFraction, &YearsByMonths);
  EXPECT_FALSE(Candidates[1].Input.SquareMWanted);

  // Options over the files' own lines, none refused; a horizon ticks M2.
  Candidates = ResultsCandidates(Files, {Day(2021, 1, 1), Day(2023, 1, 1), 0, Today});
  for (const TCandidate& C : Candidates) {
    EXPECT_EQ(C.Refusal, "");
    EXPECT_EQ(C.Input.StandDate, Day(2021, 1, 1));
    EXPECT_EQ(C.Input.YearFraction, &YearsByMonths);
    EXPECT_TRUE(C.Input.SquareMWanted);
  }
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  const std::string Csv = ResultsCsv(Figures);
  EXPECT_EQ(Csv.substr(Csv.find('\n') + 1, 14), "\"a, b.csv\",ok,") << Csv;
  EXPECT_EQ(ResultsExitStatus(Figures), 0);
}

// The tables' text cells (names as given, in their bytes, and outcomes
// that quote a file's cells) are printable and never a spreadsheet formula;
// their figures, negative ones too, stay numbers.
TEST(CsvReports, TextCellsAreNeverFormulasAndFiguresStayNumbers) {
  const std::vector<TNamedFile> Files = {
      // A price above the payments: a negative yield.
      {"=1+2.csv", "Stand date,2020-01-01\nPrice,120\nDate,Payment\n2022-01-01,100\n", {}},
      {"@SUM(1).csv", "Stand date,2020-01-01\nPrice,90\nDate,Payment\n2022-01-01,ab\x1B[31m\n", {}},
      {"lat\xE9.csv", std::nullopt, "The file does not exist."},
  };
  const TBatchOptions Options{std::nullopt, std::nullopt, std::nullopt, Day(2019, 6, 1)};
  const std::string Results = ResultsCsv(ComputeCandidates(ResultsCandidates(Files, Options)));
  const std::size_t Second = Results.find('\n') + 1;
  EXPECT_EQ(Results.substr(Second, 18), "'=1+2.csv,\"Error: ") << Results;
  EXPECT_NE(Results.find(".\",-0."), std::string::npos) << Results;  // the negative yield, as a number
  EXPECT_NE(Results.find("\n'@SUM(1).csv,\"Cannot be read: Line 4, column 2: \"\"ab\\x1B[31m\"\" is not a number.\","),
            std::string::npos)
      << Results;
  EXPECT_NE(Results.find("\nlat\\xE9.csv,Cannot be read: The file does not exist.,"), std::string::npos) << Results;

  const TImmunisationCandidates Run = ImmunisationCandidates(Files, Options);
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Run.Candidates);
  const std::string Holding = ImmunisationCsv(Figures, Immunise(Figures, HorizonYears(Run.Valuation), 100),
                                              Run.Valuation, 100);
  EXPECT_NE(Holding.find("\n'=1+2.csv,\"For M2 "), std::string::npos) << Holding;
  EXPECT_NE(Holding.find("\nlat\\xE9.csv,"), std::string::npos) << Holding;
  EXPECT_NE(Holding.find("\nStand date,2020-01-01\n"), std::string::npos) << Holding;
}

// A file's rows go to the calculation as the numbers read from it: every
// outcome, warning and figure is the one that its rows' texts give, to the
// last bit (a warning for dates out of order, a payment of zero, flows all
// in the past, a price beyond the payments, a horizon before the stand
// date, plain and general forms of rows).
TEST(CsvReports, AFilesRowsAsNumbersGiveWhatTheirTextsGive) {
  const TDateTime Today = Day(2019, 6, 1);
  const std::string Head = "Stand date,2020-01-01\nYear,365 days\n";
  const std::string Cases[] = {
      "Price,90\nDate,Payment\n2021-01-01,6\n2022-01-01,6\n2023-01-01,106\n",
      "Price,90\nDate,Payment\n2021-01-01,6\n2020-06-01,6\n2023-01-01,106\n",
      "Price,90\nDate,Payment\n2021-01-01,0\n2023-01-01,106\n",
      "Price,90\nDate,Payment\n2019-01-01,6\n2019-06-01,106\n",
      "Price,200\nDate,Payment\n2021-01-01,6\n2023-01-01,106\n",
      "Price,\nDate,Payment\n2021-01-01,6\n",
      "Price,99.5\nDate,Payment\n2019-01-01,3\n\"2021-01-01\", 1.0e1 \n2021-07-01;7.25\n2033-03-15,100.000000000000001\n",
  };
  std::set<TCandidateOutcome> Seen;
  for (const std::string& Case : Cases) {
    for (const char* Horizon : {"Horizon,2023-01-01\n", "Horizon,2019-01-01\n"}) {
      const std::string Bytes = Head + Horizon + Case;
      const TScheduleFile File = ReadScheduleFile(Bytes, FileFormatSettings, Today);
      TScheduleValues Values;
      const TScheduleFile Numbers = ReadScheduleFile(Bytes, FileFormatSettings, Today, nullptr, &Values);
      ASSERT_EQ(Values.Dates.size(), File.Rows.size());
      const TValuation Valuation{*File.StandDate, *File.HorizonDate, 1};
      const TCandidateFigures ByTexts =
          ComputeCandidate(CandidateFromFile("a.csv", File, FileFormatSettings, Today, Valuation));
      const TCandidateFigures ByNumbers =
          ComputeCandidate(CandidateFromFile("a.csv", Numbers, FileFormatSettings, Today, Valuation, &Values));
      const std::string Which = Bytes + " -> " + ByTexts.Reason;
      EXPECT_EQ(ByNumbers.Outcome, ByTexts.Outcome) << Which;
      EXPECT_EQ(ByNumbers.Reason, ByTexts.Reason) << Which;
      for (const auto& [A, B] : {std::pair{ByNumbers.Yield, ByTexts.Yield}, {ByNumbers.Duration, ByTexts.Duration},
                                 {ByNumbers.SquareM, ByTexts.SquareM}, {ByNumbers.Convexity, ByTexts.Convexity},
                                 {ByNumbers.DV01, ByTexts.DV01}, {ByNumbers.Price, ByTexts.Price}})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(A), std::bit_cast<std::uint64_t>(B)) << Which;
      EXPECT_EQ(ByNumbers.Times, ByTexts.Times) << Which;
      Seen.insert(ByTexts.Outcome);
    }
  }
  EXPECT_EQ(Seen, (std::set{TCandidateOutcome::Ok, TCandidateOutcome::Warning, TCandidateOutcome::Error}));
}

// The bytes in use by the allocator, large blocks included.
std::size_t BytesInUse() {
  const struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

// Each file is read into a buffer of its own size: many small files kept
// at once hold little more than their bytes, not the largest file's size
// each.
TEST(CsvReports, ManySmallFilesTakeTheMemoryOfTheirBytes) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                       ("quillet-small-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  const std::string Text = "Price,90\nDate,Payment\n2022-01-01,100\n";
  constexpr int Count = 300;
  for (int I = 0; I < Count; ++I) std::ofstream(Folder / std::to_string(I), std::ios::binary) << Text;
  std::vector<TNamedFile> Files;
  Files.reserve(Count);
  const std::size_t Before = BytesInUse();
  for (int I = 0; I < Count; ++I) {
    Files.push_back(ReadNamedFile((Folder / std::to_string(I)).string()));
    ASSERT_EQ(Files.back().Bytes, Text);
    EXPECT_LE(Files.back().Bytes->capacity(), 2 * Text.size() + 32);
  }
  const std::size_t Grown = BytesInUse() - Before;
  std::filesystem::remove_all(Folder);
  EXPECT_LT(Grown, Count * std::size_t{4096}) << Grown / Count << " bytes a file";
}

// Figures that the yield search's absolute tolerance leaves open at a tiny
// price are not ok in the tables (the Outcome says why, the figures stay
// shown) and take no part in a holding.
TEST(CsvReports, FiguresThatThePriceDoesNotDetermineAreNotOkAndTakeNoPart) {
  const TBatchOptions Options{std::nullopt, std::nullopt, std::nullopt, Day(2019, 6, 1)};
  const std::vector<TNamedFile> Files = {
      {"tiny.csv", "Stand date,2020-01-01\nPrice,1e-10\nDate,Payment\n2021-01-01,5\n", {}},
      {"fine.csv", "Stand date,2020-01-01\nPrice,90\nDate,Payment\n2021-01-01,100\n", {}}};
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(ResultsCandidates(Files, Options));
  EXPECT_EQ(Figures[0].Outcome, TCandidateOutcome::Undetermined);
  EXPECT_TRUE(Figures[0].Solved);
  EXPECT_EQ(Figures[1].Outcome, TCandidateOutcome::Ok);
  const std::string Csv = ResultsCsv(Figures);
  EXPECT_NE(Csv.find("tiny.csv,\"" + std::string(UndeterminedFiguresText) + "\",2"), std::string::npos) << Csv;
  EXPECT_NE(Csv.find("\nfine.csv,ok,"), std::string::npos) << Csv;
  EXPECT_EQ(ResultsExitStatus(Figures), 1);

  // Two such bonds either side of the horizon and a huge liability: no
  // holding, where their figures once gave one with units beyond range.
  const std::vector<TNamedFile> Pair = {
      {"short.csv", "Price,1e-200\nDate,Payment\n2021-01-01,5\n2022-01-01,105\n", {}},
      {"long.csv", "Price,1e-200\nDate,Payment\n2030-01-01,100\n", {}}};
  const TImmunisationCandidates Run =
      ImmunisationCandidates(Pair, {Day(2020, 1, 1), Day(2025, 1, 1), 0, Day(2019, 6, 1)});
  const std::vector<TCandidateFigures> PairFigures = ComputeCandidates(Run.Candidates);
  for (const TCandidateFigures& F : PairFigures) EXPECT_EQ(F.Outcome, TCandidateOutcome::Undetermined) << F.Name;
  const THolding Holding = Immunise(PairFigures, HorizonYears(Run.Valuation), 1e300);
  EXPECT_EQ(Holding.Kind, THoldingKind::NoCandidate);
  const std::string Table = ImmunisationCsv(PairFigures, Holding, Run.Valuation, 1e300);
  EXPECT_NE(Table.find("Portfolio,No candidate has figures to take part."), std::string::npos) << Table;
  EXPECT_EQ(ImmunisationExitStatus(PairFigures, Holding), 1);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A callable bond's file: the README's corporate, 6.5 % semiannual on
// 30/360, callable in 2028 at 102 and in 2030 at 101, at a clean 106.25.
TNamedFile CallableFile() {
  TBondTerms Terms;
  Terms.Maturity = testing_support::Day(2035, 3, 1);
  Terms.CouponRate = 6.5;
  Terms.PerYear = 2;
  Terms.IssueDate = testing_support::Day(2025, 3, 1);
  Terms.Basis = TAccrualBasis::Thirty360;
  const TDateTime Stand = testing_support::Day(2025, 6, 17);
  std::string Text = "Stand date,2025-06-17\nHorizon,2029-06-17\nPrice," +
                     ShortestDecimalText(DirtyPriceOf(106.25, ComputeAccrual(Terms, Stand).Accrued)) +
                     "\nMaturity,2035-03-01\nCoupon rate,6.5\nCoupons a year,2\nIssue date,2025-03-01\n"
                     "Accrual,30/360\nCall,2028-03-01,102\nCall,2030-03-01,101\nDate,Payment\n";
  for (int Year = 2025; Year <= 2035; ++Year)
    for (int Month : {3, 9})
      if ((Year > 2025 || Month == 9) && (Year < 2035 || Month == 3))
        Text += std::to_string(Year) + (Month == 3 ? "-03-01," : "-09-01,") + (Year == 2035 ? "103.25" : "3.25") + "\n";
  return {"callable.csv", Text, {}};
}

// --results gives the yield to worst and its date after the other columns,
// the figures to maturity; --immunise takes the bond to its worst call and
// says so in its outcome.
TEST(CsvReports, ACallableBondHasItsYieldToWorstAndIsImmunisedToItsWorstCall) {
  const std::vector<TNamedFile> Files = {CallableFile(), File("plain.csv", "Stand date,2020-01-01\n")};
  const TBatchOptions Options{std::nullopt, std::nullopt, std::nullopt, testing_support::Day(2025, 6, 17)};
  const std::vector<TCandidateFigures> Results = ComputeCandidates(ResultsCandidates(Files, Options));
  ASSERT_EQ(Results[0].Outcome, TCandidateOutcome::Ok) << Results[0].Reason;
  ASSERT_TRUE(Results[0].YieldToWorst);
  EXPECT_EQ(Results[0].WorstDate, testing_support::Day(2028, 3, 1));
  EXPECT_FALSE(Results[0].ToCall);
  EXPECT_GT(Results[0].Duration, 6.5);  // to the maturity, ten years on
  const std::string Table = ResultsCsv(Results);
  const std::string Row = Table.substr(Table.find("callable.csv"), Table.find("\nplain.csv") - Table.find("callable.csv"));
  EXPECT_TRUE(Row.ends_with("," + ShortestDecimalText(*Results[0].YieldToWorst) + ",2028-03-01")) << Row;
  EXPECT_TRUE(Table.ends_with(",,\n")) << Table;  // the plain bond: no calls

  const TImmunisationCandidates Run = ImmunisationCandidates(std::span(Files).first(1), Options);
  const TCandidateFigures ToCall = ComputeCandidate(Run.Candidates[0]);
  ASSERT_EQ(ToCall.Outcome, TCandidateOutcome::Ok) << ToCall.Reason;
  EXPECT_EQ(ToCall.ToCall, testing_support::Day(2028, 3, 1));
  EXPECT_EQ(ToCall.Dates.back(), testing_support::Day(2028, 3, 1));
  EXPECT_EQ(ToCall.Payments.back(), 102);  // on a coupon date: the call price beside the grid's coupon
  const TCallFigures Calls =
      ComputeCallFigures(Run.Candidates[0].Input, *Run.Candidates[0].Terms, FileFormatSettings, Options.Today);
  EXPECT_EQ(ToCall.Yield, Calls.WorstRow()->Annual.Yield);
  EXPECT_EQ(ToCall.Duration, Calls.WorstRow()->Annual.Duration);
  EXPECT_EQ(ToCall.SquareM, Calls.WorstRow()->Annual.SquareM);
  const std::string Immunised = ImmunisationCsv(std::span(&ToCall, 1), THolding{}, Run.Valuation, 1000);
  EXPECT_NE(Immunised.find("callable.csv,ok (to call 2028-03-01),"), std::string::npos) << Immunised;
}

}  // namespace
}  // namespace quillet
