#pragma once
// Calls and puts: the yield to each date on which the bond may be redeemed
// early, and the yield to worst.
//
// A call (the issuer's option) or a put (the holder's) on a date R at a
// price P per 100 of face ends the bond on R: the holder receives the
// grid's payments up to R (a coupon due on R among them) and, on R, the
// face times P / 100 with the coupon accrued since the last coupon date (0
// on a coupon date), as the market settles a call between coupon dates.
// Those cash flows are priced from the same dirty price (the Spot Price)
// as the whole bond:
// - the street-convention yield, compounded at the coupon frequency on the
//   bond's coupon periods (StreetYield.h), as the market quotes a yield to
//   call;
// - the annual yield, Macaulay duration and Square-M of the main window's
//   calculation (its year convention and horizon), with the modified
//   duration and convexity of the Details window.
// The yield to worst is the least street-convention yield among the calls
// and the maturity: the issuer calls where that is cheapest for it, so the
// holder can count on no more. Puts are the holder's: their yields are
// shown but never the worst. Of two dates whose yields differ by no more
// than WorstYieldTie, the earlier is the worst (the shorter cash flows,
// which the holder receives either way). These are yields to dates, as the
// market quotes them, not an option's value: no volatility, no
// option-adjusted spread.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Calculate.h"
#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"
#include "core/market/BondTerms.h"
#include "core/market/Redemptions.h"
#include "core/market/StreetYield.h"
#include "core/measures/Measures.h"

namespace quillet {

// Street-convention yields closer than this are equal for the worst.
inline constexpr double WorstYieldTie = 1e-12;

// The list form of calls or puts, as a table's cell holds them:
// "2028-03-01 102; 2030-03-01 101" (ISO 8601 dates, a point as the decimal
// mark, each price the shortest text of its double); empty for none.
std::string RedemptionListText(std::span<const TRedemption> List);

// Reads the list form, blanks around its parts and a last semicolon
// allowed, an empty text (or one of blanks) giving none. Throws EConvertError with a sentence that
// names the part that is wrong ("2028-13-01" is not a date) for a part
// that is not a date and a number.
std::vector<TRedemption> ReadRedemptionList(std::string_view Text);

// The first problem of the terms' calls, puts and Callable from, in that
// order ("Call 2: ..."; a date given twice in one list is one); empty for
// none.
std::string RedemptionsProblem(const TBondTerms& Terms);

// Every call date of the terms in date order: the calls, and with
// CallableFrom its date and every coupon date after it before the
// maturity, at its price (where a call names the same date, the call's
// price counts). Terms must have coupon periods.
std::vector<TRedemption> CallSchedule(const TBondTerms& Terms);

enum class TRedemptionKind { Call, Put, Maturity };

// The figures to one date.
struct TRedemptionFigures {
  TRedemptionKind Kind = TRedemptionKind::Maturity;
  TDateTime Date = 0.0;
  double Price = 100.0;     // per 100 of face, clean; 100 at maturity
  bool Future = false;      // after the stand date's day: the figures below are set
  double Payment = 0.0;     // paid on Date beside the grid's payments: face × Price / 100 + accrued
  TStreetYield Street;      // compounded at the coupon frequency
  TMeasures Annual;         // the main window's figures of these cash flows
};

struct TCallFigures {
  // The calls and puts in date order (a call before a put on one date),
  // then the maturity (the grid's own cash flows).
  std::vector<TRedemptionFigures> Rows;
  // The row of the yield to worst, among the calls and the maturity whose
  // street-convention yield is Ok; none without one, and none for a bond
  // without calls (puts alone).
  std::optional<std::size_t> Worst;

  const TRedemptionFigures* WorstRow() const { return Worst ? &Rows[*Worst] : nullptr; }
};

// The figures of the bond of Input (as Calculate reads it with Settings and
// Today) and its Terms to each of the terms' calls and puts and to its
// maturity, from Input's price; the street-convention yields count the
// coupon periods by the bond's calendar (IsBusinessDay, as
// MakeStreetSchedule). Nothing (no rows) where Calculate ends with a
// warning or the terms have no calls and no puts. Throws nothing.
TCallFigures ComputeCallFigures(const TCalcInput& Input, const TBondTerms& Terms, const TFormatSettings& Settings,
                                TDateTime Today, const TIsBusinessDay& IsBusinessDay = IsWeekday);

// The calculation of Input ended on Date, paying Payment on it beside the
// grid's payments up to that day: Input's future rows as the numbers
// Calculate read, and its price in the file format's form (a point as the
// decimal mark) so that it reads back as the same double. Input must pass
// Calculate's checks. Used to compute a callable candidate to its worst
// date.
TCalcInput InputToDate(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today, TDateTime Date,
                       double Payment);

// The settings by which InputToDate's price text is read.
inline const TFormatSettings RedemptionInputSettings{"yyyy-MM-dd", '-', '.'};

}  // namespace quillet
