/*
 * Pins down the text form of a bond's schedule, from the window's values to the file and back.
 * WriteScheduleFile turns text in a locale's form into one fixed form, with ISO dates, decimal
 * points and commas between cells, and ReadScheduleFile turns a file into the text of the locale
 * it is given. Round trips compare the struct read with the struct written, while refusals go
 * through FaultOf, which makes a message of the exception so that tables of cases can compare it.
 * Titles and further cells travel beside the schedule in TScheduleExtras, and ExtrasForSaving fits
 * them to rows and inputs that have changed.
 */
#include "core/schedules/ScheduleFile.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::EncodeDate;
using quillet::EScheduleTextError;
using quillet::FirstPickerDay;
using quillet::LastPickerDay;
using quillet::ReadScheduleFile;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::TScheduleCells;
using quillet::TScheduleExtras;
using quillet::TScheduleFile;
using quillet::WriteScheduleFile;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kGerman;

namespace {

// Its dates look like the file's own, but its decimal separator is the character that the file
// puts between cells, so the two roles of the comma must not be mixed up.
const TFormatSettings kSwedish{"yyyy-MM-dd", '-', ','};

// A fixed day is passed wherever the functions ask for today, so that no result depends on when
// the tests run.
const TDateTime kToday = EncodeDate(year{2024} / 6 / 15);

// The example bond as a window in Settings holds it.
TScheduleFile ExampleIn(const TFormatSettings& Settings) {
  TScheduleFile File;
  File.StandDate = Day(2000, 10, 21);
  File.HorizonDate = Day(2003, 10, 21);
  // The price is text in the locale's form, "98.37" or "98,37", and not a number; the writer has
  // to translate it.
  File.Price = "98" + std::string(1, Settings.DecimalSeparator) + "37";
  // Convention counts from 0: 0 stands for "12 months" and 1 for "365 days", as the file's Year
  // line spells them.
  File.Convention = 1;
  File.SquareM = true;
  for (int Y = 2001; Y <= 2005; ++Y)
    File.Rows.push_back({quillet::DateToStr(Day(Y, 3, 15), Settings), Y == 2005 ? "106" : "6"});
  // The trailing zero is there on purpose: the file must hold 6.250, which shows that an amount's
  // digits are carried over and not formatted anew as 6.25.
  File.Rows[1].Payment = "6" + std::string(1, Settings.DecimalSeparator) + "250";
  return File;
}

// What ExampleIn gives when written, whatever the locale. The tests of the terms cut this text at
// its header line and insert their own lines there, so the header has to stay the first place
// where "Date," occurs with a capital.
const std::string kExampleFile =
    "Stand date,2000-10-21\nHorizon,2003-10-21\nPrice,98.37\nYear,365 days\nM2,yes\nDate,Payment\n"
    "2001-03-15,6\n2002-03-15,6.250\n2003-03-15,6\n2004-03-15,6\n2005-03-15,106\n";

// Reads in the American locale and returns the message of the refusal, or "no fault" if the bytes
// are accepted. Other kinds of exception are not caught, so they fail the test that called it
// instead of passing as a message.
std::string FaultOf(std::string_view Bytes) {
  try {
    ReadScheduleFile(Bytes, kAmerican, kToday);
  } catch (const EScheduleTextError& Error) {
    return quillet::DescribeScheduleTextError(Error);
  }
  return "no fault";
}

}  // namespace

// Covers all nine pairs of writing and reading locale. A payment of "6,250" in the German window,
// for instance, is 6.250 in the file and "6,250" again in the Swedish one, but "6.250" in the
// American one.
TEST(ScheduleFile, IsTheSameFileInEveryLocaleAndReadsBackIntoAnother) {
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
  // The first text has CRLF line ends and a blank last line, the second a byte-order mark, no
  // header and no final line end, the third tabs and the locale's dates, one with a two-digit
  // year. The mark is a literal of its own because a hex escape takes in as many hex digits as
  // follow, and the date begins with some.
  for (const std::string& Text : {std::string("Date,Payment\r\n2001-03-15,6\r\n2002-03-15,106\r\n\r\n"),
                                  std::string("\xEF\xBB\xBF" "2001-03-15,6\n2002-03-15,106"),
                                  std::string("Date\tPayment\n3/15/2001\t6\n3/15/02\t106\n")}) {
    SCOPED_TRACE(Text);
    const TScheduleFile File = ReadScheduleFile(Text, kAmerican, kToday);
    // Unset differs from empty or false here: it means that the file had no such line.
    EXPECT_FALSE(File.StandDate || File.HorizonDate || File.Price || File.Convention || File.SquareM);
    EXPECT_EQ(File.Rows, (std::vector<TScheduleCells>{{"3/15/2001", "6"}, {"3/15/2002", "106"}}));
  }
  // Inputs in any case and order; an empty price is the empty field.
  const TScheduleFile File = ReadScheduleFile("m2,No\nPRICE,\nyear,12 MONTHS\n2001-03-15,6\n", kGerman, kToday);
  // Compared with false and not merely tested, since an unset optional would also test as false
  // but is not equal to it.
  EXPECT_EQ(File.SquareM, false);
  EXPECT_EQ(File.Price, "");
  EXPECT_EQ(File.Convention, 0);
  // A German spreadsheet's own CSV, with semicolons and decimal commas;
  // and semicolons where the locale's list separator is a comma.
  EXPECT_EQ(ReadScheduleFile("Price;98,37\nDate;Payment\n15.03.2001;6,5\n", kGerman, kToday).Price, "98,37");
  // One file may mix date forms: the locale's two-digit year and an ISO date both end up as the
  // locale's own text, 5/15/2025 and 5/15/2026.
  const TScheduleFile American =
      ReadScheduleFile("Price;98.37\r\nDate;Payment\r\n05/15/25;2.125\r\n2026-05-15;102.125\r\n", kAmerican, kToday);
  EXPECT_EQ(American.Price, "98.37");
  EXPECT_EQ(American.Rows, (std::vector<TScheduleCells>{{"5/15/2025", "2.125"}, {"5/15/2026", "102.125"}}));
}

