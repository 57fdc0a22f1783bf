#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Faults.h"
#include "tests/core/ConversionOutcome.h"
#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::DateToStr;
using quillet::EConvertError;
using quillet::EOverflow;
using quillet::FormatResult;
using quillet::NarrowToDouble;
using quillet::StrToDate;
using quillet::StrToFloat;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::testing_support::Converted;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kFaultFlags;
using quillet::testing_support::kGerman;
using quillet::testing_support::kIso;
using quillet::testing_support::TConversion;

namespace {

const TFormatSettings kBritish{"dd/MM/yyyy", '/', '.'};    // day-month-year with "/"
const TFormatSettings kNoLetters{"", '/', '.'};            // no d, m or y: month-day-year
const TFormatSettings kUpperCase{"YYYY.MM.DD", '.', ','};  // letters in either case
const TFormatSettings kBlank{"dd MM yyyy", ' ', ','};      // the blanks are the separator

// The current date of the date tests: its year gives two-number dates
// their year and puts two-digit years in 1974..2073.
const TDateTime kToday = Day(2024, 6, 15);

}  // namespace

// ---------------------------------------------------------------------------
// Text to date

struct TDateCase {
  const char* Name;
  const TFormatSettings* Settings;
  std::string Text;
  TDateTime Expected;
};

TEST(StrToDate, AcceptsTheNumbersInTheFormatsOrder) {
  const TDateCase Cases[] = {
      {"DayMonthYearWithDots", &kGerman, "15.03.2001", Day(2001, 3, 15)},
      {"SingleDigitFields", &kGerman, "1.2.2003", Day(2003, 2, 1)},
      {"MonthDayYearWithSlashes", &kAmerican, "3/15/2001", Day(2001, 3, 15)},
      {"MonthDayYearPadded", &kAmerican, "03/05/2001", Day(2001, 3, 5)},
      {"YearMonthDayWithDashes", &kIso, "2001-03-15", Day(2001, 3, 15)},
      {"DayMonthYearWithSlashes", &kBritish, "05/03/2001", Day(2001, 3, 5)},
      {"NoLettersMeansMonthFirst", &kNoLetters, "5/3/2001", Day(2001, 5, 3)},
      {"UpperCaseLetters", &kUpperCase, "2001.03.05", Day(2001, 3, 5)},
      {"LeapDay", &kGerman, "29.02.2000", Day(2000, 2, 29)},
      {"LeapDayOf2024", &kIso, "2024-2-29", Day(2024, 2, 29)},
      {"FirstDayOfYearOne", &kGerman, "1.1.0001", Day(1, 1, 1)},
      {"LastDayOf9999", &kGerman, "31.12.9999", Day(9999, 12, 31)},
      {"FourDigitFieldsWithLeadingZeros", &kGerman, "0015.0003.2001", Day(2001, 3, 15)},
      // Blanks before each number and each separator, and after the end.
      {"BlanksBeforeNumbersAndSeparators", &kGerman, "  15 . 03  .2001", Day(2001, 3, 15)},
      {"TrailingBlanks", &kAmerican, "3/15/2001   ", Day(2001, 3, 15)},
      // After three numbers one more separator may stand among the blanks.
      {"OneTrailingSeparator", &kGerman, "15.03.2001.", Day(2001, 3, 15)},
      {"TrailingSeparatorAmongBlanks", &kGerman, "15.03.2001 . ", Day(2001, 3, 15)},
      // Two numbers: day and month in the format's order, the current year.
      {"TwoNumbersDayMonth", &kGerman, "15.03", Day(2024, 3, 15)},
      {"TwoNumbersMonthDay", &kAmerican, "3/15", Day(2024, 3, 15)},
      {"TwoNumbersOfYearFirstFormatAreMonthDay", &kIso, "03-15", Day(2024, 3, 15)},
      {"TwoNumbersWithBlanks", &kGerman, " 15 .3  ", Day(2024, 3, 15)},
      {"TwoNumbersLeapDayInALeapYear", &kGerman, "29.02", Day(2024, 2, 29)},
      // One- or two-digit years: from 50 years before to 49 after 2024.
      {"TwoDigitYearLowEdge", &kGerman, "1.1.74", Day(1974, 1, 1)},
      {"TwoDigitYearHighEdge", &kGerman, "31.12.73", Day(2073, 12, 31)},
      {"TwoDigitYearZero", &kGerman, "1.1.00", Day(2000, 1, 1)},
      {"OneDigitYear", &kAmerican, "1/1/5", Day(2005, 1, 1)},
      {"TwoDigitYearFirst", &kIso, "99-12-31", Day(1999, 12, 31)},
      // Three or four digits are taken as written.
      {"ThreeDigitYear", &kGerman, "1.1.074", Day(74, 1, 1)},
      {"FourDigitSmallYear", &kGerman, "1.1.0099", Day(99, 1, 1)},
      // A blank date separator: one blank or more between the numbers.
      {"BlankSeparator", &kBlank, "15 3 2001", Day(2001, 3, 15)},
      {"BlankSeparatorWithMoreBlanks", &kBlank, "  15   3  2001  ", Day(2001, 3, 15)},
      {"BlankSeparatorTwoNumbers", &kBlank, "15 3 ", Day(2024, 3, 15)},
  };
  for (const TDateCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(StrToDate(Case.Text, *Case.Settings, kToday), Case.Expected) << Case.Text;
  }
}

