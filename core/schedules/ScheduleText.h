#pragma once
// Schedules as text: what a spreadsheet puts on the clipboard (or a CSV
// file holds) read into grid rows, and grid cells written as text that a
// spreadsheet takes as a table.
//
// Reading:
// - A line is a row; lines end with LF, CRLF or CR, and blank lines at the
//   end (empty, or of blanks and tabs) are no rows.
// - Cells are separated by tabs; a line without a tab by the list
//   separator of the locale (ListSeparatorOf) where it holds one, and
//   otherwise by commas; but outside a CSV file a comma separates cells
//   only when what stands before the first one is a date, so that a lone
//   amount such as "1,008.25" or "6,5" (where the decimal mark is a comma)
//   stays one. A line that none of these split is split at semicolons in
//   every locale ("3/15/2001;1,008.25" where the list separator is a
//   comma). A cell may be quoted as in CSV ("1,5", with "" for a quote
//   inside).
// - Two or more cells: the date and the payment; further cells are
//   ignored. One cell: a date or a payment as the caller says (the column
//   of the grid's current cell).
// - The first line is a header, and skipped, when its payment cell is no
//   number and its date cell no date (a lone cell: neither).
// - Dates are read as the grid's date cells read them (StrToDate, with its
//   two-digit-year window) and also as ISO 8601, 2001-03-15. Amounts are
//   read in the locale's form, also with its grouping ("1,000.50" where the
//   decimal mark is a point, "1.000,50" where it is a comma, or with blanks:
//   groups of three digits), and where the mark is a comma, failing that,
//   with a point as the decimal mark and commas as grouping. In a line
//   whose cells are separated by commas, where no comma can stand in an
//   unquoted amount, the point is tried first: "2001-03-15,1.500" is 1.5.
// - What lands in the cells is the locale's short date text (DateToStr)
//   and a plain number (digits, the locale's decimal mark, no grouping), so
//   that Calculate reads what the user sees.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Calculate.h"
#include "core/DateTime.h"
#include "core/schedules/ScheduleRows.h"

