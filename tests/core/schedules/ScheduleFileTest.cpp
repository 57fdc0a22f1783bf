/*
 * Checks that a schedule survives being written to a file and read back, and that a file which
 * cannot be read is refused with a message naming the place. The cells in memory are text in the
 * user's locale, while the file has one form for all locales: ISO dates, decimal points and commas
 * between cells. Writing therefore turns locale text into that form and reading turns it back,
 * possibly into another locale. Reading faults arrive as EScheduleTextError, and writing faults as
 * EConvertError.
 */
#include "core/schedules/ScheduleFile.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::EncodeDate;
using quillet::EScheduleTextError;
using quillet::ReadScheduleFile;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::TScheduleCells;
using quillet::TScheduleFile;
using quillet::WriteScheduleFile;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kGerman;

namespace {

// The short date here is already the ISO form, but the decimal mark is a comma, so dates pass
// unchanged while amounts must be converted.
const TFormatSettings kSwedish{"yyyy-MM-dd", '-', ','};

// A fixed day keeps the reading of two-digit years, such as 3/15/02, independent of the clock.
const TDateTime kToday = EncodeDate(year{2024} / 6 / 15);

// The example bond as a window in Settings holds it.
TScheduleFile ExampleIn(const TFormatSettings& Settings) {
  // Builds the same bond for each locale, with dates and decimal marks in that locale's form.
  // Comparing two of these is how the tests tell that a file was carried over correctly.
  TScheduleFile File;
  File.StandDate = Day(2000, 10, 21);
  File.HorizonDate = Day(2003, 10, 21);
  File.Price = "98" + std::string(1, Settings.DecimalSeparator) + "37";
  File.Convention = 1;
  File.SquareM = true;
  for (int Y = 2001; Y <= 2005; ++Y)
    File.Rows.push_back({quillet::DateToStr(Day(Y, 3, 15), Settings), Y == 2005 ? "106" : "6"});
  // The trailing zero is deliberate: the file must hold 6.250 and not 6.25, which shows that typed
  // digits are kept.
  File.Rows[1].Payment = "6" + std::string(1, Settings.DecimalSeparator) + "250";
  return File;
}

// The expected bytes for the example in each locale. Convention 1 is written as 365 days.
const std::string kExampleFile =
    "Stand date,2000-10-21\nHorizon,2003-10-21\nPrice,98.37\nYear,365 days\nM2,yes\nDate,Payment\n"
    "2001-03-15,6\n2002-03-15,6.250\n2003-03-15,6\n2004-03-15,6\n2005-03-15,106\n";

// Returns the message for a refused file, or a text that matches no expected message if the file
// was read. An exception of another type is not caught and fails the test.
std::string FaultOf(std::string_view Bytes) {
  try {
    ReadScheduleFile(Bytes, kAmerican, kToday);
  } catch (const EScheduleTextError& Error) {
    return quillet::DescribeScheduleTextError(Error);
  }
  return "no fault";
}

}  // namespace

TEST(ScheduleFile, IsTheSameFileInEveryLocaleAndReadsBackIntoAnother) {
  // Three locales written and read by three make nine pairs. A German 6,250 is written as 6.250
  // and must come back as 6,250 in German or Swedish and 6.250 in American form.
  const std::vector<const TFormatSettings*> Locales = {&kAmerican, &kGerman, &kSwedish};
  for (const TFormatSettings* From : Locales) {
    SCOPED_TRACE(From->ShortDateFormat);
    EXPECT_EQ(WriteScheduleFile(ExampleIn(*From), *From, kToday), kExampleFile);
    for (const TFormatSettings* To : Locales) {
      SCOPED_TRACE(To->ShortDateFormat);
      EXPECT_EQ(ReadScheduleFile(WriteScheduleFile(ExampleIn(*From), *From, kToday), *To, kToday), ExampleIn(*To));
    }
  }
}

