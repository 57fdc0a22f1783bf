#pragma once
// The schedule file: a bond's inputs as CSV that a spreadsheet opens as a
// table of two columns, UTF-8 (read also as Windows-1252 where it is not
// UTF-8), with ISO 8601 dates and a point as the decimal mark whatever the
// locale:
//
//   Stand date,2000-10-21
//   Horizon,2003-10-21
//   Price,98.37
//   Year,12 months
//   M2,no
//   Date,Payment
//   2001-03-15,6
//   ...
//
// Lines before the header "Date,Payment" whose first cell names an input
// ("Stand date", "Horizon", "Price", "Year" with "12 months" or "365 days",
// "M2" with "yes" or "no"; any case) give that input (a stand date or a
// horizon from 0100-01-01 to 9999-12-31, the dates that the window's
// pickers hold; an earlier or later one is refused); every one of them
// may be left out, and an input left out stays as the window has it.
//
// A bond with coupon terms (what Generate Coupons wrote the grid from) has
// them in lines of their own among those, after the inputs:
//
//   Maturity,2005-03-15
//   Coupon rate,6
//   Coupons a year,1
//   Face,100
//   End of month,no
//   First coupon,2001-03-15   (only for an odd first period)
//   Issue date,2000-03-15     (only where it is known)
//   Accrual,30/360
//   Call,2028-03-01,102       (a call: its date and price per 100 of face)
//   Put,2029-03-01,100        (a put, alike)
//   Callable from,2030-03-01,100   (every coupon date from then a call)
//
// Calls and puts, one a line and any number of each, must lie after the
// issue date and before the maturity, at a price above 0; a bond without
// them has none of those lines.
// A file with any of them needs the maturity and the coupon rate; the
// others default to 1 coupon a year, a face of 100, no end of month and
// Actual/Actual (ICMA). The maturity must lie after the file's stand date.
// A file without them is a bond without terms.
//
// The other lines above the header, such as a title "Bond,Anleihe für
// Kunde", are skipped. Without that header, the inputs end at the first
// line that names none. From there on the file is a schedule text as
// ScheduleText.h reads it (header, tabs or semicolons, the locale's dates
// and amounts), except that a comma always separates cells and every line
// needs a date and a payment.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/market/BondTerms.h"
#include "core/schedules/ScheduleText.h"

namespace quillet {

// A schedule file is never longer than this; a longer file is no schedule.
inline constexpr std::size_t MaxScheduleFileBytes = 1024 * 1024;

// The list texts of the year conventions, by their index in the list.
inline constexpr const char* ConventionTexts[2] = {"12 months", "365 days"};

// A bond's inputs. The cells and the price are texts in the window's
// locale form (what the grid and the price field hold).
struct TScheduleFile {
  std::optional<TDateTime> StandDate;
  std::optional<TDateTime> HorizonDate;
  std::optional<std::string> Price;  // may be empty, as the field may be
  std::optional<int> Convention;     // 0 "12 months", 1 "365 days"
  std::optional<bool> SquareM;
  std::vector<TScheduleCells> Rows;  // both cells of every row set
  std::optional<TBondTerms> Terms;   // the coupon terms kept with the bond
  bool operator==(const TScheduleFile&) const = default;
};

// The file's text for Inputs, every input that is set written before the
// rows. A cell or a price that Calculate cannot read by Settings throws
// EConvertError with a sentence that names the row and the cell, or the
// price. Amounts keep their digits as typed.
std::string WriteScheduleFile(const TScheduleFile& Inputs, const TFormatSettings& Settings, TDateTime Today);

// Reads a file's bytes: a file longer than MaxScheduleFileBytes, one that
// is no text, one without cash flows, or a line that cannot be read throws
// EScheduleTextError with the file's line (0 for the file as a whole).
// Every row has both cells, in Settings' form. The bytes are UTF-8 where
// they are well-formed UTF-8 without a NUL (a leading byte-order mark is
// skipped); otherwise Windows-1252, as spreadsheets save CSV where that is
// the system's code page, where they hold no control byte but tab, CR and
// LF and none of the code page's five undefined bytes. UTF-16 (by its
// byte-order mark), a NUL, other control bytes and a file that begins with
// a UTF-8 byte-order mark but is no UTF-8 are no text.
TScheduleFile ReadScheduleFile(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today);

}  // namespace quillet
