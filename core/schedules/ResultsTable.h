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
//   Modified duration  3.58127...  (the Details window's figures, with
//   Convexity          17.3658...   results)
//   DV01               0.03522...
//   Accrued interest   3.6         (for a bond with coupon terms, where
//   Clean price        94.77        the accrued interest can be counted)
//   Current yield      0.06331...
//   Street-convention yield  0.0728...  (where it can be solved)
//   Yield basis        30/360       (the basis that it counts by)
//   Yield to worst     0.0471...   (for a bond with calls: the least
//   Worst date         2028-03-01   street-convention yield, and its date)
//
// Every number is the shortest plain decimal text that reads back as the
// same double (ShortestDecimalText), in the locale's decimal mark, so that
// the spreadsheet gets the full figures. Dates are ISO 8601.

#include <optional>
#include <string>

#include "core/DateTime.h"

namespace quillet {

enum class TResultsShown { rsNone, rsError, rsComputed };

// The labels of the figures beyond the main window's, as the Details
// window labels them.
inline constexpr const char* ModifiedDurationLabel = "Modified duration";
inline constexpr const char* ConvexityLabel = "Convexity";
inline constexpr const char* DV01Label = "DV01";
inline constexpr const char* AccruedLabel = "Accrued interest";
inline constexpr const char* CleanPriceLabel = "Clean price";
inline constexpr const char* CurrentYieldLabel = "Current yield";
inline constexpr const char* StreetYieldLabel = "Street-convention yield";
inline constexpr const char* YieldToWorstLabel = "Yield to worst";
inline constexpr const char* WorstDateLabel = "Worst date";
inline constexpr const char* YieldBasisLabel = "Yield basis";

// The Details window's figures of a computed result.
struct TResultsDetails {
  double ModifiedDuration = 0.0;
  double Convexity = 0.0;
  double DV01 = 0.0;
  // For a bond with coupon terms whose accrued interest can be counted.
  std::optional<double> Accrued;
  std::optional<double> CleanPrice;
  std::optional<double> CurrentYield;  // where the clean price is above 0
  std::optional<double> StreetYield;   // where it can be solved
  // For a bond with calls (core/callable/Calls.h), where a worst is found.
  std::optional<double> YieldToWorst;
  std::optional<TDateTime> WorstDate;
  std::string YieldBasis;              // its basis's name, with StreetYield
};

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
  std::optional<TResultsDetails> Details;  // with rsComputed, after H
};

// The table's text, each line ended by a line feed. Without results the
// inputs and H are given and a line "Results" says that there are none;
// a failed solve gives "Error" as the yield. The price field's text, where
// it is shown, is a text cell (TextCell): printable, never a formula.
std::string WriteResultsTable(const TResultsTable& Table, char DecimalSeparator);

}  // namespace quillet
