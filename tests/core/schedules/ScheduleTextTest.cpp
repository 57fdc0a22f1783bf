/*
 * Checks how pasted or copied text becomes schedule cells, how cells become text again, and how a
 * single typed number is read. ReadScheduleText takes the text with a TScheduleReading that holds
 * the locale, the day for two-digit years, the column for lone cells and the first row to fill. It
 * returns cells already in the locale's form or throws an EScheduleTextError that names line and
 * column. ReadTypedNumber reports a fault in its result instead.
 */
#include "core/schedules/ScheduleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::EncodeDate;
using quillet::EScheduleTextError;
using quillet::ReadScheduleText;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::TScheduleCells;
using quillet::TScheduleColumn;
using quillet::TScheduleReading;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kGerman;

namespace {

const TFormatSettings kFrench{"dd/MM/yyyy", '/', ','};

// Two-digit years fall in 1974..2073.
const TDateTime kToday = EncodeDate(year{2024} / 6 / 15);

// Lone names the column that a line with a single cell belongs to. FirstRow is the row where the
// text begins, counted from 1, and it matters for the limit of 200 rows.
TScheduleReading Reading(const TFormatSettings& Settings, TScheduleColumn Lone = TScheduleColumn::scPayment,
                         int FirstRow = 1) {
  return TScheduleReading{Settings, kToday, Lone, FirstRow, 1, false};
}

TScheduleCells Both(const char* Date, const char* Payment) { return {Date, Payment}; }
// The missing half is nullopt and not an empty string, so a cell that was not in the text stays
// distinct from one that is blank.
TScheduleCells DateOnly(const char* Date) { return {Date, std::nullopt}; }
TScheduleCells PaymentOnly(const char* Payment) { return {std::nullopt, Payment}; }

// Lone matters only to the cases with one cell a line; the others pass the payment column and have
// both cells.
struct TReadCase {
  const char* Name;
  const TFormatSettings* Settings;
  TScheduleColumn Lone;
  std::string Text;
  std::vector<TScheduleCells> Expected;
};

}  // namespace

