/*
 * Checks how the text of a table of bonds becomes terms, one bond a row. ReadBondTable takes the
 * raw bytes, the format settings and a day for today, and gives a row that holds either Terms or
 * the text of a Fault. A wrong row thus stays in the table beside the good ones, while a wrong
 * header throws EScheduleTextError and gives no table. IsBondTable looks at the bytes alone and
 * tells such a table from a schedule file, which the last test feeds to both readers.
 */
#include "core/schedules/BondTable.h"

#include <gtest/gtest.h>

#include <string>

#include "core/schedules/ScheduleFile.h"
#include "core/schedules/ScheduleText.h"
#include "tests/core/CoreTestSupport.h"

using namespace quillet;
using testing_support::Day;
using testing_support::kAmerican;
using testing_support::kGerman;

namespace {

// A fixed day given to each read, so that the expected results do not hang on the day on which the
// tests run.
const TDateTime kToday = Day(2025, 6, 1);

// The two bonds of the table, as each form of it writes them.
void ExpectTheTwoBonds(const TBondTable& Table) {
  // ASSERT, because the two elements are indexed below. In a helper it leaves only the helper, so
  // the caller's loop still goes on to its next form.
  ASSERT_EQ(Table.Bonds.size(), 2u);
  const TTableBond& Corporate = Table.Bonds[0];
  // Terms is dereferenced from here on, so a row that did not read must stop the check; its Fault
  // then says why.
  ASSERT_TRUE(Corporate.Terms) << Corporate.Fault;
  EXPECT_EQ(Corporate.Line, 2);
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the "c" of "ck" is one.
  EXPECT_EQ(Corporate.Name, "Gl\xC3\xBC" "ck 2031");  // "Glück 2031" in UTF-8
  EXPECT_EQ(Corporate.Terms->Maturity, Day(2031, 3, 1));
  EXPECT_EQ(Corporate.Terms->CouponRate, 5.25);
  EXPECT_EQ(Corporate.Terms->PerYear, 2);
  EXPECT_EQ(Corporate.Terms->Basis, TAccrualBasis::Thirty360);
  // The forms write this as 1000, as a quoted "1,000" and as the German 1.000, so the thousands
  // mark has to be read by the settings given: a point taken for a decimal mark would give 1.
  EXPECT_EQ(Corporate.Terms->Face, 1000.0);
  EXPECT_EQ(Corporate.Terms->QuotedPrice, 98.75);
  EXPECT_EQ(Corporate.Terms->TradeDate, Day(2025, 6, 13));
  EXPECT_EQ(Corporate.Terms->SettlementDays, 2);
  // The first form writes "target", so the name comes back in the calendar's own spelling and not
  // as typed.
  EXPECT_EQ(Corporate.Terms->Calendar, "TARGET");
  EXPECT_EQ(Corporate.Terms->PaymentDates, TPaymentRule::ModifiedFollowing);
  const TTableBond& Bill = Table.Bonds[1];
  ASSERT_TRUE(Bill.Terms) << Bill.Fault;
  EXPECT_EQ(Bill.Line, 4);  // after a blank line
  EXPECT_EQ(Bill.Terms->IssueDate, Day(2025, 8, 5));
  // The German form writes this one date as 2025-12-15 beside its dd.MM.yyyy dates, so ISO dates
  // must read under any of the settings used here.
  EXPECT_EQ(Bill.Terms->FirstCoupon, Day(2025, 12, 15));
  EXPECT_EQ(Bill.Terms->Face, 100.0);  // left empty: the default
  EXPECT_FALSE(Bill.Terms->TradeDate);
  // The calendar and payment cells of this row are empty in each form, so these two lines check
  // the defaults.
  EXPECT_EQ(Bill.Terms->Calendar, WeekendsOnlyCalendar);
  EXPECT_EQ(Bill.Terms->PaymentDates, TPaymentRule::Unadjusted);
}

// A table as an American spreadsheet and as a German one saves it, and
// the German one in Windows-1252: the same two bonds.
TEST(BondTable, ReadsTheFormsThatSpreadsheetsWrite) {
  // Each form differs in more than its separator. The first opens with a byte order mark, puts the
  // issue date and first coupon last and adds an ISIN column, which must not disturb the others.
  // The last holds \xFC, which is not valid UTF-8 there, and its name must still come out as
  // UTF-8.
  const struct {
    const char* Form;
    std::string Bytes;
    TFormatSettings Settings;
  } Cases[] = {
      {"UTF-8, commas, ISO dates, columns in any case and order",
       "\xEF\xBB\xBFname,MATURITY,coupon rate,Coupons a year,Accrual,Face,Quoted price,Trade date,Settlement days,"
       "Calendar,Payment dates,Issue date,First coupon,ISIN\r\n"
       "Gl\xC3\xBC" "ck 2031,2031-03-01,5.25,2,30/360,1000,98.75,2025-06-13,2,target,Modified Following,,,XS0001\r\n"
       "\r\n"
       "Bill,2026-12-15,4,4,Actual/360,,99.92,,,,,2025-08-05,2025-12-15,\r\n",
       kAmerican},
      {"the locale's dates, quoted cells",
       "Name,Maturity,Coupon rate,Coupons a year,Accrual,Face,Quoted price,Trade date,Settlement days,Calendar,"
       "Payment dates,Issue date,First coupon\n"
       "\"Gl\xC3\xBC" "ck 2031\",3/1/2031,5.25,2,30/360,\"1,000\",98.75,6/13/2025,2,TARGET,modified following,,\n\n"
       "Bill,12/15/2026,4,4,Actual/360,,99.92,,,,,8/5/2025,12/15/2025\n",
       kAmerican},
      {"German: semicolons, decimal commas, dd.MM.yyyy, Windows-1252",
       "Name;Maturity;Coupon rate;Coupons a year;Accrual;Face;Quoted price;Trade date;Settlement days;Calendar;"
       "Payment dates;Issue date;First coupon\r\n"
       "Gl\xFC" "ck 2031;01.03.2031;5,25;2;30/360;1.000;98,75;13.06.2025;2;TARGET;Modified Following;;\r\n"
       ";;;;;;;;;;;;\r\n"
       "Bill;15.12.2026;4;4;Actual/360;;99,92;;;;;05.08.2025;2025-12-15\r\n",
       kGerman},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    EXPECT_TRUE(IsBondTable(Case.Bytes));
    const TBondTable Table = ReadBondTable(Case.Bytes, Case.Settings, kToday);
    // Each form has a name column. In the first it follows the byte order mark directly, so the
    // mark must not become part of the heading.
    EXPECT_TRUE(Table.Named);
    ExpectTheTwoBonds(Table);
  }
}

// A wrong row keeps its line and says which column is wrong and why; the
// rows around it read.
TEST(BondTable, AWrongRowIsNamedByItsLineAndColumn) {
  const std::string Header =
      "Name,Maturity,Coupon rate,Coupons a year,Settlement days,Calendar,Payment dates,Ex-coupon days,Trade date,"
      "Penultimate coupon\n";
  // Row a reads, and each later row differs from it in one cell; an empty Fault stands for a row
  // that reads. The numbers lie just outside their ranges: 6 settlement days where 5 is the most,
  // 31 ex-coupon days where 30 is. In g, two half-year periods before 2030-06-15 is 2029-06-15, so
  // 2029-06-01 is too early. In j, the American settings find no month 15. The fault of h names no
  // column, as it concerns the maturity and the rate together.
  const struct {
    const char* Row;
    const char* Fault;
  } Cases[] = {
      {"a,2030-06-15,4,2,,,,,,", ""},
      {"b,2030-06-15,4,2,6,,,,,", "Settlement days: Settlement days must be a whole number from 0 to 5, not \"6\"."},
      {"c,2030-06-15,4,2,,Mars,,,,",
       "Calendar: \"Mars\" is no calendar (Weekends only, United States, TARGET, United Kingdom, Germany, Japan, "
       "Canada, Switzerland, Australia)."},
      {"d,2030-06-15,4,2,,,Preceding,,,",
       "Payment dates: \"Preceding\" is no rule for payment dates (Unadjusted, Following, Modified Following)."},
      {"e,2030-06-15,4,2,,,,31,,", "Ex-coupon days: Ex-coupon days must be a whole number from 0 to 30, not \"31\"."},
      {"f,2030-06-15,4,2,,,,,2030-06-15,", "Trade date: The trade date must be before the maturity."},
      {"g,2030-06-15,4,2,,,,,,2029-06-01",
       "Penultimate coupon: The penultimate coupon must be the last coupon date before the maturity: less than two "
       "coupon periods before it."},
      {"h,2030-06-15,,2,,,,,,", "The coupon terms need a maturity and a coupon rate."},
      {"i,2030-06-15,four,2,,,,,,", "Coupon rate: The coupon rate \"four\" is not a number."},
      {"j,15/06/2030,4,2,,,,,,", "Maturity: \"15/06/2030\" is not a date."},
  };
  std::string Bytes = Header;
  // All rows go into one table, so that a wrong row would show if it upset the rows after it.
  for (const auto& Case : Cases) Bytes += std::string(Case.Row) + "\n";
  const TBondTable Table = ReadBondTable(Bytes, kAmerican, kToday);
  ASSERT_EQ(Table.Bonds.size(), std::size(Cases));
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Row);
    EXPECT_EQ(Table.Bonds[I].Line, static_cast<int>(I) + 2);
    // The name is kept even where the row has a fault, so that a message can still say which bond
    // it means.
    EXPECT_EQ(Table.Bonds[I].Name, std::string(1, static_cast<char>('a' + I)));
    EXPECT_EQ(Table.Bonds[I].Fault, Cases[I].Fault);
    // Terms are there exactly when the fault is empty; a row never has both or neither.
    EXPECT_EQ(Table.Bonds[I].Terms.has_value(), *Cases[I].Fault == '\0');
  }
}

