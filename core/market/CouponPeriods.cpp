#include "core/market/CouponPeriods.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/market/DayCounts.h"

namespace quillet {

using namespace std::chrono;

namespace detail {

bool DateHasPeriods(TDateTime Date) { return Date >= -693593.0 && Date < 2958466.0; }

namespace {

int MonthIndex(year_month_day Date) {
  return static_cast<int>(Date.year()) * 12 + static_cast<int>(static_cast<unsigned>(Date.month())) - 1;
}

}  // namespace

TDateRun::TDateRun(TDateTime Anchor, int Step, bool EndOfMonth) : FAnchor(DecodeDate(Anchor)), FStep(Step) {
  const year_month_day Last = year_month_day_last(FAnchor.year(), month_day_last(FAnchor.month()));
  FMonthEnds = EndOfMonth && FAnchor.day() == Last.day();
}

TDateTime TDateRun::Date(int K) const {
  // Counted from the anchor itself, not from the date before, so that a
  // short month on the way does not pull the later dates' day down: 31
  // August less two months is 30 June, less three months 31 May.
  const year_month Month = year_month(FAnchor.year(), FAnchor.month()) - months(FStep * K);
  const year_month_day Last = year_month_day_last(Month.year(), month_day_last(Month.month()));
  if (FMonthEnds) return EncodeDate(Last);
  return EncodeDate(year_month_day(Month.year(), Month.month(), std::min(FAnchor.day(), Last.day())));
}

int TDateRun::PeriodOf(TDateTime Day) const {
  const int Months = MonthIndex(FAnchor) - MonthIndex(DecodeDate(Day));
  int K = (Months >= 0 ? Months / FStep : -((-Months + FStep - 1) / FStep)) - 1;
  while (Date(K + 1) > Day) ++K;
  while (Date(K) <= Day) --K;
  return K;
}

long double TDateRun::Position(TDateTime Day) const {
  const int K = PeriodOf(Day);
  const TDateTime Start = Date(K + 1), End = Date(K);
  return -(K + 1) + static_cast<long double>(Day - Start) / (End - Start);
}

}  // namespace detail

namespace {

using detail::TDateRun;

int StepOf(const TBondTerms& Terms) { return 12 / Terms.PerYear; }

// The date that the regular cycle runs back from.
TDateTime AnchorOf(const TBondTerms& Terms) { return DayOf(Terms.Penultimate ? *Terms.Penultimate : Terms.Maturity); }

TDateRun RegularRun(const TBondTerms& Terms) { return TDateRun(AnchorOf(Terms), StepOf(Terms), Terms.EndOfMonth); }

// The first coupon date: the terms' FirstCoupon or, with an IssueDate
// alone, the cycle's first date after it; none without either.
std::optional<TDateTime> FirstCouponDate(const TBondTerms& Terms, const TDateRun& Run) {
  if (Terms.FirstCoupon) return DayOf(*Terms.FirstCoupon);
  if (!Terms.IssueDate) return std::nullopt;
  return Run.Date(Run.PeriodOf(DayOf(*Terms.IssueDate)));
}

bool OnRun(const TDateRun& Run, TDateTime Day) { return Run.Date(Run.PeriodOf(Day) + 1) == Day; }

bool IsFrequency(int PerYear) { return PerYear == 1 || PerYear == 2 || PerYear == 4 || PerYear == 12; }

}  // namespace

std::optional<TPeriodsProblem> PeriodsProblem(const TBondTerms& Terms) {
  const auto Known = [](std::optional<TDateTime> Date) { return !Date || detail::DateHasPeriods(*Date); };
  const char* const Range = "The date must lie in the years 1 to 9999.";
  if (!Known(Terms.Maturity)) return TPeriodsProblem{TPeriodTerm::Maturity, Range};
  if (!IsFrequency(Terms.PerYear))
    return TPeriodsProblem{TPeriodTerm::PerYear, "Coupons a year must be 1, 2, 4 or 12."};
  const TDateTime Maturity = DayOf(Terms.Maturity);
  if (!Known(Terms.FirstCoupon)) return TPeriodsProblem{TPeriodTerm::FirstCoupon, Range};
  if (Terms.FirstCoupon && DayOf(*Terms.FirstCoupon) > Maturity)
    return TPeriodsProblem{TPeriodTerm::FirstCoupon, "The first coupon cannot be after the maturity."};
  if (!Known(Terms.IssueDate)) return TPeriodsProblem{TPeriodTerm::IssueDate, Range};
  if (Terms.IssueDate) {
    const TDateTime Issue = DayOf(*Terms.IssueDate);
    if (Issue >= Maturity)
      return TPeriodsProblem{TPeriodTerm::IssueDate, "The issue date must be before the maturity."};
    if (Terms.FirstCoupon && Issue >= DayOf(*Terms.FirstCoupon))
      return TPeriodsProblem{TPeriodTerm::IssueDate, "The issue date must be before the first coupon."};
  }
  if (!Known(Terms.Penultimate)) return TPeriodsProblem{TPeriodTerm::Penultimate, Range};
  if (Terms.Penultimate) {
    const TDateTime Penultimate = DayOf(*Terms.Penultimate);
    if (Penultimate >= Maturity)
      return TPeriodsProblem{TPeriodTerm::Penultimate, "The penultimate coupon must be before the maturity."};
    // The last regular date: a whole period more would fit before the
    // maturity two periods on.
    if (TDateRun(Penultimate, StepOf(Terms), Terms.EndOfMonth).Date(-2) <= Maturity)
      return TPeriodsProblem{TPeriodTerm::Penultimate,
                             "The penultimate coupon must be the last coupon date before the maturity: less than "
                             "two coupon periods before it."};
    if (Terms.FirstCoupon && Penultimate < DayOf(*Terms.FirstCoupon))
      return TPeriodsProblem{TPeriodTerm::Penultimate, "The penultimate coupon cannot be before the first coupon."};
    if (Terms.IssueDate && Penultimate <= DayOf(*Terms.IssueDate))
      return TPeriodsProblem{TPeriodTerm::Penultimate, "The penultimate coupon must be after the issue date."};
  }
  if (Terms.ExCouponDays < 0 || Terms.ExCouponDays > MaxExCouponDays)
    return TPeriodsProblem{TPeriodTerm::ExCouponDays,
                           "Ex-coupon days must be 0 to " + std::to_string(MaxExCouponDays) + "."};
  return std::nullopt;
}

namespace detail {

TCouponClock::TCouponClock(const TBondTerms& Terms)
    : FRegular(RegularRun(Terms)), FFirst(FirstCouponDate(Terms, FRegular)) {
  if (FFirst && !OnRun(FRegular, *FFirst)) FQuasi = TDateRun(*FFirst, StepOf(Terms), Terms.EndOfMonth);
}

long double TCouponClock::PeriodsBetween(TDateTime From, TDateTime To) const {
  From = DayOf(From);
  To = DayOf(To);
  if (To < From) return -PeriodsBetween(To, From);
  // Each distance on one run, so that whole periods count exactly.
  if (!FQuasi || From >= *FFirst) return FRegular.Position(To) - FRegular.Position(From);
  if (To <= *FFirst) return FQuasi->Position(To) - FQuasi->Position(From);
  return -FQuasi->Position(From) + (FRegular.Position(To) - FRegular.Position(*FFirst));
}

}  // namespace detail

std::vector<TCouponPeriod> CouponPeriods(const TBondTerms& Terms, TDateTime After, TDateTime Until,
                                         const TIsBusinessDay& IsBusinessDay) {
  const TDateRun Run = RegularRun(Terms);
  const detail::TCouponClock Clock(Terms);
  const std::optional<TDateTime> First = FirstCouponDate(Terms, Run);
  const TDateTime Bound = DayOf(After), Maturity = DayOf(Terms.Maturity);
  const long double PerYear = Terms.PerYear;
  const long double Coupons = static_cast<long double>(Terms.Face) * Terms.CouponRate;

  std::vector<TCouponPeriod> Out;
  // Adds the period that ends on End after Start; false once the periods
  // begin on or after Until.
  const auto Add = [&](TDateTime Start, TDateTime End) {
    if (!Out.empty() && Start >= DayOf(Until)) return false;
    TCouponPeriod Period;
    Period.Start = Start;
    Period.End = End;
    Period.First = First && End == *First;
    Period.Last = End == Maturity;
    const long double Periods = Clock.PeriodsBetween(Start, End);
    const bool Whole = Periods == std::floor(Periods);
    Period.RefStart = Start;
    Period.RefEnd = End;
    if (Periods != 1 && Period.First) {
      Period.RefStart = TDateRun(End, StepOf(Terms), Terms.EndOfMonth).Date(1);
    } else if (Periods != 1 && Period.Last && Terms.Penultimate) {
      Period.RefEnd = Run.Date(-1);
    }
    long double Numerator, Denominator;  // the fraction
    if (Terms.Basis == TAccrualBasis::ActualActualIcma || (Whole && Terms.Basis != TAccrualBasis::Actual360 &&
                                                           Terms.Basis != TAccrualBasis::Actual365Fixed)) {
      Numerator = Periods;
      Denominator = PerYear;
    } else {
      const detail::TBasisDays Days = detail::BasisDays(Terms.Basis, Start, End);
      Numerator = static_cast<long double>(Days.Days);
      Denominator = static_cast<long double>(Days.YearDays);
    }
    Period.Fraction = static_cast<double>(Numerator / Denominator);
    // One rounding to a double: a regular coupon is Face × Rate / (100 ×
    // PerYear) exactly so rounded.
    try {
      Period.Amount = NarrowToDouble(Coupons * Numerator / (100.0L * Denominator));
    } catch (const EOverflow&) {
      Period.Amount = std::numeric_limits<double>::infinity();
    }
    // Paid on a business day by the terms' rule; a calendar that gives no
    // date leaves the coupon date.
    Period.Payment = AdjustPaymentDate(End, Terms.PaymentDates, IsBusinessDay).value_or(End);
    // Ex-coupon days back from the payment date; a calendar with no
    // business day within a year of it has no ex-coupon date before it.
    Period.ExCoupon = Period.Payment;
    if (Terms.ExCouponDays != 0)
      Period.ExCoupon =
          AdvanceBusinessDays(Period.Payment, -Terms.ExCouponDays, IsBusinessDay).value_or(Period.Payment);
    Out.push_back(Period);
    return true;
  };

  if (Bound >= Maturity) return Out;
  // The bond's first period: from the issue date or the cycle's date before.
  const auto FirstStart = [&] {
    return Terms.IssueDate ? DayOf(*Terms.IssueDate) : Run.Date(Run.PeriodOf(*First - 1) + 1);
  };
  if (First && *First > Bound && !OnRun(Run, *First) && !Add(FirstStart(), *First)) return Out;
  // The cycle's dates from the first coupon date on, up to the anchor.
  const TDateTime RegularBound = First ? std::max(Bound, *First - 1) : Bound;
  for (int K = Run.PeriodOf(RegularBound); K >= 0; --K) {
    const TDateTime End = Run.Date(K);
    TDateTime Start = Run.Date(K + 1);
    if (First && End == *First)
      Start = FirstStart();
    else if (First)
      Start = std::max(Start, *First);
    if (!Add(Start, End)) return Out;
  }
  // The odd last period.
  if (Terms.Penultimate) Add(DayOf(*Terms.Penultimate), Maturity);
  return Out;
}

int CouponPeriodCount(const TBondTerms& Terms, TDateTime After) {
  const TDateTime Bound = DayOf(After), Maturity = DayOf(Terms.Maturity);
  if (Bound >= Maturity) return 0;
  const TDateRun Run = RegularRun(Terms);
  const std::optional<TDateTime> First = FirstCouponDate(Terms, Run);
  int Count = First && *First > Bound && !OnRun(Run, *First) ? 1 : 0;
  const int K = Run.PeriodOf(First ? std::max(Bound, *First - 1) : Bound);
  if (K >= 0) Count += K + 1;
  if (Terms.Penultimate) ++Count;
  return Count;
}

}  // namespace quillet
