#pragma once
// The terms of a coupon bond as the market states them: what the Generate
// Coupons dialog writes the grid from, kept with the bond so that its
// accrued interest, clean price and market yield can be counted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"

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
// The basis by which the street-convention yield counts the fraction of
// the current period and the periods of discounting: the bond's own
// accrual basis (as a spreadsheet's YIELD and PRICE and QuantLib count
// with the bond's day counter), or Actual/Actual (ICMA) whatever the
// accrual basis.
enum class TYieldBasis { Accrual, ActualActualIcma };

// Whether a quoted price holds the accrued interest.
enum class TQuoteKind { Clean, Dirty };

// The names that the schedule file and the window write.
const char* QuoteKindName(TQuoteKind Kind);  // "clean", "dirty"
std::optional<TQuoteKind> QuoteKindNamed(std::string_view Name);

// The most ex-coupon days that the terms take.
inline constexpr int MaxExCouponDays = 30;

// The most business days from a trade to its settlement that the terms take.
inline constexpr int MaxSettlementDays = 5;

struct TBondTerms {
  TDateTime Maturity = 0.0;
  double CouponRate = 0.0;  // % a year: 6 for 6 %
  int PerYear = 1;          // coupons a year: 1, 2, 4 or 12
  double Face = 100.0;
  bool EndOfMonth = false;
  std::optional<TDateTime> FirstCoupon;  // an odd first period ends here
  std::optional<TDateTime> IssueDate;    // an odd first period starts here
  // The last regular coupon date before a maturity off the cycle: the
  // cycle runs back from it, and the last period, from it to the maturity,
  // is odd.
  std::optional<TDateTime> Penultimate;
  TAccrualBasis Basis = TAccrualBasis::ActualActualIcma;
  // The calls and puts, in date order (core/callable/Calls.h counts the
  // yields to them); CallableFrom makes every coupon date from its date on
  // (its date itself included) a call at its price.
  std::vector<TRedemption> Calls;
  std::vector<TRedemption> Puts;
  std::optional<TRedemption> CallableFrom;
  TYieldBasis YieldBasis = TYieldBasis::Accrual;
  // Business days before a coupon date from which a buyer no longer
  // receives that coupon (0: the bond does not trade ex-coupon).
  int ExCouponDays = 0;
  // The price quoted per 100 of face, where one was typed, clean or dirty.
  std::optional<double> QuotedPrice;
  TQuoteKind QuotedAs = TQuoteKind::Clean;
  // The day of the trade, where one was given: the bond settles (the stand
  // date) SettlementDays business days of the Calendar later.
  std::optional<TDateTime> TradeDate;
  int SettlementDays = 0;
  // The market whose business days count the settlement, the ex-coupon
  // days and the payment dates: a name of CalendarNames().
  std::string Calendar{WeekendsOnlyCalendar};
  // How a coupon date that falls on a closed day is paid; the periods, and
  // so the amounts and the accrued interest, keep the coupon dates.
  TPaymentRule PaymentDates = TPaymentRule::Unadjusted;
  bool operator==(const TBondTerms&) const = default;
};

// The basis by which the terms' street-convention yield counts.
TAccrualBasis YieldBasisOf(const TBondTerms& Terms);

// The settlement date of a trade on TradeDate, SettlementDays business days
// later (AdvanceBusinessDays: a trade on a closed day settles as if made on
// the business day before the next one); nullopt for days outside 0 to
// MaxSettlementDays or a calendar that gives no date.
std::optional<TDateTime> SettlementDate(TDateTime TradeDate, int SettlementDays, const TIsBusinessDay& IsBusinessDay);

}  // namespace quillet
