#pragma once
// Accrued interest: the coupon period around a stand date by the bond's
// terms, the year fraction of each accrual basis, and the interest accrued
// since the period began.

#include <optional>
#include <string>

#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"
#include "core/market/BondTerms.h"
#include "core/market/DayCounts.h"

namespace quillet {

// Why accrued interest cannot be counted.
enum class TAccrualProblem {
  None,
  NotIssued,  // the stand date lies before the bond's first coupon period began
  Matured,    // no coupon date after the stand date: the bond has matured
  BadTerms,   // the terms give no coupon periods (a PeriodsProblem:
              // coupons a year not 1, 2, 4 or 12, a first coupon after the
              // maturity, an issue date on or after the first coupon or the
              // maturity, a penultimate coupon off its place, a date
              // outside the years 1 to 9999)
  BadStandDate,  // the stand date is no date in the years 1 to 9999 (or not a number)
};

// The coupon period that holds a stand date and what has accrued in it.
//
// The periods are the terms' coupon calendar (CouponPeriods.h), not the
// grid's rows, so the period may begin before the first row. The period
// starts on the last coupon date on or before the stand date; in the
// bond's first period, on the issue date or, without one, on the cycle's
// date before the first coupon date.
//
// Actual/Actual (ICMA) counts the days elapsed over the days of the period
// (TCouponClock): the first period against quasi-coupon periods run back
// from the first coupon date by whole periods (a long first period spans
// more than one, each counting its own days); the shorter period after a
// first coupon date off the cycle as the part of the cycle's period that
// holds it; an odd last period against periods on from the penultimate
// coupon. The other bases count the days from the start to the stand date
// by their rules. In the ex-coupon days before the coupon date the buyer
// does not receive the coupon, and the interest is negative: the days from
// the stand date to the coupon date, as QuantLib's accruedAmount counts
// them. The accrued interest and the fraction are each rounded once from
// extended precision.
struct TAccrual {
  TAccrualProblem Problem = TAccrualProblem::None;
  // The period: its start (the last coupon date on or before the stand
  // date, or the issue date) and its end (the next coupon date). For
  // NotIssued, Start is the date on which the bond begins to accrue.
  TDateTime Start = 0.0;
  TDateTime End = 0.0;
  bool FirstPeriod = false;  // the bond's first period, odd or not
  bool ExCoupon = false;     // the stand date lies in the period's ex-coupon days
  // The basis's year fraction from Start to the stand date; ex-coupon,
  // less that from the stand date to End.
  double Fraction = 0.0;
  double Accrued = 0.0;      // Face × CouponRate / 100 × Fraction; 0 on a coupon date

  bool Ok() const { return Problem == TAccrualProblem::None; }
};

// The period and accrued interest of the terms on the stand date's day.
// Throws nothing.
TAccrual ComputeAccrual(const TBondTerms& Terms, TDateTime StandDate,
                        const TIsBusinessDay& IsBusinessDay = IsWeekday);

// The dirty price of a quoted clean price: clean + accrued as the sum of
// the two numbers that their shortest decimal texts write, rounded once to
// a double, so that the Spot Price reads as the user adds: 94.77 and 3.6
// give 98.37 (their double sum is 98.36999999999999). Both finite; throws
// EOverflow for a sum beyond the double range.
double DirtyPriceOf(double CleanPrice, double Accrued);

// A price quoted per 100 of face in the grid's amounts: Quote × Face / 100,
// rounded once (a quote of 98.75 on a face of 1,000 is 987.5). Throws
// EOverflow beyond the double range.
double QuotedAmount(double Quote, double Face);

// The Spot Price (the dirty price in the grid's amounts) that the terms'
// quoted price gives: a dirty quote as it stands, a clean one with the
// accrued interest added as DirtyPriceOf adds it. None without a quote, or
// for a clean quote where Accrual is not Ok. Throws EOverflow beyond the
// double range.
std::optional<double> SpotPriceOfQuote(const TBondTerms& Terms, const TAccrual& Accrual);

// Why Accrual could not be counted, in one sentence for the user, its
// dates in Settings' short date form; an empty text when it is Ok.
std::string AccrualProblemText(const TAccrual& Accrual, const TFormatSettings& Settings);

}  // namespace quillet
