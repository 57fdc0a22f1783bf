/*
 * Plans the coupon rows of a bond, from typed fields or from terms already read, and works out its
 * price and market figures. PlanCoupons and PlanBondCoupons both end in PlanRows, which checks the
 * dates, counts the rows and only then lists them. Problems are collected in the plan by field
 * instead of being thrown, so that several can be shown together. GenerateBond adds the accrual
 * and the price, and computes market figures only from a valid plan with a price.
 */
#include "core/schedules/CouponSchedule.h"

#include <cmath>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/market/CouponPeriods.h"
#include "core/schedules/ScheduleText.h"

namespace quillet {

namespace {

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

TCouponField FieldOf(TPeriodTerm Term) {
  switch (Term) {
    case TPeriodTerm::Maturity: return TCouponField::Maturity;
    case TPeriodTerm::PerYear: return TCouponField::PerYear;
    case TPeriodTerm::FirstCoupon: return TCouponField::FirstCoupon;
    case TPeriodTerm::IssueDate: return TCouponField::IssueDate;
    case TPeriodTerm::Penultimate: return TCouponField::Penultimate;
    case TPeriodTerm::ExCouponDays: return TCouponField::ExCouponDays;
  }
  // A term without a case of its own falls back to the maturity, so its reason still has a field
  // to stand at.
  return TCouponField::Maturity;
}

// Checks the dates of Terms and, where Amounts (the rate and the face were
// read), lists the rows into Plan.
void PlanRows(const TBondTerms& Terms, TDateTime StandDate, bool Amounts, const TFormatSettings& Settings,
              const TIsBusinessDay& IsBusinessDay, TCouponPlan& Plan) {
  auto Refuse = [&Plan](TCouponField Field, std::string Reason) {
    Plan.Problems.push_back({Field, std::move(Reason)});
  };
  // Both dates are reduced to their days, so a bond that matures on the stand date itself is
  // refused whatever the hour.
  const TDateTime Stand = DayOf(StandDate), Maturity = DayOf(Terms.Maturity);
  bool DatesKnown = true;
  if (Maturity <= Stand) {
    Refuse(TCouponField::Maturity, "The maturity must be after the stand date, " + DateToStr(Stand, Settings) + ".");
    DatesKnown = false;
  }
  if (const std::optional<TPeriodsProblem> Problem = PeriodsProblem(Terms)) {
    // A second complaint about the maturity is dropped where the first has already been made;
    // problems with other terms are still added.
    if (!(Problem->Term == TPeriodTerm::Maturity && !DatesKnown)) Refuse(FieldOf(Problem->Term), Problem->Reason);
    DatesKnown = false;
  }

  // Without Amounts the rate in Terms was never filled in, so it must not be taken for a zero
  // coupon.
  const bool ZeroCoupon = Amounts && Terms.CouponRate == 0;
  std::vector<TCouponPeriod> Periods;
  if (DatesKnown) {
    // The first period tells whether its coupon is already ex-coupon.
    Periods = CouponPeriods(Terms, Stand, Stand + 1, IsBusinessDay);
    if (!Periods.empty() && !std::isfinite(Periods.front().Amount)) {
      Refuse(TCouponField::Face, "The payments would be too large to hold.");
      return;
    }
    // The last period is exempt because its row still pays the face when its coupon is lost. With
    // ten periods left and the first already ex-coupon, nine rows are counted; with only the last
    // one left, its row stays.
    const bool FirstLeftOut = !Periods.empty() && Stand >= Periods.front().ExCoupon && !Periods.front().Last;
    Plan.RowCount = ZeroCoupon ? 1 : CouponPeriodCount(Terms, Stand) - (FirstLeftOut ? 1 : 0);
    // The count is tested before any row is listed, so an overlong schedule is refused without
    // being built.
    if (Plan.RowCount > MaxScheduleRows)
      Refuse(TCouponField::Rows, "The grid holds at most " + std::to_string(MaxScheduleRows) + " rows.");
  }
  // RowCount is already set here, so a plan whose rate or face could not be read can still tell
  // how many rows its dates give.
  if (!Plan.Valid() || !Amounts) return;

  if (ZeroCoupon) {
    Plan.Rows.push_back({Maturity, Terms.Face});
    return;
  }
  try {
    Periods = CouponPeriods(Terms, Stand, Maturity + 1, IsBusinessDay);
    for (const TCouponPeriod& Period : Periods) {
      // Thrown so that an infinite coupon ends in the same refusal as an overflow in the sum with
      // the face.
      if (!std::isfinite(Period.Amount)) throw EOverflow();
      // A rate of zero has returned above, so a zero amount here comes from a rate too small to
      // show in a payment. One refusal is enough, hence the break.
      if (Period.Amount == 0) {
        Refuse(TCouponField::Rate, "The rate is too small to pay a coupon.");
        break;
      }
      // A buyer in the ex-coupon days does not receive the coupon.
      const double Coupon = Stand >= Period.ExCoupon ? 0.0 : Period.Amount;
      // The last row is written even when its coupon is lost: a coupon of 2.5 on a face of 100
      // pays 102.5, or 100 in the ex-coupon days. Earlier periods without a coupon get no row,
      // which keeps the list in step with RowCount.
      if (Period.Last)
        Plan.Rows.push_back({Period.Payment, NarrowToDouble(static_cast<long double>(Coupon) + Terms.Face)});
      else if (Coupon != 0)
        Plan.Rows.push_back({Period.Payment, Coupon});
    }
  } catch (const EOverflow&) {
    Refuse(TCouponField::Face, "The payments would be too large to hold.");
  }
  // A problem can turn up after some rows were listed; clearing them keeps a partial schedule from
  // being used.
  if (!Plan.Valid()) Plan.Rows.clear();
}

}  // namespace

std::string TCouponPlan::ReasonFor(TCouponField Field) const {
  // The first problem recorded for a field wins, and an empty string means that it has none.
  for (const TCouponProblem& Problem : Problems)
    if (Problem.Field == Field) return Problem.Reason;
  return {};
}

TCouponPlan PlanCoupons(const TCouponTerms& Typed, const TFormatSettings& Settings,
                        const TIsBusinessDay& IsBusinessDay) {
  TCouponPlan Plan;
  auto Refuse = [&Plan](TCouponField Field, std::string Reason) {
    Plan.Problems.push_back({Field, std::move(Reason)});
  };
  TBondTerms Terms;
  Terms.Maturity = Typed.Maturity;
  Terms.PerYear = Typed.PerYear;
  Terms.EndOfMonth = Typed.EndOfMonth;
  Terms.FirstCoupon = Typed.FirstCoupon;
  Terms.IssueDate = Typed.IssueDate;
  Terms.Penultimate = Typed.Penultimate;
  Terms.Basis = Typed.Basis;
  Terms.ExCouponDays = Typed.ExCouponDays;
  Terms.PaymentDates = Typed.PaymentDates;

  std::string Reason;
  const std::optional<double> Rate = ReadNumber(Typed.RateText, Settings, "Type the coupon rate.", Reason);
  if (!Rate)
    Refuse(TCouponField::Rate, Reason);
  else if (*Rate < 0)
    Refuse(TCouponField::Rate, "The rate cannot be below zero.");
  const std::optional<double> Face = ReadNumber(Typed.FaceText, Settings, "Type the face value.", Reason);
  if (!Face)
    Refuse(TCouponField::Face, Reason);
  else if (*Face <= 0)
    Refuse(TCouponField::Face, "The face value must be greater than zero.");
  // Bad numbers do not stop the plan: PlanRows still checks the dates, so faults in both are
  // reported at once.
  const bool Amounts = Rate && *Rate >= 0 && Face && *Face > 0;
  if (Amounts) {
    Terms.CouponRate = *Rate;
    Terms.Face = *Face;
  }
  PlanRows(Terms, Typed.StandDate, Amounts, Settings, IsBusinessDay, Plan);
  return Plan;
}

TCouponPlan PlanBondCoupons(const TBondTerms& Terms, TDateTime StandDate, const TFormatSettings& Settings,
                            const TIsBusinessDay& IsBusinessDay) {
  TCouponPlan Plan;
  // Amounts is true because the rate and the face come as numbers in Terms, not as text that might
  // fail to read.
  PlanRows(Terms, StandDate, true, Settings, IsBusinessDay, Plan);
  return Plan;
}

TGeneratedBond GenerateBond(const TBondTerms& Terms, TDateTime StandDate, const TFormatSettings& Settings,
                            const TIsBusinessDay& IsBusinessDay) {
  TGeneratedBond Out;
  Out.Plan = PlanBondCoupons(Terms, StandDate, Settings, IsBusinessDay);
  Out.Accrual = ComputeAccrual(Terms, StandDate, IsBusinessDay);
  // An overflow leaves SpotPrice empty and the rest of the result usable; a caller tells it from a
  // failed accrual by Accrual.Ok().
  try {
    Out.SpotPrice = SpotPriceOfQuote(Terms, Out.Accrual);
  } catch (const EOverflow&) {
  }
  if (Out.Plan.Valid() && Out.SpotPrice) {
    std::vector<double> Payments;
    std::vector<TDateTime> Dates;
    // Payments and Dates are filled side by side, so one index means the same row in both.
    for (const TCouponRow& Row : Out.Plan.Rows) {
      Payments.push_back(Row.Payment);
      Dates.push_back(Row.Date);
    }
    Out.Market = ComputeMarketFigures(Terms, StandDate, Payments, Dates, *Out.SpotPrice, IsBusinessDay);
  }
  return Out;
}

}  // namespace quillet
