// Text to date: StrToDate either returns a valid whole day or throws
// EConvertError, reads what its general reading alone reads, agrees with an
// independent reading of the date grammar, and DateToStr writes every
// accepted day so that it reads back the same.
//
// Input: byte 0 picks the locale settings, bytes 1 and 2 the current year
// (100 to 9999, the years of the date pickers); the rest is the date text.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "fuzz/FuzzSupport.h"

using namespace quillet;
using namespace quillet::fuzz;

namespace {

// Days from 30 December 1899 to a Gregorian date (proleptic), by the
// era arithmetic of the civil calendar, independent of <chrono>.
long DaysFromCivil(long Y, unsigned M, unsigned D) {
  Y -= M <= 2;
  const long Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned YearOfEra = static_cast<unsigned>(Y - Era * 400);
  const unsigned DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
  const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + static_cast<long>(DayOfEra) - 719468 + 25569;  // 25569: 1970-01-01
}

unsigned DaysInMonth(long Y, unsigned M) {
  static const unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
  return M == 2 && Leap ? 29 : Days[M - 1];
}

// What the reference reading says about a text.
struct TExpected {
  bool Sure = true;             // false: a case the grammar leaves to the conversion
  std::optional<double> Value;  // the day, or nothing when the text is no date
};

// The grammar of a date text, read independently of the core: two or three
// unsigned numbers separated by the date separator, blanks (spaces) before
// each number and each separator, then blanks with at most one more
// separator among them after three numbers, only blanks after two.
TExpected ReadDate(std::string_view Text, const TFormatSettings& Settings, long CurrentYear) {
  std::size_t P = 0;
  auto Blanks = [&] {
    while (P < Text.size() && Text[P] == ' ') ++P;
  };
  auto Separator = [&] {
    Blanks();
    if (P < Text.size() && Text[P] == Settings.DateSeparator) {
      ++P;
      return true;
    }
    return false;
  };
  TExpected Result;
  long Numbers[3] = {0, 0, 0};
  std::size_t Digits[3] = {0, 0, 0};
  auto Number = [&](int I) {
    Blanks();
    const std::size_t Start = P;
    while (P < Text.size() && IsDigit(Text[P])) {
      if (P - Start < 9) Numbers[I] = Numbers[I] * 10 + (Text[P] - '0');
      ++P;
    }
    Digits[I] = P - Start;
    // No field of a date needs more than four digits; what a longer run
    // (leading zeros) means is the conversion's business.
    if (Digits[I] > 4) Result.Sure = false;
    return Digits[I] > 0;
  };

  if (!Number(0) || !Separator() || !Number(1)) return Result;
  int Count = 2;
  Blanks();
  if (P < Text.size()) {
    if (!Separator() || !Number(2)) return Result;
    Count = 3;
    Blanks();
    if (P < Text.size() && Text[P] == Settings.DateSeparator) ++P;
    Blanks();
    if (P < Text.size()) return Result;
  }

  char First = 'm';
  for (const char C : Settings.ShortDateFormat) {
    const char L = (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
    if (L == 'd' || L == 'm' || L == 'y') {
      First = L;
      break;
    }
  }
  long Year = CurrentYear, Month = 0, Day = 0;
  std::size_t YearDigits = 4;
  if (Count == 2) {
    Month = First == 'd' ? Numbers[1] : Numbers[0];
    Day = First == 'd' ? Numbers[0] : Numbers[1];
  } else if (First == 'd') {
    Day = Numbers[0], Month = Numbers[1], Year = Numbers[2], YearDigits = Digits[2];
  } else if (First == 'y') {
    Year = Numbers[0], Month = Numbers[1], Day = Numbers[2], YearDigits = Digits[0];
  } else {
    Month = Numbers[0], Day = Numbers[1], Year = Numbers[2], YearDigits = Digits[2];
  }
  if (YearDigits <= 2) {  // into CurrentYear - 50 .. CurrentYear + 49
    const long Low = CurrentYear - 50;
    Year = Low + (((Year - Low) % 100) + 100) % 100;
  }
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > static_cast<long>(DaysInMonth(Year, static_cast<unsigned>(Month))))
    return Result;
  Result.Value = static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month),
                                                   static_cast<unsigned>(Day)));
  return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 3) return 0;
  const TFormatSettings& Settings = kSettings[Data[0] % kSettingsCount];
  const long CurrentYear = 100 + (Data[1] | (Data[2] << 8)) % (9999 - 100 + 1);
  const double Today = static_cast<double>(DaysFromCivil(CurrentYear, 6, 15));
  const std::string_view Text(reinterpret_cast<const char*>(Data + 3), Size - 3);
  std::feclearexcept(FE_ALL_EXCEPT);

  std::optional<double> Got;
  try {
    Got = StrToDate(Text, Settings, Today);
  } catch (const EConvertError&) {
  }
  CheckFloatStatusClean("StrToDate");

  // Its quick path reads what the general reading alone reads.
  std::optional<double> General;
  try {
    General = detail::StrToDateInGeneral(Text, Settings, Today);
  } catch (const EConvertError&) {
  }
  CheckFloatStatusClean("the general reading of a date");
  if (Got != General)
    Finding("StrToDate reads otherwise than its general reading",
            Quoted(Text) + " format " + Quoted(Settings.ShortDateFormat));

  const TExpected Expected = ReadDate(Text, Settings, CurrentYear);
  if (Expected.Sure && Got.has_value() != Expected.Value.has_value())
    Finding(Got ? "StrToDate accepts a text that is no date" : "StrToDate rejects a valid date",
            Quoted(Text) + " format " + Quoted(Settings.ShortDateFormat) + " current year " +
                std::to_string(CurrentYear));
  if (!Got) return 0;

  const double Day = *Got;
  if (!std::isfinite(Day) || Day != std::trunc(Day) || Day < DaysFromCivil(1, 1, 1) ||
      Day > DaysFromCivil(9999, 12, 31))
    Finding("StrToDate returns no whole day of years 1 to 9999", Quoted(Text));
  if (Expected.Sure && Day != *Expected.Value)
    Finding("StrToDate reads another day", Quoted(Text) + " gives " + std::to_string(Day) +
                                               ", expected " + std::to_string(*Expected.Value));

  // Written back in the same settings, the day reads as itself, unless the
  // format writes two-digit years and the year lies outside the window.
  // A format of two-digit years writes only the last two digits, which
  // read back in the hundred years around the current year.
  const std::string& Format = Settings.ShortDateFormat;
  const bool TwoDigitYears =
      Format.find("yyy") == std::string::npos && Format.find('y') != std::string::npos;
  const long Year = static_cast<int>(DecodeDate(Day).year());
  const bool InWindow = Year >= CurrentYear - 50 && Year <= CurrentYear + 49;
  const std::string Written = DateToStr(Day, Settings);
  std::optional<double> Back;
  try {
    Back = StrToDate(Written, Settings, Today);
  } catch (const EConvertError&) {
  }
  if ((!TwoDigitYears || InWindow) && Back != Day)
    Finding(Back ? "DateToStr writes a text that reads as another day"
                 : "DateToStr writes a text that StrToDate rejects",
            Quoted(Written));
  CheckFloatStatusClean("DateToStr");
  return 0;
}