namespace quillet {

// A text of a schedule that cannot be read: where and why. Line counts the
// lines of the text from 1 (or a grid row, for cells being written);
// Column counts its cells from 1, 0 when the fault is the line's as a
// whole. what() is the reason alone, a sentence such as
// "\"abc\" is not a number.".
class EScheduleTextError : public std::runtime_error {
 public:
  EScheduleTextError(int Line, int Column, const std::string& Reason)
      : std::runtime_error(Reason), Line(Line), Column(Column) {}
  int Line;
  int Column;
};

// "Line 3, column 2: \"abc\" is not a number." (or "Line 3: ...", or the
// reason alone for line 0, a fault of the text as a whole); Line is the
// word for the line, such as "Clipboard line".
std::string DescribeScheduleTextError(const EScheduleTextError& Error, std::string_view Line = "Line");

// The list separator of a locale: a semicolon where the decimal mark is a
// comma, a comma otherwise.
char ListSeparatorOf(const TFormatSettings& Settings);

enum class TScheduleColumn { scDate = 1, scPayment = 2 };

// The cells of one grid row that a line of text fills; a lone cell leaves
// the other column unset.
struct TScheduleCells {
  std::optional<std::string> Date;
  std::optional<std::string> Payment;
  bool operator==(const TScheduleCells&) const = default;
};

struct TScheduleReading {
  TFormatSettings Settings;
  TDateTime Today = 0.0;  // for two-digit years and two-number dates
  // Where a lone cell goes; without it a line needs a date and a payment.
  std::optional<TScheduleColumn> LoneCell = TScheduleColumn::scPayment;
  // The grid row of the first row read, 1-based: no row may go beyond
  // MaxScheduleRows.
  int FirstRow = 1;
  // The number of the text's first line in what the user sees (a file's
  // line after the lines read before), for the errors.
  int FirstLine = 1;
  // A CSV file: a comma separates cells whatever the decimal mark.
  bool Csv = false;
  // Whether the rows' cells receive their texts; without, they are left
  // unset (for a caller that takes the rows' numbers alone).
  bool Texts = true;
};

// The cells of a text's lines beyond a row's date and payment, which the
// rows leave out: the skipped header's, and each row's (none for a row of
// two cells or one).
struct TCellsBeyond {
  std::vector<std::string> Header;
  std::vector<std::vector<std::string>> Rows;  // one for each row read
  bool operator==(const TCellsBeyond&) const = default;
};

// Reads the rows of Text as a whole: either every row, or an
// EScheduleTextError for the first line that cannot be read or would go
// beyond the last row. An empty text (or one of blank lines) gives no rows.
// Beyond, when given, receives the cells that the rows leave out. Values,
// when given, receives the rows as numbers, as Calculate reads their cells
// (for rows of a date and a payment; a line of one cell then throws as
// without LoneCell).
std::vector<TScheduleCells> ReadScheduleText(std::string_view Text, const TScheduleReading& Reading,
                                             TCellsBeyond* Beyond = nullptr, TScheduleValues* Values = nullptr);

namespace detail {
// ReadScheduleText of the text's lines (SplitLines), for a caller that has
// split them already.
std::vector<TScheduleCells> ReadScheduleLines(std::span<const std::string_view> Lines,
                                              const TScheduleReading& Reading, TCellsBeyond* Beyond,
                                              TScheduleValues* Values);
}  // namespace detail

// A date cell's text read as a whole day, by the locale or as ISO 8601;
// nullopt when it is neither. IsoFirst (a file, whose dates are ISO 8601)
// tries ISO 8601 first: where the locale writes days first with '-', a
// file's "0015-03-02" is 2 March 15, not 15 March 2002.
std::optional<TDateTime> ReadScheduleDate(std::string_view Text, const TFormatSettings& Settings,
                                          TDateTime Today, bool IsoFirst = false);

// A date's whole day as ISO 8601, 2001-03-15.
std::string IsoDateText(TDateTime Value);

// A cell's text as a message quotes it, cut short when it is long.
std::string QuotedForMessage(std::string_view Text);

// An amount read as above, as a plain number with DecimalSeparator
// ("1000.50" for "1,000.50" with '.'); nullopt when it cannot be read or
// lies beyond the range of a double. PointFirst: as in a comma-separated
// line.
std::optional<std::string> ReadScheduleAmount(std::string_view Text, const TFormatSettings& Settings,
                                              char DecimalSeparator, bool PointFirst = false);

// A number that the user types into a field of Quillet's own dialogs and
// windows (a coupon rate, a face value, a quoted price, a yield; not the
// main window's price and grid, which Calculate reads): read as a pasted
// amount is read above, in the locale's form with or without its grouping,
// and, where the locale's decimal mark is a comma and the text cannot be a
// grouped number, with a point as the decimal mark: under a comma locale
// "4.25" is 4.25 and "1.000" a thousand. Blanks around it are allowed.
enum class TTypedNumberFault { None, Empty, NotANumber, TooLarge };
struct TTypedNumber {
  TTypedNumberFault Fault = TTypedNumberFault::None;
  std::string Plain;   // without a fault: digits, a point, no grouping ("1000.5")
  double Value = 0.0;  // without a fault: the double nearest to the number
};
TTypedNumber ReadTypedNumber(std::string_view Text, const TFormatSettings& Settings);

// A number of a message's example ("5.25", written with a point) in the
// locale's form: "5,25" where the decimal mark is a comma.
std::string LocaleNumberExample(std::string_view Example, const TFormatSettings& Settings);

// The lines of a text (LF, CRLF or CR), without a last empty one.
std::vector<std::string_view> SplitLines(std::string_view Text);

// The cells of one line of a schedule text, split by the rules above;
// Separator, when given, receives the separator that split them ('\n'
// for a line that is one cell).
std::vector<std::string> SplitScheduleLine(std::string_view Line, const TScheduleReading& Reading, int LineNumber,
                                           char* Separator = nullptr);

// The cells of one line split at Separator, with CSV quotes undone and
// blanks around unquoted cells trimmed. Throws EScheduleTextError (Line,
// with the cell's column) for a quote that is not closed or text after a
// closing quote.
std::vector<std::string> SplitCells(std::string_view Line, char Separator, int LineNumber);

// A cell for a line of tab- or comma-separated text: quoted when it holds
// the separator, a quote or a line break, or begins or ends with a blank.
std::string QuoteCell(std::string_view Cell, char Separator);

// Rows of cells as tab-separated lines, each ended by a line feed, after a
// header line of Titles.
std::string WriteScheduleText(const std::vector<std::string>& Titles,
                              const std::vector<std::vector<std::string>>& Rows);

}  // namespace quillet
