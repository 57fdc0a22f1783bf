#include "core/Conversions.h"

#include <cerrno>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

#include "core/Faults.h"

namespace quillet {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// ---------------------------------------------------------------------------
// Dates

// The order of the three numbers of a date text: the first of the letters
// d, m and y (either case) in the short date format decides it; month-day-
// year when none of them occurs.
enum class TDateOrder { DMY, MDY, YMD };

TDateOrder DateOrderOf(std::string_view Format) {
  for (const char C : Format) {
    switch (C) {
      case 'd': case 'D': return TDateOrder::DMY;
      case 'y': case 'Y': return TDateOrder::YMD;
      case 'm': case 'M': return TDateOrder::MDY;
      default: break;
    }
  }
  return TDateOrder::MDY;
}

// The longest run of one letter (either case) in the format; 0 when absent.
std::size_t RunLength(std::string_view Format, char Lower) {
  std::size_t Best = 0, Run = 0;
  for (const char C : Format) {
    const char L = (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
    Run = (L == Lower) ? Run + 1 : 0;
    if (Run > Best) Best = Run;
  }
  return Best;
}

[[noreturn]] void InvalidDate(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid date");
}

// Reads a date text left to right. Blanks are spaces only.
class TDateScanner {
 public:
  TDateScanner(std::string_view Text, char Separator) : FText(Text), FSeparator(Separator) {}

  bool AtEnd() const { return FPos == FText.size(); }
  bool AtDigit() const { return !AtEnd() && IsDigit(FText[FPos]); }

  std::size_t SkipBlanks() {
    const std::size_t Start = FPos;
    while (!AtEnd() && FText[FPos] == ' ') ++FPos;
    return FPos - Start;
  }

  // Blanks, then the date separator. A blank separator is the blanks
  // themselves (at least one).
  bool Separator() {
    const std::size_t Blanks = SkipBlanks();
    if (FSeparator == ' ') return Blanks > 0;
    if (AtEnd() || FText[FPos] != FSeparator) return false;
    ++FPos;
    return true;
  }

  // Blanks, then an unsigned decimal number of one to four digits. A longer
  // run of digits (leading zeros included) is no number of a date: no
  // field of a valid date needs more than four, and the value can never
  // overflow.
  bool Number(unsigned& Value, std::size_t& Digits) {
    SkipBlanks();
    Value = 0;
    Digits = 0;
    while (AtDigit()) {
      if (++Digits > 4) return false;
      Value = Value * 10 + static_cast<unsigned>(FText[FPos] - '0');
      ++FPos;
    }
    return Digits > 0;
  }

  // What may follow a date's last number: blanks, and after three numbers
  // at most one more separator among them.
  bool Tail(bool AllowSeparator) {
    SkipBlanks();
    if (AtEnd()) return true;
    if (!AllowSeparator || FSeparator == ' ' || FText[FPos] != FSeparator) return false;
    ++FPos;
    SkipBlanks();
    return AtEnd();
  }

 private:
  std::string_view FText;
  char FSeparator;
  std::size_t FPos = 0;
};

// The three numbers of a date text as the grid mostly holds it, "15.03.2001":
// one to four digits each, joined by the separator (neither a blank nor a
// digit), nothing else. TDateScanner reads such a text to the same numbers;
// it takes every other text.
bool QuickDateNumbers(std::string_view Text, char Separator, unsigned (&N)[3], std::size_t (&Digits)[3]) {
  if (Separator == ' ' || IsDigit(Separator)) return false;
  std::size_t P = 0;
  for (int K = 0; K < 3; ++K) {
    if (K > 0) {
      if (P == Text.size() || Text[P] != Separator) return false;
      ++P;
    }
    unsigned Value = 0;
    std::size_t Count = 0;
    for (; P < Text.size() && IsDigit(Text[P]); ++P) {
      if (++Count > 4) return false;
      Value = Value * 10 + static_cast<unsigned>(Text[P] - '0');
    }
    if (Count == 0) return false;
    N[K] = Value;
    Digits[K] = Count;
  }
  return P == Text.size();
}

// Whether a year of the Gregorian calendar has a 29 February.
bool IsLeapYear(unsigned Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// The length of a month (1 to 12) of the Gregorian calendar, from a table
// in static storage (the calendar types' check builds one on the stack).
unsigned DaysInMonth(unsigned Year, unsigned Month) {
  static constexpr unsigned char kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kLengths[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1u : 0u);
}

// A year of one or two digits placed in the hundred years from 50 before to
// 49 after the current year.
int WindowedYear(unsigned TwoDigits, int CurrentYear) {
  const int Base = CurrentYear - 50;
  const int Century = Base - (((Base % 100) + 100) % 100);  // floor to a multiple of 100
  int Year = Century + static_cast<int>(TwoDigits);
  if (Year < Base) Year += 100;
  return Year;
}

// The whole-day value of a valid date of the years 1 to 9999: the days
// before its year (365 a year and the leap days), before its month in its
// year, and its day of the month, counted from 30 December 1899. The same
// day as EncodeDate's calendar arithmetic.
TDateTime DayValue(unsigned Year, unsigned Month, unsigned Day) {
  static constexpr unsigned short kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const unsigned Before = Year - 1;
  const unsigned Days = Before * 365 + Before / 4 - Before / 100 + Before / 400 + kDaysBefore[Month - 1] +
                        (Month > 2 && IsLeapYear(Year) ? 1u : 0u) + Day;
  // Day 1 (1 January of year 1) is day -693593 of TDateTime.
  return static_cast<TDateTime>(static_cast<int>(Days) - 693594);
}

// The quick path of StrToDate, for a date text as a padded format with
// four-digit years writes it in the format's order: "15.03.2001" where the
// day or the month comes first, "2001-03-15" where the year does. Ten
// characters, the separator (neither a blank nor a digit) in its two
// places, digits in the others, and a valid date of the years 1 to 9999:
// the general reading gives the same day (a four-digit year needs no
// current year). It declines every other text, which goes the general way,
// to be read or rejected there.
bool QuickDate(std::string_view Text, const TFormatSettings& Settings, TDateTime& Value) {
  const char Separator = Settings.DateSeparator;
  if (Text.size() != 10 || Separator == ' ' || IsDigit(Separator)) return false;
  const std::string& Format = Settings.ShortDateFormat;
  // The format's first letter mostly stands first.
  const char Lead = Format.empty() ? '\0' : static_cast<char>(Format[0] | 0x20);
  const TDateOrder Order = Lead == 'd'   ? TDateOrder::DMY
                           : Lead == 'm' ? TDateOrder::MDY
                           : Lead == 'y' ? TDateOrder::YMD
                                         : DateOrderOf(Format);
  const bool YearFirst = Order == TDateOrder::YMD;
  // The places of the separators, then those of the year's digits and of
  // the two two-digit numbers.
  const std::size_t First = YearFirst ? 4 : 2, Second = YearFirst ? 7 : 5;
  if (Text[First] != Separator || Text[Second] != Separator) return false;
  const auto D = [&](std::size_t P) { return static_cast<unsigned>(static_cast<unsigned char>(Text[P])) - '0'; };
  const std::size_t Y = YearFirst ? 0 : 6, A = YearFirst ? 5 : 0, B = YearFirst ? 8 : 3;
  const unsigned Y0 = D(Y), Y1 = D(Y + 1), Y2 = D(Y + 2), Y3 = D(Y + 3), A0 = D(A), A1 = D(A + 1), B0 = D(B),
                 B1 = D(B + 1);
  // A character below '0' wraps around to a large number.
  if (((Y0 > 9) | (Y1 > 9) | (Y2 > 9) | (Y3 > 9) | (A0 > 9) | (A1 > 9) | (B0 > 9) | (B1 > 9)) != 0) return false;
  const unsigned Year = Y0 * 1000 + Y1 * 100 + Y2 * 10 + Y3;
  const unsigned NA = A0 * 10 + A1, NB = B0 * 10 + B1;
  // Year first: year, month, day; else day-month or month-day.
  const unsigned Month = Order == TDateOrder::DMY ? NB : NA;
  const unsigned Day = Order == TDateOrder::DMY ? NA : NB;
  if (Year < 1 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  Value = DayValue(Year, Month, Day);
  return true;
}

// ---------------------------------------------------------------------------
// Numbers

// The "C" locale for the number conversion, made once: the global locale
// of the process (which the window's toolkit sets from the environment)
// never takes part.
locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return Locale;
}

[[noreturn]] void InvalidNumber(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}

// The faults among the floating-point status flags: overflow, division by
// zero, invalid operation. Underflow and inexact results are no faults.
constexpr int kFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Clears, on leaving a scope, the fault flags raised within it, and
// restores errno.
class TFaultFlagsGuard {
 public:
  TFaultFlagsGuard() : FRaised(std::fetestexcept(kFaultFlags)), FErrno(errno) {}
  ~TFaultFlagsGuard() {
    const int New = std::fetestexcept(kFaultFlags) & ~FRaised;
    if (New != 0) std::feclearexcept(New);
    errno = FErrno;
  }
  TFaultFlagsGuard(const TFaultFlagsGuard&) = delete;
  TFaultFlagsGuard& operator=(const TFaultFlagsGuard&) = delete;

 private:
  int FRaised;
  int FErrno;
};

// The powers of ten that the extended format holds exactly: 10^k = 5^k 2^k
// needs the 64 bits of its significand for 5^k up to k = 27.
constexpr int kExactPowers = 27;
constexpr long double kPowersOfTen[kExactPowers + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// What the quick path of StrToFloat reads: Significand * 10^Power, with a
// minus sign where Negative; Value() is that number at extended precision.
struct TQuickDecimal {
  std::uint64_t Significand = 0;
  int Power = 0;
  bool Negative = false;

  long double Value() const {
    const long double Whole = static_cast<long double>(Significand);
    const long double Magnitude = Power >= 0 ? Whole * kPowersOfTen[Power] : Whole / kPowersOfTen[-Power];
    return Negative ? -Magnitude : Magnitude;
  }
};

// The quick path of StrToFloat, for the texts that the calculator mostly
// reads ("106", "98.37", "1.5e3"): at most 19 significant digits, so that
// the significand W is a whole number below 2^64 and exact at extended
// precision, and a decimal exponent e with |e| <= 27, so that 10^|e| is
// exact too. Then W * 10^e or W / 10^-e is one correctly rounded operation
// of exact operands, which is the correctly rounded value of the text: the
// same bits as the C library's conversion, and the same status flags
// (inexact where the value is not exact, nothing else). This presumes the
// x87 unit's default modes, rounding to nearest at 64-bit precision, under
// which the C library's conversion rounds the same way.
//
// It takes the texts of the form [blanks][sign]digits[separator digits]
// [E or e [sign] digits][blanks] with at least one digit before the
// exponent, all of which the general conversion accepts; it declines every
// other text, which then goes the general way (also to be rejected there).
// The rounding is left to TQuickDecimal::Value().
bool QuickDecimal(std::string_view Text, char Separator, TQuickDecimal& Decimal) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End && *P == ' ') ++P;
  bool Negative = false;
  if (P != End && (*P == '+' || *P == '-')) Negative = *P++ == '-';

  std::uint64_t Significand = 0;
  int Significant = 0;   // digits from the first nonzero one on
  int Digits = 0;        // digits before the exponent
  int FractionDigits = 0;
  for (; P != End && IsDigit(*P); ++P, ++Digits) {
    if (Significant > 0 || *P != '0') ++Significant;
    Significand = Significand * 10 + static_cast<unsigned>(*P - '0');  // exact while Significant <= 19
  }
  if (P != End && *P == Separator) {
    for (++P; P != End && IsDigit(*P); ++P, ++Digits, ++FractionDigits) {
      if (Significant > 0 || *P != '0') ++Significant;
      Significand = Significand * 10 + static_cast<unsigned>(*P - '0');
    }
  }
  if (Digits == 0 || Significant > 19) return false;

  int Exponent = 0;
  if (P != End && (*P == 'E' || *P == 'e')) {
    ++P;
    bool NegativeExponent = false;
    if (P != End && (*P == '+' || *P == '-')) NegativeExponent = *P++ == '-';
    if (P == End || !IsDigit(*P)) return false;
    for (; P != End && IsDigit(*P); ++P) {
      Exponent = Exponent * 10 + (*P - '0');
      if (Exponent > 1000) return false;
    }
    if (NegativeExponent) Exponent = -Exponent;
  }
  while (P != End && *P == ' ') ++P;
  if (P != End) return false;

  const int Power = Exponent - FractionDigits;  // the value is Significand * 10^Power
  if (Power > kExactPowers || Power < -kExactPowers) return false;
  Decimal.Significand = Significand;
  Decimal.Power = Power;
  Decimal.Negative = Negative;
  return true;
}

// ---------------------------------------------------------------------------
// Result texts

// The decimal digits of a nonzero finite magnitude, rounded to Digits
// significant digits (to nearest, from the exact binary value), with the
// decimal exponent of the first digit.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

TDecimal Significant(double Magnitude, int Digits) {
  char Buffer[64];
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude, std::chars_format::scientific, Digits - 1);
  // Buffer holds d[.ddd]e[+-]dd.
  TDecimal Decimal;
  const char* P = Buffer;
  for (; P != Result.ptr && *P != 'e'; ++P)
    if (IsDigit(*P)) Decimal.Digits.push_back(*P);
  ++P;  // 'e'
  const bool Negative = *P == '-';
  ++P;  // sign
  int Exponent = 0;
  std::from_chars(P, Result.ptr, Exponent);
  Decimal.Exponent = Negative ? -Exponent : Exponent;
  return Decimal;
}

// The general form: 15 significant digits, trailing zeros dropped, one digit
// before the separator, E and the exponent without plus sign or leading
// zeros.
std::string GeneralForm(bool Negative, double Magnitude, char DecimalSeparator) {
  TDecimal Decimal = Significant(Magnitude, 15);
  while (Decimal.Digits.size() > 1 && Decimal.Digits.back() == '0') Decimal.Digits.pop_back();
  std::string Text = Negative ? "-" : "";
  Text += Decimal.Digits[0];
  if (Decimal.Digits.size() > 1) {
    Text += DecimalSeparator;
    Text.append(Decimal.Digits, 1);
  }
  Text += 'E';
  Text += std::to_string(Decimal.Exponent);
  return Text;
}

}  // namespace

