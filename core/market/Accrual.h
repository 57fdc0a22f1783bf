#pragma once
// Accrued interest: the coupon period around a stand date by the bond's
// terms, the year fraction of each accrual basis, and the interest accrued
// since the period began.

#include <string>

#include "core/DateTime.h"
#include "core/market/BondTerms.h"

namespace quillet {

// The year fraction from Start to End by a basis, whole days only. The
// reference period [RefStart, RefEnd] and PerYear count only for
// Actual/Actual (ICMA): the days from Start to End over the days of the
// reference period, in periods of 1 / PerYear years (a regular coupon
// period is 1 / PerYear exactly). The other bases ignore them:
// - 30/360 (bond basis): a start on the 31st counts as the 30th; an end on
//   the 31st counts as the 30th where the start (so counted) is the 30th;
//   360 days a year;
// - 30E/360 (Eurobond basis): every 31st counts as the 30th; 360 days a year;
// - Actual/365 (Fixed): the days over 365;
// - Actual/360: the days over 360.
// Negative when End lies before Start.
double BasisYearFraction(TAccrualBasis Basis, TDateTime Start, TDateTime End, TDateTime RefStart,
                         TDateTime RefEnd, int PerYear);

// Why accrued interest cannot be counted.
enum class TAccrualProblem {
  None,
  NotIssued,  // the stand date lies before the bond's first coupon period began
  Matured,    // no coupon date after the stand date: the bond has matured
  BadTerms,   // the terms give no coupon periods (coupons a year not 1, 2,
              // 4 or 12, a first coupon after the maturity, an issue date
              // on or after the first coupon or the maturity, a date
              // outside the years 1 to 9999)
  BadStandDate,  // the stand date is no date in the years 1 to 9999 (or not a number)
};

// The coupon period that holds a stand date and what has accrued in it.
//
// The coupon dates are the terms' cycle (CouponDates of their
// TCouponCycle: backward from the maturity, end of month, first coupon),
// not the grid's rows, so the last coupon date may lie before the first
// row. The period starts on the last coupon date on or before the stand
// date; in the bond's first period (before the first coupon date: the
// FirstCoupon of the terms or, with an IssueDate and no FirstCoupon, the
// first cycle date after it) it starts on the issue date or, without one,
// on the regular cycle's date before the first coupon date. Without either
// the cycle runs back without end.
//
// Actual/Actual (ICMA) counts the days elapsed over the days of the period
// (TCouponClock in CouponClock.h): the first period against quasi-coupon
// periods run back from the first coupon date by whole periods (a long
// first period spans more than one, each counting its own days); the
// shorter period after a first coupon date off the cycle as the part of
// the cycle's period that holds it. The other bases count the days from
// the start to the stand date by their rules. The accrued interest and the
// fraction are each rounded once from extended precision.
struct TAccrual {
  TAccrualProblem Problem = TAccrualProblem::None;
  // The period: its start (the last coupon date on or before the stand
  // date, or the issue date) and its end (the next coupon date). For
  // NotIssued, Start is the date on which the bond begins to accrue.
  TDateTime Start = 0.0;
  TDateTime End = 0.0;
  bool FirstPeriod = false;  // the bond's first period, odd or not
  double Fraction = 0.0;     // the basis's year fraction from Start to the stand date
  double Accrued = 0.0;      // Face × CouponRate / 100 × Fraction; 0 on a coupon date

  bool Ok() const { return Problem == TAccrualProblem::None; }
};

// The period and accrued interest of the terms on the stand date's day.
// Throws nothing.
TAccrual ComputeAccrual(const TBondTerms& Terms, TDateTime StandDate);

// The dirty price of a quoted clean price: clean + accrued as the sum of
// the two numbers that their shortest decimal texts write, rounded once to
// a double, so that the Spot Price reads as the user adds: 94.77 and 3.6
// give 98.37 (their double sum is 98.36999999999999). Both finite; throws
// EOverflow for a sum beyond the double range.
double DirtyPriceOf(double CleanPrice, double Accrued);

// Why Accrual could not be counted, in one sentence for the user, its
// dates in Settings' short date form; an empty text when it is Ok.
std::string AccrualProblemText(const TAccrual& Accrual, const TFormatSettings& Settings);

}  // namespace quillet