TEST(ReadScheduleText, ReadsWhatSpreadsheetsCopy) {
  const auto Date = TScheduleColumn::scDate;
  const auto Pay = TScheduleColumn::scPayment;
  // Expected cells are in the locale's form, whatever the text used: 2001-3-5 becomes 05.03.2001
  // and 6.5 becomes 6,5 in German. Grouping marks and a leading plus are dropped, but digits are
  // kept, so +106.0 gives 106.0. A German 1.500 is first tried as grouping and gives 1500; on a
  // line where the comma separates the cells, the point is taken as the decimal mark and gives
  // 1,500. This is settled line by line, as the case with a comma line and a semicolon line shows.
  const std::vector<TReadCase> Cases = {
      {"tab lines with a header, LF", &kAmerican, Pay, "Date\tPayment\n3/15/2001\t6\n3/15/2002\t106\n",
       {Both("3/15/2001", "6"), Both("3/15/2002", "106")}},
      {"CRLF and no last line break", &kAmerican, Pay, "3/15/2001\t6\r\n3/15/2002\t106",
       {Both("3/15/2001", "6"), Both("3/15/2002", "106")}},
      {"CR alone", &kAmerican, Pay, "3/15/2001\t6\r3/15/2002\t106\r",
       {Both("3/15/2001", "6"), Both("3/15/2002", "106")}},
      {"blank lines at the end", &kAmerican, Pay, "3/15/2001\t6\r\n\r\n \t\r\n\n", {Both("3/15/2001", "6")}},
      {"two-digit years as spreadsheets copy them", &kAmerican, Pay, "3/15/01\t6\n3/15/99\t6\n",
       {Both("3/15/2001", "6"), Both("3/15/1999", "6")}},
      {"German two-digit years", &kGerman, Pay, "15.03.01\t6,5\n", {Both("15.03.2001", "6,5")}},
      {"ISO dates in either locale", &kGerman, Pay, "2001-03-15\t6\n2001-3-5\t7\n",
       {Both("15.03.2001", "6"), Both("05.03.2001", "7")}},
      {"further cells ignored", &kAmerican, Pay, "3/15/2001\t6\tcoupon\t\n", {Both("3/15/2001", "6")}},
      {"US grouping", &kAmerican, Pay, "3/15/2001\t1,000.50\n3/15/2002\t1,234,567\n",
       {Both("3/15/2001", "1000.50"), Both("3/15/2002", "1234567")}},
      {"German grouping", &kGerman, Pay, "15.03.2001\t1.000,50\n", {Both("15.03.2001", "1000,50")}},
      {"grouping by no-break spaces", &kFrench, Pay, "15/03/2001\t1\xE2\x80\xAF" "000,5\n",
       {Both("15/03/2001", "1000,5")}},
      {"point as the mark where the comma cannot read it", &kGerman, Pay, "15.03.2001\t6.5\n15.03.2002\t1,000.25\n",
       {Both("15.03.2001", "6,5"), Both("15.03.2002", "1000,25")}},
      {"a German point is grouping first", &kGerman, Pay, "15.03.2001\t1.500\n", {Both("15.03.2001", "1500")}},
      {"comma-separated in a point locale", &kAmerican, Pay, "Date,Payment\n3/15/2001,6\n3/15/2002,\"1,006\"\n",
       {Both("3/15/2001", "6"), Both("3/15/2002", "1006")}},
      {"semicolons where the mark is a comma", &kGerman, Pay, "15.03.2001;6,5\n", {Both("15.03.2001", "6,5")}},
      {"a German comma separates after a date", &kGerman, Pay, "2001-03-15,6.5\n", {Both("15.03.2001", "6,5")}},
      {"a point first in comma-separated German lines", &kGerman, Pay, "2001-03-15,1.500\n2001-03-16;1.500\n",
       {Both("15.03.2001", "1,500"), Both("16.03.2001", "1500")}},
      {"a German lone amount keeps its comma", &kGerman, Pay, "6,5\n7\n", {PaymentOnly("6,5"), PaymentOnly("7")}},
      {"a lone grouped amount stays one", &kAmerican, Pay, "Payment\n1,008.25\n\"1,000\"\n",
       {PaymentOnly("1008.25"), PaymentOnly("1000")}},
      {"CSV quotes with blanks around them", &kAmerican, Pay, "\"3/15/2001\" , \"6\"\n", {Both("3/15/2001", "6")}},
      {"lone cells into the date column", &kAmerican, Date, "Date\n3/15/2001\n2002-03-15\n",
       {DateOnly("3/15/2001"), DateOnly("3/15/2002")}},
      {"lone cells into the payment column, header skipped", &kAmerican, Pay, "Payment\n6\n+106.0\n",
       {PaymentOnly("6"), PaymentOnly("106.0")}},
      {"a lone number is no header", &kAmerican, Date, "3/15/2001\n", {DateOnly("3/15/2001")}},
      {"blanks around cells", &kAmerican, Pay, "  3/15/2001 \t 6 \n", {Both("3/15/2001", "6")}},
      {"a negative amount reads (Calculate refuses it)", &kAmerican, Pay, "3/15/2001\t-6\n",
       {Both("3/15/2001", "-6")}},
      {"exponent form", &kAmerican, Pay, "3/15/2001\t1e2\n", {Both("3/15/2001", "1e2")}},
      {"empty text", &kAmerican, Pay, "", {}},
      {"blank lines only", &kAmerican, Pay, "\n \r\n", {}},
      {"a header alone", &kAmerican, Pay, "Date\tPayment\n", {}},
  };
  // A comma needs care in the American locale too: it separates 3/15/2001,6 into two cells, yet a
  // lone 1,008.25 stays one amount. Headers and blank lines at the end give no rows, so a text
  // with nothing else gives an empty list, not a fault.
  for (const TReadCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(ReadScheduleText(Case.Text, Reading(*Case.Settings, Case.Lone)), Case.Expected);
  }
}