TEST(ScheduleFile, ATwoColumnFileLeavesTheOtherInputsUnset) {
  // The three texts give the same rows: with CRLF and a blank last line, with a byte order mark
  // and no header, and with tabs and the locale's dates. The mark is a literal of its own because
  // a hex escape takes in each hex digit that follows, and the date begins with one.
  for (const std::string& Text : {std::string("Date,Payment\r\n2001-03-15,6\r\n2002-03-15,106\r\n\r\n"),
                                  std::string("\xEF\xBB\xBF" "2001-03-15,6\n2002-03-15,106"),
                                  std::string("Date\tPayment\n3/15/2001\t6\n3/15/02\t106\n")}) {
    SCOPED_TRACE(Text);
    const TScheduleFile File = ReadScheduleFile(Text, kAmerican, kToday);
    // Tests whether the inputs were given, not their values: a given convention of 0 or an M2 of
    // no would count as set.
    EXPECT_FALSE(File.StandDate || File.HorizonDate || File.Price || File.Convention || File.SquareM);
    EXPECT_EQ(File.Rows, (std::vector<TScheduleCells>{{"3/15/2001", "6"}, {"3/15/2002", "106"}}));
  }
  // Inputs in any case and order; an empty price is the empty field.
  const TScheduleFile File = ReadScheduleFile("m2,No\nPRICE,\nyear,12 MONTHS\n2001-03-15,6\n", kGerman, kToday);
  // An M2 that was never read would be unset, which does not equal false, so this shows that the
  // line was understood.
  EXPECT_EQ(File.SquareM, false);
  EXPECT_EQ(File.Price, "");
  EXPECT_EQ(File.Convention, 0);
  // A German spreadsheet's own CSV, with semicolons and decimal commas.
  EXPECT_EQ(ReadScheduleFile("Price;98,37\nDate;Payment\n15.03.2001;6,5\n", kGerman, kToday).Price, "98,37");
}

TEST(ScheduleFile, RefusesWhatItCannotReadNamingTheLine) {
  std::string TooMany = "Date,Payment\n";
  for (int I = 0; I < 201; ++I) TooMany += "2001-03-15,6\n";
  // Bytes with a NUL inside are built with an explicit length, 27 or 6, because a string made from
  // a bare literal would end at the NUL. UTF-16 gets its own message with advice, although its NUL
  // bytes would also rule it out as text. E2 80 is the start of a three-byte UTF-8 sequence that
  // never ends.
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a bad payment", "Date,Payment\n2001-03-15,6\n2002-03-15,x\n", "Line 3, column 2: \"x\" is not a number."},
      {"a bad input value", "Stand date,yesterday\nDate,Payment\n2001-03-15,6\n",
       "Line 1, column 2: \"yesterday\" is not a date."},
      {"an unknown convention", "Year,30/360\n2001-03-15,6\n",
       "Line 1, column 2: \"30/360\" is no year convention (\"12 months\" or \"365 days\")."},
      {"an input given twice", "M2,yes\nM2,no\n2001-03-15,6\n", "Line 2, column 1: \"M2\" is given twice."},
      {"an input without value", "Price\n2001-03-15,6\n", "Line 1: \"Price\" needs a value."},
      {"a lone cell", "Date,Payment\n2001-03-15\n", "Line 2: A line needs a date and a payment."},
      {"more than 200 rows", TooMany, "Line 202: The schedule would have more than 200 rows."},
      {"no cash flows", "Price,98.37\nDate,Payment\n", "The file holds no cash flows."},
      {"an empty file", "", "The file holds no cash flows."},
      {"a NUL byte", std::string("Date,Payment\n2001-03-15,6\0\n", 27), "The file is not a text file."},
      {"no UTF-8", "Date,Payment\n2001-03-15,\xFF\xFE\n", "The file is not a text file."},
      {"UTF-16", std::string("\xFF\xFE" "D\0a\0", 6),
       "The file is UTF-16 text; a schedule file is UTF-8 (save it as \"CSV UTF-8\")."},
      {"a cut UTF-8 sequence", "Date,Payment\n2001-03-15,6\xE2\x80", "The file is not a text file."},
      {"many megabytes", std::string(quillet::MaxScheduleFileBytes + 1, 'a'),
       "The file is too large to be a schedule (more than 1 MiB)."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}