namespace {

// StrToDate's general way; nullopt where it rejects the text.
std::optional<TDateTime> GeneralDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today) {
  unsigned N[3] = {0, 0, 0};
  std::size_t Digits[3] = {0, 0, 0};
  bool Three = true;
  if (!QuickDateNumbers(Text, Settings.DateSeparator, N, Digits)) {
    TDateScanner Scan(Text, Settings.DateSeparator);
    if (!Scan.Number(N[0], Digits[0]) || !Scan.Separator() || !Scan.Number(N[1], Digits[1]))
      return std::nullopt;

    // A third number follows a separator; after two numbers only blanks may.
    const std::size_t Blanks = Scan.SkipBlanks();
    Three = !Scan.AtEnd();
    if (Three) {
      const bool Separated =
          Settings.DateSeparator == ' ' ? Blanks > 0 && Scan.AtDigit() : Scan.Separator();
      if (!Separated || !Scan.Number(N[2], Digits[2]) || !Scan.Tail(true)) return std::nullopt;
    }
  }

  // The current year, only where the text leaves the year to it.
  auto CurrentYear = [Today] { return static_cast<int>(DecodeDate(Today).year()); };
  const TDateOrder Order = DateOrderOf(Settings.ShortDateFormat);
  int Year = 0;
  unsigned Month = 0, Day = 0;
  if (Three) {
    std::size_t YearDigits = 0;
    unsigned YearNumber = 0;
    switch (Order) {
      case TDateOrder::DMY: Day = N[0]; Month = N[1]; YearNumber = N[2]; YearDigits = Digits[2]; break;
      case TDateOrder::MDY: Month = N[0]; Day = N[1]; YearNumber = N[2]; YearDigits = Digits[2]; break;
      case TDateOrder::YMD: YearNumber = N[0]; YearDigits = Digits[0]; Month = N[1]; Day = N[2]; break;
    }
    Year = YearDigits <= 2 ? WindowedYear(YearNumber, CurrentYear()) : static_cast<int>(YearNumber);
  } else {
    Year = CurrentYear();
    if (Order == TDateOrder::DMY) {
      Day = N[0];
      Month = N[1];
    } else {
      Month = N[0];
      Day = N[1];
    }
  }

  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > 31) return std::nullopt;
  if (Day > DaysInMonth(static_cast<unsigned>(Year), Month)) return std::nullopt;
  return EncodeDate(std::chrono::year_month_day{std::chrono::year{Year}, std::chrono::month{Month},
                                                std::chrono::day{Day}});
}

}  // namespace

