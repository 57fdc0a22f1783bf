/*
 * Makes a candidate of one table row by generating its schedule and price and passing them on as
 * if they had been read from a schedule file. CalendarOf comes first, since both the stand date
 * and the coupon dates depend on it; GenerateBond then works at that date, and CandidateFromFile
 * does the valuing. Each check that fails returns early with its reason in Refusal, so the order
 * of the checks decides which reason is reported.
 */
#include "core/portfolio/TableCandidates.h"

#include "core/ShortestText.h"
#include "core/schedules/CouponSchedule.h"
#include "core/schedules/ScheduleText.h"

namespace quillet {

namespace {

// The form in which a candidate's generated rows and price are written.
const TFormatSettings IsoSettings{"yyyy-MM-dd", '-', '.'};

// The calendar of a bond's terms with the settlement that it gives, or why
// there is none.
struct TBondCalendar {
  TCalendar Calendar;
  std::optional<TDateTime> Settlement;  // with a trade date
  std::string Fault;                    // where the calendar cannot serve
};

// Fault and Settlement are both empty for a bond without a trade date: the calendar serves, and
// the caller keeps its own stand date.
TBondCalendar CalendarOf(const TBondTerms& Terms, const TCalendarSource& Calendars) {
  TBondCalendar Out;
  Out.Calendar = CalendarNamed(Terms.Calendar, Calendars);
  // An empty IsBusinessDay is the sign that the calendar could not be had.
  if (!Out.Calendar.IsBusinessDay) {
    Out.Fault = std::string(CalendarColumn) + ": " + Out.Calendar.Fault;
    return Out;
  }
  if (!Terms.TradeDate) return Out;
  const TDateTime Trade = DayOf(*Terms.TradeDate);
  // Both end days belong to the calendar. The range is tested before the count so that the message
  // can name it.
  if (Trade < Out.Calendar.FirstDay || Trade > Out.Calendar.LastDay) {
    Out.Fault = std::string(TradeDateColumn) + ": The calendar " + Terms.Calendar + " holds the days from " +
                IsoDateText(Out.Calendar.FirstDay) + " to " + IsoDateText(Out.Calendar.LastDay) + " only.";
    return Out;
  }
  Out.Settlement = SettlementDate(Trade, Terms.SettlementDays, Out.Calendar.IsBusinessDay);
  if (!Out.Settlement)
    Out.Fault = std::string(CalendarColumn) + ": The calendar " + Terms.Calendar + " gives no business day to settle on.";
  return Out;
}

}  // namespace

std::string TableBondName(std::string_view File, const TTableBond& Bond) {
  return std::string(File) + ":" + std::to_string(Bond.Line);
}

std::optional<TDateTime> TableBondSettlement(const TTableBond& Bond, const TCalendarSource& Calendars) {
  if (!Bond.Terms || !Bond.Terms->TradeDate) return std::nullopt;
  return CalendarOf(*Bond.Terms, Calendars).Settlement;
}

TCandidate CandidateFromTableBond(std::string_view File, const TTableBond& Row, bool Named,
                                  const TValuation& Valuation, bool SharedStandDate,
                                  const TCalendarSource& Calendars, TDateTime Today) {
  TCandidate Out;
  Out.Name = TableBondName(File, Row);
  if (Named) Out.TableName = Row.Name;
  Out.Settings = IsoSettings;
  Out.Today = Today;
  const std::string Line = "line " + std::to_string(Row.Line) + ": ";
  if (!Row.Terms) {
    Out.Refusal = "Cannot be read: " + Line + Row.Fault;
    return Out;
  }
  const TBondTerms& Terms = *Row.Terms;
  const TBondCalendar Calendar = CalendarOf(Terms, Calendars);
  if (!Calendar.Fault.empty()) {
    Out.Refusal = Line + Calendar.Fault;
    return Out;
  }
  // A copy, because the settlement date replaces the stand date for this bond alone.
  TValuation Own = Valuation;
  // A bond without a trade date skips the shared-date test and is valued at Valuation's stand
  // date.
  if (Calendar.Settlement) {
    if (SharedStandDate && *Calendar.Settlement != DayOf(Valuation.StandDate)) {
      Out.Refusal = Line + "The bond settles on " + IsoDateText(*Calendar.Settlement) + ", not on the stand date in force, " +
                    IsoDateText(Valuation.StandDate) + ".";
      return Out;
    }
    Own.StandDate = *Calendar.Settlement;
  }
  const TDateTime Stand = DayOf(Own.StandDate);
  if (!Terms.QuotedPrice) {
    Out.Refusal = Line + "The bond has no \"Quoted price\" to be priced by.";
    return Out;
  }
  // The bond as Generate Coupons would fill the grid.
  const TGeneratedBond Bond = GenerateBond(Terms, Stand, IsoSettings, Calendar.Calendar.IsBusinessDay);
  if (!Bond.Plan.Valid()) {
    Out.Refusal = Line + Bond.Plan.Problems.front().Reason;
    return Out;
  }
  // With the accrual in order, a missing price means that the quote overflowed.
  if (!Bond.SpotPrice) {
    Out.Refusal = Line + (Bond.Accrual.Ok() ? "The price that the quote gives is too large to hold."
                                            : AccrualProblemText(Bond.Accrual, IsoSettings));
    return Out;
  }
  // The figures become text here and are read back by CandidateFromFile, so dates and numbers must
  // be written in the form that IsoSettings describes.
  TScheduleFile Schedule;
  Schedule.Price = ShortestCellText(*Bond.SpotPrice);
  for (const TCouponRow& Flow : Bond.Plan.Rows)
    Schedule.Rows.push_back({IsoDateText(Flow.Date), ShortestCellText(Flow.Payment)});
  Schedule.Terms = Terms;
  TCandidate Candidate = CandidateFromFile(Out.Name, Schedule, IsoSettings, Today, Own);
  // CandidateFromFile returns a new object, so what was set on Out, or is known only from the
  // calendar, has to be carried over.
  Candidate.TableName = Out.TableName;
  Candidate.IsBusinessDay = Calendar.Calendar.IsBusinessDay;
  return Candidate;
}

}  // namespace quillet