TEST(ScheduleFile, WritesOnlyWhatItCanReadBack) {
  TScheduleFile File = ExampleIn(kAmerican);
  File.Rows[2].Date = "2/30/2003";
  // The inner handler checks the wording and throws again, so that EXPECT_THROW still sees the
  // exception. Index 2 is reported as row 3, since rows are counted from 1.
  EXPECT_THROW(
      {
        try {
          WriteScheduleFile(File, kAmerican, kToday);
        } catch (const quillet::EConvertError& Error) {
          EXPECT_STREQ(Error.what(), "Row 3: the date \"2/30/2003\" cannot be read as a date.");
          throw;
        }
      },
      quillet::EConvertError);
  // Starts again from a good file; the bad date above would otherwise cause the refusal by itself.
  File = ExampleIn(kAmerican);
  File.Rows[4].Payment = "";
  EXPECT_THROW(WriteScheduleFile(File, kAmerican, kToday), quillet::EConvertError);
  // Only what Calculate reads: not the grouping or the ISO dates that a
  // paste reads.
  for (const auto& [Date, Payment, Price] : {std::tuple{"3/15/2001", "6", "98,37"}, std::tuple{"3/15/2001", "1,006", "98"},
                                             std::tuple{"2001-03-15", "6", "98"}}) {
    SCOPED_TRACE(std::string(Date) + " " + Payment + " " + Price);
    // One value in each tuple is wrong for the American locale: the price with a comma, the
    // grouped payment 1,006, then the ISO date.
    File = ExampleIn(kAmerican);
    File.Rows[0] = {Date, Payment};
    File.Price = Price;
    EXPECT_THROW(WriteScheduleFile(File, kAmerican, kToday), quillet::EConvertError);
  }
  // Amounts keep their digits; a form that the file does not use becomes
  // the shortest text of the same double.
  File = ExampleIn(kGerman);
  // In the German locale these read as 6, 5 and 0, and are written as such. The line breaks in the
  // searches below make sure that nothing follows the digits.
  File.Rows[0].Payment = " +6,";
  File.Rows[1].Payment = "5e";
  File.Price = ",";
  const std::string Written = WriteScheduleFile(File, kGerman, kToday);
  EXPECT_NE(Written.find("Price,0\n"), std::string::npos) << Written;
  EXPECT_NE(Written.find("2001-03-15,6\n2002-03-15,5\n"), std::string::npos) << Written;
  // Without the other inputs only the two columns are written.
  TScheduleFile Rows;
  // An exponent is a form that the file allows, so 1e2 is kept and not written as 100.
  Rows.Rows = {{"3/15/2001", "1e2"}};
  EXPECT_EQ(WriteScheduleFile(Rows, kAmerican, kToday), "Date,Payment\n2001-03-15,1e2\n");
}

// A file's dates are ISO 8601 first: where the locale writes the day first
// with '-' as its separator, "0015-03-02" could also read as 15 March 2002.
TEST(ScheduleFile, ReadsItsOwnDatesBeforeTheLocalesWhereBothFit) {
  const TFormatSettings DaysFirst{"dd-MM-yyyy", '-', '.'};
  TScheduleFile File;
  // This is the year 15, not 2015, which makes the first two digits of the ISO form 00.
  File.StandDate = Day(15, 3, 1);
  File.Rows = {{quillet::DateToStr(Day(15, 3, 2), DaysFirst), "6"}};
  const std::string Text = WriteScheduleFile(File, DaysFirst, kToday);
  EXPECT_EQ(Text, "Stand date,0015-03-01\nDate,Payment\n0015-03-02,6\n");
  EXPECT_EQ(ReadScheduleFile(Text, DaysFirst, kToday), File);
}