TEST(ScheduleFile, RefusesWhatItCannotReadNamingTheLine) {
  std::string TooMany = "Date,Payment\n";
  for (int I = 0; I < 201; ++I) TooMany += "2001-03-15,6\n";
  // A message gives line and column where one cell is to blame, the line alone where a whole line
  // is, and no position where the fault is the file's, as with no cash flows, a wrong encoding or
  // too many bytes.
  const struct {
    const char* Name;
    // Bytes that contain a NUL are built with an explicit length, because a string made from a
    // bare literal ends at the first NUL. The length 27 is 13 for the header line, 12 for the row,
    // the NUL and the line end.
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a bad payment", "Date,Payment\n2001-03-15,6\n2002-03-15,x\n", "Line 3, column 2: \"x\" is not a number."},
      {"a bad input value", "Stand date,yesterday\nDate,Payment\n2001-03-15,6\n",
       "Line 1, column 2: \"yesterday\" is not a date."},
      {"an unknown convention", "Year,30/360\n2001-03-15,6\n",
       "Line 1, column 2: \"30/360\" is no year convention (\"12 months\" or \"365 days\")."},
      {"a stand date before the year 100", "Stand date,0099-12-31\nDate,Payment\n2001-03-15,6\n",
       "Line 1, column 2: \"0099-12-31\" is outside the dates that the stand date can take, 0100-01-01 to "
       "9999-12-31."},
      {"a horizon in the year 1", "Price,98\nhorizon,1/1/0001\n2001-03-15,6\n",
       "Line 2, column 2: \"1/1/0001\" is outside the dates that the horizon can take, 0100-01-01 to "
       "9999-12-31."},
      {"an input given twice", "M2,yes\nM2,no\n2001-03-15,6\n", "Line 2, column 1: \"M2\" is given twice."},
      {"an input without value", "Price\n2001-03-15,6\n", "Line 1: \"Price\" needs a value."},
      {"a lone cell", "Date,Payment\n2001-03-15\n", "Line 2: A line needs a date and a payment."},
      {"more than 200 rows", TooMany, "Line 202: The schedule would have more than 200 rows."},
      {"no cash flows", "Price,98.37\nDate,Payment\n", "The file holds no cash flows."},
      {"an empty file", "", "The file holds no cash flows."},
      {"a NUL byte", std::string("Date,Payment\n2001-03-15,6\0\n", 27), "The file is not a text file."},
      {"UTF-16", std::string("\xFF\xFE" "D\0a\0", 6),
       "The file is UTF-16 text; a schedule file is UTF-8 (save it as \"CSV UTF-8\")."},
      {"many megabytes", std::string(quillet::MaxScheduleFileBytes + 1, 'a'),
       "The file is too large to be a schedule (more than 1 MiB)."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}

// Bytes that are well-formed UTF-8 are read as UTF-8; other bytes as
// Windows-1252 (iconv's table is the oracle), where they are text at all.
// A cell's bytes show in the message that quotes it.
TEST(ScheduleFile, ReadsUtf8ElseWindows1252) {
  auto Quoted = [](std::string_view Bytes) {
    return FaultOf("Date,Payment\nx" + std::string(Bytes) + "y,6\n");
  };
  // The message that Quoted gets when the bytes were read as the given UTF-8 text.
  auto NotADate = [](std::string_view Utf8) {
    return "Line 2, column 1: \"x" + std::string(Utf8) + "y\" is not a date.";
  };
  const std::string NotText = "The file is not a text file.";
  // The sequences sit on both sides of the limits of well-formed UTF-8: ED 9F BF is still a
  // character, ED A0 80 is not. Where a sequence is malformed, each byte counts as one
  // Windows-1252 character: the cut sequence E2 82 becomes U+00E2 and U+201A, in UTF-8 C3 A2 and
  // E2 80 9A. In the last two cases the FC rules out UTF-8, and the control byte then rules out
  // text.
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"UTF-8 of two bytes", "\xC3\xA9", NotADate("\xC3\xA9")},
      {"UTF-8 of three bytes", "\xE2\x82\xAC", NotADate("\xE2\x82\xAC")},
      {"UTF-8 of four bytes", "\xF0\x9F\x92\xB6", NotADate("\xF0\x9F\x92\xB6")},
      {"the last character, U+10FFFF", "\xF4\x8F\xBF\xBF", NotADate("\xF4\x8F\xBF\xBF")},
      {"the last before the surrogates, U+D7FF", "\xED\x9F\xBF", NotADate("\xED\x9F\xBF")},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", NotADate("\xC3\xAD\xC2\xA0\xE2\x82\xAC")},
      {"an overlong form of three bytes", "\xE0\x80\xAF", NotADate("\xC3\xA0\xE2\x82\xAC\xC2\xAF")},
      {"an overlong form of two bytes", "\xC0\xAF", NotADate("\xC3\x80\xC2\xAF")},
      {"an overlong form of four bytes", "\xF0\x80\x80\xAF", NotADate("\xC3\xB0\xE2\x82\xAC\xE2\x82\xAC\xC2\xAF")},
      {"beyond U+10FFFF", "\xF4\xA0\x80\x80", NotADate("\xC3\xB4\xC2\xA0\xE2\x82\xAC\xE2\x82\xAC")},
      {"a cut sequence", "\xE2\x82", NotADate("\xC3\xA2\xE2\x80\x9A")},
      {"Windows-1252 letters", "f\xFCr", NotADate("f\xC3\xBCr")},
      {"a control byte", "\xFC\x01", NotText},
      {"DEL", "\xFC\x7F", NotText},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Quoted(Case.Bytes), Case.Message);
  }
  // A byte-order mark commits the file to UTF-8: the same FC that is a letter in a file without
  // the mark gets a message of its own here, with no second try as Windows-1252.
  EXPECT_EQ(FaultOf("\xEF\xBB\xBF" "Date,Payment\n2001-03-15,\xFC\n"),
            "The file begins as UTF-8 text but holds bytes that are not UTF-8.");

  // Every byte from 0x80 on, alone, as iconv reads Windows-1252; the five
  // that it leaves undefined are no text.
  iconv_t Cp1252 = iconv_open("UTF-8", "WINDOWS-1252");
  // iconv_open reports failure as -1 cast to its handle type. The assertion ends the test there,
  // before the loop would use such a handle.
  ASSERT_NE(Cp1252, reinterpret_cast<iconv_t>(-1));
  // The counter is an int so that the loop can pass 0xFF and end, and so that the trace shows a
  // number.
  for (int Byte = 0x80; Byte <= 0xFF; ++Byte) {
    SCOPED_TRACE(Byte);
    char In = static_cast<char>(Byte), Out[8];
    // iconv moves both pointers on and counts both sizes down, so they are set up anew for each
    // byte. Afterwards OutPtr marks the end of what was written, and the text from Out up to it is
    // the converted character.
    char* InPtr = &In;
    char* OutPtr = Out;
    std::size_t InLeft = 1, OutLeft = sizeof Out;
    // The conversion returns -1 as a size_t for a byte without a character, such as 0x81. For 0x80
    // it succeeds and writes the three bytes E2 82 AC.
    const bool Defined = iconv(Cp1252, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<std::size_t>(-1);
    // A single byte from 0x80 on, with an ASCII y after it, is never well-formed UTF-8, so each of
    // these goes the Windows-1252 way.
    EXPECT_EQ(Quoted(std::string(1, In)), Defined ? NotADate(std::string(Out, OutPtr)) : NotText);
  }
  iconv_close(Cp1252);

  // A spreadsheet's file with a title line in Windows-1252.
  const TScheduleFile File =
      ReadScheduleFile("Bond,Anleihe f\xFCr Kunde\r\nPrice,98.37\r\nDate,Payment\r\n2001-03-15,6\r\n", kGerman, kToday);
  // The locale is German, yet the file has commas between cells and a decimal point; the price
  // must still be read as a number and come back with the decimal comma.
  EXPECT_EQ(File.Price, "98,37");
  EXPECT_EQ(File.Rows, (std::vector<TScheduleCells>{{"15.03.2001", "6"}}));
}

