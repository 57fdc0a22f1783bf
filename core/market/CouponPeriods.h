#pragma once
// The coupon calendar of a bond's terms: the one place that lays out its
// coupon periods (start, end, reference period, payment and ex-coupon
// dates, the fraction of a year and the amount that each pays). The
// schedule that Generate Coupons writes, the accrued interest and the
// street-convention yield all read these periods.
//
// The coupon dates run back from the maturity (from the penultimate
// coupon, where the terms give one) by whole periods of 12 / PerYear
// months, each on that anchor's day of the month or the last day of a
// shorter month; with EndOfMonth, an anchor on a month's last day puts
// every date on the last day of its month. The first coupon date ends the
// run backwards (a date off the cycle makes the period after it shorter
// than a regular one); the bond's first period runs to it from the issue
// date or, without one, from the cycle's date before it. Without a first
// coupon date or an issue date the cycle runs back without end; with an
// issue date alone, the first coupon is the cycle's first date after it.

#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"
#include "core/market/BondTerms.h"

namespace quillet {

// A term of the bond that keeps it from having coupon periods, with the
// reason for the user.
enum class TPeriodTerm { Maturity, PerYear, FirstCoupon, IssueDate, Penultimate, ExCouponDays };
struct TPeriodsProblem {
  TPeriodTerm Term;
  std::string Reason;
};

// The first term (in the order of TPeriodTerm) that gives no coupon
// periods, or none: dates in the years 1 to 9999; 1, 2, 4 or 12 coupons a
// year; a first coupon not after the maturity; an issue date before the
// first coupon and the maturity; a penultimate coupon before the maturity,
// less than two periods before it (it is the last regular date), not
// before the first coupon and after the issue date; 0 to 30 ex-coupon days.
std::optional<TPeriodsProblem> PeriodsProblem(const TBondTerms& Terms);

struct TCouponPeriod {
  TDateTime Start = 0.0;  // the coupon date before, or the issue date
  TDateTime End = 0.0;    // the coupon date
  // The reference period, as QuantLib's FixedRateLeg sets it: the period
  // itself where it is regular; a whole regular period ending on the first
  // coupon date for an odd first period, one starting on the penultimate
  // coupon for an odd last period.
  TDateTime RefStart = 0.0;
  TDateTime RefEnd = 0.0;
  TDateTime Payment = 0.0;   // the day the coupon is paid: End moved by the terms' PaymentDates
  // From this day on the bond trades without this coupon: ExCouponDays
  // business days before the payment date (the payment date itself
  // without ex-coupon days).
  TDateTime ExCoupon = 0.0;
  bool First = false;        // the bond's first period (from its issue)
  bool Last = false;         // the period that ends on the maturity
  // The accrual basis's year fraction that the coupon pays, rounded once:
  // 1 / PerYear for each whole regular period on Actual/Actual (ICMA),
  // 30/360 and 30E/360 (as the market pays a 30/360 period at month ends
  // too, where the day count of 31 August to 28 February is not 180); an
  // odd period on Actual/Actual (ICMA) by the regular periods that make it
  // up, each counting its days (quasi-coupon periods back from the first
  // coupon date, on from the penultimate); otherwise the basis's fraction
  // of its days.
  double Fraction = 0.0;
  // Face × CouponRate / 100 × Fraction, rounded once; infinite beyond the
  // double range.
  double Amount = 0.0;
};

// The periods whose coupon date lies on a later day than After's and
// whose start lies on an earlier day than Until's, in date order: the
// first of them holds After's day (or begins after it, before the bond's
// issue). IsBusinessDay is the market's calendar, on which the ex-coupon
// days count. The terms must have no PeriodsProblem. Throws nothing.
std::vector<TCouponPeriod> CouponPeriods(const TBondTerms& Terms, TDateTime After, TDateTime Until,
                                         const TIsBusinessDay& IsBusinessDay = IsWeekday);

// How many periods CouponPeriods gives up to the maturity, found without
// listing them (a monthly bond over eight thousand years has some hundred
// thousand).
int CouponPeriodCount(const TBondTerms& Terms, TDateTime After);

namespace detail {

// Whether a date lies in the years 1 to 9999, where the coupon periods are
// counted (false for a value that is not a number).
bool DateHasPeriods(TDateTime Date);

// A run of dates every Step months from Anchor, backwards and forwards:
// date k lies k periods before Anchor (k < 0: after it), counted from
// Anchor itself, each on Anchor's day of the month or the last day of a
// shorter month; with EndOfMonth, an anchor on a month's last day puts
// every date on the last day of its month.
class TDateRun {
 public:
  TDateRun(TDateTime Anchor, int Step, bool EndOfMonth);
  TDateTime Date(int K) const;
  // The k with Date(k + 1) <= Day < Date(k).
  int PeriodOf(TDateTime Day) const;
  // Day's position: 0 at the anchor, -k at date k, linear in days between.
  long double Position(TDateTime Day) const;

 private:
  std::chrono::year_month_day FAnchor;
  int FStep;
  bool FMonthEnds = false;
};

// Distances on the coupon periods, in periods: every coupon period of the
// bond counts 1, a part of one the share of its days. From the first
// coupon date on (or everywhere without one) the periods are the regular
// cycle's, also beyond the maturity; an odd first coupon date off the
// cycle lies inside one of them, and an odd last period is a part of the
// cycle's periods on from the penultimate coupon. Before the first coupon
// date they are quasi-coupon periods run back from it by whole periods
// (the regular cycle's, where the first coupon date is on it), so that an
// odd first period counts as Actual/Actual (ICMA) counts it. A whole
// regular period counts exactly 1. Terms must have no PeriodsProblem.
class TCouponClock {
 public:
  explicit TCouponClock(const TBondTerms& Terms);
  long double PeriodsBetween(TDateTime From, TDateTime To) const;

 private:
  TDateRun FRegular;
  std::optional<TDateTime> FFirst;  // the first coupon date
  std::optional<TDateRun> FQuasi;   // the periods back from an odd first coupon date off the cycle
};

}  // namespace detail

}  // namespace quillet
