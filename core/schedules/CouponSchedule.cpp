#include "core/schedules/CouponSchedule.h"

#include <algorithm>
#include <chrono>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/schedules/ScheduleText.h"

namespace quillet {

namespace {

using namespace std::chrono;

bool IsFrequency(int PerYear) { return PerYear == 1 || PerYear == 2 || PerYear == 4 || PerYear == 12; }

// Months since the start of year 0: one more for each later month.
int MonthIndex(year_month_day Date) {
  return static_cast<int>(Date.year()) * 12 + static_cast<int>(static_cast<unsigned>(Date.month())) - 1;
}

// The k-th coupon date before the maturity (k = 0 is the maturity), counted
// from the maturity itself, not from the date before it, so that a short
// month on the way does not pull the later dates' day down: 31 August less
// two months is 30 June, less three months 31 May.
TDateTime RegularDate(const TCouponCycle& Cycle, int K) {
  const year_month_day Maturity = DecodeDate(Cycle.Maturity);
  const year_month Month = year_month(Maturity.year(), Maturity.month()) - months(12 / Cycle.PerYear * K);
  const year_month_day Last = year_month_day_last(Month.year(), month_day_last(Month.month()));
  const bool MaturityOnMonthEnd =
      Maturity.day() == year_month_day_last(Maturity.year(), month_day_last(Maturity.month())).day();
  if (Cycle.EndOfMonth && MaturityOnMonthEnd) return EncodeDate(Last);
  return EncodeDate(year_month_day(Month.year(), Month.month(), std::min(Maturity.day(), Last.day())));
}

// The regular dates kept are those on a later day than Bound. They fall
// month by month: every date in a later month than Bound's is kept, one in
// Bound's own month only on a later day.
int RegularCount(const TCouponCycle& Cycle, TDateTime Bound) {
  const int Step = 12 / Cycle.PerYear;
  const int Months = MonthIndex(DecodeDate(Cycle.Maturity)) - MonthIndex(DecodeDate(Bound));
  if (Months < 0) return 0;
  int Count = (Months + Step - 1) / Step;  // the dates in later months
  if (Months % Step == 0 && RegularDate(Cycle, Months / Step) > DayOf(Bound)) ++Count;
  return Count;
}

TDateTime RegularBound(const TCouponCycle& Cycle, TDateTime After) {
  // Regular dates before the first coupon are not paid.
  return Cycle.FirstCoupon ? std::max(DayOf(After), DayOf(*Cycle.FirstCoupon) - 1) : DayOf(After);
}

// Whether the first coupon date is paid on its own: kept, and off the cycle
// (a date on the cycle is among the regular ones already).
bool OddFirstCoupon(const TCouponCycle& Cycle, TDateTime After, int Regular) {
  if (!Cycle.FirstCoupon || DayOf(*Cycle.FirstCoupon) <= DayOf(After)) return false;
  return Regular == 0 || RegularDate(Cycle, Regular - 1) != DayOf(*Cycle.FirstCoupon);
}

// A number field's text, read by the rule for typed numbers. Sets Reason
// and returns nothing when it cannot be read.
std::optional<double> ReadNumber(std::string_view Text, const TFormatSettings& Settings, const char* Empty,
                                 std::string& Reason) {
  const TTypedNumber Number = ReadTypedNumber(Text, Settings);
  switch (Number.Fault) {
    case TTypedNumberFault::None: return Number.Value;
    case TTypedNumberFault::Empty: Reason = Empty; break;
    case TTypedNumberFault::TooLarge: Reason = "The number is too large."; break;
    case TTypedNumberFault::NotANumber:
      Reason = std::string("Not a number: type digits and \"") + Settings.DecimalSeparator + "\" only, such as " +
               LocaleNumberExample("5.25", Settings) + ".";
      break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TDateTime> CouponDates(const TCouponCycle& Cycle, TDateTime After) {
  const int Regular = RegularCount(Cycle, RegularBound(Cycle, After));
  std::vector<TDateTime> Dates;
  Dates.reserve(static_cast<std::size_t>(Regular) + 1);
  if (OddFirstCoupon(Cycle, After, Regular)) Dates.push_back(DayOf(*Cycle.FirstCoupon));
  for (int K = Regular - 1; K >= 0; --K) Dates.push_back(RegularDate(Cycle, K));
  return Dates;
}

int CouponDateCount(const TCouponCycle& Cycle, TDateTime After) {
  const int Regular = RegularCount(Cycle, RegularBound(Cycle, After));
  return Regular + (OddFirstCoupon(Cycle, After, Regular) ? 1 : 0);
}

std::string TCouponPlan::ReasonFor(TCouponField Field) const {
  for (const TCouponProblem& Problem : Problems)
    if (Problem.Field == Field) return Problem.Reason;
  return {};
}

TCouponPlan PlanCoupons(const TCouponTerms& Terms, const TFormatSettings& Settings) {
  TCouponPlan Plan;
  auto Refuse = [&Plan](TCouponField Field, std::string Reason) {
    Plan.Problems.push_back({Field, std::move(Reason)});
  };

  // The dates: only when these three are right can they be counted.
  const TDateTime Stand = DayOf(Terms.StandDate);
  bool DatesKnown = true;
  if (DayOf(Terms.Maturity) <= Stand) {
    Refuse(TCouponField::Maturity, "The maturity must be after the stand date, " + DateToStr(Stand, Settings) + ".");
    DatesKnown = false;
  }
  if (!IsFrequency(Terms.PerYear)) {
    Refuse(TCouponField::PerYear, "Coupons a year must be 1, 2, 4 or 12.");
    DatesKnown = false;
  }
  if (Terms.FirstCoupon && DayOf(*Terms.FirstCoupon) > DayOf(Terms.Maturity)) {
    Refuse(TCouponField::FirstCoupon, "The first coupon cannot be after the maturity.");
    DatesKnown = false;
  }

  // The amounts.
  std::string Reason;
  const std::optional<double> Rate = ReadNumber(Terms.RateText, Settings, "Type the coupon rate.", Reason);
  if (!Rate)
    Refuse(TCouponField::Rate, Reason);
  else if (*Rate < 0)
    Refuse(TCouponField::Rate, "The rate cannot be below zero.");
  const std::optional<double> Face = ReadNumber(Terms.FaceText, Settings, "Type the face value.", Reason);
  if (!Face)
    Refuse(TCouponField::Face, Reason);
  else if (*Face <= 0)
    Refuse(TCouponField::Face, "The face value must be greater than zero.");

  double Coupon = 0.0, Last = 0.0;
  if (Rate && *Rate >= 0 && Face && *Face > 0 && IsFrequency(Terms.PerYear)) {
    try {
      // One rounding to a double for each amount.
      Coupon = NarrowToDouble(static_cast<long double>(*Face) * *Rate / (100.0L * Terms.PerYear));
      Last = NarrowToDouble(static_cast<long double>(Coupon) + *Face);
      if (*Rate > 0 && Coupon == 0) Refuse(TCouponField::Rate, "The rate is too small to pay a coupon.");
    } catch (const EOverflow&) {
      Refuse(TCouponField::Face, "The payments would be too large to hold.");
    }
  }

  // A zero rate pays the face alone, at maturity.
  const bool ZeroCoupon = Rate && *Rate == 0;
  const TCouponCycle Cycle{Terms.Maturity, Terms.PerYear, Terms.EndOfMonth, Terms.FirstCoupon};
  if (DatesKnown) {
    Plan.RowCount = ZeroCoupon ? 1 : CouponDateCount(Cycle, Stand);
    if (Plan.RowCount > MaxScheduleRows)
      Refuse(TCouponField::Rows, "The grid holds at most " + std::to_string(MaxScheduleRows) + " rows.");
  }
  if (!Plan.Valid()) return Plan;

  const std::vector<TDateTime> Dates = ZeroCoupon ? std::vector{DayOf(Terms.Maturity)} : CouponDates(Cycle, Stand);
  Plan.Rows.reserve(Dates.size());
  for (TDateTime Date : Dates) Plan.Rows.push_back({Date, Coupon});
  Plan.Rows.back().Payment = Last;
  return Plan;
}

}  // namespace quillet
