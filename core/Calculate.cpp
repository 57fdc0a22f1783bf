#include "core/Calculate.h"

#include <cstddef>
#include <string_view>

#include "core/FloatFaults.h"
#include "core/YieldSearch.h"

namespace quillet {

namespace {

TCalcOutcome Warning(std::string Text) {
  TCalcOutcome Outcome;
  Outcome.Kind = coWarning;
  Outcome.WarningText = std::move(Text);
  return Outcome;
}

std::string RowText(std::size_t Row) { return std::to_string(Row); }

// The text of grid row Row (1-based); a row that the caller did not hand
// in reads as an empty cell.
std::string_view CellText(const std::vector<std::string>& Texts, std::size_t Row) {
  return Row <= Texts.size() ? std::string_view(Texts[Row - 1]) : std::string_view();
}

// Leaves the floating-point status clean however the command ends, also
// when a fault passes through.
class TCleanFloatStatus {
 public:
  TCleanFloatStatus() { ClearFloatFaults(); }
  ~TCleanFloatStatus() { ClearFloatFaults(); }
  TCleanFloatStatus(const TCleanFloatStatus&) = delete;
  TCleanFloatStatus& operator=(const TCleanFloatStatus&) = delete;
};

}  // namespace

TCalcOutcome Calculate(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today,
                       TCalcTrace* Trace) {
  const TCleanFloatStatus CleanStatus;
  const std::size_t N = Input.Periods > 0 ? static_cast<std::size_t>(Input.Periods) : 0;

  // The schedule, element k for grid row k+1, filled as the rows pass their
  // checks (the same conversions would give the same values again).
  std::vector<TDateTime> Dates(N);
  std::vector<double> Payments(N);

  // 1. Dates, in row order, each no earlier a day than the one above.
  double DayAbove = 0.0;  // the day of the row above
  for (std::size_t Row = 1; Row <= N; ++Row) {
    if (Input.Values) {
      if (Row > Input.Values->Dates.size()) return Warning("Incorrect data on row " + RowText(Row));
      Dates[Row - 1] = Input.Values->Dates[Row - 1];
    } else {
      try {
        Dates[Row - 1] = StrToDate(CellText(Input.DateTexts, Row), Settings, Today);
      } catch (const EConvertError&) {
        return Warning("Incorrect data on row " + RowText(Row));
      }
    }
    const double Day = DayOf(Dates[Row - 1]);
    if (Row >= 2 && Day < DayAbove)
      return Warning("Date on row " + RowText(Row) + " should be bigger \rthan previous one !");
    DayAbove = Day;
  }

  // 2. Payments, in row order, each greater than zero. Narrowing a number
  // beyond the double range faults (EOverflow), which passes to the caller.
  for (std::size_t Row = 1; Row <= N; ++Row) {
    if (Input.Values) {
      if (Row > Input.Values->Payments.size()) return Warning("Incorrect data on row " + RowText(Row));
      Payments[Row - 1] = Input.Values->Payments[Row - 1];
    } else {
      try {
        Payments[Row - 1] = StrToDouble(CellText(Input.PaymentTexts, Row), Settings);
      } catch (const EConvertError&) {
        return Warning("Incorrect data on row " + RowText(Row));
      }
    }
    if (!(Payments[Row - 1] > 0.0))
      return Warning("Value on row " + RowText(Row) + " must be positive !");
  }

  // 3. Horizon, only when Square-M is wanted.
  if (Input.SquareMWanted && !(DayOf(Input.HorizonDate) > DayOf(Input.StandDate)))
    return Warning("For M2 ,Investment Horozon \rmust be bigger than Stand date !");

  // 4. Price.
  double Price;
  try {
    Price = StrToDouble(Input.PriceText, Settings);
  } catch (const EConvertError&) {
    return Warning("Incorrect Spot Price !");
  }
  if (!(Price > 0.0)) return Warning("Spot Price must be positive value !");

  // 6. Removal of the past: the cash flows dated on or before the stand
  // date's day. The dates are non-decreasing, so they are a leading run.
  const double StandDay = DayOf(Input.StandDate);
  if (N == 0 || DayOf(Dates[N - 1]) <= StandDay) return Warning("Stand Date must be less than Maturity !");
  if (DayOf(Dates[0]) <= StandDay) {
    std::size_t Q = N - 1;  // the last element on or before the stand date
    while (DayOf(Dates[Q]) > StandDay) --Q;
    Dates.erase(Dates.begin(), Dates.begin() + static_cast<std::ptrdiff_t>(Q + 1));
    Payments.erase(Payments.begin(), Payments.begin() + static_cast<std::ptrdiff_t>(Q + 1));
  }

  // 8 (ahead, for the trace). Without Square-M the horizon is fourteen days
  // after the stand date.
  const TDateTime Horizon = Input.SquareMWanted ? Input.HorizonDate : Input.StandDate + 14.0;
  if (Trace) {
    Trace->Payments = Payments;
    Trace->Dates = Dates;
    Trace->FirstRow = static_cast<int>(N - Dates.size()) + 1;
    Trace->Price = Price;
    Trace->HorizonDate = Horizon;
  }

  // 7. Solve. The future cash flows with their year fractions, as the
  // solve took them, serve the duration too.
  std::vector<detail::TTimedPayment> Flows;
  const detail::TYieldSearch Search =
      detail::SolveYieldInDetail(Payments, Dates, Input.StandDate, Price, Input.YearFraction, true, &Flows);
  const double Yield = Search.Yield;
  if (Trace && Flows.size() == Trace->Payments.size()) {
    Trace->Times.reserve(Flows.size());
    for (const detail::TTimedPayment& Flow : Flows) Trace->Times.push_back(Flow.Time);
  }
  if (Search.Failed) {
    TCalcOutcome Outcome;
    Outcome.Kind = coSolveFailed;
    Outcome.YieldText = "Error";
    return Outcome;
  }

  // 9. Duration and Square-M. Faults pass to the caller.
  double Duration = 0.0, M2 = 0.0;
  detail::ComputeDurationAndM2OfFlows(Flows, Input.StandDate, Horizon, Price, Yield, Input.YearFraction, Duration,
                                      M2);
  if (Trace) {
    Trace->Yield = Yield;
    Trace->Duration = Duration;
    Trace->M2 = M2;
  }

  // 10. The result texts.
  TCalcOutcome Outcome;
  Outcome.Kind = coComputed;
  Outcome.YieldText = FormatResult(Yield, Settings);
  Outcome.DurationText = FormatResult(Duration, Settings);
  if (Input.SquareMWanted) Outcome.SquareMText = FormatResult(M2, Settings);
  return Outcome;
}

TCalcOutcome Calculate(const TCalcInput& Input, const TFormatSettings& Settings) {
  return Calculate(Input, Settings, quillet::Today());
}

}  // namespace quillet
