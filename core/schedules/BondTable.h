#pragma once
// A table of bonds: one bond a line, as an analyst keeps them in a
// spreadsheet and saves them as CSV. The header names each column by the
// schedule file's term lines ("Maturity", "Coupon rate", "Coupons a year",
// "Accrual", "Issue date", "First coupon", "Penultimate coupon", "Face",
// "End of month", "Quoted price", "Quoted as", "Yield basis", "Ex-coupon
// days"), by the terms of the trade ("Trade date", "Settlement days",
// "Calendar", "Payment dates"), by the calls and puts ("Calls" and "Puts",
// each a list "2028-03-01 102; 2030-03-01 101", and "Callable from" with
// one date and price) or "Name", in any order and any case:
//
//   Name,Maturity,Coupon rate,Coupons a year,Accrual,Quoted price
//   Corporate 2031,2031-03-01,5,2,30/360,98.75
//   Bill 2026,2026-12-15,4,4,Actual/360,99.92
//
// as spreadsheets write CSV: cells split at commas or at semicolons (the
// header's, whichever names more terms), quoted as CSV quotes them; UTF-8
// or Windows-1252 (as ReadScheduleFile decodes them); numbers with a point
// as the decimal mark in a comma-separated table and with a comma in a
// semicolon-separated one (there a point reads too where the number cannot
// be grouped); dates as ISO 8601 or in the locale's short form. Columns of
// other names (an ISIN, a note) are read past. An empty cell leaves its
// term unset, as a schedule file leaves its line out; every bond needs a
// maturity and a coupon rate.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/market/BondTerms.h"

namespace quillet {

// The columns beyond the schedule file's term lines.
inline constexpr const char* BondNameColumn = "Name";
inline constexpr const char* TradeDateColumn = "Trade date";
inline constexpr const char* SettlementDaysColumn = "Settlement days";
inline constexpr const char* CalendarColumn = "Calendar";
inline constexpr const char* PaymentDatesColumn = "Payment dates";

// Whether Bytes are a table of bonds rather than a schedule file: the first
// line that is not blank has a cell that names the maturity and one that
// names the coupon rate (a schedule file's line holds one name and its
// value).
bool IsBondTable(std::string_view Bytes);

// Whether Bytes, the start of a file, are a table of bonds whose header has
// a "Name" column: the question that a table of many files asks of each
// before it writes its own header. The header is the first line that is
// not blank, so its first line break is as far as it needs to see.
bool IsNamedBondTable(std::string_view Bytes);

// One bond of a table: its line and name, and its terms or why they
// cannot be read.
struct TTableBond {
  int Line = 0;      // its line in the file, from 1
  std::string Name;  // the "Name" cell, empty where the table has none
  std::optional<TBondTerms> Terms;
  std::string Fault;  // without terms: one sentence, the column named first
};

struct TBondTable {
  bool Named = false;  // the table has a "Name" column
  std::vector<TTableBond> Bonds;  // one for each line that is not blank
};

// Reads the table's bytes; Settings gives the locale's date form. Throws
// EScheduleTextError (line 0) for bytes that are no text or too long to be
// a table (MaxScheduleFileBytes), and at the header's line for a header
// that names no maturity or no coupon rate, or names a column twice.
TBondTable ReadBondTable(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today);

}  // namespace quillet