TEST(StrToDate, WindowFollowsTheCurrentYear) {
  const TDateTime Today2000 = Day(2000, 1, 1) + 0.5;  // the time of day plays no part
  EXPECT_EQ(StrToDate("1.1.50", kGerman, Today2000), Day(1950, 1, 1));
  EXPECT_EQ(StrToDate("31.12.49", kGerman, Today2000), Day(2049, 12, 31));
  EXPECT_EQ(StrToDate("15.3", kGerman, Today2000), Day(2000, 3, 15));
  // A two-number 29 February exists only when the current year is a leap year.
  EXPECT_THROW(StrToDate("29.02", kGerman, Day(2023, 6, 1)), EConvertError);
}

struct TBadDateCase {
  const char* Name;
  const TFormatSettings* Settings;
  std::string Text;
};

TEST(StrToDate, RejectsWhatIsNoDate) {
  const TBadDateCase Cases[] = {
      {"ThirtyFirstApril", &kGerman, "31.04.2001"},
      {"TwentyNinthFebruaryNonLeap", &kGerman, "29.02.2001"},
      {"TwentyNinthFebruary1900", &kIso, "1900-02-29"},
      {"YearZero", &kGerman, "1.1.0000"},
      {"Year10000", &kGerman, "1.1.10000"},
      {"DayZero", &kGerman, "0.1.2001"},
      {"MonthZero", &kGerman, "1.0.2001"},
      {"MonthThirteen", &kGerman, "1.13.2001"},
      {"DayThirtyTwo", &kAmerican, "1/32/2001"},
      {"DayAndMonthSwapped", &kAmerican, "15/3/2001"},
      {"Empty", &kGerman, ""},
      {"Blanks", &kGerman, "   "},
      {"OneNumber", &kGerman, "15"},
      {"OneNumberAndSeparator", &kGerman, "15."},
      {"SeparatorAfterTwoNumbers", &kGerman, "15.03."},
      {"SeparatorAndBlanksAfterTwoNumbers", &kGerman, "15.03 . "},
      {"TwoTrailingSeparators", &kGerman, "15.03.2001.."},
      {"TwoTrailingSeparatorsAmongBlanks", &kGerman, "15.03.2001 . . "},
      {"FourNumbers", &kGerman, "15.03.2001.5"},
      {"BlankInsideANumber", &kGerman, "15.03.20 01"},
      {"TrailingLetter", &kGerman, "15.03.2001x"},
      {"LeadingSeparator", &kGerman, ".15.03.2001"},
      {"WrongSeparator", &kGerman, "15/03/2001"},
      {"MixedSeparators", &kIso, "2001-03/15"},
      {"SignedNumber", &kGerman, "+15.03.2001"},
      {"TabIsNoBlank", &kGerman, "\t15.03.2001"},
      {"LineBreakAtTheEnd", &kGerman, "15.03.2001\r"},
      {"FiveDigitDay", &kGerman, "00015.03.2001"},
      {"HugeDigitRun", &kGerman, "15.03.00000000000000000000000000002001"},
      {"HugeNumber", &kAmerican, "99999999999999999999999/1/2001"},
      {"NulInside", &kGerman, std::string("15.03\0.2001", 11)},
      {"NulAtTheEnd", &kGerman, std::string("15.03.2001\0", 11)},
      {"InvalidUtf8", &kGerman, "\xff\xfe.\xc3(.2001"},
      {"FullWidthDigits", &kGerman, "\xef\xbc\x91.1.2001"},
      {"BlankSeparatorNoBlank", &kBlank, "15.3.2001"},
      {"BlankSeparatorFourNumbers", &kBlank, "15 3 2001 1"},
  };
  for (const TBadDateCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_THROW(StrToDate(Case.Text, *Case.Settings, kToday), EConvertError);
  }
}

TEST(StrToDate, MessageNamesTheText) {
  try {
    StrToDate("31.04.2001", kGerman, kToday);
    FAIL() << "no EConvertError";
  } catch (const EConvertError& Error) {
    EXPECT_STREQ(Error.what(), "'31.04.2001' is not a valid date");
  }
}

namespace {

// StrToDate and its general reading alone give the same day, or the same
// rejection with the same message, for Text.
testing::AssertionResult SameAsTheGeneralReading(const std::string& Text, const TFormatSettings& Settings,
                                                 TDateTime Today) {
  const TConversion Quick = Converted([&] { return StrToDate(Text, Settings, Today); });
  const TConversion General = Converted([&] { return quillet::detail::StrToDateInGeneral(Text, Settings, Today); });
  if (Quick == General) return testing::AssertionSuccess();
  const auto Show = [](const TConversion& C) {
    if (!C.Accepted) return "rejected (" + C.Message + ")";
    long double Value;
    std::memcpy(&Value, C.Bits, sizeof C.Bits);
    return "day " + std::to_string(static_cast<double>(Value)) + ", flags " + std::to_string(C.Flags);
  };
  return testing::AssertionFailure() << "\"" << Text << "\" in \"" << Settings.ShortDateFormat
                                     << "\": " << Show(Quick) << " against " << Show(General);
}

const TFormatSettings kMonthFirstPadded{"MM/dd/yyyy", '/', '.'};
const TFormatSettings kLetterSeparator{"dd.MM.yyyy", 'x', '.'};

}  // namespace

