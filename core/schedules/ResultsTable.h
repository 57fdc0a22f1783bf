#pragma once
// The results of a calculation with its inputs as a small labelled table,
// one line per item, its label, a tab and its value, for a spreadsheet:
//
//   Stand date  2000-10-21
//   Horizon     2003-10-21
//   Price       98.37
//   Year        12 months
//   YTM         0.07421843185...
//   D1          3.84707...
//   M2          2.10974...     (when Square-M is shown)
//   H           3
//
// Every number is the shortest plain decimal text that reads back as the
// same double (ShortestDecimalText), in the locale's decimal mark, so that
// the spreadsheet gets the full figures. Dates are ISO 8601.

#include <optional>
#include <string>

#include "core/DateTime.h"

namespace quillet {

enum class TResultsShown { rsNone, rsError, rsComputed };

struct TResultsTable {
  TDateTime StandDate = 0.0;
  TDateTime HorizonDate = 0.0;
  std::string PriceText;       // the price field's text
  std::optional<double> Price;  // the price as read, when results are shown
  std::string Convention;      // as the year list shows it
  TResultsShown Shown = TResultsShown::rsNone;
  double Yield = 0.0;             // with rsComputed
  double Duration = 0.0;          // with rsComputed
  std::optional<double> SquareM;  // with rsComputed, when shown
  double Horizon = 0.0;           // H, always shown
};

// The table's text, each line ended by a line feed. Without results the
// inputs and H are given and a line "Results" says that there are none;
// a failed solve gives "Error" as the yield.
std::string WriteResultsTable(const TResultsTable& Table, char DecimalSeparator);

}  // namespace quillet
