/*
 * Compares the whole text that WriteResultsTable makes of a TResultsTable, so that the order of
 * the lines, their labels, the tab after each label and the digits are all pinned at once. The
 * tests start from Example, which leaves Shown at its default, and then set the figures that they
 * need. The character passed as second argument is the decimal separator of the figures.
 */
#include "core/schedules/ResultsTable.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using quillet::EncodeDate;
using quillet::TResultsShown;
using quillet::TResultsTable;

namespace {

TResultsTable Example() {
  TResultsTable Table;
  Table.StandDate = EncodeDate(year{2000} / 10 / 21) + 0.75;  // the time of day is no part of it
  Table.HorizonDate = EncodeDate(year{2003} / 10 / 21);
  // With no computed results the price line repeats this text, comma included, even where the
  // separator asked for is a point; with them it is written from Price.
  Table.PriceText = "98,37";
  Table.Convention = "12 months";
  Table.Horizon = 3.0;
  return Table;
}

}  // namespace

TEST(WriteResultsTable, LabelsTabAndEveryDigitOfEachFigure) {
  TResultsTable Table = Example();
  Table.Shown = TResultsShown::rsComputed;
  Table.Price = 98.37;
  Table.Yield = 0.07421843185;
  // A third needs sixteen digits here, so a writer that rounds to fewer fails the comparison
  // below.
  Table.Duration = 1.0 / 3.0;
  EXPECT_EQ(quillet::WriteResultsTable(Table, '.'),
            "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98.37\nYear\t12 months\n"
            "YTM\t0.07421843185\nD1\t0.3333333333333333\nH\t3\n");
  // Small enough that a general number format would turn to an exponent; the text expected is
  // 0,00000025. The M2 line appears once this is set.
  Table.SquareM = 2.5e-7;
  Table.Horizon = -1.25;
  EXPECT_EQ(quillet::WriteResultsTable(Table, ','),
            "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98,37\nYear\t12 months\n"
            "YTM\t0,07421843185\nD1\t0,3333333333333333\nM2\t0,00000025\nH\t-1,25\n");
}

TEST(WriteResultsTable, SaysWhenThereAreNoResults) {
  TResultsTable Table = Example();
  EXPECT_EQ(quillet::WriteResultsTable(Table, ','),
            "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98,37\nYear\t12 months\n"
            "Results\tnone: not calculated\nH\t3\n");
  Table.Shown = TResultsShown::rsError;
  EXPECT_EQ(quillet::WriteResultsTable(Table, '.'),
            "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98,37\nYear\t12 months\nYTM\tError\nH\t3\n");
}

// The price field's text is the user's: a spreadsheet reads it as text.
// The figures, negative ones too, stay numbers.
TEST(WriteResultsTable, ThePriceTextIsNeverAFormula) {
  TResultsTable Table = Example();
  // The leading equals sign gets an apostrophe before it; as the text holds quotes, the whole
  // field is then quoted and its inner quotes are doubled.
  Table.PriceText = "=HYPERLINK(\"x\")";
  Table.Horizon = -1.5;
  EXPECT_EQ(quillet::WriteResultsTable(Table, '.'),
            "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t\"'=HYPERLINK(\"\"x\"\")\"\nYear\t12 months\n"
            "Results\tnone: not calculated\nH\t-1.5\n");
}

// The Details window's figures after H, one label and one value a line;
// the market's only where they are known.
TEST(WriteResultsTable, AddsTheDetailsFigures) {
  TResultsTable Table = Example();
  Table.Shown = TResultsShown::rsComputed;
  Table.Price = 98.37;
  Table.Yield = 0.07421843185;
  Table.Duration = 0.5;
  quillet::TResultsDetails Details;
  Details.ModifiedDuration = 0.25;
  Details.Convexity = 17.5;
  Details.DV01 = 1e-3;
  Table.Details = Details;
  const std::string Head =
      "Stand date\t2000-10-21\nHorizon\t2003-10-21\nPrice\t98,37\nYear\t12 months\nYTM\t0,07421843185\nD1\t0,5\nH\t3\n"
      "Modified duration\t0,25\nConvexity\t17,5\nDV01\t0,001\n";
  EXPECT_EQ(quillet::WriteResultsTable(Table, ','), Head);
  Table.Details->Accrued = 3.6;
  Table.Details->CleanPrice = 94.77;
  Table.Details->StreetYield = 0.0725;
  EXPECT_EQ(quillet::WriteResultsTable(Table, ','),
            Head + "Accrued interest\t3,6\nClean price\t94,77\nStreet-convention yield\t0,0725\n");
  Table.Details->YieldToWorst = 0.0471;
  Table.Details->WorstDate = EncodeDate(year{2028} / 3 / 1);
  EXPECT_EQ(quillet::WriteResultsTable(Table, ','),
            Head + "Accrued interest\t3,6\nClean price\t94,77\nStreet-convention yield\t0,0725\n"
                   "Yield to worst\t0,0471\nWorst date\t2028-03-01\n");
  // Details is still filled at this point, yet an error leaves its lines out.
  Table.Shown = TResultsShown::rsError;
  EXPECT_EQ(quillet::WriteResultsTable(Table, '.').find("Modified"), std::string::npos);
}