TEST(StrToDate, QuickPathEqualsTheGeneralReading) {
  const std::vector<std::string> Texts = {
      // Padded dates of four-digit years, both places of the year.
      "15.03.2001", "03.15.2001", "2001.03.15", "2001.15.03", "29.02.2000", "29.02.1900", "29.02.2004",
      "29.02.2001", "28.02.2001", "31.04.2001", "30.04.2001", "31.12.9999", "01.01.0001", "01.01.0000",
      "00.01.2001", "01.00.2001", "13.13.2001", "32.01.2001", "99.99.9999", "0000.01.01", "2000.02.29",
      "1900.02.29", "9999.12.31", "0001.01.01",
      // Near misses of the ten characters: other lengths, blanks, signs,
      // other characters in the digits' or the separators' places.
      "1.3.2001", "15.3.2001", "15.03.01", "15.03.20011", " 15.03.2001", "15.03.2001 ", "15.03.2001.",
      "15 03.2001", "15.03 2001", "15..3.2001", ".15.03.201", "+5.03.2001", "-5.03.2001", "1a.03.2001",
      "1:.03.2001", "15.03.200/", "15.0\xb9.2001", "15.03/2001", "15x03x2001", "2001x03x15", "2001.03.1 ",
      "200.103.15", "2001.3.015", std::string("15.03\0.201", 10), "\xef\xbc\x91.03.2001",
  };
  for (const TFormatSettings* Settings :
       {&kGerman, &kAmerican, &kIso, &kBritish, &kNoLetters, &kUpperCase, &kBlank, &kMonthFirstPadded,
        &kLetterSeparator}) {
    for (const std::string& Text : Texts) {
      // As written, and with the settings' separator for the dots.
      std::string Own = Text;
      for (char& C : Own) C = C == '.' ? Settings->DateSeparator : C;
      for (const TDateTime Today : {kToday, Day(9990, 6, 15)}) {
        EXPECT_TRUE(SameAsTheGeneralReading(Text, *Settings, Today));
        EXPECT_TRUE(SameAsTheGeneralReading(Own, *Settings, Today));
      }
    }
  }
}

// Every day of the years 1 to 9999, padded, in the three orders: the quick
// path reads it as the general reading and EncodeDate give it.
TEST(StrToDate, QuickPathReadsEveryPaddedDay) {
  const auto Two = [](unsigned N) { return std::string{static_cast<char>('0' + N / 10), static_cast<char>('0' + N % 10)}; };
  for (int Y = 1; Y <= 9999; ++Y) {
    const std::string Year = Two(static_cast<unsigned>(Y / 100)) + Two(static_cast<unsigned>(Y % 100));
    for (unsigned M = 1; M <= 12; ++M) {
      const unsigned Last = static_cast<unsigned>(year_month_day_last{year{Y} / month{M} / last}.day());
      for (unsigned D = 1; D <= Last; ++D) {
        const TDateTime Expected = Day(Y, M, D);
        const std::string Texts[3] = {Two(D) + "." + Two(M) + "." + Year, Two(M) + "/" + Two(D) + "/" + Year,
                                      Year + "-" + Two(M) + "-" + Two(D)};
        const TFormatSettings* const Settings[3] = {&kGerman, &kMonthFirstPadded, &kIso};
        for (int K = 0; K < 3; ++K) {
          const TDateTime Quick = StrToDate(Texts[K], *Settings[K], kToday);
          if (Quick != Expected || quillet::detail::StrToDateInGeneral(Texts[K], *Settings[K], kToday) != Expected)
            FAIL() << Texts[K] << " reads as " << Quick << ", expected " << Expected;
        }
      }
    }
  }
}

TEST(StrToDate, QuickPathEqualsTheGeneralReadingOnRandomTexts) {
  std::mt19937_64 Random(2001);
  auto Draw = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  const std::string Alphabet = "0123456789./- x:";
  const TFormatSettings* const Settings[] = {&kGerman, &kAmerican, &kIso, &kBlank, &kMonthFirstPadded,
                                             &kLetterSeparator};
  for (int K = 0; K < 100000; ++K) {
    const TFormatSettings& S = *Settings[K % 6];
    std::string Text;
    if (K % 3 == 0) {
      // Any short string of a date's characters.
      const int Length = Draw(8, 12);
      for (int I = 0; I < Length; ++I) Text += Alphabet[static_cast<std::size_t>(Draw(0, 15))];
    } else {
      // Ten characters in one of the two padded shapes, digits anywhere near
      // a valid date, now and then one character changed.
      const bool YearFirst = Draw(0, 1) == 1;
      for (int I = 0; I < 10; ++I) Text += static_cast<char>('0' + Draw(0, 9));
      const std::size_t First = YearFirst ? 4 : 2;
      Text[First] = Text[First + 3] = S.DateSeparator;
      if (Draw(0, 1)) {  // a small month and day
        const std::size_t A = YearFirst ? 5 : 0, B = YearFirst ? 8 : 3;
        Text[A] = static_cast<char>('0' + Draw(0, 3));
        Text[B] = static_cast<char>('0' + Draw(0, 1));
      }
      if (Draw(0, 4) == 0) Text[static_cast<std::size_t>(Draw(0, 9))] = Alphabet[static_cast<std::size_t>(Draw(0, 15))];
    }
    const TDateTime Today = Day(Draw(100, 9999), 6, 15);  // a year of the pickers
    ASSERT_TRUE(SameAsTheGeneralReading(Text, S, Today));
  }
}