namespace detail {

TDateTime StrToDateInGeneral(std::string_view Text, const TFormatSettings& Settings, TDateTime Today) {
  if (const std::optional<TDateTime> Value = GeneralDate(Text, Settings, Today)) return *Value;
  InvalidDate(Text);
}

}  // namespace detail

TDateTime StrToDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today) {
  TDateTime Value;
  if (QuickDate(Text, Settings, Value)) return Value;
  return detail::StrToDateInGeneral(Text, Settings, Today);
}

std::optional<TDateTime> TryStrToDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today) {
  TDateTime Value;
  if (QuickDate(Text, Settings, Value)) return Value;
  return GeneralDate(Text, Settings, Today);
}

std::string DateToStr(TDateTime Value, const TFormatSettings& Settings) {
  // The three numbers in the order in which StrToDate reads them, each as
  // wide as the format asks (d, dd; M, MM; yy, yyyy), joined by the date
  // separator. Any other text of the format is left out, so that every
  // result reads back as the same day.
  const std::string_view Format = Settings.ShortDateFormat;
  const std::chrono::year_month_day Date = DecodeDate(Value);
  const int Year = static_cast<int>(Date.year());
  const unsigned Month = static_cast<unsigned>(Date.month());
  const unsigned Day = static_cast<unsigned>(Date.day());

  auto Padded = [](long Number, std::size_t Width) {
    std::string Digits = std::to_string(Number < 0 ? -Number : Number);
    if (Digits.size() < Width) Digits.insert(0, Width - Digits.size(), '0');
    return (Number < 0 ? "-" : "") + Digits;
  };
  const std::string DayText = Padded(Day, RunLength(Format, 'd') >= 2 ? 2 : 1);
  const std::string MonthText = Padded(Month, RunLength(Format, 'm') >= 2 ? 2 : 1);
  const std::size_t YearRun = RunLength(Format, 'y');
  const std::string YearText =
      (YearRun == 1 || YearRun == 2) ? Padded(((Year % 100) + 100) % 100, 2) : Padded(Year, 4);

  const std::string Separator(1, Settings.DateSeparator);
  switch (DateOrderOf(Format)) {
    case TDateOrder::DMY: return DayText + Separator + MonthText + Separator + YearText;
    case TDateOrder::YMD: return YearText + Separator + MonthText + Separator + DayText;
    case TDateOrder::MDY: break;
  }
  return MonthText + Separator + DayText + Separator + YearText;
}