// Lines above the header "Date,Payment" that name no input are a title,
// wherever they stand among the inputs; without that header a line that
// is no row is named as the wrong one.
TEST(ScheduleFile, SkipsTitleLinesAboveTheHeader) {
  // The texts also try what surrounds a title: a line with nothing but a separator, a blank line,
  // a header in another case with a third column, and a quoted title whose comma must not split
  // it.
  for (const std::string& Text : {
           std::string("Bond,Anleihe f\xC3\xBCr Kunde\nDate,Payment\n2001-03-15,6\n"),
           std::string("Bond;Anleihe\n;\n\nStand date;2000-10-21\nIssuer\nDATE;payment;note\n2001-03-15;6\n"),
           std::string("Stand date,2000-10-21\n\"Bond, 2001\",,\n\"Date\",\"Payment\"\n2001-03-15,6\n"),
       }) {
    SCOPED_TRACE(Text);
    const TScheduleFile File = ReadScheduleFile(Text, kAmerican, kToday);
    EXPECT_EQ(File.Rows, (std::vector<TScheduleCells>{{"3/15/2001", "6"}}));
    // The stand date must be found exactly where the text has one. This would fail if skipping the
    // titles also swallowed an input that stands between them.
    EXPECT_EQ(File.StandDate.has_value(), Text.find("Stand date") != std::string::npos);
  }
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a bad row below a title and the header", "Bond,X\nDate,Payment\n2001-03-15,x\n",
       "Line 3, column 2: \"x\" is not a number."},
      {"a bad input below a title", "Bond,X\nPrice,cheap\nDate,Payment\n2001-03-15,6\n",
       "Line 2, column 2: \"cheap\" is not a number."},
      {"two lines that are no rows, without the header", "Bond,X\nIssuer,Y\n2001-03-15,6\n",
       "Line 2, column 1: \"Issuer\" is not a date."},
      {"a header below a row is no header", "2001-03-15,6\nDate,Payment\n2002-03-15,6\n",
       "Line 2, column 1: \"Date\" is not a date."},
      {"an open quote in a title", "\"Bond,X\nDate,Payment\n2001-03-15,6\n", "Line 1, column 1: A quote is not closed."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}

// The writer refuses a schedule that it could not read back, with EConvertError and not the
// reader's EScheduleTextError. Rows that it accepts are written in the digits given wherever the
// file can hold that form.
TEST(ScheduleFile, WritesOnlyWhatItCanReadBack) {
  TScheduleFile File = ExampleIn(kAmerican);
  // February has no 30th day. Index 2 is row 3 in the message, which counts from 1.
  File.Rows[2].Date = "2/30/2003";
  EXPECT_THROW(
      {
        try {
          WriteScheduleFile(File, kAmerican, kToday);
        } catch (const quillet::EConvertError& Error) {
          // The text is checked inside the handler and the exception then thrown on, since
          // EXPECT_THROW has to see it leave the block. With no exception at all this line is
          // never reached, and EXPECT_THROW reports that.
          EXPECT_STREQ(Error.what(), "Row 3: the date \"2/30/2003\" cannot be read as a date.");
          throw;
        }
      },
      quillet::EConvertError);
  File = ExampleIn(kAmerican);
  File.Rows[4].Payment = "";
  EXPECT_THROW(WriteScheduleFile(File, kAmerican, kToday), quillet::EConvertError);
  // Only what Calculate reads: not the grouping or the ISO dates that a
  // paste reads.
  for (const auto& [Date, Payment, Price] : {std::tuple{"3/15/2001", "6", "98,37"}, std::tuple{"3/15/2001", "1,006", "98"},
                                             std::tuple{"2001-03-15", "6", "98"}}) {
    SCOPED_TRACE(std::string(Date) + " " + Payment + " " + Price);
    // A fresh example in each round, wrong in a single place: a decimal comma in the price, a
    // grouping comma in a payment, or an ISO date in a row. Carried over, an earlier fault could
    // hide that a later one is accepted.
    File = ExampleIn(kAmerican);
    File.Rows[0] = {Date, Payment};
    File.Price = Price;
    EXPECT_THROW(WriteScheduleFile(File, kAmerican, kToday), quillet::EConvertError);
  }
  // Amounts keep their digits; a form that the file does not use becomes
  // the shortest text of the same double.
  File = ExampleIn(kGerman);
  // Three odd forms that still count as numbers: a space, a plus sign and a bare decimal comma
  // around 6, an exponent without digits after 5, and a comma alone, which is 0. They come out as
  // 6, 5 and 0.
  File.Rows[0].Payment = " +6,";
  File.Rows[1].Payment = "5e";
  File.Price = ",";
  const std::string Written = WriteScheduleFile(File, kGerman, kToday);
  EXPECT_NE(Written.find("Price,0\n"), std::string::npos) << Written;
  EXPECT_NE(Written.find("2001-03-15,6\n2002-03-15,5\n"), std::string::npos) << Written;
  // Without the other inputs only the two columns are written.
  TScheduleFile Rows;
  // An exponent with digits is a form that the file does use, so 1e2 stays as typed and does not
  // become 100.
  Rows.Rows = {{"3/15/2001", "1e2"}};
  EXPECT_EQ(WriteScheduleFile(Rows, kAmerican, kToday), "Date,Payment\n2001-03-15,1e2\n");
}