// ---------------------------------------------------------------------------
// Date to text

TEST(DateToStr, WritesTheFormatsFields) {
  const TDateTime March15 = Day(2001, 3, 15) + 0.75;  // the time of day is not written
  const TDateTime May3 = Day(2001, 5, 3);
  EXPECT_EQ(DateToStr(March15, kGerman), "15.03.2001");
  EXPECT_EQ(DateToStr(May3, kGerman), "03.05.2001");
  EXPECT_EQ(DateToStr(May3, kAmerican), "5/3/2001");
  EXPECT_EQ(DateToStr(May3, kIso), "2001-05-03");
  EXPECT_EQ(DateToStr(May3, kUpperCase), "2001.05.03");
  EXPECT_EQ(DateToStr(May3, TFormatSettings{"d.M.yy", '.', ','}), "3.5.01");
  EXPECT_EQ(DateToStr(Day(5, 1, 2), kGerman), "02.01.0005");
  // The separator of the settings stands between the fields.
  EXPECT_EQ(DateToStr(May3, TFormatSettings{"dd/MM/yyyy", '.', ','}), "03.05.2001");
}

TEST(DateToStr, ReadsBackAsTheSameDay) {
  const TFormatSettings Formats[] = {
      kGerman,
      kAmerican,
      kIso,
      kBritish,
      kNoLetters,
      kUpperCase,
      {"d.M.yyyy", '.', ','},
      {"MM/dd/yyyy", '/', '.'},
      {"yyyy/M/d", '/', '.'},
      {"d. M. yyyy", '.', ','},
      {"yyyy. MM. dd.", '.', ','},
      {"dd-MM-yyyy", '-', ','},
      kBlank,
  };
  const TDateTime First = Day(1, 1, 1), Last = Day(9999, 12, 31);
  for (const TFormatSettings& Settings : Formats) {
    SCOPED_TRACE(Settings.ShortDateFormat);
    // Every 13th day walks through every day of the month and every month.
    for (TDateTime D = First; D <= Last; D += 13) {
      const std::string Text = DateToStr(D, Settings);
      ASSERT_EQ(StrToDate(Text, Settings, kToday), D) << Text;
    }
    ASSERT_EQ(StrToDate(DateToStr(Last, Settings), Settings, kToday), Last);
  }
}

TEST(DateToStr, TwoDigitYearsReadBackWithinTheWindow) {
  const TFormatSettings Settings{"dd.MM.yy", '.', ','};
  for (TDateTime D = Day(1974, 1, 1); D <= Day(2073, 12, 31); ++D) {
    const std::string Text = DateToStr(D, Settings);
    ASSERT_EQ(StrToDate(Text, Settings, kToday), D) << Text;
  }
}

// ---------------------------------------------------------------------------
// Text to number

struct TNumberCase {
  const char* Name;
  const TFormatSettings* Settings;
  std::string Text;
  long double Expected;
};

TEST(StrToFloat, AcceptsTheNumberGrammar) {
  const std::string Thirds = "0." + std::string(5000, '3');
  const std::string LongOne = "1" + std::string(4000, '0') + "E-4000";
  const std::string LongZeros = "0," + std::string(3000, '0') + "1e3001";
  const TNumberCase Cases[] = {
      {"Integer", &kAmerican, "1", 1.0L},
      {"DecimalPoint", &kAmerican, "98.37", 98.37L},
      {"DecimalComma", &kGerman, "98,37", 98.37L},
      {"LeadingAndTrailingSpaces", &kGerman, "   1,5   ", 1.5L},
      {"PlusAndFractionOnly", &kAmerican, "+.5", 0.5L},
      {"MinusAndNoFraction", &kAmerican, "-2.", -2.0L},
      {"SeparatorAlone", &kGerman, ",", 0.0L},
      {"SignAndSeparator", &kGerman, "-,", 0.0L},
      {"SeparatorAndExponent", &kGerman, ",E5", 0.0L},
      {"LeadingZeros", &kAmerican, "007", 7.0L},
      {"Exponent", &kAmerican, "1.5e3", 1500.0L},
      {"NegativeExponent", &kGerman, "15E-1", 1.5L},
      {"ExponentWithPlus", &kAmerican, "2E+2", 200.0L},
      {"ExponentWithoutDigits", &kAmerican, "1e", 1.0L},
      {"ExponentSignWithoutDigits", &kAmerican, "1E+", 1.0L},
      {"ExponentMinusWithoutDigits", &kAmerican, "1e-", 1.0L},
      {"ExponentThenSpaces", &kAmerican, "1e2  ", 100.0L},
      {"ExponentWithLeadingZeros", &kAmerican, "1E0000000000000000000000002", 100.0L},
      // Beyond the double range but within the extended one: accepted here,
      // the narrowing faults.
      {"BeyondDoubleRange", &kAmerican, "1E309", 1e309L},
      {"NegativeBeyondDoubleRange", &kAmerican, "-1.5E400", -1.5e400L},
      {"NearTheExtendedLimit", &kAmerican, "1e4932", 1e4932L},
      // Below the extended range the value underflows silently to zero.
      {"Underflow", &kAmerican, "1E-99999", 0.0L},
      // Extended precision, correctly rounded: beyond a double's 53 bits.
      {"OneTenthInExtended", &kAmerican, "0.1", 0.1L},
      {"TwoTo53PlusOne", &kAmerican, "9007199254740993", 9007199254740993.0L},
      {"TieRoundsToEven", &kAmerican, "18446744073709551617", 18446744073709551616.0L},
      {"JustAboveTheTie", &kAmerican, "18446744073709551617.000000000000000000000001",
       18446744073709551618.0L},
      // The length of the text plays no part.
      {"FiveThousandDigits", &kAmerican, Thirds, 1.0L / 3.0L},
      {"LongMantissaAndExponent", &kAmerican, LongOne, 1.0L},
      {"LongZerosAndExponent", &kGerman, LongZeros, 1.0L},
  };
  for (const TNumberCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(StrToFloat(Case.Text, *Case.Settings), Case.Expected);
  }
  EXPECT_TRUE(std::signbit(StrToFloat("-0", kAmerican)));
}