// The coupon terms: written only for a bond with terms, after the other
// inputs, and read back in every locale; a file without them has none.
TEST(ScheduleFile, KeepsTheCouponTermsOfABondThatHasThem) {
  EXPECT_FALSE(ReadScheduleFile(kExampleFile, kAmerican, kToday).Terms);

  quillet::TBondTerms Terms;
  Terms.Maturity = Day(2005, 3, 15);
  Terms.CouponRate = 4.25;
  Terms.PerYear = 2;
  Terms.Face = 1000;
  Terms.EndOfMonth = true;
  // No first coupon is set, so the expected lines have none.
  Terms.IssueDate = Day(2000, 3, 15);
  Terms.Basis = quillet::TAccrualBasis::Thirty360;
  const std::string Lines =
      "Maturity,2005-03-15\nCoupon rate,4.25\nCoupons a year,2\nFace,1000\nEnd of month,yes\n"
      "Issue date,2000-03-15\nAccrual,30/360\n";
  for (const TFormatSettings* Settings : {&kAmerican, &kGerman}) {
    SCOPED_TRACE(Settings->ShortDateFormat);
    TScheduleFile File = ExampleIn(*Settings);
    File.Terms = Terms;
    const std::string Text = WriteScheduleFile(File, *Settings, kToday);
    // Puts the terms between the inputs and the column header. Searching for "Date," finds the
    // header because "Stand date," has a small d.
    EXPECT_EQ(Text, kExampleFile.substr(0, kExampleFile.find("Date,")) + Lines +
                        kExampleFile.substr(kExampleFile.find("Date,")));
    EXPECT_EQ(ReadScheduleFile(Text, *Settings, kToday), File);
  }
  // A first coupon, the defaults, and the market's other names in any case.
  const TScheduleFile Short = ReadScheduleFile(
      "maturity,2005-03-15\ncoupon RATE,6\nFirst coupon,2001-03-15\naccrual,act/act\nDate,Payment\n2005-03-15,106\n",
      kAmerican, kToday);
  // The checks below read through Terms, so the test must stop here if the file gave none.
  ASSERT_TRUE(Short.Terms);
  EXPECT_EQ(Short.Terms->FirstCoupon, Day(2001, 3, 15));
  // The file names neither the coupons a year nor the face, so 1 and 100 are the defaults.
  EXPECT_EQ(Short.Terms->PerYear, 1);
  EXPECT_EQ(Short.Terms->Face, 100.0);
  EXPECT_EQ(Short.Terms->Basis, quillet::TAccrualBasis::ActualActualIcma);
}

TEST(ScheduleFile, RefusesWrongCouponTermsNamingTheLine) {
  // A good header and row follow the terms in each case, so that the terms alone can cause the
  // fault.
  const std::string Rows = "Date,Payment\n2005-03-15,106\n";
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"an unknown basis", "Maturity,2005-03-15\nCoupon rate,6\nAccrual,30/365\n" + Rows,
       "Line 3, column 2: \"30/365\" is no accrual basis (Actual/Actual (ICMA), 30/360, 30E/360, "
       "Actual/365 (Fixed), Actual/360)."},
      {"a rate that is no number", "Maturity,2005-03-15\nCoupon rate,six\n" + Rows,
       "Line 2, column 2: The coupon rate \"six\" is not a number."},
      {"a maturity before the stand date", "Stand date,2000-10-21\nCoupon rate,6\nMaturity,1999-03-15\n" + Rows,
       "Line 3, column 2: The maturity must be after the stand date."},
      {"no maturity", "Coupon rate,6\nFace,100\n" + Rows,
       "Line 1: The coupon terms need a maturity and a coupon rate."},
      {"three coupons a year", "Maturity,2005-03-15\nCoupon rate,6\nCoupons a year,3\n" + Rows,
       "Line 3, column 2: Coupons a year must be 1, 2, 4 or 12, not \"3\"."},
      {"a face of zero", "Maturity,2005-03-15\nCoupon rate,6\nFace,0\n" + Rows,
       "Line 3, column 2: The face \"0\" is not a number above zero."},
      {"a date that is none", "Maturity,2005-02-30\nCoupon rate,6\n" + Rows,
       "Line 1, column 2: \"2005-02-30\" is not a date."},
      {"a term twice", "Maturity,2005-03-15\nCoupon rate,6\nCoupon rate,6\n" + Rows,
       "Line 3, column 1: \"Coupon rate\" is given twice."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}