// FirstRow lets a case begin further down the grid, so that fewer lines reach the limit.
struct TFaultCase {
  const char* Name;
  const TFormatSettings* Settings;
  std::string Text;
  int FirstRow;
  std::string Message;
};

TEST(ReadScheduleText, NamesTheLineAndTheCellThatCannotBeRead) {
  const std::string Rows199 = [] {
    std::string Text;
    for (int I = 0; I < 199; ++I) Text += "3/15/2001\t6\n";
    return Text;
  }();
  // A blank line between others is an empty payment and a fault, while blank lines at the end are
  // ignored. In a point locale 6,5 is refused because a group needs three digits, so it is not
  // taken for 65. A long cell is quoted up to 32 characters, then cut with three points.
  const std::vector<TFaultCase> Cases = {
      {"a bad payment on line 3", &kAmerican, "Date\tPayment\n3/15/2001\t6\n3/15/2002\tabc\n", 1,
       "Line 3, column 2: \"abc\" is not a number."},
      {"a day that does not exist", &kAmerican, "3/15/2001\t6\n2/30/2002\t6\n", 1,
       "Line 2, column 1: \"2/30/2002\" is not a date."},
      {"the locale's date order", &kGerman, "15.03.2001\t6\n03/15/2001\t6\n", 1,
       "Line 2, column 1: \"03/15/2001\" is not a date."},
      {"an empty payment", &kAmerican, "3/15/2001\t\n", 1, "Line 1, column 2: The payment is empty."},
      {"an empty line in the middle", &kAmerican, "6\n\n7\n", 1, "Line 2, column 1: The payment is empty."},
      {"grouping that is no grouping", &kAmerican, "3/15/2001\t6,5\n", 1,
       "Line 1, column 2: \"6,5\" is not a number."},
      {"a number beyond the double range", &kAmerican, "3/15/2001\t1e400\n", 1,
       "Line 1, column 2: \"1e400\" is too large a number."},
      {"an open quote", &kAmerican, "3/15/2001\t\"6\n", 1, "Line 1, column 2: A quote is not closed."},
      {"text after a quote", &kAmerican, "\"3/15/2001\"x\t6\n", 1, "Line 1, column 1: Text follows a closing quote."},
      {"a long cell cut short", &kAmerican, "3/15/2001\t" + std::string(40, 'x') + "\n", 1,
       "Line 1, column 2: \"" + std::string(32, 'x') + "...\" is not a number."},
      {"beyond 200 rows from row 2", &kAmerican, Rows199 + "3/15/2001\t6\n", 2,
       "Line 200: The schedule would have more than 200 rows."},
  };
  for (const TFaultCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    try {
      ReadScheduleText(Case.Text, Reading(*Case.Settings, TScheduleColumn::scPayment, Case.FirstRow));
      // Reached only if the text was read without a fault, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "no fault";
    } catch (const EScheduleTextError& Error) {
      EXPECT_EQ(quillet::DescribeScheduleTextError(Error), Case.Message);
    }
  }
  // Exactly 200 rows fit.
  EXPECT_EQ(ReadScheduleText(Rows199 + "3/15/2001\t6\n", Reading(kAmerican)).size(), 200u);
}