TEST(StrToFloat, RejectsEverythingElse) {
  const TNumberCase Cases[] = {
      {"Empty", &kAmerican, "", 0},
      {"Spaces", &kAmerican, "   ", 0},
      {"SignAlone", &kAmerican, "+", 0},
      {"MinusAlone", &kAmerican, " - ", 0},
      {"ExponentAlone", &kAmerican, "e5", 0},
      {"SignAndExponent", &kAmerican, "-E5", 0},
      {"ThousandsBlank", &kAmerican, "1 000", 0},
      {"ThousandsComma", &kAmerican, "1,000", 0},
      {"ThousandsPoint", &kGerman, "1.000", 0},
      {"ThousandsAndDecimals", &kGerman, "1.000,5", 0},
      {"PointUnderDecimalComma", &kGerman, "98.37", 0},
      {"CommaUnderDecimalPoint", &kAmerican, "98,37", 0},
      {"TwoSeparators", &kAmerican, "1..5", 0},
      {"TwoSeparatorsApart", &kAmerican, "1.5.", 0},
      {"TwoSigns", &kAmerican, "+-1", 0},
      {"DoubleMinus", &kAmerican, "--1", 0},
      {"FractionalExponent", &kAmerican, "1e5.5", 0},
      {"BlankInExponent", &kAmerican, "1e 5", 0},
      {"BlankBeforeExponent", &kAmerican, "1 e5", 0},
      {"BlankAfterSign", &kAmerican, "- 1", 0},
      {"SignInsideExponent", &kAmerican, "1e+-5", 0},
      {"TwoExponents", &kAmerican, "1e5e5", 0},
      {"Hexadecimal", &kAmerican, "0x10", 0},
      {"Infinity", &kAmerican, "inf", 0},
      {"NotANumber", &kAmerican, "nan", 0},
      {"Letters", &kAmerican, "abc", 0},
      {"TrailingLetter", &kAmerican, "12a", 0},
      {"Tab", &kAmerican, "\t1", 0},
      {"LineFeed", &kAmerican, "1\n", 0},
      {"NulAtTheEnd", &kAmerican, std::string("1\0", 2), 0},
      {"NulInside", &kAmerican, std::string("1\0" "5", 3), 0},
      {"InvalidUtf8", &kAmerican, "1\xc3\x28", 0},
      {"FullWidthDigit", &kAmerican, "\xef\xbc\x91", 0},
      {"Underscore", &kAmerican, "1_000", 0},
      // Beyond the extended range a number is rejected outright.
      {"BeyondTheExtendedRange", &kAmerican, "1E99999", 0},
      {"FarBeyondTheExtendedRange", &kAmerican, "-1E999999999999999999999", 0},
  };
  for (const TNumberCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_THROW(StrToFloat(Case.Text, *Case.Settings), EConvertError);
  }
}