// A file's dates are ISO 8601 first: where the locale writes the day first
// with '-' as its separator, "0015-03-02" could also read as 15 March 2002.
TEST(ScheduleFile, ReadsItsOwnDatesBeforeTheLocalesWhereBothFit) {
  const TFormatSettings DaysFirst{"dd-MM-yyyy", '-', '.'};
  TScheduleFile File;
  // This is 2 March of the year 15. Read with the day first, the same file text would take 15 as
  // the day and 02 as the year.
  File.Rows = {{quillet::DateToStr(Day(15, 3, 2), DaysFirst), "6"}};
  const std::string Text = WriteScheduleFile(File, DaysFirst, kToday);
  EXPECT_EQ(Text, "Date,Payment\n0015-03-02,6\n");
  // Equality holds only if the ISO reading is tried first; the other reading would put a different
  // date into the cell.
  EXPECT_EQ(ReadScheduleFile(Text, DaysFirst, kToday), File);
}

// The stand date and the horizon are kept as written from the first to the
// last day that the window's pickers hold, long before 14 September 1752
// included; a row's date is a cell of the grid, which reads the years 1 to
// 9999.
TEST(ScheduleFile, KeepsEveryDateThatThePickersHold) {
  for (const auto& [Stand, Horizon] : {std::pair{Day(100, 1, 1), Day(9999, 12, 31)},
                                       std::pair{Day(1700, 1, 1), Day(1750, 6, 30)}}) {
    TScheduleFile File;
    File.StandDate = Stand;
    File.HorizonDate = Horizon;
    // The rows reach down to the year 1, below the first day that the stand date may have, so one
    // limit must not be applied to both.
    File.Rows = {{"1/1/0001", "6"}, {"12/31/9999", "106"}};
    const std::string Text = WriteScheduleFile(File, kAmerican, kToday);
    SCOPED_TRACE(Text);
    EXPECT_EQ(ReadScheduleFile(Text, kAmerican, kToday), File);
  }
  // Ties the constants to the dates used above, which are also the limits quoted when a stand date
  // or horizon is refused, 0100-01-01 and 9999-12-31.
  EXPECT_EQ(FirstPickerDay, Day(100, 1, 1));
  EXPECT_EQ(LastPickerDay, Day(9999, 12, 31));
}

// The coupon terms: written only for a bond with terms, after the other
// inputs, and read back in every locale; a file without them has none.
TEST(ScheduleFile, KeepsTheCouponTermsOfABondThatHasThem) {
  EXPECT_FALSE(ReadScheduleFile(kExampleFile, kAmerican, kToday).Terms);

  quillet::TBondTerms Terms;
  Terms.Maturity = Day(2005, 3, 15);
  Terms.CouponRate = 4.25;
  // Coupons a year, face, end of month and basis all differ from their defaults, which are 1, 100,
  // no and Actual/Actual (ICMA). A term that was dropped on the way would come back as its default
  // and break the comparison.
  Terms.PerYear = 2;
  Terms.Face = 1000;
  Terms.EndOfMonth = true;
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
    // The search is case-sensitive, so it passes over "Stand date," and finds the header. The
    // terms must therefore stand after M2 and directly above "Date,Payment".
    EXPECT_EQ(Text, kExampleFile.substr(0, kExampleFile.find("Date,")) + Lines +
                        kExampleFile.substr(kExampleFile.find("Date,")));
    EXPECT_EQ(ReadScheduleFile(Text, *Settings, kToday), File);
  }
  // A first coupon, the defaults, and the market's other names in any case.
  const TScheduleFile Short = ReadScheduleFile(
      "maturity,2005-03-15\ncoupon RATE,6\nFirst coupon,2001-03-15\naccrual,act/act\nDate,Payment\n2005-03-15,106\n",
      kAmerican, kToday);
  // An assertion and not an expectation, because the lines below reach into the optional.
  ASSERT_TRUE(Short.Terms);
  EXPECT_EQ(Short.Terms->FirstCoupon, Day(2001, 3, 15));
  // Neither coupons a year nor face has a line in this file, so both take their defaults.
  EXPECT_EQ(Short.Terms->PerYear, 1);
  EXPECT_EQ(Short.Terms->Face, 100.0);
  EXPECT_EQ(Short.Terms->Basis, quillet::TAccrualBasis::ActualActualIcma);
}