// Calls, puts and Callable from, each in one cell, in the table's own
// forms of dates and numbers: the same terms as a schedule file's lines.
TEST(BondTable, ReadsCallsAndPutsInTheTablesForms) {
  // The pairs in a cell are parted by semicolons. The American cell ends with one, which must not
  // count as an empty pair. In the German form the semicolon also parts the columns, so the cell
  // with two calls has to be quoted, and its "101,5" is 101.5.
  const struct {
    const char* Form;
    std::string Bytes;
    TFormatSettings Settings;
  } Cases[] = {
      {"American: commas, ISO and locale dates",
       "Maturity,Coupon rate,Issue date,Calls,Puts,Callable from\n"
       "2035-03-01,6.5,2025-03-01,\"2028-03-01 102; 3/1/2030 101.5;\",2029-03-01 100,2032-03-01 100\n",
       kAmerican},
      {"German: semicolons, decimal commas, dd.MM.yyyy",
       "Maturity;Coupon rate;Issue date;calls;PUTS;Callable From\r\n"
       "01.03.2035;6,5;01.03.2025;\"01.03.2028 102 ; 2030-03-01 101,5\";01.03.2029 100;01.03.2032 100\r\n",
       kGerman},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    const TBondTable Table = ReadBondTable(Case.Bytes, Case.Settings, kToday);
    ASSERT_EQ(Table.Bonds.size(), 1u);
    const TTableBond& Bond = Table.Bonds[0];
    ASSERT_TRUE(Bond.Terms) << Bond.Fault;
    EXPECT_EQ(Bond.Terms->Calls, (std::vector<TRedemption>{{Day(2028, 3, 1), 102.0}, {Day(2030, 3, 1), 101.5}}));
    EXPECT_EQ(Bond.Terms->Puts, (std::vector<TRedemption>{{Day(2029, 3, 1), 100.0}}));
    EXPECT_EQ(Bond.Terms->CallableFrom, (TRedemption{Day(2032, 3, 1), 100.0}));
  }

  // A wrong cell is its row's fault, named by its column; the other rows read.
  const std::string Header = "Name,Maturity,Coupon rate,Issue date,Calls,Puts,Callable from\n";
  // A part that cannot be read is quoted alone, as the date in b and the price in c. Where date
  // and price read but break a rule, as in d, e and h, the fault quotes the pair before the
  // reason.
  const struct {
    const char* Row;
    const char* Fault;
  } Wrong[] = {
      {"a,2035-03-01,6.5,2025-03-01,,,", ""},
      {"b,2035-03-01,6.5,2025-03-01,2028-13-01 102,,", "Calls: \"2028-13-01\" is not a date."},
      {"c,2035-03-01,6.5,2025-03-01,,2029-03-01 1o0,", "Puts: The price \"1o0\" is not a number."},
      {"d,2035-03-01,6.5,2025-03-01,2036-03-01 100,,",
       "Calls: 2036-03-01 100: A call date must be before the maturity."},
      {"e,2035-03-01,6.5,2025-03-01,,2029-03-01 0,", "Puts: 2029-03-01 0: A put price must be above 0."},
      {"f,2035-03-01,6.5,2025-03-01,\"2028-03-01 102; 2028-03-01 101\",,", "Calls: 2028-03-01 is given twice."},
      {"g,2035-03-01,6.5,2025-03-01,,,\"2028-03-01 100; 2029-03-01 100\"",
       "Callable from: Callable from holds one date and price, as \"2028-03-01 100\"."},
      {"h,2035-03-01,6.5,2025-03-01,,,2024-03-01 100",
       "Callable from: 2024-03-01 100: A call date must be after the issue date."},
      {"i,2035-03-01,6.5,2025-03-01,2028-03-01,,",
       "Calls: \"2028-03-01\" has no price: write the date and the price, as \"2028-03-01 102\"."},
  };
  std::string Bytes = Header;
  for (const auto& Case : Wrong) Bytes += std::string(Case.Row) + "\n";
  const TBondTable Table = ReadBondTable(Bytes, kAmerican, kToday);
  ASSERT_EQ(Table.Bonds.size(), std::size(Wrong));
  for (std::size_t I = 0; I < std::size(Wrong); ++I) {
    SCOPED_TRACE(Wrong[I].Row);
    EXPECT_EQ(Table.Bonds[I].Fault, Wrong[I].Fault);
    EXPECT_EQ(Table.Bonds[I].Terms.has_value(), *Wrong[I].Fault == '\0');
  }
}