TEST(StrToFloat, LeavesNoFloatingPointFault) {
  for (const char* Text : {"1E99999", "1E-99999", "1E309", "0.1", "1e4932"}) {
    SCOPED_TRACE(Text);
    std::feclearexcept(FE_ALL_EXCEPT);
    try {
      StrToFloat(Text, kAmerican);
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
  // Fault flags raised before are no business of the conversion's.
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_THROW(StrToFloat("1E99999", kAmerican), EConvertError);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), FE_OVERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
}

// ---------------------------------------------------------------------------
// The quick path of StrToFloat against the general conversion

namespace {

std::string Describe(const TConversion& C) {
  if (!C.Accepted) return "rejected (" + C.Message + "), flags " + std::to_string(C.Flags);
  long double Value;
  std::memcpy(&Value, C.Bits, sizeof C.Bits);
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%La", Value);
  return std::string(Buffer) + ", flags " + std::to_string(C.Flags);
}

// StrToFloat and the general conversion alone give the same bits, the same
// rejection and the same status flags for Text.
testing::AssertionResult SameAsTheGeneralConversion(const std::string& Text, const TFormatSettings& Settings) {
  const TConversion Quick = Converted([&] { return StrToFloat(Text, Settings); });
  const TConversion General = Converted([&] { return quillet::detail::StrToFloatInGeneral(Text, Settings); });
  if (Quick == General) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << Text << "\": " << Describe(Quick) << " against "
                                     << Describe(General);
}

}  // namespace

TEST(StrToFloat, QuickPathEqualsTheGeneralConversion) {
  const std::string Nineteen = "9999999999999999999";  // the largest significand of the quick path
  const std::vector<std::string> Texts = {
      // Integers and amounts as the grid holds them.
      "0", "-0", "3", "6", "103", "106", "4294967296", "+7", "  42  ", "1.", ".5", "-.25",
      "98.37", "87.5", "0.01", "99.99", "1234567.89", "0.05", "1e2", "2E-2", "1.5e+3", "15E-1",
      // 19 and 20 significant digits, leading and trailing zeros.
      Nineteen, "-" + Nineteen, Nineteen + ".0", "1" + Nineteen, "0." + Nineteen,
      "18446744073709551615", "18446744073709551617", "9007199254740993", "0.1000000000000000055511",
      "000000000000000000000000001", "1.000000000000000000", "10000000000000000000",
      "0.000000000000000000000000001", "0.0000000000000000000000000001",
      // The edges of the quick path's powers: 10^27 and 10^28, both ways.
      "1e27", "1e28", "1e-27", "1e-28", Nineteen + "e27", Nineteen + "e-27", Nineteen + "e8",
      "1.5e-26", "12345e-31", "12345e-32", "5e+0027", "7e-0000000000000000027",
      // Subnormal extended values and the limits of the extended and double
      // ranges, all for the general way.
      "1e-4940", "3.6e-4951", "1e-4960", "1.18973149535723176502e4932", "1.2e4932",
      "3.36210314311209350626e-4932", "1.7976931348623157e308", "1.7976931348623158e308",
      "2.2250738585072014e-308", "4.9406564584124654e-324", "1e309", "1e-400",
      // Rejected texts, whichever way they go.
      "", " ", "-", ".", "-.", "1e", "1e+", "e5", "1..5", "1.5.", "1e5.5", "1 e5", "0x10", "inf", "12a",
      "1E99999", "1,5", "1.000,5",
  };
  for (const TFormatSettings* Settings : {&kAmerican, &kGerman}) {
    for (std::string Text : Texts) {
      // Under a decimal comma the two marks trade places.
      if (Settings->DecimalSeparator == ',')
        for (char& C : Text) C = C == '.' ? ',' : C == ',' ? '.' : C;
      EXPECT_TRUE(SameAsTheGeneralConversion(Text, *Settings));
    }
  }
}

TEST(StrToFloat, QuickPathEqualsTheGeneralConversionOnRandomTexts) {
  std::mt19937_64 Random(14);
  auto Draw = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  const char* const Alphabet = "0123456789.,eE+- ";
  for (int K = 0; K < 200000; ++K) {
    std::string Text;
    if (K % 4 == 0) {
      // Any short string of the number's characters.
      const int Length = Draw(0, 12);
      for (int I = 0; I < Length; ++I) Text += Alphabet[Draw(0, 16)];
    } else {
      // A number: up to 22 digits around the separator, an exponent near the
      // quick path's edges.
      if (Draw(0, 3) == 0) Text += "-";
      const int Whole = Draw(0, 12), Fraction = Draw(0, 12);
      for (int I = 0; I < Whole; ++I) Text += static_cast<char>('0' + Draw(0, 9));
      if (Fraction > 0 || Draw(0, 1)) Text += '.';
      for (int I = 0; I < Fraction; ++I) Text += static_cast<char>('0' + Draw(0, 9));
      if (Draw(0, 1)) Text += (Draw(0, 1) ? "e" : "E") + std::to_string(Draw(-40, 40));
    }
    const TFormatSettings& Settings = K % 2 ? kAmerican : kGerman;
    if (Settings.DecimalSeparator == ',')
      for (char& C : Text)
        if (C == '.') C = ',';
    ASSERT_TRUE(SameAsTheGeneralConversion(Text, Settings));
  }
}

namespace {

// What a conversion to a double gives: the bits, or the rejection or fault,
// and the status flags raised meanwhile.
struct TDoubleOutcome {
  std::string What;
  int Flags = 0;
  bool operator==(const TDoubleOutcome&) const = default;
};

template <class TConvert>
TDoubleOutcome DoubleOutcome(TConvert Convert) {
  TDoubleOutcome Outcome;
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    char Buffer[40];
    std::snprintf(Buffer, sizeof Buffer, "%a", Convert());
    Outcome.What = Buffer;
  } catch (const EConvertError& Error) {
    Outcome.What = std::string("rejected: ") + Error.what();
  } catch (const EOverflow&) {
    Outcome.What = "overflow";
  }
  Outcome.Flags = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  return Outcome;
}

testing::AssertionResult SameAsTheNarrowedConversion(const std::string& Text, const TFormatSettings& Settings) {
  const TDoubleOutcome Direct = DoubleOutcome([&] { return quillet::StrToDouble(Text, Settings); });
  const TDoubleOutcome Narrowed = DoubleOutcome([&] { return NarrowToDouble(StrToFloat(Text, Settings)); });
  if (Direct == Narrowed) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << Text << "\": " << Direct.What << " flags " << Direct.Flags
                                     << " against " << Narrowed.What << " flags " << Narrowed.Flags;
}

}  // namespace