namespace detail {

long double StrToFloatInGeneral(std::string_view Text, const TFormatSettings& Settings) {
  // The grammar is checked here; the conversion of the checked digits is
  // the C library's correctly rounded one, in the "C" locale. The text is
  // rebuilt as [-]digits.digitse[-]digits for it.
  const char Separator = Settings.DecimalSeparator;
  std::size_t Pos = 0;
  const std::size_t End = Text.size();
  while (Pos < End && Text[Pos] == ' ') ++Pos;

  std::string Clean;
  Clean.reserve(End - Pos + 8);
  if (Pos < End && (Text[Pos] == '+' || Text[Pos] == '-')) {
    if (Text[Pos] == '-') Clean += '-';
    ++Pos;
  }

  std::string Fraction;
  bool SeenSeparator = false, SeenDigit = false;
  std::size_t IntegerStart = Clean.size();
  for (; Pos < End; ++Pos) {
    const char C = Text[Pos];
    if (IsDigit(C)) {
      SeenDigit = true;
      (SeenSeparator ? Fraction : Clean) += C;
    } else if (C == Separator && !SeenSeparator) {
      SeenSeparator = true;
    } else {
      break;
    }
  }
  if (!SeenDigit && !SeenSeparator) InvalidNumber(Text);
  if (Clean.size() == IntegerStart) Clean += '0';
  Clean += '.';
  Clean += Fraction.empty() ? std::string("0") : Fraction;

  if (Pos < End && (Text[Pos] == 'E' || Text[Pos] == 'e')) {
    ++Pos;
    std::string Exponent;
    bool NegativeExponent = false;
    if (Pos < End && (Text[Pos] == '+' || Text[Pos] == '-')) {
      NegativeExponent = Text[Pos] == '-';
      ++Pos;
    }
    for (; Pos < End && IsDigit(Text[Pos]); ++Pos)
      if (!Exponent.empty() || Text[Pos] != '0') Exponent += Text[Pos];  // leading zeros dropped
    if (!Exponent.empty()) {
      Clean += NegativeExponent ? "e-" : "e";
      Clean += Exponent;
    }
  }
  while (Pos < End && Text[Pos] == ' ') ++Pos;
  if (Pos != End) InvalidNumber(Text);

  // A number beyond the extended range is rejected here; one beyond the
  // double range only (1E309) is accepted and faults when it is narrowed.
  // A number too small for the extended range becomes subnormal or zero.
  long double Value;
  {
    const TFaultFlagsGuard Guard;
    errno = 0;
    char* Stop = nullptr;
    Value = strtold_l(Clean.c_str(), &Stop, CLocale());
    if (Stop != Clean.c_str() + Clean.size()) InvalidNumber(Text);
    if (errno == ERANGE && std::isinf(Value)) InvalidNumber(Text);
  }
  return Value;
}

}  // namespace detail

