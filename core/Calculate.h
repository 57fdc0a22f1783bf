#pragma once
// The Calculate command: checks the inputs of one calculation, keeps the
// future cash flows, solves the yield and computes duration and Square-M,
// and turns the results into texts.

#include <optional>
#include <string>
#include <vector>

#include "core/Analytics.h"
#include "core/Conversions.h"
#include "core/DateTime.h"
#include "core/Faults.h"
#include "core/YearFraction.h"

namespace quillet {

// A schedule's rows as numbers, element r-1 for grid row r: what Calculate
// reads from the cells' texts, where the caller has read them already (a
// schedule file's rows).
struct TScheduleValues {
  std::vector<TDateTime> Dates;
  std::vector<double> Payments;
  bool operator==(const TScheduleValues&) const = default;
};

struct TCalcInput {
  int Periods = 1;                        // rows 1..Periods of the grid
  std::vector<std::string> DateTexts;     // element r-1 is grid row r (UTF-8)
  std::vector<std::string> PaymentTexts;  // element r-1 is grid row r (UTF-8)
  // Set in place of the texts: the rows' numbers, read by the same rules,
  // so that the checks and warnings are those of the texts (a row beyond
  // them reads as an empty cell).
  std::optional<TScheduleValues> Values;
  TDateTime StandDate = 0.0;
  TDateTime HorizonDate = 0.0;
  bool SquareMWanted = false;
  std::string PriceText;
  TYearFraction YearFraction = nullptr;
};

enum class TCalcOutcomeKind { coWarning, coSolveFailed, coComputed };
using enum TCalcOutcomeKind;

struct TCalcOutcome {
  TCalcOutcomeKind Kind = coWarning;
  std::string WarningText;  // a line break is the single character '\r'
  std::string YieldText;
  std::string DurationText;
  std::string SquareMText;
};

// What a calculation handed to the analytics and what they gave back, for
// the figures beyond the result texts. The schedule is set once the checks
// have passed (coSolveFailed and coComputed), the figures for coComputed.
struct TCalcTrace {
  std::vector<double> Payments;  // the future cash flows, in row order
  std::vector<TDateTime> Dates;
  std::vector<double> Times;    // each one's years from the stand date, as the solve took them
  int FirstRow = 0;             // the grid row (1-based) of element 0
  double Price = 0.0;
  TDateTime HorizonDate = 0.0;  // as the analytics got it: stand date + 14 without Square-M
  double Yield = 0.0;
  double Duration = 0.0;
  double M2 = 0.0;
};

// Today is the current date (for two-number dates and two-digit years).
// Rows 1..Periods are read; a row beyond the texts handed in reads as an
// empty cell. The floating-point fault flags are clear on every return.
// A number beyond the double range, or an arithmetic fault while the
// duration is computed, leaves as EMathError. When Trace is given it
// receives the schedule and the figures.
TCalcOutcome Calculate(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today,
                       TCalcTrace* Trace = nullptr);

// As above, reading the current date from the local clock.
TCalcOutcome Calculate(const TCalcInput& Input, const TFormatSettings& Settings);

}  // namespace quillet