// The market's newer terms each in a line of its own after the others,
// only where set: a penultimate coupon, a yield basis other than the
// accrual basis, ex-coupon days and the quote.
TEST(ScheduleFile, KeepsTheMarketsTermsWhereTheyAreSet) {
  quillet::TBondTerms Terms;
  Terms.Maturity = Day(2005, 6, 1);
  Terms.CouponRate = 5;
  Terms.PerYear = 2;
  Terms.Basis = quillet::TAccrualBasis::Thirty360;
  // Two and a half months before the maturity, with coupons every six months, so within the limit
  // of less than two periods that the reader sets.
  Terms.Penultimate = Day(2005, 3, 15);
  // Differs from the accrual basis set above; a yield basis equal to that one would be taken as
  // the default and get no line.
  Terms.YieldBasis = quillet::TYieldBasis::ActualActualIcma;
  Terms.ExCouponDays = 7;
  Terms.QuotedPrice = 98.75;
  Terms.TradeDate = Day(2000, 10, 18);
  Terms.SettlementDays = 3;
  Terms.Calendar = "United Kingdom";
  Terms.PaymentDates = quillet::TPaymentRule::ModifiedFollowing;
  TScheduleFile File = ExampleIn(kGerman);
  File.Terms = Terms;
  const std::string Text = WriteScheduleFile(File, kGerman, kToday);
  // One unbroken piece of text is searched for, so it also pins the order and that no other line
  // comes between. QuotedAs was not set: "clean" is its default, written because there is a quoted
  // price. The price has a decimal point although the window is German.
  EXPECT_NE(Text.find("Accrual,30/360\nPenultimate coupon,2005-03-15\nYield basis,Actual/Actual (ICMA)\n"
                      "Ex-coupon days,7\nQuoted price,98.75\nQuoted as,clean\nTrade date,2000-10-18\n"
                      "Settlement days,3\nCalendar,United Kingdom\nPayment dates,Modified Following\nDate,Payment\n"),
            std::string::npos)
      << Text;
  EXPECT_EQ(ReadScheduleFile(Text, kGerman, kToday), File);
  // Settlement days alone, without a trade date; the calendar and the rule
  // in any case.
  const TScheduleFile Trade = ReadScheduleFile(
      "Maturity,2005-03-15\nCoupon rate,6\nSettlement days,2\ncalendar,target\npayment dates,following\n"
      "Date,Payment\n2005-03-15,106\n",
      kAmerican, kToday);
  ASSERT_TRUE(Trade.Terms);
  EXPECT_EQ(Trade.Terms->SettlementDays, 2);
  // The name is stored in the calendar's own spelling, whatever case the file had, and is written
  // that way below.
  EXPECT_EQ(Trade.Terms->Calendar, "TARGET");
  EXPECT_EQ(Trade.Terms->PaymentDates, quillet::TPaymentRule::Following);
  // The file read had no lines for coupons a year, face, end of month or accrual; writing it
  // spells out their defaults.
  EXPECT_NE(WriteScheduleFile(Trade, kAmerican, kToday).find("Coupons a year,1\nFace,100\nEnd of month,no\n"
                                                              "Accrual,Actual/Actual (ICMA)\nSettlement days,2\n"
                                                              "Calendar,TARGET\nPayment dates,Following\n"),
            std::string::npos);
  // The accrual basis named as the yield basis is the default.
  const TScheduleFile Named = ReadScheduleFile(
      "Maturity,2005-03-15\nCoupon rate,6\nYield basis,actual/360\nAccrual,Actual/360\nQuoted price,99\n"
      "Quoted as,Dirty\nDate,Payment\n2005-03-15,106\n",
      kAmerican, kToday);
  ASSERT_TRUE(Named.Terms);
  // The yield basis line stands above the accrual line in this text, so the two can be compared
  // only after both have been read.
  EXPECT_EQ(Named.Terms->YieldBasis, quillet::TYieldBasis::Accrual);
  EXPECT_EQ(Named.Terms->QuotedAs, quillet::TQuoteKind::Dirty);
}

