// Calculate on arbitrary inputs: any texts, 1 to 200 rows, stand date and
// horizon anywhere in the pickers' range with any time of day, both
// conventions, every locale setting of FuzzSupport.h.
//
// Calculate must end with one of its three outcomes or with the overflow
// fault (EMathError), and with exactly the outcome that its checks give in
// their order, redone here step by step from the core's conversions and
// analytics; the solve within a bounded number of PriceError evaluations,
// and a yield that it returns solving the bond within rounding; duration
// and Square-M as their sums at extended precision give them, and a fault
// of the duration exactly where a weight or a sum is beyond the double
// range; every result text by the result pattern (never an infinity or a
// not-a-number); the floating-point status clean afterwards.
//
// Input, as text: see CalcInputText.h.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Calculate.h"
#include "fuzz/CalcInputText.h"
#include "fuzz/FuzzSupport.h"

using namespace quillet;
using namespace quillet::fuzz;

namespace {

// Far more than any search needs (a few hundred for a yield of 1e80, some
// 1100 doublings to the end of the double range, then the false position):
// a search that goes on past it has lost its way.
constexpr int kEvaluationBound = 5000;

// The outcome that the checks of Calculate give, in their order, or
// nothing when the command ends with the overflow fault.
struct TExpected {
  std::optional<TCalcOutcome> Outcome;
  int Evaluations = 0;
};

TCalcOutcome Warning(std::string Text) {
  TCalcOutcome Outcome;
  Outcome.Kind = coWarning;
  Outcome.WarningText = std::move(Text);
  return Outcome;
}

// Whatever ended the search, a yield that it returns solves the bond: what
// is left of PriceError (at extended precision, with powl) is within the
// tolerance plus the rounding of the double sum of the present value (a
// unit in the last place per term) and of the yield itself (the slope of
// the present value, at most Price times the longest time).
void CheckSolves(const std::vector<double>& Payments, const std::vector<TDateTime>& Dates,
                 const TCalcInput& In, double Price, double Yield, int Evaluations) {
  if (!std::isfinite(Yield) || !(Yield > 0))
    Finding("the solve returns no positive yield", std::to_string(Yield));
  long double Sum = 0, Longest = 0;
  for (std::size_t I = 0; I < Payments.size(); ++I) {
    const long double T = In.YearFraction(Dates[I], In.StandDate);
    Longest = std::max(Longest, T);
    Sum += Payments[I] / powl(1.0L + Yield, T);
  }
  const long double Left = fabsl(Sum - Price);
  const long double Slack =
      1e-10L + 0x1p-50L * Price * (static_cast<long double>(Payments.size()) + 2 + Longest);
  std::feclearexcept(FE_ALL_EXCEPT);  // the check's own powl may overflow
  if (!(Left <= Slack)) {
    char Text[160];
    std::snprintf(Text, sizeof Text, "yield %.17g leaves %Lg of the price %.17g after %d evaluations",
                  Yield, Sum - Price, Price, Evaluations);
    Finding("the returned yield does not solve the bond", Text);
  }
}

// Duration and Square-M against the same sums at extended precision with
// powl: each term is positive, so the double sums may differ by a unit in
// the last place per term. Every weight is stored as a double before it
// enters the sums, as are the sums after each term: the duration faults
// exactly where one of them lies beyond the double range, even when the
// duration itself would be finite (a weight of 1e309 at a time of 0.1).
// Within the rounding of the limit either outcome is right.
void CheckFigures(const std::vector<double>& Payments, const std::vector<TDateTime>& Dates,
                  const TCalcInput& In, TDateTime Horizon, double Price, double Yield,
                  std::optional<std::pair<double, double>> Got) {
  const long double H = In.YearFraction(Horizon, In.StandDate);
  const long double Terms = static_cast<long double>(Payments.size()) + 2;
  const long double Limit = std::numeric_limits<double>::max();
  long double D = 0, M = 0, Largest = 0;
  for (std::size_t I = 0; I < Payments.size(); ++I) {
    const long double T = In.YearFraction(Dates[I], In.StandDate);
    const long double W = powl(1.0L + Yield, -T) * Payments[I] / Price;
    D += W * T;
    M += (T - H) * (T - H) * W;
    Largest = std::max({Largest, W, D, M});
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  const bool Finite = Largest < Limit * (1 - Terms * 0x1p-50L);
  const bool Beyond = Largest > Limit * (1 + Terms * 0x1p-50L);
  if (!Got) {
    if (Finite) Finding("the duration faults where its figures are finite");
    return;
  }
  if (Beyond) Finding("the duration is finite where a weight or a sum lies beyond the double range");
  const auto Near = [&](long double Reference, double Value) {
    return fabsl(Value - Reference) <= Terms * 0x1p-50L * fabsl(Reference) + 1e-300L;
  };
  if (!Near(D, Got->first) || !Near(M, Got->second)) {
    char Text[200];
    std::snprintf(Text, sizeof Text, "duration %.17g, expected %.17Lg; Square-M %.17g, expected %.17Lg",
                  Got->first, D, Got->second, M);
    Finding("duration or Square-M off their sums", Text);
  }
}

TExpected Expect(const TCase& Case) {
  const TCalcInput& In = Case.Input;
  const TFormatSettings& Settings = *Case.Settings;
  const int N = In.Periods;
  TExpected Result;
  std::vector<TDateTime> Dates;
  std::vector<double> Payments;
  for (int R = 1; R <= N; ++R) {
    try {
      Dates.push_back(StrToDate(In.DateTexts[R - 1], Settings, Case.Today));
    } catch (const EConvertError&) {
      Result.Outcome = Warning("Incorrect data on row " + std::to_string(R));
      return Result;
    }
    if (R >= 2 && DayOf(Dates[R - 1]) < DayOf(Dates[R - 2])) {
      Result.Outcome =
          Warning("Date on row " + std::to_string(R) + " should be bigger \rthan previous one !");
      return Result;
    }
  }
  for (int R = 1; R <= N; ++R) {
    long double Value;
    try {
      Value = StrToFloat(In.PaymentTexts[R - 1], Settings);
    } catch (const EConvertError&) {
      Result.Outcome = Warning("Incorrect data on row " + std::to_string(R));
      return Result;
    }
    try {
      Payments.push_back(NarrowToDouble(Value));
    } catch (const EOverflow&) {
      return Result;  // the overflow fault
    }
    if (!(Payments.back() > 0)) {
      Result.Outcome = Warning("Value on row " + std::to_string(R) + " must be positive !");
      return Result;
    }
  }
  if (In.SquareMWanted && !(DayOf(In.HorizonDate) > DayOf(In.StandDate))) {
    Result.Outcome = Warning("For M2 ,Investment Horozon \rmust be bigger than Stand date !");
    return Result;
  }
  double Price;
  try {
    const long double Value = StrToFloat(In.PriceText, Settings);
    try {
      Price = NarrowToDouble(Value);
    } catch (const EOverflow&) {
      return Result;
    }
  } catch (const EConvertError&) {
    Result.Outcome = Warning("Incorrect Spot Price !");
    return Result;
  }
  if (!(Price > 0)) {
    Result.Outcome = Warning("Spot Price must be positive value !");
    return Result;
  }
  const double Stand = DayOf(In.StandDate);
  std::size_t Kept = 0;
  while (Kept < Dates.size() && DayOf(Dates[Kept]) <= Stand) ++Kept;
  if (Kept == Dates.size()) {
    Result.Outcome = Warning("Stand Date must be less than Maturity !");
    return Result;
  }
  Dates.erase(Dates.begin(), Dates.begin() + static_cast<long>(Kept));
  Payments.erase(Payments.begin(), Payments.begin() + static_cast<long>(Kept));

  bool Failed = false;
  const double Yield =
      SolveYield(Payments, Dates, In.StandDate, Price, In.YearFraction, Failed, &Result.Evaluations);
  if (!Failed) CheckSolves(Payments, Dates, In, Price, Yield, Result.Evaluations);
  TCalcOutcome Outcome;
  if (Failed) {
    Outcome.Kind = coSolveFailed;
    Outcome.YieldText = "Error";
    Result.Outcome = Outcome;
    return Result;
  }
  const TDateTime Horizon = In.SquareMWanted ? In.HorizonDate : In.StandDate + 14.0;
  double Duration = 0, M2 = 0;
  try {
    ComputeDurationAndM2(Payments, Dates, In.StandDate, Horizon, Price, Yield, In.YearFraction,
                         Duration, M2);
  } catch (const EMathError&) {
    CheckFigures(Payments, Dates, In, Horizon, Price, Yield, std::nullopt);
    return Result;  // a fault of the duration: passed on as well
  }
  CheckFigures(Payments, Dates, In, Horizon, Price, Yield, std::pair{Duration, M2});
  Outcome.Kind = coComputed;
  Outcome.YieldText = FormatResult(Yield, Settings);
  Outcome.DurationText = FormatResult(Duration, Settings);
  if (In.SquareMWanted) Outcome.SquareMText = FormatResult(M2, Settings);
  Result.Outcome = Outcome;
  return Result;
}

std::string Describe(const TCalcOutcome& O) {
  static const char* const Kinds[] = {"coWarning", "coSolveFailed", "coComputed"};
  const int Kind = static_cast<int>(O.Kind);
  return std::string(Kind >= 0 && Kind < 3 ? Kinds[Kind] : "?") + " " + Quoted(O.WarningText) +
         " " + Quoted(O.YieldText) + " " + Quoted(O.DurationText) + " " + Quoted(O.SquareMText);
}

bool Same(const TCalcOutcome& A, const TCalcOutcome& B) {
  return A.Kind == B.Kind && A.WarningText == B.WarningText && A.YieldText == B.YieldText &&
         A.DurationText == B.DurationText && A.SquareMText == B.SquareMText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const TCase Case = Decode(std::string_view(reinterpret_cast<const char*>(Data), Size));
  const char Separator = Case.Settings->DecimalSeparator;
  std::feclearexcept(FE_ALL_EXCEPT);

  std::optional<TCalcOutcome> Got;
  try {
    Got = Calculate(Case.Input, *Case.Settings, Case.Today);
  } catch (const EMathError&) {
  }
  CheckFloatStatusClean(Got ? "Calculate" : "Calculate's fault");

  if (Got) {
    const TCalcOutcome& O = *Got;
    switch (O.Kind) {
      case coWarning:
        if (O.WarningText.empty()) Finding("a warning without text", Describe(O));
        break;
      case coSolveFailed:
        if (O.YieldText != "Error") Finding("a failed solve without \"Error\"", Describe(O));
        break;
      case coComputed:
        if (!IsResultText(O.YieldText, Separator) || !IsResultText(O.DurationText, Separator) ||
            (Case.Input.SquareMWanted ? !IsResultText(O.SquareMText, Separator)
                                      : !O.SquareMText.empty()))
          Finding("a result that is no result text", Describe(O));
        break;
      default:
        Finding("an outcome of no known kind", Describe(O));
    }
  }

  const TExpected Expected = Expect(Case);
  CheckFloatStatusClean("the step-by-step calculation");
  if (Expected.Evaluations > kEvaluationBound)
    Finding("the search goes on past its bound",
            std::to_string(Expected.Evaluations) + " evaluations of PriceError");
  if (Got.has_value() != Expected.Outcome.has_value())
    Finding(Got ? "Calculate ends with an outcome where the checks give the overflow fault"
                : "Calculate ends with a fault where the checks give an outcome",
            Got ? Describe(*Got) : Describe(*Expected.Outcome));
  if (Got && !Same(*Got, *Expected.Outcome))
    Finding("Calculate ends with another outcome than its checks give",
            "got " + Describe(*Got) + "\n    expected " + Describe(*Expected.Outcome));
  return 0;
}
