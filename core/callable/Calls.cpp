/*
 * Computes what a bond yields if it ends at each of its calls and puts or at maturity, and picks
 * the lowest yield among the calls and the maturity. ComputeCallFigures runs Calculate once and
 * keeps its trace of payments, dates and price. For each future call or put, CutAt shortens those
 * flows and adds the redemption payment, and the same cut flows feed both the street yield and the
 * annual measures. InputToDate makes the same cut for a single date. The remaining functions
 * write, read and check the lists of redemptions and expand a callable period into dates.
 */
#include "core/callable/Calls.h"

#include <algorithm>
#include <cmath>

#include "core/Faults.h"
#include "core/market/Accrual.h"
#include "core/market/Redemptions.h"
#include "core/market/CouponPeriods.h"
#include "core/schedules/ScheduleFile.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"

namespace quillet {

namespace {

std::string Capitalised(std::string_view Kind) {
  std::string Out(Kind);
  if (!Out.empty() && Out[0] >= 'a' && Out[0] <= 'z') Out[0] = static_cast<char>(Out[0] - 'a' + 'A');
  return Out;
}

// What the holder receives on Date beside the grid's payments: the face at
// Price per 100 and the coupon accrued since the last coupon date (none on
// a coupon date, whose coupon the grid pays), summed as their decimal
// texts add, the coupon periods on the bond's calendar. Zero where the
// accrual cannot be counted on Date.
double RedemptionPayment(const TBondTerms& Terms, TDateTime Date, double Price, const TIsBusinessDay& IsBusinessDay) {
  const TAccrual Accrual = ComputeAccrual(Terms, Date, IsBusinessDay);
  // A face of 1000 at a price of 102 gives 1020. The arithmetic runs in long double and is
  // narrowed to double only at the end.
  const double Principal = static_cast<double>(static_cast<long double>(Terms.Face) * Price / 100.0L);
  return DirtyPriceOf(Principal, Accrual.Ok() ? Accrual.Accrued : 0.0);
}

// The future cash flows of a calculation cut at Date's day, with Payment
// added on it.
struct TCutFlows {
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
};
// Relies on the trace's dates being in ascending order, as it stops at the first later day.
// Payment gets an entry of its own even where a coupon falls on Date: with coupons of 2.5 on 1
// March and 1 September, a cut at 1 March with a payment of 102 gives the payments 2.5 and 102,
// both on 1 March.
TCutFlows CutAt(const TCalcTrace& Trace, TDateTime Date, double Payment) {
  TCutFlows Out;
  for (std::size_t I = 0; I < Trace.Dates.size(); ++I) {
    if (DayOf(Trace.Dates[I]) > DayOf(Date)) break;
    Out.Payments.push_back(Trace.Payments[I]);
    Out.Dates.push_back(Trace.Dates[I]);
  }
  Out.Payments.push_back(Payment);
  Out.Dates.push_back(DayOf(Date));
  return Out;
}

TCalcInput InputOf(const TCutFlows& Flows, const TCalcInput& Input, const TCalcTrace& Trace) {
  TCalcInput Out;
  Out.Periods = static_cast<int>(Flows.Dates.size());
  Out.Values = TScheduleValues{Flows.Dates, Flows.Payments};
  Out.StandDate = Input.StandDate;
  Out.HorizonDate = Input.HorizonDate;
  Out.SquareMWanted = Input.SquareMWanted;
  // The price travels as text with a point as its decimal mark, so whoever computes the result
  // must read it with RedemptionInputSettings, not with the user's settings.
  Out.PriceText = ShortestDecimalText(Trace.Price);
  Out.YearFraction = Input.YearFraction;
  return Out;
}

// The measures of Input, a fault beyond the double range giving none.
TMeasures MeasuresOf(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today) {
  try {
    return ComputeMeasures(Input, Settings, Today);
  } catch (const EMathError&) {
    TMeasures None;
    None.Kind = TMeasuresKind::Unsolved;
    None.Explanation = "The figures are too large to compute.";
    return None;
  }
}

}  // namespace

std::string RedemptionListText(std::span<const TRedemption> List) {
  std::string Text;
  for (const TRedemption& Each : List) {
    if (!Text.empty()) Text += "; ";
    Text += IsoDateText(Each.Date) + " " + ShortestDecimalText(Each.Price);
  }
  return Text;
}

// The settings are fixed, so a list reads the same whatever date order or decimal mark the user
// has chosen.
std::vector<TRedemption> ReadRedemptionList(std::string_view Text) {
  return ReadRedemptionCell(Text, RedemptionInputSettings, '.', 0.0);
}

std::string RedemptionsProblem(const TBondTerms& Terms) {
  const auto ListProblem = [&Terms](const std::vector<TRedemption>& List, std::string_view Kind) -> std::string {
    for (std::size_t I = 0; I < List.size(); ++I) {
      const std::string Name = Capitalised(Kind) + " " + std::to_string(I + 1) + " (" + IsoDateText(List[I].Date) + ")";
      if (std::string Why = RedemptionProblem(List[I], Terms, Kind); !Why.empty()) return Name + ": " + Why;
      // Looks only at earlier entries of the same list, so the later of two equal dates is the one
      // reported, as in "Call 3 (2028-03-01): the date is that of call 1." A call and a put may
      // share a date.
      for (std::size_t J = 0; J < I; ++J)
        if (DayOf(List[J].Date) == DayOf(List[I].Date))
          return Name + ": the date is that of " + std::string(Kind) + " " + std::to_string(J + 1) + ".";
    }
    return {};
  };
  if (std::string Why = ListProblem(Terms.Calls, "call"); !Why.empty()) return Why;
  if (std::string Why = ListProblem(Terms.Puts, "put"); !Why.empty()) return Why;
  if (Terms.CallableFrom)
    if (std::string Why = RedemptionProblem(*Terms.CallableFrom, Terms, "call"); !Why.empty())
      return "Callable from: " + Why;
  return {};
}

std::vector<TRedemption> CallSchedule(const TBondTerms& Terms) {
  std::vector<TRedemption> Out = Terms.Calls;
  if (const std::optional<TRedemption>& From = Terms.CallableFrom) {
    // Callable from 1 March 2028 at 101, with yearly coupons on 1 March and maturity in 2031,
    // gives 2028, 2029 and 2030. If the calls already list 2029 at 102, that entry stays and only
    // 2028 and 2030 are added at 101.
    std::vector<TDateTime> Dates{DayOf(From->Date)};
    if (!PeriodsProblem(Terms))
      for (const TCouponPeriod& Period : CouponPeriods(Terms, From->Date, Terms.Maturity))
        if (DayOf(Period.End) > DayOf(From->Date) && DayOf(Period.End) < DayOf(Terms.Maturity))
          Dates.push_back(DayOf(Period.End));
    // Taken before the loop appends, so new dates are compared with the listed calls alone.
    const std::size_t Given = Out.size();
    for (TDateTime Date : Dates)
      if (!std::any_of(Out.begin(), Out.begin() + static_cast<std::ptrdiff_t>(Given),
                       [Date](const TRedemption& Call) { return DayOf(Call.Date) == DayOf(Date); }))
        Out.push_back({Date, From->Price});
  }
  std::ranges::stable_sort(Out, {}, [](const TRedemption& Call) { return DayOf(Call.Date); });
  return Out;
}

TCalcInput InputToDate(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today, TDateTime Date,
                       double Payment) {
  TCalcTrace Trace;
  // The returned result is dropped, as only the trace is needed. An EMathError thrown here reaches
  // the caller, unlike in ComputeCallFigures.
  Calculate(Input, Settings, Today, &Trace);
  return InputOf(CutAt(Trace, Date, Payment), Input, Trace);
}

TCallFigures ComputeCallFigures(const TCalcInput& Input, const TBondTerms& Terms, const TFormatSettings& Settings,
                                TDateTime Today, const TIsBusinessDay& IsBusinessDay) {
  TCallFigures Out;
  if (Terms.Calls.empty() && Terms.Puts.empty() && !Terms.CallableFrom) return Out;
  TCalcTrace Trace;
  try {
    if (Calculate(Input, Settings, Today, &Trace).Kind == coWarning) return Out;
  } catch (const EMathError&) {
    return Out;
  }

  std::vector<TRedemptionFigures> Rows;
  const auto Add = [&Rows](TRedemptionKind Kind, const TRedemption& Each) {
    TRedemptionFigures& Row = Rows.emplace_back();
    Row.Kind = Kind;
    Row.Date = DayOf(Each.Date);
    Row.Price = Each.Price;
  };
  for (const TRedemption& Call : CallSchedule(Terms)) Add(TRedemptionKind::Call, Call);
  for (const TRedemption& Put : Terms.Puts) Add(TRedemptionKind::Put, Put);
  // Calls were added before puts, and the stable sort keeps that order on a shared date.
  std::ranges::stable_sort(Rows, {}, [](const TRedemptionFigures& Row) { return DayOf(Row.Date); });

  const TDateTime Stand = DayOf(Input.StandDate);
  for (TRedemptionFigures& Row : Rows) {
    // Both sides are whole days, so a redemption on the stand date's own day is not future. Its
    // row stays in the list without figures.
    if (!(Row.Date > Stand)) continue;
    Row.Future = true;
    try {
      Row.Payment = RedemptionPayment(Terms, Row.Date, Row.Price, IsBusinessDay);
    } catch (const EMathError&) {
      // Only this row goes without a yield; the loop carries on with the others.
      Row.Street.Message = "The sum paid on this date is too large to compute.";
      continue;
    }
    const TCutFlows Flows = CutAt(Trace, Row.Date, Row.Payment);
    Row.Street = SolveStreetYield(
        MakeStreetSchedule(Terms, Input.StandDate, Flows.Payments, Flows.Dates, IsBusinessDay), Trace.Price);
    // The cut input holds its price in the fixed text form and so needs RedemptionInputSettings.
    // The maturity row below uses the caller's own Input and therefore the caller's Settings.
    Row.Annual = MeasuresOf(InputOf(Flows, Input, Trace), RedemptionInputSettings, Today);
  }

  // Kind and Price keep their defaults, Maturity and 100. Payment stays 0, since the uncut flows
  // of the trace are used with nothing added.
  TRedemptionFigures Maturity;
  Maturity.Date = DayOf(Terms.Maturity);
  Maturity.Future = Maturity.Date > Stand;
  Maturity.Street = SolveStreetYield(
      MakeStreetSchedule(Terms, Input.StandDate, Trace.Payments, Trace.Dates, IsBusinessDay), Trace.Price);
  Maturity.Annual = MeasuresOf(Input, Settings, Today);
  Rows.push_back(std::move(Maturity));

  // In date order, the maturity last: a later date is the worst only where
  // its yield is lower by more than the tie. A bond with puts alone has no
  // worst: its holder's yield is the yield to maturity or better.
  const bool Callable = std::ranges::any_of(Rows, [](const TRedemptionFigures& Row) {
    return Row.Kind == TRedemptionKind::Call;
  });
  for (std::size_t I = 0; I < Rows.size() && Callable; ++I) {
    const TRedemptionFigures& Row = Rows[I];
    if (Row.Kind == TRedemptionKind::Put || !Row.Future || !Row.Street.Ok) continue;
    // Yields of 5.0, 4.8 and 4.8 in date order select the second row: the third is not lower by
    // more than the tie.
    if (!Out.Worst || Row.Street.Yield < Rows[*Out.Worst].Street.Yield - WorstYieldTie) Out.Worst = I;
  }
  // Worst is an index rather than a pointer, so it still names the right row after the move.
  Out.Rows = std::move(Rows);
  return Out;
}

}  // namespace quillet