TEST(StrToDouble, IsTheNarrowedConversion) {
  const std::vector<std::string> Texts = {
      // Whole numbers, up to and beyond 2^53 and 2^64.
      "0", "-0", "+0", "3", "103", "-7", "+7", "  42  ", "0003", "4294967296", "9007199254740991",
      "9007199254740992", "9007199254740993", "-9007199254740993", "18446744073709551615",
      "18446744073709551616", "99999999999999999999",
      // Decimals and exponents, the quick path's edges, the double range.
      "98.37", "87.5", "3.0", "1.", ".5", "1e2", "1e22", "1e27", "1e28", "1e-27", "9007199254740993e0",
      "1.7976931348623157e308", "1.7976931348623158e308", "-1e309", "1e309", "1e4932", "1e-400",
      "4.9406564584124654e-324", "2.4703282292062327e-324",
      // Rejected.
      "", " ", "-", ".", "1e", "e5", "1..5", "12a", "1E99999", "0x10",
  };
  for (const TFormatSettings* Settings : {&kAmerican, &kGerman}) {
    for (std::string Text : Texts) {
      if (Settings->DecimalSeparator == ',')
        for (char& C : Text) C = C == '.' ? ',' : C;
      EXPECT_TRUE(SameAsTheNarrowedConversion(Text, *Settings));
    }
  }
}

TEST(StrToDouble, IsTheNarrowedConversionOnRandomTexts) {
  std::mt19937_64 Random(53);
  auto Draw = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  for (int K = 0; K < 100000; ++K) {
    // Signed whole numbers of up to 20 digits, now and then with decimals
    // or an exponent.
    std::string Text = Draw(0, 3) == 0 ? "-" : "";
    const int Digits = Draw(1, 20);
    for (int I = 0; I < Digits; ++I) Text += static_cast<char>('0' + Draw(0, 9));
    if (Draw(0, 4) == 0) Text += "." + std::to_string(Draw(0, 99));
    if (Draw(0, 4) == 0) Text += "e" + std::to_string(Draw(-30, 300));
    ASSERT_TRUE(SameAsTheNarrowedConversion(Text, kAmerican));
  }
}

namespace {

// Makes a locale with a decimal comma the global C locale of the process
// for one test, building one with localedef when none is installed.
class TCommaLocale {
 public:
  TCommaLocale() {
    for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (Use(Name)) return;
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) return;
    char Template[] = "/tmp/quillet-locale-XXXXXX";
    if (mkdtemp(Template) == nullptr) return;
    FDirectory = Template;
    const std::string Command = "localedef -i de_DE -f UTF-8 '" + FDirectory.string() +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(Command.c_str()) != 0) return;
    setenv("LOCPATH", FDirectory.c_str(), 1);
    Use("de_DE.UTF-8");
  }
  ~TCommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (!FDirectory.empty()) {
      unsetenv("LOCPATH");
      std::error_code Ignored;
      std::filesystem::remove_all(FDirectory, Ignored);
    }
  }
  TCommaLocale(const TCommaLocale&) = delete;
  TCommaLocale& operator=(const TCommaLocale&) = delete;

  bool Active() const { return FActive; }

 private:
  bool Use(const char* Name) {
    if (std::setlocale(LC_ALL, Name) == nullptr) return false;
    FActive = std::localeconv()->decimal_point[0] == ',';
    if (!FActive) std::setlocale(LC_ALL, "C");
    return FActive;
  }

  bool FActive = false;
  std::filesystem::path FDirectory;
};

}  // namespace

TEST(StrToFloat, IgnoresTheGlobalLocale) {
  TCommaLocale Locale;
  if (!Locale.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
  // The C library now reads a comma, as the window's toolkit makes it do.
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);

  EXPECT_EQ(StrToFloat("1.5", kAmerican), 1.5L);
  EXPECT_EQ(StrToFloat("2.5e-1", kAmerican), 0.25L);
  EXPECT_THROW(StrToFloat("1,5", kAmerican), EConvertError);
  EXPECT_EQ(StrToFloat("1,5", kGerman), 1.5L);
  EXPECT_THROW(StrToFloat("1.5", kGerman), EConvertError);
  EXPECT_EQ(FormatResult(0.00390625, kAmerican), "0.0039063");
  EXPECT_EQ(FormatResult(1.5e20, kAmerican), "1.5E20");
  EXPECT_EQ(StrToDate("15.03.2001", kGerman, kToday), Day(2001, 3, 15));
}

// ---------------------------------------------------------------------------
// Narrowing

TEST(NarrowToDouble, FaultsBeyondTheDoubleRangeOnly) {
  // The midpoint between the largest double and 2^1024 rounds to infinity.
  const long double Midpoint = 0x1.fffffffffffff8p1023L;
  const long double BelowMidpoint = std::nextafter(Midpoint, 0.0L);

  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(NarrowToDouble(98.37L), 98.37);
  EXPECT_EQ(NarrowToDouble(BelowMidpoint), DBL_MAX);
  EXPECT_EQ(NarrowToDouble(-BelowMidpoint), -DBL_MAX);
  EXPECT_EQ(NarrowToDouble(1e-4000L), 0.0);  // underflow passes silently
  EXPECT_TRUE(std::signbit(NarrowToDouble(-0.0L)));
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);

  const struct {
    const char* Name;
    long double Value;
  } Beyond[] = {{"Midpoint", Midpoint},   {"NegativeMidpoint", -Midpoint}, {"1E309", 1e309L},
                {"Minus1E309", -1e309L}, {"LargestExtended", LDBL_MAX}};
  for (const auto& Case : Beyond) {
    SCOPED_TRACE(Case.Name);
    EXPECT_THROW(NarrowToDouble(Case.Value), EOverflow);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  }
}