long double StrToFloat(std::string_view Text, const TFormatSettings& Settings) {
  TQuickDecimal Decimal;
  if (QuickDecimal(Text, Settings.DecimalSeparator, Decimal)) return Decimal.Value();
  return detail::StrToFloatInGeneral(Text, Settings);
}

double StrToDouble(std::string_view Text, const TFormatSettings& Settings) {
  // Digits alone, at most 15 of them: a whole number below 10^15, exact in
  // either format, as the grid mostly holds its payments ("3", "106").
  if (!Text.empty() && Text.size() <= 15) {
    std::uint64_t Whole = 0;
    std::size_t I = 0;
    for (; I < Text.size(); ++I) {
      const unsigned Digit = static_cast<unsigned>(static_cast<unsigned char>(Text[I])) - '0';
      if (Digit > 9) break;
      Whole = Whole * 10 + Digit;
    }
    if (I == Text.size()) return static_cast<double>(static_cast<std::int64_t>(Whole));
  }
  TQuickDecimal Decimal;
  if (!QuickDecimal(Text, Settings.DecimalSeparator, Decimal))
    return NarrowToDouble(detail::StrToFloatInGeneral(Text, Settings));
  // A whole number below 2^53 is exact in either format: converted straight
  // to a double it is the narrowed extended value, without a flag.
  if (Decimal.Power == 0 && Decimal.Significand <= (std::uint64_t{1} << 53)) {
    const double Magnitude = static_cast<double>(static_cast<std::int64_t>(Decimal.Significand));
    return Decimal.Negative ? -Magnitude : Magnitude;
  }
  return NarrowToDouble(Decimal.Value());
}

