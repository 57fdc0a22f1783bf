#pragma once
// The figures of one calculation beyond the main window's three: the cash
// flows with their discount factors and present values, the modified
// duration, the convexity and the value of a basis point; the negative
// yield of a price above the total of the payments; why a solve failed;
// and the price at a yield that the user types.
//
// Everything here works on the future cash flows, year fractions and
// arithmetic of SolveYield and ComputeDurationAndM2, so that the yield and
// the Macaulay duration are the main window's to the last bit.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Calculate.h"
#include "core/DateTime.h"
#include "core/market/StreetYield.h"

namespace quillet {

// One future cash flow (dated after the stand date's day) of a calculation,
// weighted at its yield y.
struct TCashFlowDetail {
  int Row = 0;                // the grid row it came from, 1-based
  TDateTime Date = 0.0;       // its payment date, a whole day
  double Time = 0.0;          // t: years from the stand date by the active convention
  double Payment = 0.0;       // C
  double Discount = 0.0;      // (1 + y)^-t
  double PresentValue = 0.0;  // C (1 + y)^-t
  double Share = 0.0;         // PresentValue / price: its weight in the duration
};

enum class TMeasuresKind {
  // Calculate ended with a warning: there is nothing to show (the main
  // window shows the warning).
  Warning,
  // The main window shows its results: every figure below is set, the
  // yield, duration and Square-M equal to the main window's. Where the
  // price does not determine them (FiguresDetermined), Determined is false
  // and Explanation says so.
  Computed,
  // The main window shows "Error" because the price is above the total of
  // the future payments: the yield below is the negative one, on
  // -1 < y < 0, with every figure at it; Explanation holds a line that says
  // so. (Where the price lies above the total by no more than the rounding
  // of its sum, the yield is 0, and the line says that.)
  NegativeYield,
  // The main window shows "Error" for any other reason (an arithmetic
  // fault of the solve, no yield within rounding; a negative yield so close
  // to -1 that no double solves the price within a billionth of it, or
  // whose discount factors lie beyond the double range): only Price and
  // SquareMWanted are set, and
  // Explanation holds one plain sentence that says what happened and what
  // the user can change.
  Unsolved,
};

struct TMeasures {
  TMeasuresKind Kind = TMeasuresKind::Warning;
  std::string Explanation;  // see TMeasuresKind; empty for Warning and for Computed when Determined
  bool Determined = true;   // Computed: whether the price determines the figures (FiguresDetermined)
  std::string WarningText;  // Warning: Calculate's warning, its line break '\r'
  bool SquareMWanted = false;
  double Price = 0.0;             // the price as Calculate read it
  double Yield = 0.0;             // y, annually compounded, a fraction (0.08 = 8 %)
  double Duration = 0.0;          // D, the Macaulay duration in years
  double SquareM = 0.0;           // Square-M around the horizon; 0 without SquareMWanted
  double HorizonYears = 0.0;      // H, the horizon in years; 0 without SquareMWanted
  double ModifiedDuration = 0.0;  // D / (1 + y)
  double Convexity = 0.0;         // (1/P) sum of C t (t + 1) (1 + y)^-(t + 2)
  double DV01 = 0.0;              // ModifiedDuration P / 10000: the price change for a basis point
  // In row order; set for Computed and NegativeYield, empty otherwise.
  std::vector<TCashFlowDetail> CashFlows;
};

// The details of the calculation that Calculate(Input, Settings, Today)
// makes: call it with the same inputs. Kind tells which of the endings it
// is. Faults that Calculate passes to its caller (a number beyond the
// double range, an arithmetic fault of the duration) pass here too, as
// EMathError; and where Calculate shows results, a measure beyond them
// (the convexity, the DV01, a present value or share) that lies beyond the
// double range raises EOverflow: a price of 1e-320 for a payment due
// centuries ahead solves at the first trial rate within the search's
// tolerance, and its convexity exceeds the largest double. The
// floating-point fault flags are clear on every return.
TMeasures ComputeMeasures(const TCalcInput& Input, const TFormatSettings& Settings, TDateTime Today);

// As above, reading the current date from the local clock.
TMeasures ComputeMeasures(const TCalcInput& Input, const TFormatSettings& Settings);

// Whether the figures at Yield are determined by Price: whether the cash
// flows at Yield give back Price within a billionth of it. The yield search
// stops once the present value lies within 1e-10 of the price, absolutely;
// against a price of 1e-10 or less that accepts rates far from the yield
// (five due in a year at a price of 1e-10 stops near 2.7e10 where the
// yield is 5e10, with a duration of 1.8 where it must be 1), and the
// weights of the duration then sum to 1 + error / price, not to 1. A bond
// priced above a tenth passes wherever the search met its tolerance;
// smaller prices pass where it came close enough. The command line, the
// Details window and the Immunisation window call no figures ok that do
// not pass. Throws nothing.
bool FiguresDetermined(std::span<const TCashFlowDetail> CashFlows, double Price, double Yield);

// Why figures that FiguresDetermined refuses are not shown as ok: one
// sentence.
extern const char* const UndeterminedFiguresText;

// The price whose yield is Yield: the sum over the cash flows of
// Payment (1 + Yield)^-Time, with the arithmetic of the yield search (each
// step of the sum rounded to a double), so that at a solved yield it gives
// back the price within the search's tolerance. Yield must be above -1:
// throws EInvalidOp for -1 or below (or a NaN), EOverflow when the price is
// beyond the double range.
double PriceAtYield(std::span<const TCashFlowDetail> CashFlows, double Yield);

// A typed yield: a number by the rule for typed numbers (ReadTypedNumber:
// the locale's form, "0.08", "-0.0019", "8e-2", and a point also where the
// mark is a comma), as a fraction; or
// such a number followed by a % sign, with or without blanks before it
// ("8%", "8 %", "8,5 %" with a comma as the decimal mark), as a
// percentage. The value is the double nearest to the number that the text
// writes (for "8%", nearest to 0.08), so that every text of
// ShortestDecimalText reads back as its own double. Throws EConvertError
// whose message says, in a sentence fit to show beside the field, what a
// yield should look like.
double ReadYieldText(std::string_view Text, const TFormatSettings& Settings);

// The price at a typed yield, as the Details window shows it.
struct TPriceAtYield {
  bool Ok = false;
  double Yield = 0.0;   // the yield read, when the text could be read
  double Price = 0.0;   // set when Ok
  std::string Message;  // when not Ok: one sentence that says what is wrong
};

// Reads Text by ReadYieldText and prices the cash flows of Measures at it.
// Not Ok, with a message, for a text that cannot be read, a yield of -1
// (-100 %) or below, a price beyond the double range, or Measures without
// cash flows (Warning: nothing calculated; Unsolved: no yield found).
// Throws nothing.
TPriceAtYield PriceAtYieldText(const TMeasures& Measures, std::string_view Text, const TFormatSettings& Settings);

// Reads Text by ReadYieldText ("0.0425", "4.25 %") and prices the street
// schedule at it as a street-convention yield (StreetPriceAtYield). Not
// Ok, with a message, for a text that cannot be read and as that says.
// Throws nothing.
TStreetPriceAtYield StreetPriceAtYieldText(const TStreetSchedule& Schedule, std::string_view Text,
                                           const TFormatSettings& Settings);

}  // namespace quillet