TEST(ScheduleFile, RefusesWrongCouponTermsNamingTheLine) {
  // A valid row that ends each text, so that a refusal comes from the terms above it and not from
  // missing cash flows.
  const std::string Rows = "Date,Payment\n2005-03-15,106\n";
  // Several cases lie right at a limit. With one coupon a year, 2003-03-15 is exactly two periods
  // before the maturity, and less than two is required; 31 ex-coupon days and 6 settlement days
  // are each one too many; a trade date equal to the maturity is already too late.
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
      {"a penultimate coupon two periods before the maturity",
       "Maturity,2005-03-15\nCoupon rate,6\nPenultimate coupon,2003-03-15\n" + Rows,
       "Line 3, column 2: The penultimate coupon must be the last coupon date before the maturity: less than two "
       "coupon periods before it."},
      {"a first coupon after the maturity", "Maturity,2005-03-15\nCoupon rate,6\nFirst coupon,2006-03-15\n" + Rows,
       "Line 3, column 2: The first coupon cannot be after the maturity."},
      {"a yield basis of neither kind",
       "Maturity,2005-03-15\nCoupon rate,6\nAccrual,30/360\nYield basis,Actual/360\n" + Rows,
       "Line 4, column 2: The yield basis is the accrual basis, 30/360, or Actual/Actual (ICMA)."},
      {"31 ex-coupon days", "Maturity,2005-03-15\nCoupon rate,6\nEx-coupon days,31\n" + Rows,
       "Line 3, column 2: Ex-coupon days must be a whole number from 0 to 30, not \"31\"."},
      {"a quote that is no price", "Maturity,2005-03-15\nCoupon rate,6\nQuoted price,-1\n" + Rows,
       "Line 3, column 2: The quoted price \"-1\" is not a number above zero."},
      {"a quote of no kind", "Maturity,2005-03-15\nCoupon rate,6\nQuoted price,99\nQuoted as,mid\n" + Rows,
       "Line 4, column 2: \"mid\" is neither \"clean\" nor \"dirty\"."},
      {"a kind without a quote", "Maturity,2005-03-15\nCoupon rate,6\nQuoted as,clean\n" + Rows,
       "Line 3: \"Quoted as\" needs a \"Quoted price\" line."},
      {"a trade date after the maturity", "Maturity,2005-03-15\nTrade date,2005-03-15\nCoupon rate,6\n" + Rows,
       "Line 2, column 2: The trade date must be before the maturity."},
      {"six settlement days", "Maturity,2005-03-15\nCoupon rate,6\nSettlement days,6\n" + Rows,
       "Line 3, column 2: Settlement days must be a whole number from 0 to 5, not \"6\"."},
      {"an unknown calendar", "Maturity,2005-03-15\nCoupon rate,6\nCalendar,Atlantis\n" + Rows,
       "Line 3, column 2: \"Atlantis\" is no calendar (Weekends only, United States, TARGET, United Kingdom, "
       "Germany, Japan, Canada, Switzerland, Australia)."},
      {"an unknown payment rule", "Maturity,2005-03-15\nCoupon rate,6\nPayment dates,Preceding\n" + Rows,
       "Line 3, column 2: \"Preceding\" is no rule for payment dates (Unadjusted, Following, Modified Following)."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}

// "Spot Price" and "Inv.Horizon", the window's own labels, are the price's
// and the horizon's lines; a line that names no input but holds a number
// or a date is refused with the inputs it could be, above the header and
// without one; a title holds text alone.
TEST(ScheduleFile, ReadsSpotPriceAndRefusesALineThatNamesNoInput) {
  // The price's other name works above a header here and, in the next check, without one, in small
  // letters and with semicolons.
  EXPECT_EQ(ReadScheduleFile("Spot Price,99\nDate,Payment\n2001-03-15,106\n", kAmerican, kToday).Price, "99");
  EXPECT_EQ(ReadScheduleFile("spot price;99,5\n15.03.2001;106\n", kGerman, kToday).Price, "99,5");
  const TScheduleFile Labelled = ReadScheduleFile(
      "Stand Date,2000-10-21\nInv.Horizon,2003-10-21\nDate,Payment\n2001-03-15,106\n", kAmerican, kToday);
  ASSERT_TRUE(Labelled.HorizonDate.has_value());
  EXPECT_EQ(*Labelled.HorizonDate, EncodeDate(std::chrono::year{2003} / 10 / 21));
  // The common end of these messages. It lists the accepted names in a fixed order, so a new input
  // in the reader needs its name added here too.
  const std::string Inputs =
      " names no input; an input's line begins with Stand date, Horizon (or Inv.Horizon), Price (or Spot Price), "
      "Year, M2, Maturity, Coupon rate, Coupons a year, Face, End of month, First coupon, Issue date, Accrual, "
      "Penultimate coupon, Yield basis, Ex-coupon days, Quoted price, Quoted as, Trade date, Settlement days, "
      "Calendar, Payment dates, Call, Put or Callable from, and a title line holds no number or date.";
  // What decides is a number or date in a cell after the first: "Bond,issued,2000" is refused for
  // its third cell. An input given by both of its names counts as given twice, and the message
  // quotes the name used the second time. A first line that begins with an impossible date is
  // still judged as a row, not passed over as a header.
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a misspelt price above the header", "Bond,X\nPrise,99\nDate,Payment\n2001-03-15,106\n",
       "Line 2, column 1: \"Prise\"" + Inputs},
      {"a misspelt price without a header", "Prise,99\n2001-03-15,106\n", "Line 1, column 1: \"Prise\"" + Inputs},
      {"a word with a date", "Settlement,2000-10-21\nDate,Payment\n2001-03-15,106\n",
       "Line 1, column 1: \"Settlement\"" + Inputs},
      {"a number in a later cell", "Bond,issued,2000\nDate,Payment\n2001-03-15,106\n",
       "Line 1, column 1: \"Bond\"" + Inputs},
      {"an empty name with a number", ",99\nDate,Payment\n2001-03-15,106\n", "Line 1, column 1: The line" + Inputs},
      {"the price twice, by both names", "Price,98\nSpot Price,99\n2001-03-15,106\n",
       "Line 2, column 1: \"Spot Price\" is given twice."},
      {"the horizon twice, by both names", "Inv.Horizon,2003-10-21\nHorizon,2003-10-21\n2001-03-15,106\n",
       "Line 2, column 1: \"Horizon\" is given twice."},
      {"a mistyped first row is still a row", "2001-02-30,6\n2002-03-15,106\n",
       "Line 1, column 1: \"2001-02-30\" is not a date."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
  // Titles of text alone, empty cells and words with digits included.
  TScheduleExtras Extras;
  const TScheduleFile File = ReadScheduleFile(
      "Bond,ACME 5% 2030\nNote,,\nIssuer\n42\nDate,Payment\n2001-03-15,106\n", kAmerican, kToday, &Extras);
  // A title keeps all its cells, empty ones too, so "Note,," has three. The line "42" is a title
  // because its number stands in the first cell with nothing after it, and "ACME 5% 2030" is not a
  // number as a whole.
  EXPECT_EQ(Extras.Titles, (std::vector<std::vector<std::string>>{
                               {"Bond", "ACME 5% 2030"}, {"Note", "", ""}, {"Issuer"}, {"42"}}));
  EXPECT_EQ(File.Rows.size(), 1u);
}

// What a file holds beyond the inputs is kept and written back: the
// titles first, the cells after an input's value, the columns after the
// payment; the file written reads back as the same inputs and extras.
TEST(ScheduleFile, WritesBackTitlesAndFurtherColumns) {
  // Writing brings a file into one form: commas between cells, plain line ends, titles moved to
  // the top, and a header that always begins with "Date,Payment" whatever words the source had.
  // Further column names stay as they were.
  const struct {
    const char* Name;
    const TFormatSettings* Settings;
    // A row's further cells are kept as given: the German "106;" has an empty third cell and
    // becomes "106,", while a row that never had one gets no comma. Inputs change places to the
    // order of writing and take their cells with them. Calls stay in the file's order and come
    // before the puts, even where a put stood first.
    std::string Bytes;
    std::string Written;  // the same bytes where empty
  } Cases[] = {
      {"titles and a comment column",
       &kAmerican,
       "Bond,Anleihe f\xC3\xBCr Kunde Meier\nNote,bought through broker X\nDate,Payment,Comment\n"
       "2001-03-15,6,coupon 1\n2002-03-15,106,\"coupon 2, last\"\n",
       ""},
      {"a German spreadsheet's file, titles among the inputs",
       &kGerman,
       "Anleihe;Meier\r\nPrice;98,37;clean\r\nNotiz;\"a;b\"\r\nDate;Payment;Kommentar;Rang\r\n15.03.2001;6;Kupon;1\r\n"
       "15.03.2002;106;\r\n",
       "Anleihe,Meier\nNotiz,\"a;b\"\nPrice,98.37,clean\nDate,Payment,Kommentar,Rang\n2001-03-15,6,Kupon,1\n"
       "2002-03-15,106,\n"},
      {"tabs, and cells that need quotes",
       &kAmerican,
       "Bond\t\" x \"\nDate\tPayment\tNote\n3/15/2001\t6\t\"say \"\"hi\"\"\"\n3/15/2002\t106\t\"a,b\"\n",
       "Bond,\" x \"\nDate,Payment,Note\n2001-03-15,6,\"say \"\"hi\"\"\"\n2002-03-15,106,\"a,b\"\n"},
      {"a header of other words, without titles",
       &kAmerican,
       "Datum,Zahlung,Notiz\n2001-03-15,6,erste\n",
       "Date,Payment,Notiz\n2001-03-15,6,erste\n"},
      {"no header, a third column", &kAmerican, "2001-03-15,6,first\n2002-03-15,106\n",
       "Date,Payment\n2001-03-15,6,first\n2002-03-15,106\n"},
      {"the inputs' further cells in the order their lines are written",
       &kAmerican,
       "M2,no,x\nStand date,2000-10-21,as of\nMaturity,2002-03-15,final\nCoupon rate,6\nDate,Payment\n"
       "2001-03-15,6\n2002-03-15,106\n",
       "Stand date,2000-10-21,as of\nM2,no,x\nMaturity,2002-03-15,final\nCoupon rate,6\nCoupons a year,1\nFace,100\n"
       "End of month,no\nAccrual,Actual/Actual (ICMA)\nDate,Payment\n2001-03-15,6\n2002-03-15,106\n"},
      // Written first, a title cell that begins with U+FEFF would be the
      // file's byte-order mark, and the title a date without it.
      {"a title among the inputs beginning with U+FEFF, quoted",
       &kAmerican,
       "Stand date,2000-10-21\n\xEF\xBB\xBF" "2001-03-15\nDate,Payment\n2001-03-15,106\n",
       "\"\xEF\xBB\xBF" "2001-03-15\"\nStand date,2000-10-21\nDate,Payment\n2001-03-15,106\n"},
      {"terms' lines at their defaults kept for their further cells",
       &kAmerican,
       "Maturity,2002-03-15\nCoupon rate,6\nCalendar,Weekends only,as agreed\nEx-coupon days,0,none\n"
       "Yield basis,Actual/Actual,same\nDate,Payment\n2002-03-15,106\n",
       "Maturity,2002-03-15\nCoupon rate,6\nCoupons a year,1\nFace,100\nEnd of month,no\n"
       "Accrual,Actual/Actual (ICMA)\nYield basis,Actual/Actual (ICMA),same\nEx-coupon days,0,none\n"
       "Calendar,Weekends only,as agreed\nDate,Payment\n2002-03-15,106\n"},
      {"the further cells of calls, puts and Callable from, each with its own line",
       &kAmerican,
       "Maturity,2005-03-15\nCoupon rate,6\nput,2003-09-15,99,holder's\nCall,2004-03-15,100.5,second,x\n"
       "Call,2003-03-15,102,first\nCallable from,2004-09-15,100,\"every coupon, then\"\nDate,Payment\n2005-03-15,106\n",
       "Maturity,2005-03-15\nCoupon rate,6\nCoupons a year,1\nFace,100\nEnd of month,no\n"
       "Accrual,Actual/Actual (ICMA)\nCall,2004-03-15,100.5,second,x\nCall,2003-03-15,102,first\n"
       "Put,2003-09-15,99,holder's\nCallable from,2004-09-15,100,\"every coupon, then\"\nDate,Payment\n"
       "2005-03-15,106\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TScheduleExtras Extras;
    const TScheduleFile File = ReadScheduleFile(Case.Bytes, *Case.Settings, kToday, &Extras);
    const std::string Written = WriteScheduleFile(File, *Case.Settings, kToday, &Extras);
    EXPECT_EQ(Written, Case.Written.empty() ? Case.Bytes : Case.Written);
    TScheduleExtras Again;
    // A second reading must give the same schedule and, through Again, the same extras, so that
    // saving repeatedly changes nothing further.
    EXPECT_EQ(ReadScheduleFile(Written, *Case.Settings, kToday, &Again), File);
    EXPECT_EQ(Again, Extras);
    // Saved unchanged, the bond keeps every cell.
    quillet::TExtrasDropped Dropped;
    // The rows passed as the old ones are the file's own, which is the case of a save without
    // edits; nothing may then be reported as dropped.
    EXPECT_EQ(quillet::ExtrasForSaving(Extras, File.Rows, File, Dropped).InputCells, Extras.InputCells);
    EXPECT_TRUE(Dropped.Empty());
  }
}

// Where the extras go when the rows changed: with a row that stays, is
// edited in place or moves unchanged; told where a row's cells would be
// lost with it or the row they belong to is no longer known.
TEST(ScheduleFile, KeepsARowsCellsWithTheRow) {
  // The letters are no dates; they do here because rows are matched by the text of their cells.
  const std::vector<TScheduleCells> Was{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}};
  TScheduleExtras Extras;
  Extras.Columns = {"Note", "Rank"};
  // Runs parallel to the rows: C has no further cells, and D has an empty note but a rank.
  Extras.Cells = {{"a"}, {"b", "2"}, {}, {"", "4"}};
  using TCells = std::vector<std::vector<std::string>>;
  // Rows that are unchanged are found again by their text, and edited ones by their place between
  // them. One old row against one new row is an edit, so B with 2.5 keeps its cells. With Z and
  // the edited B both standing where B alone was, nothing tells which is the old row, so its cells
  // are dropped and reported.
  const struct {
    const char* Name;
    std::vector<TScheduleCells> Now;
    // Empty entries at the end are left off, so three rows can have two entries here; an empty
    // entry in the middle stays, as it holds the place of its row.
    TCells Cells;
    // Numbers of the old rows, from 1, whose cells were lost. Losing row 3 is not reported, since
    // it had none.
    std::vector<int> DroppedRows;
    // Indexes of the columns, from 0, that lost some text. The last row had a rank alone, so its
    // loss names column 1 and not column 0.
    std::vector<std::size_t> DroppedColumns;
  } Cases[] = {
      {"unchanged", Was, Extras.Cells, {}, {}},
      {"a payment edited", {{"A", "1"}, {"B", "2.5"}, {"C", "3"}, {"D", "4"}}, Extras.Cells, {}, {}},
      {"every row edited", {{"E", "1"}, {"F", "2"}, {"G", "3"}, {"H", "4"}}, Extras.Cells, {}, {}},
      {"a row added at the end", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"", ""}}, Extras.Cells, {}, {}},
      {"a row inserted first", {{"Z", "0"}, {"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}},
       {{}, {"a"}, {"b", "2"}, {}, {"", "4"}}, {}, {}},
      {"two rows swapped", {{"B", "2"}, {"A", "1"}, {"C", "3"}, {"D", "4"}}, {{"b", "2"}, {"a"}, {}, {"", "4"}}, {}, {}},
      {"the last row gone", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {{"a"}, {"b", "2"}}, {4}, {1}},
      {"a row inserted beside an edited one", {{"A", "1"}, {"Z", "0"}, {"B", "2.5"}, {"C", "3"}, {"D", "4"}},
       {{"a"}, {}, {}, {}, {"", "4"}}, {2}, {0, 1}},
      {"a row without cells gone", {{"A", "1"}, {"B", "2"}, {"D", "4"}}, {{"a"}, {"b", "2"}, {"", "4"}}, {}, {}},
      {"no rows", {}, {}, {1, 2, 4}, {0, 1}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TScheduleFile Now;
    Now.Rows = Case.Now;
    quillet::TExtrasDropped Dropped;
    const TScheduleExtras Kept = quillet::ExtrasForSaving(Extras, Was, Now, Dropped);
    EXPECT_EQ(Kept.Cells, Case.Cells);
    // The column names survive even where no row is left to fill them.
    EXPECT_EQ(Kept.Columns, Extras.Columns);
    EXPECT_EQ(Dropped.Rows, Case.DroppedRows);
    EXPECT_EQ(Dropped.Columns, Case.DroppedColumns);
    EXPECT_TRUE(Dropped.Inputs.empty());
  }
  // An input's cells go with its line: the price's stays, the maturity's
  // goes with the coupon terms.
  Extras.InputCells = {{"Price", {"clean"}}, {"Maturity", {"final"}}, {"Face", {""}}};
  TScheduleFile Now;
  Now.Rows = Was;
  // Terms stays unset, so the price is the one input here that still has a line to carry cells.
  Now.Price = "98";
  quillet::TExtrasDropped Dropped;
  const TScheduleExtras Kept = quillet::ExtrasForSaving(Extras, Was, Now, Dropped);
  EXPECT_EQ(Kept.InputCells, (decltype(Extras.InputCells){{"Price", {"clean"}}}));
  EXPECT_EQ(Dropped.Inputs, std::vector<std::string>{"Maturity"});

  // A call's cells stay with the call's date; a call moved to another
  // date leaves them, and that is told.
  Extras.InputCells = {{"Call 2003-03-15", {"first"}}, {"Call 2004-03-15", {"second"}}, {"Put 2003-09-15", {"p"}}};
  Now.Terms = quillet::TBondTerms{};
  Now.Terms->Maturity = Day(2005, 3, 15);
  // The second call has moved from 2004-03-15 to 2004-09-15. Cells are filed under the kind and
  // the ISO date, so the entry for the old date no longer finds its call.
  Now.Terms->Calls = {{Day(2003, 3, 15), 101}, {Day(2004, 9, 15), 100}};
  Now.Terms->Puts = {{Day(2003, 9, 15), 99}};
  const TScheduleExtras KeptWithCalls = quillet::ExtrasForSaving(Extras, Was, Now, Dropped);
  EXPECT_EQ(KeptWithCalls.InputCells,
            (decltype(Extras.InputCells){{"Call 2003-03-15", {"first"}}, {"Put 2003-09-15", {"p"}}}));
  // The same Dropped still held "Maturity" from the call before; that only the moved call is
  // listed shows that ExtrasForSaving starts the list afresh.
  EXPECT_EQ(Dropped.Inputs, std::vector<std::string>{"Call 2004-03-15"});
}

// Calls and puts: a line each after the terms, read back as written; a
// call that does not fit the terms is refused with its line and column.
TEST(ScheduleFile, KeepsCallsAndPutsAndRefusesThoseThatDoNotFit) {
  quillet::TBondTerms Terms;
  Terms.Maturity = Day(2005, 3, 15);
  Terms.CouponRate = 6;
  Terms.IssueDate = Day(2000, 3, 15);
  Terms.Calls = {{Day(2003, 3, 15), 102}, {Day(2004, 3, 15), 100.5}};
  // Not a coupon date, as those fall on 15 March here; a put does not need to be on one.
  Terms.Puts = {{Day(2002, 9, 1), 99.25}};
  // The same day as the second call but at another price; this is no clash, since only two calls
  // on one date count as given twice.
  Terms.CallableFrom = quillet::TRedemption{Day(2004, 3, 15), 100};
  const std::string Lines =
      "Maturity,2005-03-15\nCoupon rate,6\nCoupons a year,1\nFace,100\nEnd of month,no\nIssue date,2000-03-15\n"
      "Accrual,Actual/Actual (ICMA)\nCall,2003-03-15,102\nCall,2004-03-15,100.5\nPut,2002-09-01,99.25\n"
      "Callable from,2004-03-15,100\n";
  for (const TFormatSettings* Settings : {&kAmerican, &kGerman}) {
    SCOPED_TRACE(Settings->ShortDateFormat);
    TScheduleFile File = ExampleIn(*Settings);
    File.Terms = Terms;
    const std::string Text = WriteScheduleFile(File, *Settings, kToday);
    EXPECT_EQ(Text, kExampleFile.substr(0, kExampleFile.find("Date,")) + Lines +
                        kExampleFile.substr(kExampleFile.find("Date,")));
    EXPECT_EQ(ReadScheduleFile(Text, *Settings, kToday), File);
  }

  const std::string Head = "Maturity,2005-03-15\nCoupon rate,6\nIssue date,2000-03-15\n";
  const std::string Rows = "Date,Payment\n2005-03-15,106\n";
  // Column 2 is the date and column 3 the price, while a missing price is a fault of the whole
  // line. The limits are strict: a put on the day of the maturity is refused. A call above the
  // maturity line gives "no fault", which shows that calls are checked against the terms after all
  // lines have been read.
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a call before the issue", Head + "Call,1999-03-15,102\n" + Rows,
       "Line 4, column 2: A call date must be after the issue date."},
      {"a put on the maturity", Head + "Put,2005-03-15,100\n" + Rows,
       "Line 4, column 2: A put date must be before the maturity."},
      {"a price of zero", Head + "Call,2003-03-15,0\n" + Rows,
       "Line 4, column 3: A call price must be above 0."},
      {"a date that is none", Head + "Call,2003-02-30,101\n" + Rows,
       "Line 4, column 2: \"2003-02-30\" is not a date."},
      {"a price that is none", Head + "Put,2003-03-15,par\n" + Rows,
       "Line 4, column 3: The price \"par\" is not a number."},
      {"no price", Head + "Call,2003-03-15\n" + Rows,
       "Line 4: \"Call\" needs a date and a price, as \"Call,2028-03-01,102\"."},
      {"a call date twice", Head + "Call,2003-03-15,102\nCall,2003-03-15,101\n" + Rows,
       "Line 5, column 2: The call date is that of line 4."},
      {"a call before the terms' maturity line", "Call,2003-03-15,102\n" + Head + Rows, "no fault"},
      {"a call without terms", "Call,2003-03-15,102\n" + Rows,
       "Line 1: The coupon terms need a maturity and a coupon rate."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FaultOf(Case.Bytes), Case.Message);
  }
}
