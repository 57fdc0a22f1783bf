#pragma once
// What the fuzz targets share: the locale settings they try, the check of a
// result text, of the floating-point status, and the report of a finding.

#include <cfenv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace quillet::fuzz {

// The settings that the targets pick from: the usual orders and separators,
// a decimal comma, a two-digit-year format, a date separator that is also
// the decimal separator, and a format without any letter (month first).
inline const TFormatSettings kSettings[] = {
    {"dd.MM.yyyy", '.', ','}, {"M/d/yyyy", '/', '.'},  {"yyyy-MM-dd", '-', '.'},
    {"d/M/yy", '/', ','},     {"yyyy/MM/dd", '/', ','}, {"dd-MM-yyyy", '-', '.'},
    {"", '.', '.'},
};
inline constexpr std::size_t kSettingsCount = std::size(kSettings);

// The range of the date pickers: 1 January 100 to 31 December 9999.
inline constexpr double kFirstPickerDay = FirstPickerDay;
inline constexpr double kLastPickerDay = LastPickerDay;

inline constexpr int kFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// A broken property: says which and what, then aborts, which libFuzzer
// records as a finding together with the input.
[[noreturn]] inline void Finding(std::string_view What, std::string_view Detail = {}) {
  std::fprintf(stderr, "\n*** FINDING: %.*s\n", static_cast<int>(What.size()), What.data());
  if (!Detail.empty())
    std::fprintf(stderr, "    %.*s\n", static_cast<int>(Detail.size()), Detail.data());
  std::fflush(stderr);
  std::abort();
}

// A text as a C string literal, for the report of a finding.
inline std::string Quoted(std::string_view Text) {
  std::string Out = "\"";
  for (const unsigned char C : Text) {
    if (C >= 0x20 && C < 0x7f && C != '"' && C != '\\') {
      Out += static_cast<char>(C);
    } else {
      char Buffer[8];
      std::snprintf(Buffer, sizeof Buffer, "\\x%02x", C);
      Out += Buffer;
    }
  }
  return Out + "\"";
}

inline void CheckFloatStatusClean(std::string_view After) {
  const int Raised = std::fetestexcept(kFaultFlags);
  if (Raised != 0) {
    std::string Which;
    if (Raised & FE_OVERFLOW) Which += " overflow";
    if (Raised & FE_DIVBYZERO) Which += " division-by-zero";
    if (Raised & FE_INVALID) Which += " invalid";
    Finding("floating-point fault flags left raised", std::string(After) + ":" + Which);
  }
}

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A result text: -?(0|[1-9]\d*)<sep>\d{7} (never "-0<sep>0000000"), or the
// general form -?[1-9](<sep>\d*[1-9])?E[1-9]\d* for magnitudes from 1e18
// (so an exponent of 18 or more).
inline bool IsResultText(std::string_view Text, char Separator) {
  std::size_t P = 0;
  const bool Negative = P < Text.size() && Text[P] == '-';
  if (Negative) ++P;
  const std::size_t IntStart = P;
  while (P < Text.size() && IsDigit(Text[P])) ++P;
  const std::size_t IntDigits = P - IntStart;
  if (IntDigits == 0) return false;

  const std::size_t E = Text.find('E', P);
  if (E == std::string_view::npos) {
    // Fixed form: at most 19 integer digits (a value just below 1e18 that
    // rounds up at seven decimals), no leading zero.
    if (IntDigits > 19 || (IntDigits > 1 && Text[IntStart] == '0')) return false;
    if (P >= Text.size() || Text[P] != Separator) return false;
    ++P;
    if (Text.size() - P != 7) return false;
    for (; P < Text.size(); ++P)
      if (!IsDigit(Text[P])) return false;
    if (Negative && Text.substr(IntStart) == std::string("0") + Separator + "0000000") return false;
    return true;
  }
  // General form.
  if (IntDigits != 1 || Text[IntStart] == '0') return false;
  if (P < E) {
    if (Text[P] != Separator) return false;
    ++P;
    if (P == E) return false;
    for (; P < E; ++P)
      if (!IsDigit(Text[P])) return false;
    if (Text[E - 1] == '0' || E - IntStart - 2 > 14) return false;
  }
  // The exponent: no sign (the magnitude is at least 1e18), no leading zero.
  P = E + 1;
  if (P >= Text.size() || Text[P] == '0') return false;
  int Exponent = 0;
  for (; P < Text.size(); ++P) {
    if (!IsDigit(Text[P]) || Exponent > 1000) return false;
    Exponent = Exponent * 10 + (Text[P] - '0');
  }
  if (Exponent < 18) return false;
  return true;
}

}  // namespace quillet::fuzz
