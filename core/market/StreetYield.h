#pragma once
// The yield to maturity as the market quotes it (the street convention):
// compounded at the bond's coupon frequency, each cash flow discounted over
// the coupon periods between the stand date and its payment date, counted
// by the terms' yield basis; with the clean price and the current yield.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/market/Accrual.h"
#include "core/market/BondTerms.h"

namespace quillet {

// A future cash flow (dated after the stand date's day) placed on the
// bond's coupon periods.
struct TStreetFlow {
  TDateTime Date = 0.0;
  double Payment = 0.0;
  double Periods = 0.0;  // coupon periods from the stand date to Date
};

// The cash flows that the street-convention yield discounts: the grid's,
// as given (a grid edited by hand is priced as it stands; unedited, it is
// the schedule generated from the terms). Each payment date is placed on
// the coupon periods of the terms by the yield basis (YieldBasisOf):
// - Actual/Actual (ICMA): the part of the current period from the stand
//   date to its end as a share of it (of its quasi-coupon periods in the
//   first period, as TAccrual counts it), then one for each whole coupon
//   period, then the share of the period in which the date falls (coupon
//   periods beyond the maturity continue the cycle); a date on a coupon
//   date lies a whole number of periods on from the current period's end;
// - another basis: PerYear times its year fraction from the stand date to
//   the next coupon date, then of each coupon period, then from the last
//   coupon date before the payment date to it, as a spreadsheet's YIELD and
//   QuantLib's yield count with the bond's own day counter (on Actual/360 a
//   quarter of 92 days counts 1.0222 periods).
struct TStreetSchedule {
  TAccrual Accrual;  // the period around the stand date
  int PerYear = 1;
  TAccrualBasis Basis = TAccrualBasis::ActualActualIcma;  // the yield basis counted by
  std::vector<TStreetFlow> Flows;  // in the grid's order

  // The accrual could be counted and there is something to discount.
  bool Ok() const { return Accrual.Ok() && !Flows.empty(); }
};

// Payments[i] falls on Dates[i] (the spans are of the same length); rows on
// or before the stand date's day are left out. Throws nothing.
TStreetSchedule MakeStreetSchedule(const TBondTerms& Terms, TDateTime StandDate, std::span<const double> Payments,
                                   std::span<const TDateTime> Dates, const TIsBusinessDay& IsBusinessDay = IsWeekday);

// The dirty price at a street-convention yield y: the sum over the flows
// of Payment (1 + y / PerYear)^-Periods. y must be above -PerYear: throws
// EInvalidOp for -PerYear or below (or a NaN), EOverflow beyond the double
// range. Schedule must be Ok (an empty schedule prices at 0).
double StreetDirtyPrice(const TStreetSchedule& Schedule, double Yield);

struct TStreetYield {
  bool Ok = false;
  double Yield = 0.0;   // a fraction a year, compounded PerYear times a year
  std::string Message;  // when not Ok: one sentence that says why
};

// The yield whose StreetDirtyPrice is DirtyPrice, to the precision of the
// doubles. Not Ok, with a message, for a schedule that is not Ok, a price
// that is not a finite number or not positive, a price that no yield above
// -PerYear gives (payments that are not all positive may give none), a
// yield beyond the largest double, or a yield so close to -PerYear that no
// double gives back the price within a billionth of it. Throws nothing;
// the floating-point status is reset on return.
TStreetYield SolveStreetYield(const TStreetSchedule& Schedule, double DirtyPrice);

// The market's figures of a bond with terms at a price, as the Details
// window shows them.
struct TMarketFigures {
  TAccrual Accrual;
  // Set where the accrual is Ok.
  double DirtyPrice = 0.0;    // the Spot Price
  // DirtyPrice - Accrued; where DirtyPrice is the Spot Price that the
  // terms' clean quote gives, the quote as typed (in the grid's amounts).
  double CleanPrice = 0.0;
  bool FromQuote = false;  // the clean price is the terms' quote
  // Face × CouponRate / 100 / CleanPrice (CouponRate over the quote, where
  // the clean price is the quote); 0 for a clean price of 0 or below.
  double CurrentYield = 0.0;
  bool CurrentYieldShown = false;  // the clean price is above 0
  TStreetYield Street;        // solved from DirtyPrice at the terms' PerYear
};

// Payments and Dates as for MakeStreetSchedule; DirtyPrice is the Spot
// Price. A price that is not a finite number gives the same clean price,
// no current yield and a street yield that says so. Throws nothing.
TMarketFigures ComputeMarketFigures(const TBondTerms& Terms, TDateTime StandDate, std::span<const double> Payments,
                                    std::span<const TDateTime> Dates, double DirtyPrice,
                                    const TIsBusinessDay& IsBusinessDay = IsWeekday);

// The price at a typed street-convention yield, as the Details window
// shows it.
struct TStreetPriceAtYield {
  bool Ok = false;
  double Yield = 0.0;   // the yield read, when the text could be read
  double Dirty = 0.0;   // set when Ok
  double Clean = 0.0;   // Dirty - the accrued interest
  std::string Message;  // when not Ok: one sentence that says what is wrong
};

// Prices Schedule at a yield (StreetPriceAtYieldText in
// core/measures/Measures.h reads a typed one). Not Ok, with a message, for
// a yield of -PerYear or below, a price beyond the double range or a
// schedule that is not Ok. Throws nothing.
TStreetPriceAtYield StreetPriceAtYield(const TStreetSchedule& Schedule, double Yield);

}  // namespace quillet