TEST(WriteScheduleText, WritesTabLinesWithAHeaderThatReadBack) {
  // A cell that holds a tab or a quote is put in quotes, and quotes inside it are doubled. An
  // empty date leaves nothing before the tab, so the line begins with one and the payment stays in
  // its column.
  const std::string Text = quillet::WriteScheduleText(
      {"Date", "Payment"}, {{"3/15/2001", "6"}, {"3/15/2002", "a\tb"}, {"", "say \"x\""}});
  EXPECT_EQ(Text, "Date\tPayment\n3/15/2001\t6\n3/15/2002\t\"a\tb\"\n\t\"say \"\"x\"\"\"\n");
  // Splitting the written lines undoes the quoting: the tab inside the quotes does not begin a
  // third cell.
  EXPECT_EQ(quillet::SplitCells("3/15/2002\t\"a\tb\"", '\t', 3), (std::vector<std::string>{"3/15/2002", "a\tb"}));
  EXPECT_EQ(quillet::SplitCells("\t\"say \"\"x\"\"\"", '\t', 4), (std::vector<std::string>{"", "say \"x\""}));

  // The reader skips the header that the writer adds, so two rows come back and not three.
  const std::vector<TScheduleCells> Rows = {Both("3/15/2001", "6"), Both("3/15/2002", "106.25")};
  const std::string Copied = quillet::WriteScheduleText({"Date", "Payment"}, {{"3/15/2001", "6"}, {"3/15/2002", "106.25"}});
  EXPECT_EQ(ReadScheduleText(Copied, Reading(kAmerican)), Rows);
}

// The one rule for numbers typed into the dialogs: the locale's form, and
// a point as the decimal mark where the mark is a comma and the text is no
// grouped number.
TEST(ReadTypedNumber, TheLocalesFormAndAPointWhereNoGroupingIsMeant) {
  using quillet::TTypedNumberFault;
  // A point in German text is grouping only if three digits follow: 1.000 is a thousand, but 4.25
  // and 101.30 are decimals. Blanks around a number are ignored, but blanks alone count as empty,
  // not as a wrong number. A no-break space groups digits as well; its bytes form a separate
  // literal because the zeros after them would otherwise join the hex escape.
  const struct {
    const char* Text;
    // A reference, so the table must name settings that outlive it, as the shared constants do.
    const TFormatSettings& Settings;
    TTypedNumberFault Fault;
    double Value;
  } Cases[] = {
      {"4.25", kAmerican, TTypedNumberFault::None, 4.25},
      {" 1,000.5 ", kAmerican, TTypedNumberFault::None, 1000.5},
      {"-.5", kAmerican, TTypedNumberFault::None, -0.5},
      {"1E-323", kAmerican, TTypedNumberFault::None, 1e-323},
      {"0.1", kAmerican, TTypedNumberFault::None, 0.1},
      {"4,25", kAmerican, TTypedNumberFault::NotANumber, 0},
      {"6%", kAmerican, TTypedNumberFault::NotANumber, 0},
      {"1E400", kAmerican, TTypedNumberFault::TooLarge, 0},
      {"  ", kAmerican, TTypedNumberFault::Empty, 0},
      {"4,25", kGerman, TTypedNumberFault::None, 4.25},
      {"4.25", kGerman, TTypedNumberFault::None, 4.25},      // no grouping: a point
      {"1.000", kGerman, TTypedNumberFault::None, 1000.0},   // grouped: a thousand
      {"1.000,5", kGerman, TTypedNumberFault::None, 1000.5},
      {"1,000.5", kGerman, TTypedNumberFault::None, 1000.5},  // as Paste reads it
      {"1\xC2\xA0" "000,5", kGerman, TTypedNumberFault::None, 1000.5},
      {"101.30", kGerman, TTypedNumberFault::None, 101.3},
      {",", kGerman, TTypedNumberFault::NotANumber, 0},
      {"4,2,5", kGerman, TTypedNumberFault::NotANumber, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    const quillet::TTypedNumber Number = quillet::ReadTypedNumber(Case.Text, Case.Settings);
    EXPECT_EQ(Number.Fault, Case.Fault);
    // The value is compared only where no fault is expected; the zeros beside faults in the table
    // are fillers. The comparison is exact, so 101.30 must give the same double as the literal
    // 101.3.
    if (Case.Fault == TTypedNumberFault::None) {
      EXPECT_EQ(Number.Value, Case.Value);
    }
  }
  // The example is passed with a point and comes back with the locale's own mark.
  EXPECT_EQ(quillet::LocaleNumberExample("5.25", kGerman), "5,25");
  EXPECT_EQ(quillet::LocaleNumberExample("5.25", kAmerican), "5.25");
}
