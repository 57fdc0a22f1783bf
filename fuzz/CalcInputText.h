#pragma once
// The inputs of one calculation as a fuzz target reads them, as text:
//   line 1: <settings> <flags> <stand> <horizon> <today>
//           (numbers; flags bit 0: "365 days", bit 1: "M2" ticked)
//   line 2: the price text
//   then one line per grid row: <date text> TAB <payment text>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Calculate.h"
#include "fuzz/FuzzSupport.h"

namespace quillet::fuzz {

inline std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> Out;
  while (!Text.empty()) {
    const std::size_t End = Text.find('\n');
    Out.push_back(Text.substr(0, End));
    if (End == std::string_view::npos) break;
    Text.remove_prefix(End + 1);
  }
  return Out;
}

// A number of the header, folded into [Low, High]; anything else is Low.
inline double Folded(const std::string& Token, double Low, double High) {
  char* End = nullptr;
  const double Value = std::strtod(Token.c_str(), &End);
  if (End == Token.c_str() || !std::isfinite(Value)) return Low;
  if (Value >= Low && Value <= High) return Value;
  return Low + std::fmod(std::fabs(Value), High - Low);
}

struct TCase {
  TCalcInput Input;
  const TFormatSettings* Settings = nullptr;
  TDateTime Today = 0;
};

inline TCase Decode(std::string_view Text) {
  TCase Case;
  std::vector<std::string_view> All = Lines(Text);
  std::vector<std::string> Header;
  if (!All.empty()) {
    std::string Token;
    for (const char C : All[0]) {
      if (C == ' ') {
        if (!Token.empty()) Header.push_back(Token);
        Token.clear();
      } else {
        Token += C;
      }
    }
    if (!Token.empty()) Header.push_back(Token);
  }
  Header.resize(5);
  const unsigned Pick = static_cast<unsigned>(Folded(Header[0], 0, 1e9));
  const unsigned Flags = static_cast<unsigned>(Folded(Header[1], 0, 1e9));
  Case.Settings = &kSettings[Pick % kSettingsCount];
  TCalcInput& In = Case.Input;
  In.YearFraction = (Flags & 1) ? YearsByDays : YearsByMonths;
  In.SquareMWanted = (Flags & 2) != 0;
  // The pickers' values are whole days at or after the first one plus a
  // time of day, so the folded value keeps its fraction.
  In.StandDate = Folded(Header[2], kFirstPickerDay, kLastPickerDay);
  In.HorizonDate = Folded(Header[3], kFirstPickerDay, kLastPickerDay);
  Case.Today = std::trunc(Folded(Header[4], kFirstPickerDay, kLastPickerDay));
  In.PriceText = All.size() > 1 ? std::string(All[1]) : std::string();
  for (std::size_t L = 2; L < All.size() && In.DateTexts.size() < 200; ++L) {
    const std::size_t Tab = All[L].find('\t');
    In.DateTexts.emplace_back(All[L].substr(0, Tab));
    In.PaymentTexts.emplace_back(Tab == std::string_view::npos ? std::string_view()
                                                               : All[L].substr(Tab + 1));
  }
  if (In.DateTexts.empty()) {
    In.DateTexts.emplace_back();
    In.PaymentTexts.emplace_back();
  }
  In.Periods = static_cast<int>(In.DateTexts.size());
  return Case;
}

}  // namespace quillet::fuzz
