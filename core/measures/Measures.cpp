#include "core/measures/Measures.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/fast/ExtendedExp.h"
#include "core/Faults.h"
#include "core/FloatFaults.h"
#include "core/measures/NegativeYieldSearch.h"
#include "core/schedules/ScheduleText.h"
#include "core/YieldSearch.h"

namespace quillet {

namespace {

const char* const kNegativeYield =
    "The yield is negative: the price is above the total of the future payments, which the main window "
    "shows as \"Error\".";

// Why a solve failed, for each way the search can fail other than a price
// above the total.
std::string WhyUnsolved(detail::TSearchEnd End) {
  switch (End) {
    case detail::TSearchEnd::Fault:
      return "The yield is too large to compute, because the price is very small next to the future "
             "payments; check the price and the payments.";
    case detail::TSearchEnd::NoPositiveYield:
      return "The price equals the total of the future payments within rounding, so the yield is too close "
             "to zero to find; a slightly lower price gives a positive yield.";
    default:
      return "The yield could not be found for these payments and this price; check the price and the "
             "payments.";
  }
}

const char* const kZeroWithinRounding =
    "The price is above the total of the future payments by no more than rounding, so the yield is zero "
    "within rounding, which the main window shows as \"Error\".";

const char* const kDiscountBeyondRange =
    "The price is so far above the total of the future payments that the discount factors at its negative "
    "yield are too large to compute; check the price and the payments.";

const char* const kBeyondMinusOne =
    "The price is so far above the total of the future payments that its negative yield lies too close to "
    "-1 (-100%) to compute; check the price and the payments.";

// The share of the price by which a rate's present value may miss it.
constexpr double kDeterminedShare = 1e-9;

// The cash flows of Trace weighted at Yield, and the measures from them.
void Weigh(const TCalcTrace& Trace, const TCalcInput& Input, double Yield, double Duration, double M2,
           TMeasures& Out) {
  Out.Yield = Yield;
  Out.Duration = Duration;
  if (Input.SquareMWanted) {
    Out.SquareM = M2;
    Out.HorizonYears = Input.YearFraction(Input.HorizonDate, Input.StandDate);
  }
  // The discount factors as ComputeDurationAndM2 takes them:
  // e^(-t ln(1 + y)), the share being its weight.
  const long double base = 1.0L + Yield;
  const long double logBase = logl(base);
  long double convexity = 0.0L;
  Out.CashFlows.reserve(Trace.Payments.size());
  // Calculate has already left out the cash flows on or before the stand
  // date: every one in the trace is a future one.
  for (std::size_t i = 0; i < Trace.Payments.size(); ++i) {
    TCashFlowDetail flow;
    flow.Row = Trace.FirstRow + static_cast<int>(i);
    flow.Date = Trace.Dates[i];
    flow.Time = Trace.Times.size() == Trace.Payments.size() ? Trace.Times[i]
                                                            : Input.YearFraction(Trace.Dates[i], Input.StandDate);
    flow.Payment = Trace.Payments[i];
    const long double discount = detail::ExpExtended(-(flow.Time * logBase));
    flow.Discount = static_cast<double>(discount);
    flow.PresentValue = static_cast<double>(discount * flow.Payment);
    flow.Share = static_cast<double>(discount * flow.Payment / Trace.Price);
    convexity += static_cast<long double>(flow.Share) * flow.Time * (flow.Time + 1.0L);
    Out.CashFlows.push_back(flow);
  }
  Out.ModifiedDuration = static_cast<double>(Duration / base);
  Out.Convexity = static_cast<double>(convexity / (base * base));
  Out.DV01 = static_cast<double>(static_cast<long double>(Out.ModifiedDuration) * Trace.Price / 10000.0L);
  RaiseFloatFaults();
}

[[noreturn]] void Unreadable(const TFormatSettings& Settings) {
  throw EConvertError("Type a yield as a fraction, such as " + LocaleNumberExample("0.08", Settings) +
                      ", or as a percentage, such as 8%.");
}

bool IsBlank(char c) { return c == ' '; }

// Strips the blanks that may stand before a % sign: spaces, and the
// no-break spaces (U+00A0, U+202F) that some locales write there.
std::string_view TrimBlanksAtEnd(std::string_view Text) {
  for (;;) {
    if (!Text.empty() && IsBlank(Text.back())) {
      Text.remove_suffix(1);
    } else if (Text.ends_with("\xC2\xA0")) {
      Text.remove_suffix(2);
    } else if (Text.ends_with("\xE2\x80\xAF")) {
      Text.remove_suffix(3);
    } else {
      return Text;
    }
  }
}

// The double nearest to the number that Text writes (already accepted by
// StrToFloat), a hundredth of it when Percent: the decimal exponent is
// moved in the text, so that there is one rounding only.
bool NearestDouble(std::string_view Text, char DecimalSeparator, bool Percent, double& Value) {
  std::string plain;
  for (char c : Text) {
    if (IsBlank(c) || c == '+') continue;
    plain += c == DecimalSeparator ? '.' : c;
  }
  if (Percent) {
    const std::size_t e = plain.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string::npos) {
      std::string_view digits = std::string_view(plain).substr(e + 1);
      if (!digits.empty() && digits.front() == '-' && digits.size() == 1) digits = {};
      if (!digits.empty()) {
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
      }
      plain.resize(e);
    }
    plain += "e" + std::to_string(exponent - 2);
  }
  const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), Value);
  return ec == std::errc();
}

}  // namespace

