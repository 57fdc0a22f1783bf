// Text to number: StrToFloat gives the same value (to the bit), the same
// rejection and the same status flags as its general conversion alone (the
// C library's, which its quick path must equal), either returns a value or
// throws EConvertError, accepts exactly the texts of the number grammar, reads the
// value that the C library reads from the same digits, NarrowToDouble
// rounds it or raises the overflow fault, StrToDouble gives what the
// narrowed StrToFloat gives, and a narrowed number written as a result text
// (and in full) reads back within that text's rounding.
//
// Input: byte 0 picks the locale settings; the rest is the number text.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <optional>
#include <string>
#include <utility>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "fuzz/FuzzSupport.h"
#include "tests/core/ConversionOutcome.h"

using namespace quillet;
using namespace quillet::fuzz;
using quillet::testing_support::Converted;
using quillet::testing_support::TConversion;

namespace {

locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return Locale;
}

struct TExpected {
  bool Sure = true;           // false: a case the grammar leaves to the conversion
  bool Accepted = false;      // the text is a number
  std::string Plain;          // the accepted number in C notation
};

// Leading spaces, an optional sign, digits with at most one decimal
// separator among them (at least one digit or the separator), an optional
// exponent (E or e, an optional sign, digits, possibly none), trailing
// spaces.
TExpected ReadNumber(std::string_view Text, char Separator) {
  TExpected Result;
  std::size_t P = 0;
  while (P < Text.size() && Text[P] == ' ') ++P;
  std::string Plain;
  if (P < Text.size() && (Text[P] == '+' || Text[P] == '-')) Plain += Text[P++];
  bool Digit = false, Point = false;
  for (; P < Text.size(); ++P) {
    if (IsDigit(Text[P])) {
      Digit = true;
      Plain += Text[P];
    } else if (Text[P] == Separator && !Point) {
      Point = true;
      Plain += '.';
    } else {
      break;
    }
  }
  bool Exponent = false;
  if (P < Text.size() && (Text[P] == 'E' || Text[P] == 'e')) {
    Exponent = true;
    ++P;
    std::string Power = "e";
    if (P < Text.size() && (Text[P] == '+' || Text[P] == '-')) Power += Text[P++];
    bool PowerDigit = false;
    for (; P < Text.size() && IsDigit(Text[P]); ++P) {
      Power += Text[P];
      PowerDigit = true;
    }
    if (PowerDigit) Plain += Power;
  }
  while (P < Text.size() && Text[P] == ' ') ++P;
  if (P != Text.size()) return Result;
  // An exponent without any digit or separator before it ("E5") holds a
  // digit, but no number: whether it is one is the conversion's business.
  if (!Digit && !Point) {
    Result.Sure = !Exponent;
    return Result;
  }
  if (!Digit) Plain.insert(Plain.find('.'), "0");  // the separator alone is zero
  Result.Accepted = true;
  Result.Plain = Plain;
  return Result;
}

