#pragma once
// The cash flows of a coupon bond, from its terms: the rows by which the
// Generate Coupons dialog fills the grid (each the coupon of a period of
// the coupon calendar, core/market/CouponPeriods.h), and its checks of the
// terms, each with the reason that the dialog shows beside the field.

#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/market/BondTerms.h"
#include "core/market/StreetYield.h"
#include "core/calendars/BusinessDays.h"
#include "core/schedules/ScheduleRows.h"

namespace quillet {

// The terms as the dialog's fields hold them: the numbers as typed, read
// in the locale's form.
struct TCouponTerms {
  TDateTime StandDate = 0.0;  // the window's; its time of day does not count
  TDateTime Maturity = 0.0;
  std::string RateText;  // the coupon rate in % a year, "6" for 6 %
  int PerYear = 1;       // coupons a year: 1, 2, 4 or 12
  std::string FaceText = "100";
  bool EndOfMonth = false;
  std::optional<TDateTime> FirstCoupon;
  std::optional<TDateTime> IssueDate;
  std::optional<TDateTime> Penultimate;
  TAccrualBasis Basis = TAccrualBasis::ActualActualIcma;
  int ExCouponDays = 0;
  TPaymentRule PaymentDates = TPaymentRule::Unadjusted;
};

// TradeDate and Calendar are the dialog's own checks: the core does not
// hold the markets' calendars.
enum class TCouponField {
  Maturity, Rate, PerYear, Face, FirstCoupon, IssueDate, Penultimate, ExCouponDays, TradeDate, Calendar, Rows
};

struct TCouponProblem {
  TCouponField Field;
  std::string Reason;  // a sentence for the user
};

struct TCouponRow {
  TDateTime Date;
  double Payment;
};

// What the terms give: the rows for the grid, or why there are none.
struct TCouponPlan {
  std::vector<TCouponProblem> Problems;  // at most one per field
  // The rows that the schedule has, also beyond MaxScheduleRows; 0 while the
  // dates cannot be counted (a wrong maturity, frequency or first coupon).
  int RowCount = 0;
  std::vector<TCouponRow> Rows;  // only when there is no problem

  bool Valid() const { return Problems.empty(); }
  // The reason for a field's problem, or an empty text.
  std::string ReasonFor(TCouponField Field) const;
};

// Checks the terms and lists the rows: on each coupon date after the stand
// date the coupon of its period (CouponPeriods: Face × Rate / 100 × the
// basis's year fraction of the period), the face added to the last; a
// coupon whose ex-coupon days hold the stand date is not the buyer's and
// is left out; a zero rate gives the face alone at maturity (a zero-coupon
// bond: the grid takes no zero payments). Numbers are read by Settings'
// decimal separator; the stand date in a reason is written by its short
// date format. IsBusinessDay counts the ex-coupon days.
TCouponPlan PlanCoupons(const TCouponTerms& Terms, const TFormatSettings& Settings,
                        const TIsBusinessDay& IsBusinessDay = IsWeekday);

// The same for terms already read (a table of bonds, a file): the rows of
// Terms after StandDate, or the problems of its fields.
TCouponPlan PlanBondCoupons(const TBondTerms& Terms, TDateTime StandDate, const TFormatSettings& Settings,
                            const TIsBusinessDay& IsBusinessDay = IsWeekday);

// A bond generated from its terms without the window, as Generate Coupons
// would fill the grid: its rows, the Spot Price that its quote gives and
// the market's figures at that price.
struct TGeneratedBond {
  TCouponPlan Plan;
  TAccrual Accrual;                 // on the stand date
  std::optional<double> SpotPrice;  // where the terms hold a quote that gives one
  std::optional<TMarketFigures> Market;  // with a valid plan and a Spot Price
};
// Throws nothing.
TGeneratedBond GenerateBond(const TBondTerms& Terms, TDateTime StandDate, const TFormatSettings& Settings,
                            const TIsBusinessDay& IsBusinessDay = IsWeekday);

}  // namespace quillet