TEST(BondTable, TellsATableFromASchedule) {
  EXPECT_FALSE(IsBondTable("Maturity,2030-06-15\nCoupon rate,4\nDate,Payment\n2030-06-15,104\n"));
  EXPECT_FALSE(IsBondTable("Date,Payment\n2030-06-15,104\n"));
  // Empty and blank lines before the header are passed over. What marks a table here is a line
  // with both headings, where a schedule file has "Maturity" and its value on one line.
  EXPECT_TRUE(IsBondTable("\n  \nMaturity;Coupon rate\n2030-06-15;4\n"));
  // Opened as a schedule file, it says what it is.
  try {
    ReadScheduleFile("Maturity;Coupon rate\n2030-06-15;4\n", kAmerican, kToday);
    // Reached only if the call above did not throw; without it a reader that took the table
    // silently would pass.
    ADD_FAILURE();
  } catch (const EScheduleTextError& Error) {
    EXPECT_EQ(DescribeScheduleTextError(Error),
              "It is a table of bonds, one bond a line: the Immunisation window and the command line's --results and "
              "--immunise read it; a schedule file holds one bond.");
  }
  // A table without the two columns that every bond needs is refused at
  // its header; a column named twice too.
  for (const char* Bytes : {"Name,Maturity\nx,2030-06-15\n", "Maturity,Coupon rate,maturity\n2030-06-15,4,\n"}) {
    // The header concerns the whole table, so the reader throws here instead of giving each row a
    // fault. In the second text "maturity" repeats "Maturity", as headings are matched in any
    // case.
    try {
      ReadBondTable(Bytes, kAmerican, kToday);
      ADD_FAILURE() << Bytes;
    } catch (const EScheduleTextError& Error) {
      EXPECT_EQ(Error.Line, 1) << Bytes;
    }
  }
}

}  // namespace