std::optional<long double> Convert(std::string_view Text, const TFormatSettings& Settings) {
  try {
    return StrToFloat(Text, Settings);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

std::optional<double> Narrow(long double Value) {
  try {
    return NarrowToDouble(Value);
  } catch (const EOverflow&) {
    return std::nullopt;
  }
}

std::string Show(long double Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.21Lg", Value);
  return Buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  const TFormatSettings& Settings = kSettings[Data[0] % kSettingsCount];
  const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const char Separator = Settings.DecimalSeparator;
  const TConversion Quick = Converted([&] { return StrToFloat(Text, Settings); });
  const TConversion General = Converted([&] { return detail::StrToFloatInGeneral(Text, Settings); });
  if (!Quick.SameValue(General))
    Finding("StrToFloat reads another value than its general conversion, or rejects otherwise", Quoted(Text));
  if (Quick.Flags != General.Flags)
    Finding("StrToFloat raises other status flags than its general conversion",
            Quoted(Text) + ": " + std::to_string(Quick.Flags) + " against " + std::to_string(General.Flags));

  // StrToDouble is the narrowed conversion: the same double, rejection or
  // fault, and the same status flags.
  const auto Outcome = [&](auto Convert) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::string What;
    try {
      const double Value = Convert();
      What.assign(reinterpret_cast<const char*>(&Value), sizeof Value);
    } catch (const EConvertError&) {
      What = "rejected";
    } catch (const EOverflow&) {
      What = "overflow";
    }
    const int Flags = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    return std::make_pair(What, Flags);
  };
  if (Outcome([&] { return StrToDouble(Text, Settings); }) !=
      Outcome([&] { return NarrowToDouble(StrToFloat(Text, Settings)); }))
    Finding("StrToDouble gives otherwise than the narrowed StrToFloat", Quoted(Text));

  std::feclearexcept(FE_ALL_EXCEPT);
  const std::optional<long double> Got = Convert(Text, Settings);
  CheckFloatStatusClean("StrToFloat");

  const TExpected Expected = ReadNumber(Text, Separator);
  std::optional<long double> Reference;
  if (Expected.Accepted) {
    Reference = strtold_l(Expected.Plain.c_str(), nullptr, CLocale());
    // Beyond the extended range the conversion may reject the text or
    // return an infinity, which the narrowing must then refuse.
    if (std::isinf(*Reference)) Reference.reset();
  }
  std::feclearexcept(FE_ALL_EXCEPT);

  if (Expected.Sure && !Expected.Accepted && Got)
    Finding("StrToFloat accepts a text that is no number", Quoted(Text));
  if (Reference && !Got) Finding("StrToFloat rejects a number", Quoted(Text));
  if (!Got) return 0;

  const long double Value = *Got;
  if (std::isnan(Value)) Finding("StrToFloat returns a not-a-number", Quoted(Text));
  if (Reference && Value != *Reference &&
      !(std::fabs(Value - *Reference) <= std::fabs(*Reference) * 0x1p-62L))
    Finding("StrToFloat reads another value",
            Quoted(Text) + " gives " + Show(Value) + ", expected " + Show(*Reference));
  std::feclearexcept(FE_ALL_EXCEPT);

  const std::optional<double> Narrowed = Narrow(Value);
  CheckFloatStatusClean("NarrowToDouble");
  const double Rounded = static_cast<double>(Value);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (std::isinf(Rounded) != !Narrowed)
    Finding(Narrowed ? "NarrowToDouble gives an infinity" : "NarrowToDouble faults on a double",
            Quoted(Text));
  if (!Narrowed) return 0;
  const double Number = *Narrowed;
  if (!(Number == Rounded) || std::signbit(Number) != std::signbit(Rounded))
    Finding("NarrowToDouble rounds to another double", Quoted(Text));

  // As a result text: the pattern, and read back within its rounding (half
  // of the seventh decimal, or of the fifteenth significant digit in the
  // general form; the first stage to 18 digits adds a little, and reading
  // back rounds once more to a double).
  const std::string Result = FormatResult(Number, Settings);
  CheckFloatStatusClean("FormatResult");
  if (!IsResultText(Result, Separator))
    Finding("FormatResult writes no result text", Quoted(Text) + " gives " + Quoted(Result));
  const std::optional<long double> Back = Convert(Result, Settings);
  if (!Back) Finding("StrToFloat rejects a result text", Quoted(Result));
  const std::optional<double> BackNarrowed = Narrow(*Back);
  // Fifteen digits round the largest doubles up to 1.79769313486232E308,
  // beyond the double range; any other result text reads back as a double.
  if (!BackNarrowed) {
    if (std::fabs(Number) >= 1.797693134862315e308) return 0;
    Finding("a result text reads back beyond the double range", Quoted(Result));
  }
  const long double Magnitude = std::fabs(static_cast<long double>(Number));
  const long double Allowed = Result.find('E') == std::string::npos
                                  ? 0.5e-7L + Magnitude * 1e-17L + Magnitude * DBL_EPSILON
                                  : Magnitude * 5e-15L + Magnitude * DBL_EPSILON;
  if (std::fabs(static_cast<long double>(*BackNarrowed) - Number) > Allowed)
    Finding("a result text reads back beyond its rounding",
            Quoted(Text) + " written " + Quoted(Result) + " reads " + Show(*BackNarrowed));
  CheckFloatStatusClean("re-reading a result text");

  // In full (17 significant digits, with the locale's separator) it reads
  // back as the same double.
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.17e", Number);
  std::string Full = Buffer;
  if (const std::size_t Point = Full.find('.'); Point != std::string::npos) Full[Point] = Separator;
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::optional<long double> FullBack = Convert(Full, Settings);
  if (!FullBack) Finding("StrToFloat rejects a number in full", Quoted(Full));
  const std::optional<double> FullNarrowed = Narrow(*FullBack);
  if (!FullNarrowed || *FullNarrowed != Number)
    Finding("a number written in full reads back as another double", Quoted(Full));
  CheckFloatStatusClean("re-reading a number in full");
  return 0;
}
