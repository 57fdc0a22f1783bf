// ComputeMeasures on the inputs of CalculateFuzz (CalcInputText.h), and the
// price at a yield typed as the price text.
//
// ComputeMeasures must fault exactly where Calculate does, end with the kind
// that Calculate's outcome gives (a warning; results; "Error" as a negative
// yield or an explanation), show the main window's yield, duration and
// Square-M, and write only finite figures that every full-digit text can
// show. A negative yield lies on -1 < y <= 0 and solves the schedule within
// a billionth of the price (checked with powl at extended precision); a
// negative yield called too close to -1 lies where neighbouring doubles
// are too far apart to solve it. PriceAtYieldText throws nothing. The
// floating-point status is clean afterwards.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/measures/Measures.h"
#include "core/ShortestText.h"
#include "fuzz/CalcInputText.h"
#include "fuzz/FuzzSupport.h"

using namespace quillet;
using namespace quillet::fuzz;

namespace {

const char* KindName(TMeasuresKind Kind) {
  static const char* const kNames[] = {"Warning", "Computed", "NegativeYield", "Unsolved"};
  const int k = static_cast<int>(Kind);
  return k >= 0 && k < 4 ? kNames[k] : "?";
}

std::string Describe(const TMeasures& m) {
  char text[200];
  std::snprintf(text, sizeof text, "%s, yield %.17g, duration %.17g, price %.17g, %zu cash flows: ",
                KindName(m.Kind), m.Yield, m.Duration, m.Price, m.CashFlows.size());
  return text + m.Explanation;
}

// PV(y) - Price at extended precision with powl, and the longest time.
long double ExtendedPriceError(const TMeasures& m, double Yield, long double& Longest) {
  long double sum = 0;
  Longest = 0;
  for (const TCashFlowDetail& flow : m.CashFlows) {
    Longest = std::max<long double>(Longest, flow.Time);
    sum += flow.Payment / powl(1.0L + Yield, flow.Time);
  }
  std::feclearexcept(FE_ALL_EXCEPT);  // the check's own powl may overflow
  return sum - m.Price;
}

void CheckFinite(const TMeasures& m) {
  const auto finite = [&](double Value, const char* Name) {
    if (!std::isfinite(Value)) Finding("a figure that is not finite", std::string(Name) + " in " + Describe(m));
    ShortestDecimalText(Value);
  };
  finite(m.Yield, "yield");
  finite(m.Duration, "duration");
  finite(m.SquareM, "Square-M");
  finite(m.ModifiedDuration, "modified duration");
  finite(m.Convexity, "convexity");
  finite(m.DV01, "DV01");
  if (m.CashFlows.empty()) Finding("figures without cash flows", Describe(m));
  for (const TCashFlowDetail& flow : m.CashFlows) {
    finite(flow.Time, "time");
    finite(flow.Discount, "discount factor");
    finite(flow.PresentValue, "present value");
    finite(flow.Share, "share");
    // A discount factor far ahead at a high yield may underflow to 0.
    if (!(flow.Time > 0) || !(flow.Discount >= 0) || !(flow.Share >= 0))
      Finding("a cash flow of no positive time, or a negative discount", Describe(m));
  }
  if (!(m.Convexity >= 0) || !(m.DV01 >= 0)) Finding("a negative convexity or DV01", Describe(m));
}

void CheckNegative(const TMeasures& m) {
  if (!(m.Yield > -1.0 && m.Yield <= 0.0)) Finding("a negative yield off (-1, 0]", Describe(m));
  long double longest = 0;
  const long double left = fabsl(ExtendedPriceError(m, m.Yield, longest));
  const long double slack = 1e-9L * m.Price + 1e-10L +
                            0x1p-50L * m.Price * (static_cast<long double>(m.CashFlows.size()) + 2);
  if (!(left <= slack)) Finding("the negative yield does not solve the schedule", Describe(m));
}

// A yield called too close to -1: at 1 + y = Longest * 2^-22, where a unit
// in the last place of y moves the present value by at most 2^-31 of it,
// the present value must still be short of the price, so that the root
// lies closer to -1 than that.
void CheckTooCloseToMinusOne(const TMeasures& Measures, const TCalcInput& Input, const TFormatSettings& Settings,
                             TDateTime Today) {
  TCalcTrace trace;
  Calculate(Input, Settings, Today, &trace);
  long double longest = 0;
  for (const TDateTime date : trace.Dates)
    longest = std::max<long double>(longest, Input.YearFraction(date, Input.StandDate));
  const long double onePlus = longest * 0x1p-22L;
  if (onePlus >= 1) return;
  long double sum = 0;
  for (std::size_t i = 0; i < trace.Payments.size(); ++i)
    sum += trace.Payments[i] / powl(onePlus, Input.YearFraction(trace.Dates[i], Input.StandDate));
  std::feclearexcept(FE_ALL_EXCEPT);
  if (sum > trace.Price)
    Finding("a negative yield called too close to -1 where doubles can show it", Describe(Measures));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const TCase Case = Decode(std::string_view(reinterpret_cast<const char*>(Data), Size));
  std::feclearexcept(FE_ALL_EXCEPT);

  std::optional<TCalcOutcome> outcome;
  try {
    outcome = Calculate(Case.Input, *Case.Settings, Case.Today);
  } catch (const EMathError&) {
  }
  std::optional<TMeasures> got;
  bool overflow = false;
  try {
    got = ComputeMeasures(Case.Input, *Case.Settings, Case.Today);
  } catch (const EOverflow&) {
    overflow = true;
  } catch (const EMathError&) {
  }
  CheckFloatStatusClean(got ? "ComputeMeasures" : "ComputeMeasures' fault");
  if (got && !outcome) Finding("ComputeMeasures ends where Calculate faults");
  // Where Calculate shows results, only a measure beyond them may fault,
  // and only by going beyond the double range.
  if (!got && outcome && !(overflow && outcome->Kind == coComputed))
    Finding("ComputeMeasures faults where Calculate ends");
  if (!got) return 0;
  const TMeasures& m = *got;
  const TFormatSettings& settings = *Case.Settings;

  switch (outcome->Kind) {
    case coWarning:
      if (m.Kind != TMeasuresKind::Warning) Finding("figures for a warning", Describe(m));
      break;
    case coComputed:
      if (m.Kind != TMeasuresKind::Computed) Finding("no figures for results", Describe(m));
      if (FormatResult(m.Yield, settings) != outcome->YieldText ||
          FormatResult(m.Duration, settings) != outcome->DurationText ||
          (Case.Input.SquareMWanted && FormatResult(m.SquareM, settings) != outcome->SquareMText))
        Finding("figures other than the main window's", Describe(m) + " against " + outcome->YieldText);
      CheckFinite(m);
      break;
    case coSolveFailed:
      if (m.Kind == TMeasuresKind::NegativeYield) {
        CheckFinite(m);
        CheckNegative(m);
      } else if (m.Kind == TMeasuresKind::Unsolved) {
        if (m.Explanation.empty() || !m.CashFlows.empty()) Finding("\"Error\" unexplained", Describe(m));
        if (m.Explanation.find("too close to -1") != std::string::npos)
          CheckTooCloseToMinusOne(m, Case.Input, settings, Case.Today);
      } else {
        Finding("\"Error\" neither negative nor explained", Describe(m));
      }
      break;
  }
  if (m.Kind != TMeasuresKind::Warning && m.Explanation.find('\r') != std::string::npos)
    Finding("a line break in an explanation", m.Explanation);

  // The price text typed as a yield.
  const TPriceAtYield priced = PriceAtYieldText(m, Case.Input.PriceText, settings);
  if (priced.Ok != priced.Message.empty()) Finding("a price at a yield with a message, or none without");
  if (priced.Ok && !std::isfinite(priced.Price)) Finding("a price at a yield that is not finite");
  CheckFloatStatusClean("PriceAtYieldText");
  return 0;
}