TMeasures ComputeMeasures(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today) {
  const TFloatStatusReset reset;
  TCalcTrace trace;
  const TCalcOutcome outcome = Calculate(Input, Settings, Today, &trace);
  TMeasures out;
  out.SquareMWanted = Input.SquareMWanted;
  if (outcome.Kind == coWarning) {
    out.WarningText = outcome.WarningText;
    return out;
  }
  out.Price = trace.Price;

  if (outcome.Kind == coComputed) {
    out.Kind = TMeasuresKind::Computed;
    Weigh(trace, Input, trace.Yield, trace.Duration, trace.M2, out);
    out.Determined = FiguresDetermined(out.CashFlows, out.Price, out.Yield);
    if (!out.Determined) out.Explanation = UndeterminedFiguresText;
    return out;
  }

  // "Error": the same solve again, to learn how it ended.
  const detail::TYieldSearch search =
      detail::SolveYieldInDetail(trace.Payments, trace.Dates, Input.StandDate, trace.Price, Input.YearFraction);
  out.Kind = TMeasuresKind::Unsolved;
  if (search.End != detail::TSearchEnd::TotalBelowPrice) {
    out.Explanation = WhyUnsolved(search.End);
    return out;
  }
  const detail::TNegativeSearch negative =
      detail::SolveNegativeYield(trace.Payments, trace.Dates, Input.StandDate, trace.Price, Input.YearFraction);
  if (negative.Failed) {
    out.Explanation = kBeyondMinusOne;
    return out;
  }
  // A tiny payment far ahead may need a discount factor beyond the double
  // range. And near -1 neighbouring doubles lie far apart in 1 + y, so the
  // rate the search ends on may miss the price by much more than rounding:
  // such a rate is no yield to show; a billionth of the price is the most
  // it may miss by.
  TMeasures negativeOut = out;
  try {
    double duration = 0.0, m2 = 0.0;
    ComputeDurationAndM2(trace.Payments, trace.Dates, Input.StandDate, trace.HorizonDate, trace.Price,
                         negative.Yield, Input.YearFraction, duration, m2);
    Weigh(trace, Input, negative.Yield, duration, m2, negativeOut);
  } catch (const EMathError&) {
    ClearFloatFaults();
    out.Explanation = kDiscountBeyondRange;
    return out;
  }
  const double missed = std::fabs(PriceAtYield(negativeOut.CashFlows, negative.Yield) - trace.Price);
  if (!(missed <= 1e-9 * trace.Price || missed < detail::kTolerance)) {
    out.Explanation = kBeyondMinusOne;
    return out;
  }
  negativeOut.Kind = TMeasuresKind::NegativeYield;
  negativeOut.Explanation =
      negative.End == detail::TNegativeEnd::ZeroWithinRounding ? kZeroWithinRounding : kNegativeYield;
  return negativeOut;
}

