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
// ("Stand date", "Horizon" or "Inv.Horizon", "Price" or "Spot Price", the
// window's labels, "Year" with
// "12 months" or "365 days", "M2" with "yes" or "no"; any case) give that
// input (a stand date or a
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
//   Penultimate coupon,2004-12-01   (only for an odd last period)
//   Yield basis,Actual/Actual (ICMA) (only where it is not the accrual basis)
//   Ex-coupon days,7                (only where the bond trades ex-coupon)
//   Quoted price,98.75              (only where a quote was typed, per 100
//   Quoted as,clean                  of face, with its kind)
//   Trade date,2025-06-13           (only where the bond was traded on a
//   Settlement days,2                day, and where it settles later)
//   Calendar,TARGET                 (only where not "Weekends only")
//   Payment dates,Following         (only where not "Unadjusted")
//   Call,2028-03-01,102       (a call: its date and price per 100 of face)
//   Put,2029-03-01,100        (a put, alike)
//   Callable from,2030-03-01,100   (every coupon date from then a call)
//
// A file with any of them needs the maturity and the coupon rate; the
// others default to 1 coupon a year, a face of 100, no end of month,
// Actual/Actual (ICMA), the accrual basis as the yield basis, no ex-coupon
// days, no quote, no trade date, 0 settlement days, "Weekends only" and
// "Unadjusted". A trade date must lie before the maturity. The maturity must lie after the file's stand date,
// and the terms must give coupon periods (PeriodsProblem): a wrong one is
// refused at the line of the term. A file without them is a bond without
// terms.
//
// Calls and puts, one a line and any number of each, must lie after the
// issue date and before the maturity, at a price above 0; a bond without
// them has none of those lines.
//
// The other lines above the header are titles, such as "Bond,Anleihe für
// Kunde": a line of one cell, or of cells that are all text (no number, no
// date). A line there that names no input but holds a number or a date
// ("Prise,99") is refused, with the inputs it could be: it is an input
// misspelt more likely than a title. Without that header, the inputs end
// at the first line that names none; one whose first cell is a word and
// whose second a number or a date is refused too. From there on the file
// is a schedule text as ScheduleText.h reads it (header, tabs or
// semicolons, the locale's dates and amounts), except that a comma always
// separates cells and every line needs a date and a payment.
//
// What Quillet reads past (the titles, the cells after an input's value
// or after a call's or a put's price,
// the columns after the payment) it keeps as the file's extras, to write
// them back when the bond is saved again: titles first, then the inputs
// with their further cells, the header with the further columns' names
// and the rows with theirs. A term's line of the default value (a yield
// basis, ex-coupon days, settlement days, a calendar or payment dates)
// that holds further cells is written with them; a kept cell
// is quoted where reading would give another cell (a title's cell that
// begins with U+FEFF would be the byte-order mark of the file).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// What a file holds that Quillet reads past but does not use. The texts
// are UTF-8, as the cells were read.
struct TScheduleExtras {
  std::vector<std::vector<std::string>> Titles;  // each title line's cells
  // The cells after the value of an input's line, by the input's name as
  // Quillet writes it ("Price" also for a line "Spot Price"); after the
  // price of a call's or a put's line by its name and date ("Call
  // 2028-03-01", "Put 2029-03-01"), of Callable from's by "Callable from".
  std::vector<std::pair<std::string, std::vector<std::string>>> InputCells;
  std::vector<std::string> Columns;              // the header's cells after "Payment"
  std::vector<std::vector<std::string>> Cells;   // each row's cells after its payment
  bool operator==(const TScheduleExtras&) const = default;
};

// The file's text for Inputs, every input that is set written before the
// rows, and the Extras where given (the row cells for the rows of Inputs,
// by their place; an input's cells where its line is written). A cell or a
// price that Calculate cannot read by Settings throws EConvertError with a
// sentence that names the row and the cell, or the price. Amounts keep
// their digits as typed.
std::string WriteScheduleFile(const TScheduleFile& Inputs, const TFormatSettings& Settings, TDateTime Today,
                              const TScheduleExtras* Extras = nullptr);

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
// A table of bonds (IsBondTable) is refused as such.
// Extras, when given, receives what the file holds beyond the inputs;
// Values, when given, the rows as numbers, as Calculate reads their cells,
// in place of their texts (the rows' cells are then left unset).
TScheduleFile ReadScheduleFile(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today,
                               TScheduleExtras* Extras = nullptr, TScheduleValues* Values = nullptr);

// The text of a file's bytes in UTF-8, decoded as ReadScheduleFile decodes
// them (its byte-order mark left out); throws EScheduleTextError (line 0)
// where ReadScheduleFile does for the bytes alone.
std::string ScheduleFileText(std::string_view Bytes);

// The extras of a file for the bond once its rows changed from Was (the
// rows that Extras.Cells belong to) to the rows of Now. A row keeps its
// cells where it stands unchanged, where it was edited in place (one of as
// many rows between the same unchanged ones as before) and where it moved
// unchanged; the cells of a row that became none of Now's are dropped, and
// so are an input's cells where Now writes no line for it (the coupon
// terms gone). What is dropped and not empty is told: the rows of Was
// (from 1), the indexes in Extras.Columns of the columns that held those
// cells, and the inputs' names.
struct TExtrasDropped {
  std::vector<int> Rows;
  std::vector<std::size_t> Columns;
  std::vector<std::string> Inputs;
  bool Empty() const { return Rows.empty() && Inputs.empty(); }
  bool operator==(const TExtrasDropped&) const = default;
};
TScheduleExtras ExtrasForSaving(const TScheduleExtras& Extras, const std::vector<TScheduleCells>& Was,
                                const TScheduleFile& Now, TExtrasDropped& Dropped);

// The coupon terms as a table of bonds gives them, one bond a line, under
// a header that names each column by the term lines' names (any case),
// and by "Calls" and "Puts", each cell a list of dates and prices
// ("2028-03-01 102; 2030-03-01 101"), and "Callable from" with one
// ("2028-03-01 100"). The term that a name names, as an index of these
// names; nullopt for a name of no term.
std::optional<std::size_t> CouponTermNamed(std::string_view Name);
// The term line's own name ("Coupon rate").
const char* CouponTermName(std::size_t Term);

// A cell of a bond's line: the term that its column names, its text and
// its column (1-based).
struct TTermCell {
  std::size_t Term = 0;
  std::string Value;
  int Column = 0;
};

// A list of calls or puts as a table's cell holds it: "2028-03-01 102;
// 2030-03-01 101", blanks around its parts and a last semicolon allowed,
// an empty text (or one of blanks) giving none; dates as ISO 8601 or by
// Settings, prices by DecimalMark (a point reading too where the price
// cannot be grouped). Throws EConvertError with a sentence that names the
// part that is wrong ("2028-13-01" is not a date).
std::vector<TRedemption> ReadRedemptionCell(std::string_view Text, const TFormatSettings& Settings, char DecimalMark,
                                            TDateTime Today);

// The terms of one line's cells, each read as its term line reads it (an
// empty cell: the term is not set), with numbers by DecimalMark and dates
// as ISO 8601 or by Settings. Throws EScheduleTextError with LineNumber
// and the column of a cell that is wrong (0 for a fault of the terms
// together: no maturity or coupon rate, no coupon periods). A call or put
// that does not fit the terms (RedemptionProblem), or a date given twice
// in one list, is the fault of its column.
TBondTerms ReadTermCells(std::span<const TTermCell> Cells, int LineNumber, const TFormatSettings& Settings,
                         char DecimalMark, TDateTime Today);

}  // namespace quillet
