#pragma once
// A bond's terms as QuantLib's FixedRateBond, for the tests that take
// QuantLib's cash flows, accrued interest and yield as the oracle: its
// schedule built by QuantLib's own rules (backward from the maturity, or
// from the penultimate coupon as its next-to-last date, no calendar, no
// adjustment, end of month, a first date for an odd first period), so that
// the coupon periods are QuantLib's, not ours; ex-coupon days as a period
// of days on the calendar of weekends only, payment dates moved on it by
// the terms' rule. And the terms themselves, as
// those tests' tables write them.

#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/calendars/weekendsonly.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>

#include "core/market/BondTerms.h"
#include "tests/core/QuantLibDate.h"

namespace quillet::testing_support {

// The terms of a bond of face 100 maturing on Maturity, paying Rate % a
// year in PerYear coupons, accrued by Actual/Actual (ICMA).
inline TBondTerms Terms(TDateTime Maturity, int PerYear, double Rate, std::optional<TDateTime> FirstCoupon = {},
                        std::optional<TDateTime> IssueDate = {}, bool EndOfMonth = false) {
  TBondTerms T;
  T.Maturity = Maturity;
  T.CouponRate = Rate;
  T.PerYear = PerYear;
  T.EndOfMonth = EndOfMonth;
  T.FirstCoupon = FirstCoupon;
  T.IssueDate = IssueDate;
  return T;
}

// QuantLib's day counter of a basis's name. ActualActual(ISMA) without a
// schedule counts against each coupon's reference period.
inline QuantLib::DayCounter QuantLibBasis(TAccrualBasis Basis) {
  switch (Basis) {
    case TAccrualBasis::ActualActualIcma:
      return QuantLib::ActualActual(QuantLib::ActualActual::ISMA);
    case TAccrualBasis::Thirty360:
      return QuantLib::Thirty360(QuantLib::Thirty360::BondBasis);
    case TAccrualBasis::Thirty360European:
      return QuantLib::Thirty360(QuantLib::Thirty360::European);
    case TAccrualBasis::Actual365Fixed:
      return QuantLib::Actual365Fixed();
    case TAccrualBasis::Actual360:
      return QuantLib::Actual360();
  }
  return QuantLib::Actual365Fixed();
}

inline QuantLib::Frequency QuantLibFrequency(int PerYear) {
  return static_cast<QuantLib::Frequency>(PerYear);
}

// The bond of Terms on a stand date. Without an issue date it starts on a
// date of its cycle: the one before the first coupon date, or (without
// that either) one a whole period before the stand date.
inline QuantLib::FixedRateBond QuantLibBond(const TBondTerms& Terms, TDateTime StandDate) {
  using namespace QuantLib;
  const Date maturity = ToQuantLib(Terms.Maturity);
  const Date penultimate = Terms.Penultimate ? ToQuantLib(*Terms.Penultimate) : Date();
  const Date anchor = Terms.Penultimate ? penultimate : maturity;
  const Period tenor(12 / Terms.PerYear, Months);
  const bool monthEnds = Terms.EndOfMonth && Date::isEndOfMonth(anchor);
  const auto cycleDate = [&](int k) {
    const Date d = anchor - k * tenor;
    return monthEnds ? Date::endOfMonth(d) : d;
  };
  const Date firstCoupon = Terms.FirstCoupon ? ToQuantLib(*Terms.FirstCoupon) : Date();
  Date start;
  if (Terms.IssueDate) {
    start = ToQuantLib(*Terms.IssueDate);
  } else {
    const Date bound = Terms.FirstCoupon ? firstCoupon : ToQuantLib(StandDate) - tenor;
    int k = 1;
    while (cycleDate(k) >= bound) ++k;
    start = cycleDate(k);
  }
  const Schedule schedule(start, maturity, tenor, NullCalendar(), Unadjusted, Unadjusted, DateGeneration::Backward,
                          Terms.EndOfMonth, firstCoupon, penultimate);
  const Period exCoupon = Terms.ExCouponDays > 0 ? Period(Terms.ExCouponDays, Days) : Period();
  // Payment dates moved on the calendar of weekends only, as the terms'
  // rule moves them.
  const BusinessDayConvention payment = Terms.PaymentDates == TPaymentRule::Following           ? Following
                                        : Terms.PaymentDates == TPaymentRule::ModifiedFollowing ? ModifiedFollowing
                                                                                                : Unadjusted;
  return FixedRateBond(0, Terms.Face, schedule, {Terms.CouponRate / 100.0}, QuantLibBasis(Terms.Basis), payment,
                       100.0, start, WeekendsOnly(), exCoupon, WeekendsOnly());
}

}  // namespace quillet::testing_support