// ---------------------------------------------------------------------------
// Result text

struct TResultCase {
  const char* Name;
  double Value;
  const char* Expected;
};

TEST(FormatResult, WritesSevenDecimalsOrTheGeneralForm) {
  const TResultCase Cases[] = {
      {"Zero", 0.0, "0.0000000"},
      {"NegativeZero", -0.0, "0.0000000"},
      {"One", 1.0, "1.0000000"},
      {"Tenth", 0.1, "0.1000000"},
      {"Negative", -12.5, "-12.5000000"},
      {"ExampleYield", 0.0742184, "0.0742184"},
      // A half is rounded away from zero.
      {"HalfUp", 0.00390625, "0.0039063"},
      {"NegativeHalf", -0.00390625, "-0.0039063"},
      {"HalfWithIntegerPart", 1.00390625, "1.0039063"},
      {"BelowHalf", 0.99609374, "0.9960937"},
      {"AnotherHalf", 0.01171875, "0.0117188"},
      // 18 significant digits first: the nearest doubles of these decimals lie
      // just below the half, and the first stage makes them a half.
      {"TwoStagesSmall", 0.04324625, "0.0432463"},
      {"TwoStagesAboveOne", 1.02636485, "1.0263649"},
      // An exact tie at the eighteenth digit goes to the even digit in the
      // first stage (to nearest), leaving nothing for the second to round.
      {"TieAtTheEighteenthDigit", 17179869184.00390625, "17179869184.0039062"},
      {"TieAtTheEighteenthDigitAfterOdd", 17179869184.01171875, "17179869184.0117188"},
      {"EighteenDigitsNoTie", 8589934592.00390625, "8589934592.0039063"},
      // The carry runs into the integer digits.
      {"CarryIntoUnits", 9.99999999, "10.0000000"},
      {"JustBelowOne", 1 - 0x1p-53, "1.0000000"},
      // Rounding to zero leaves no sign.
      {"NegativeRoundsToZero", -4e-8, "0.0000000"},
      {"NegativeBelowHalfOfLastDigit", -5e-8, "0.0000000"},  // -4.99999999999999977e-8
      {"NegativeRoundsToLastDigit", -0x1p-24, "-0.0000001"},
      {"SmallestSubnormal", 4.9406564584124654e-324, "0.0000000"},
      // Up to 1e18 the fixed form, with every integer digit.
      {"LargeFixed", 123456789012345678.0, "123456789012345680.0000000"},
      {"LastDoubleBelow1E18", 999999999999999872.0, "999999999999999872.0000000"},
      {"NegativeLastDoubleBelow1E18", -999999999999999872.0, "-999999999999999872.0000000"},
      // From 1e18 up: 15 significant digits, E and the exponent.
      {"Exactly1E18", 1e18, "1E18"},
      {"NegativeExactly1E18", -1e18, "-1E18"},
      {"FirstDoubleAbove1E18", 1000000000000000128.0, "1E18"},
      {"OneE20", 1e20, "1E20"},
      {"OneAndAHalfE20", 1.5e20, "1.5E20"},
      {"NegativeOneAndAHalfE20", -1.5e20, "-1.5E20"},
      {"FifteenDigitsRounded", 1.234567890123456789e30, "1.23456789012346E30"},
      {"HugeYield", 9.43612336314052e80, "9.43612336314052E80"},
      {"CarryToNextPower", 9.999999999999999e20, "1E21"},
      {"LargestDouble", DBL_MAX, "1.79769313486232E308"},
  };
  for (const TResultCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FormatResult(Case.Value, kAmerican), Case.Expected);
  }
}

TEST(FormatResult, TwoStageCasesReallyLieBelowTheHalf) {
  // The exact values of the two-stage rows above, so that those rows test
  // the first stage and not a literal that happens to be a half.
  for (const double Value : {0.04324625, 1.02636485}) {
    char Exact[80];
    const auto End = std::to_chars(Exact, Exact + sizeof Exact, Value, std::chars_format::fixed, 40).ptr;
    const std::string Text(Exact, End);
    EXPECT_EQ(Text.substr(Text.find('.') + 8, 3), "499") << Text;
  }
}

TEST(FormatResult, UsesTheSettingsDecimalSeparator) {
  EXPECT_EQ(FormatResult(0.00390625, kGerman), "0,0039063");
  EXPECT_EQ(FormatResult(-3.8470711, kGerman), "-3,8470711");
  EXPECT_EQ(FormatResult(0.0, kGerman), "0,0000000");
  EXPECT_EQ(FormatResult(1.5e20, kGerman), "1,5E20");
  EXPECT_EQ(FormatResult(1e20, kGerman), "1E20");
}

TEST(FormatResult, ReadsBackThroughStrToFloat) {
  // What the window shows can be typed in again as the same seven decimals.
  for (const double Value : {0.0742184, 3.8470711, 15.9107014, -2.5, 123456.0000001}) {
    for (const TFormatSettings* Settings : {&kAmerican, &kGerman}) {
      const std::string Text = FormatResult(Value, *Settings);
      EXPECT_EQ(FormatResult(static_cast<double>(StrToFloat(Text, *Settings)), *Settings), Text);
    }
  }
}