TMeasures ComputeMeasures(const TCalcInput& Input, const TFormatSettings& Settings) {
  return ComputeMeasures(Input, Settings, quillet::Today());
}

const char* const UndeterminedFiguresText =
    "The figures are not determined: the price is so small that the yield search's tolerance of 1e-10 on "
    "the price leaves the yield open; give the price and the payments in larger units, such as per 100 of "
    "face value.";

bool FiguresDetermined(std::span<const TCashFlowDetail> CashFlows, double Price, double Yield) {
  if (!(Price > 0.0) || !std::isfinite(Price) || CashFlows.empty()) return false;
  try {
    return std::fabs(PriceAtYield(CashFlows, Yield) - Price) <= kDeterminedShare * Price;
  } catch (const EMathError&) {
    return false;
  }
}

double PriceAtYield(std::span<const TCashFlowDetail> CashFlows, double Yield) {
  if (!(Yield > -1.0)) throw EInvalidOp();
  const TFloatStatusReset reset;
  std::vector<detail::TTimedPayment> flows;
  flows.reserve(CashFlows.size());
  for (const TCashFlowDetail& flow : CashFlows) flows.push_back({flow.Time, flow.Payment});
  // The present-value error at a price of 0 is the present value itself,
  // summed as the search sums it. A discount factor beyond the extended
  // range at a high yield only makes its term 0; a price beyond the double
  // range is the fault.
  const double price = detail::TPriceError(flows, 0.0)(Yield);
  if (std::isinf(price)) throw EOverflow();
  return price;
}

double ReadYieldText(std::string_view Text, const TFormatSettings& Settings) {
  std::string_view number = TrimBlanksAtEnd(Text);
  const bool percent = number.ends_with('%');
  if (percent) number = TrimBlanksAtEnd(number.substr(0, number.size() - 1));
  const TTypedNumber typed = ReadTypedNumber(number, Settings);
  if (typed.Fault == TTypedNumberFault::TooLarge) throw EConvertError("This yield is too large to compute with.");
  if (typed.Fault != TTypedNumberFault::None) Unreadable(Settings);
  double value = typed.Value;
  if (percent && !NearestDouble(typed.Plain, '.', true, value)) {
    // Below the double range once divided.
    const TFloatStatusReset reset;
    value = static_cast<double>(StrToFloat(typed.Plain, TFormatSettings{"", '/', '.'}) / 100.0L);
  }
  return value;
}

TPriceAtYield PriceAtYieldText(const TMeasures& Measures, std::string_view Text, const TFormatSettings& Settings) {
  TPriceAtYield out;
  try {
    out.Yield = ReadYieldText(Text, Settings);
  } catch (const EConvertError& fault) {
    out.Message = fault.what();
    return out;
  }
  if (Measures.CashFlows.empty()) {
    out.Message = Measures.Kind == TMeasuresKind::Unsolved
                      ? "There are no cash flows to price: the calculation found no yield."
                      : "There are no cash flows to price: calculate first.";
  } else if (!(out.Yield > -1.0)) {
    out.Message = "A yield must be above -1 (-100%).";
  } else {
    try {
      out.Price = PriceAtYield(Measures.CashFlows, out.Yield);
      out.Ok = true;
    } catch (const EMathError&) {
      out.Message = "The price at this yield is too large to compute.";
    }
  }
  return out;
}

TStreetPriceAtYield StreetPriceAtYieldText(const TStreetSchedule& Schedule, std::string_view Text,
                                           const TFormatSettings& Settings) {
  try {
    return StreetPriceAtYield(Schedule, ReadYieldText(Text, Settings));
  } catch (const EConvertError& Fault) {
    TStreetPriceAtYield Out;
    Out.Message = Fault.what();
    return Out;
  }
}

}  // namespace quillet
