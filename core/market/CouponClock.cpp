#include "core/market/CouponClock.h"

#include <algorithm>
#include <chrono>
#include <optional>


namespace quillet::detail {

namespace {

using namespace std::chrono;

int MonthIndex(year_month_day Date) {
  return static_cast<int>(Date.year()) * 12 + static_cast<int>(static_cast<unsigned>(Date.month())) - 1;
}

// A run of dates every Step months from Anchor, backwards and forwards:
// date k lies k periods before Anchor (k < 0: after it), counted from
// Anchor itself, each on Anchor's day of the month or the last day of a
// shorter month; with EndOfMonth, an anchor on a month's last day puts
// every date on the last day of its month. The rule by which CouponDates
// runs back from the maturity.
class TDateRun {
 public:
  TDateRun(TDateTime Anchor, int Step, bool EndOfMonth) : FAnchor(DecodeDate(Anchor)), FStep(Step) {
    const year_month_day Last = year_month_day_last(FAnchor.year(), month_day_last(FAnchor.month()));
    FMonthEnds = EndOfMonth && FAnchor.day() == Last.day();
  }

  TDateTime Date(int K) const {
    const year_month Month = year_month(FAnchor.year(), FAnchor.month()) - months(FStep * K);
    const year_month_day Last = year_month_day_last(Month.year(), month_day_last(Month.month()));
    if (FMonthEnds) return EncodeDate(Last);
    return EncodeDate(year_month_day(Month.year(), Month.month(), std::min(FAnchor.day(), Last.day())));
  }

  // The k with Date(k + 1) <= Day < Date(k).
  int PeriodOf(TDateTime Day) const {
    const int Months = MonthIndex(FAnchor) - MonthIndex(DecodeDate(Day));
    int K = (Months >= 0 ? Months / FStep : -((-Months + FStep - 1) / FStep)) - 1;
    while (Date(K + 1) > Day) ++K;
    while (Date(K) <= Day) --K;
    return K;
  }

  // Day's position: 0 at the anchor, -k at date k, linear in days between.
  long double Position(TDateTime Day) const {
    const int K = PeriodOf(Day);
    const TDateTime Start = Date(K + 1), End = Date(K);
    return -(K + 1) + static_cast<long double>(Day - Start) / (End - Start);
  }

 private:
  year_month_day FAnchor;
  int FStep;
  bool FMonthEnds = false;
};

int StepOf(const TBondTerms& Terms) { return 12 / Terms.PerYear; }

TDateRun RegularRun(const TBondTerms& Terms) {
  return TDateRun(DayOf(Terms.Maturity), StepOf(Terms), Terms.EndOfMonth);
}

}  // namespace

bool DateHasPeriods(TDateTime Date) { return Date >= -693593.0 && Date < 2958466.0; }

bool TermsHavePeriods(const TBondTerms& Terms) {
  const auto Known = [](std::optional<TDateTime> Date) { return !Date || DateHasPeriods(*Date); };
  if (!Known(Terms.Maturity) || !Known(Terms.FirstCoupon) || !Known(Terms.IssueDate)) return false;
  if (Terms.PerYear != 1 && Terms.PerYear != 2 && Terms.PerYear != 4 && Terms.PerYear != 12) return false;
  const TDateTime Maturity = DayOf(Terms.Maturity);
  if (Terms.FirstCoupon && DayOf(*Terms.FirstCoupon) > Maturity) return false;
  if (Terms.IssueDate) {
    if (DayOf(*Terms.IssueDate) >= Maturity) return false;
    if (Terms.FirstCoupon && DayOf(*Terms.IssueDate) >= DayOf(*Terms.FirstCoupon)) return false;
  }
  return true;
}

std::optional<TDateTime> FirstCouponDate(const TBondTerms& Terms) {
  if (Terms.FirstCoupon) return DayOf(*Terms.FirstCoupon);
  if (!Terms.IssueDate) return std::nullopt;
  const TDateRun Run = RegularRun(Terms);
  return Run.Date(Run.PeriodOf(DayOf(*Terms.IssueDate)));
}

TDateTime CycleDateBefore(const TBondTerms& Terms, TDateTime Date) {
  const TDateRun Run = RegularRun(Terms);
  return Run.Date(Run.PeriodOf(DayOf(Date) - 1) + 1);
}

TDateTime CycleDateAfter(const TBondTerms& Terms, TDateTime Date) {
  const TDateRun Run = RegularRun(Terms);
  return Run.Date(Run.PeriodOf(DayOf(Date)));
}

TCouponClock::TCouponClock(const TBondTerms& Terms) : FTerms(Terms), FFirst(FirstCouponDate(Terms)) {
  if (FFirst) {
    const TDateRun Run = RegularRun(FTerms);
    FFirstPosition = Run.Position(*FFirst);
    FFirstOnCycle = Run.Date(Run.PeriodOf(*FFirst) + 1) == *FFirst;
  }
}

long double TCouponClock::Position(TDateTime Date) const {
  const TDateTime Day = DayOf(Date);
  if (!FFirst || FFirstOnCycle || Day >= *FFirst) return RegularRun(FTerms).Position(Day) - FFirstPosition;
  // Before an odd first coupon date: quasi-coupon periods back from it.
  return TDateRun(*FFirst, StepOf(FTerms), FTerms.EndOfMonth).Position(Day);
}

}  // namespace quillet::detail
