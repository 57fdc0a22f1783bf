#pragma once
// The terms of a coupon bond as the market states them: what the Generate
// Coupons dialog writes the grid from, kept with the bond so that its
// accrued interest, clean price and market yield can be counted.

#include <optional>
#include <string_view>
#include <vector>

#include "core/DateTime.h"

namespace quillet {

// The day-count bases by which accrued interest is counted, each as the
// market names it.
enum class TAccrualBasis {
  ActualActualIcma,  // "Actual/Actual (ICMA)": days of the coupon period
  Thirty360,         // "30/360": the bond basis
  Thirty360European, // "30E/360": the Eurobond basis
  Actual365Fixed,    // "Actual/365 (Fixed)"
  Actual360,         // "Actual/360"
};

inline constexpr TAccrualBasis AccrualBases[] = {
    TAccrualBasis::ActualActualIcma, TAccrualBasis::Thirty360, TAccrualBasis::Thirty360European,
    TAccrualBasis::Actual365Fixed, TAccrualBasis::Actual360};

// The basis's name as the market writes it (and the schedule file keeps it).
const char* AccrualBasisName(TAccrualBasis Basis);
// The basis of a name, in any case; none for a name of no basis.
std::optional<TAccrualBasis> AccrualBasisNamed(std::string_view Name);

// A date on which the bond may be redeemed before its maturity, by the
// issuer (a call) or by the holder (a put), and the price then paid per 100
// of face, clean (the accrued coupon is paid beside it), as the market
// states it: "2028-03-01 at 102".
struct TRedemption {
  TDateTime Date = 0.0;
  double Price = 100.0;
  bool operator==(const TRedemption&) const = default;
};

struct TBondTerms {
  TDateTime Maturity = 0.0;
  double CouponRate = 0.0;  // % a year: 6 for 6 %
  int PerYear = 1;          // coupons a year: 1, 2, 4 or 12
  double Face = 100.0;
  bool EndOfMonth = false;
  std::optional<TDateTime> FirstCoupon;  // an odd first period ends here
  std::optional<TDateTime> IssueDate;    // an odd first period starts here
  TAccrualBasis Basis = TAccrualBasis::ActualActualIcma;
  // The calls and puts, in date order (core/callable/Calls.h counts the
  // yields to them); CallableFrom makes every coupon date from its date on
  // (its date itself included) a call at its price.
  std::vector<TRedemption> Calls;
  std::vector<TRedemption> Puts;
  std::optional<TRedemption> CallableFrom;
  bool operator==(const TBondTerms&) const = default;
};

}  // namespace quillet