std::string FormatResult(double Value, const TFormatSettings& Settings) {
  const char Separator = Settings.DecimalSeparator;
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  const std::string Zero = std::string("0") + Separator + "0000000";
  if (Value == 0) return Zero;

  const bool Negative = std::signbit(Value);
  const double Magnitude = std::fabs(Value);

  // Stage one: 18 significant digits, to nearest. The general form is
  // chosen from this rounded value; for a double the choice is the same as
  // from the value itself, since every double from 1e17 to below 1e18 is a
  // whole number of at most 18 digits and so is never rounded up to 1e18.
  TDecimal Decimal = Significant(Magnitude, 18);
  if (Decimal.Exponent >= 18) return GeneralForm(Negative, Magnitude, Separator);

  // Stage two: seven decimals, a half away from zero. Digit i of Digits
  // stands at 10^(Exponent - i); those down to 10^-7 are kept.
  std::string& Digits = Decimal.Digits;
  const int Kept = Decimal.Exponent + 8;
  if (Kept < 0) return Zero;
  if (Kept < static_cast<int>(Digits.size())) {
    const bool Up = Digits[static_cast<std::size_t>(Kept)] >= '5';
    Digits.resize(static_cast<std::size_t>(Kept));
    if (Up) {
      int I = Kept - 1;
      for (; I >= 0 && Digits[static_cast<std::size_t>(I)] == '9'; --I)
        Digits[static_cast<std::size_t>(I)] = '0';
      if (I >= 0) {
        ++Digits[static_cast<std::size_t>(I)];
      } else {
        Digits.insert(Digits.begin(), '1');
        ++Decimal.Exponent;
      }
    }
  }
  if (Digits.find_first_not_of('0') == std::string::npos) return Zero;

  auto DigitAt = [&](int Place) {  // the digit standing at 10^Place
    const int I = Decimal.Exponent - Place;
    return (I >= 0 && I < static_cast<int>(Digits.size())) ? Digits[static_cast<std::size_t>(I)] : '0';
  };
  std::string Text = Negative ? "-" : "";
  for (int Place = Decimal.Exponent > 0 ? Decimal.Exponent : 0; Place >= 0; --Place) Text += DigitAt(Place);
  Text += Separator;
  for (int Place = -1; Place >= -7; --Place) Text += DigitAt(Place);
  return Text;
}

}  // namespace quillet
