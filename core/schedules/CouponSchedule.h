#pragma once
// The cash flows of a regular coupon bond, from its terms: the rules by
// which the Generate Coupons dialog fills the grid, and its checks of the
// terms, each with the reason that the dialog shows beside the field.

#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/schedules/ScheduleRows.h"

namespace quillet {

// The coupon dates of a bond: backward from Maturity by whole periods of
// 12 / PerYear months, each the maturity's day of the month or, in a
// shorter month, its last day. With EndOfMonth, a maturity on the last day
// of its month puts every date on the last day of its month (31 Aug,
// 28 or 29 Feb, 31 Aug...); otherwise the tick changes nothing. A
// FirstCoupon date ends the run backwards: regular dates before it are not
// paid, and it is a coupon date itself (an odd first period when it lies
// off the cycle). Only dates on a later day than After are kept; the
// result is in date order, whole days. PerYear divides 12.
struct TCouponCycle {
  TDateTime Maturity = 0.0;
  int PerYear = 1;
  bool EndOfMonth = false;
  std::optional<TDateTime> FirstCoupon;  // not after Maturity
};
std::vector<TDateTime> CouponDates(const TCouponCycle& Cycle, TDateTime After);
// How many dates CouponDates returns, found without listing them (a
// monthly bond over eight thousand years has some hundred thousand).
int CouponDateCount(const TCouponCycle& Cycle, TDateTime After);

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
};

enum class TCouponField { Maturity, Rate, PerYear, Face, FirstCoupon, Rows };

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

// Checks the terms and lists the rows: a coupon of Face × Rate / 100 /
// PerYear on each coupon date after the stand date, the face added to the
// last; a zero rate gives the face alone at maturity (a zero-coupon bond:
// the grid takes no zero payments). Numbers are read by Settings'
// decimal separator; the stand date in a reason is written by its short
// date format.
TCouponPlan PlanCoupons(const TCouponTerms& Terms, const TFormatSettings& Settings);

}  // namespace quillet
