#pragma once
// Immunising a liability: an investor owes Liability at a horizon H years
// ahead and buys bonds whose combined Macaulay duration is H; among those
// holdings the one of least Square-M around H is the least exposed to a
// change in the shape of the yield curve.
//
// The candidates are bonds (a schedule with its price, the schedule's
// amounts being one unit), all valued at one stand date with years by one
// convention. Their figures come first, one candidate at a time and on as
// many threads as the caller likes; then Immunise picks the holding.
//
// The choice starts from the textbook linear programme: value weights
// w >= 0 summing to 1, sum w D = H, minimise sum w M2. Its optimum lies on
// the lower convex hull of the points (D, M2) at D = H and holds one bond
// (D = H) or two (one below H, one above); THolding::LinearSquareM is its
// value.
//
// Bonds of different yields do not mix linearly. A holding of two bonds
// whose yield is y (between theirs) holds them in one ratio of units only,
// and its duration and Square-M are the bonds' own at y, weighted by their
// values at y; at their own yields the bonds' figures differ (dD/d ln(1+y)
// is minus the spread of the flows' times), so the pair that is best by
// the linear measure need not be best by the exact one: in random sets of
// a dozen bonds of yields from 1 % to 10 % the exact best pair's linear
// Square-M lay up to 55 % above the linear optimum. So pairs are made exact
// (the yield y at which the holding's duration is H, by regula falsi in y,
// one pass over the two bonds' flows a step) and the holding is the pair,
// or the single bond of duration H, of least exact Square-M:
//  - every pair across H (one bond's duration below H, the other's above)
//    while there are at most ImmunisationEveryPairUpTo pairs: the choice is
//    then the least among all of them, as a brute force over the pairs
//    finds it;
//  - beyond, a shortlist, as every pair would cost far more than the
//    candidates' figures: of the ImmunisationShortlistPool candidates on
//    each side lying least above the linear hull, the pairs lowest by the
//    linear measure and those lowest by a first-order estimate of the exact
//    one (the durations moved to the holding's estimated yield), with the
//    linear programme's pair. Nothing proves that the shortlist holds the
//    best pair; the exact Square-M at H of a pair is w_a V_a + w_b V_b +
//    (H - D_a)(D_b - H) with the spreads V and durations at the holding's
//    yield, so a pair far above the hull needs its durations moved far
//    towards H to win, which the estimate sees to first order. Measured:
//    in 1,484 random sets of 12 to 400 candidates (yields 0.5 % to 15 %,
//    lives up to 60 years) and in sets like the benchmark's (1,000 bonds of
//    200 rows), forced through the shortlist, it found the pair that every
//    pair's exact search finds in all of them; with a pool of 32, one set
//    in 300 missed it by 1.6 %.
// Not searched: holdings of three bonds or more, and pairs whose own
// durations lie on one side of H although a mix of them, at its own yield,
// reaches H. The chosen mix is then made exact by the core's own yield
// search: the value shares are moved until the Macaulay duration of the
// combined cash flows, at their own yield, is H within 1e-9 years, and the
// yield, duration and Square-M reported are those of the combined cash
// flows.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Calculate.h"
#include "core/DateTime.h"
#include "core/YearFraction.h"
#include "core/calendars/BusinessDays.h"
#include "core/market/StreetYield.h"
#include "core/schedules/ScheduleFile.h"

namespace quillet {

// The name the main window's own bond goes by among the candidates.
inline constexpr const char* ThisWindowsBondName = "This window's bond";

// How close the exact holding's duration comes to the horizon, in years.
inline constexpr double ImmunisationDurationTolerance = 1e-9;

// The pairs made exact (see above): every pair while there are at most
// ImmunisationEveryPairUpTo; beyond, the shortlist drawn from the
// ImmunisationShortlistPool candidates of each side nearest the hull, the
// ImmunisationShortlistLength lowest by each measure.
inline constexpr std::size_t ImmunisationEveryPairUpTo = 400;
inline constexpr std::size_t ImmunisationShortlistPool = 48;
inline constexpr std::size_t ImmunisationShortlistLength = 8;

// One candidate: its name and the inputs of a calculation.
struct TCandidate {
  std::string Name;          // the file as named, or ThisWindowsBondName
  TCalcInput Input;          // SquareMWanted set for Square-M around the horizon
  TFormatSettings Settings{"yyyy-MM-dd", '-', '.'};  // the form of Input's texts
  TDateTime Today = 0.0;     // for two-number dates and two-digit years
  // The bond's coupon terms, where it has them, and the business days of
  // their calendar: its figures then hold the market's.
  std::optional<TBondTerms> Terms;
  TIsBusinessDay IsBusinessDay = IsWeekday;
  // A bond of a table of bonds: its "Name" cell, where the table has that
  // column (Name is then "FILE:LINE").
  std::optional<std::string> TableName;
  // A callable bond whose worst date is a call is computed to that call
  // (the cash flows that the holder can count on), as an immunisation
  // takes it; otherwise to its maturity. With calls or puts in Terms the
  // figures give the yield to worst and its date.
  bool ToWorst = false;
  // Set where the candidate takes no part before anything is computed (its
  // file cannot be read, it names another stand date or convention): one
  // sentence that says why. Its figures are then a Refused outcome.
  std::string Refusal;
  // Whether its figures keep the cash flows (for a holding); a table of
  // results alone needs none.
  bool CashFlowsWanted = true;
};

enum class TCandidateOutcome {
  Ok,       // the main window shows results, determined by the price: every figure is set
  // The main window shows results that the price does not determine
  // (FiguresDetermined, Measures.h): every figure is set as there, Reason
  // says why they are not ok; the candidate takes no part in a holding.
  Undetermined,
  Warning,  // the main window shows a warning: Reason is its text
  Error,    // the main window shows "Error": Reason says why, in words
  Refused,  // TCandidate::Refusal: nothing was computed
};

// The stand date, horizon and year convention that every candidate is
// valued by.
struct TValuation {
  TDateTime StandDate = 0.0;
  TDateTime HorizonDate = 0.0;
  int Convention = 0;  // 0 "12 months", 1 "365 days" (ConventionTexts)
};

// The year count of a convention: YearsByDays for 1, else YearsByMonths.
TYearFraction ConventionFraction(int Convention);

// A candidate from a schedule file that ReadScheduleFile read with Settings
// and Today: its rows, its price and its terms, valued by Valuation,
// Square-M wanted.
// A file that names another stand date or another convention is Refused
// with a sentence that says which; its own horizon gives way to
// Valuation's.
// Values, when given, are the file's rows as numbers (ReadScheduleFile's),
// taken in place of its rows' texts, and moved from.
TCandidate CandidateFromFile(std::string Name, const TScheduleFile& File, const TFormatSettings& Settings,
                             TDateTime Today, const TValuation& Valuation, TScheduleValues* Values = nullptr);

// One candidate's figures, the main window's and the Details window's.
struct TCandidateFigures {
  std::string Name;
  std::optional<std::string> TableName;  // the candidate's
  TCandidateOutcome Outcome = TCandidateOutcome::Refused;
  // Warning: the warning text on one line; Error and Undetermined: the
  // Details window's explanation; Refused: the refusal. Empty for Ok.
  std::string Reason;
  // Set for Ok and Undetermined, and for an Error whose negative yield the
  // Details window shows (then at that yield): yield, D, modified
  // duration, convexity, DV01; and with SquareMWanted, SquareM and
  // HorizonYears.
  bool Solved = false;
  bool SquareMWanted = false;
  double Price = 0.0;  // the price as read, where the checks passed
  double Yield = 0.0;
  double Duration = 0.0;
  double SquareM = 0.0;
  double HorizonYears = 0.0;
  double ModifiedDuration = 0.0;
  double Convexity = 0.0;
  double DV01 = 0.0;
  // For a bond with terms, where the yield was solved: the accrued
  // interest, the clean price, the current and the street-convention yield
  // at the price, with the terms' calendar.
  std::optional<TMarketFigures> Market;
  // For a bond with calls whose worst can be found: the least
  // street-convention yield of its calls and maturity, and its date.
  std::optional<double> YieldToWorst;
  std::optional<TDateTime> WorstDate;
  // The call date to which the figures above are computed (ToWorst).
  std::optional<TDateTime> ToCall;
  // The future cash flows (one unit of the bond) and how they are valued,
  // for the combined cash flows of a holding; set for Ok.
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
  std::vector<double> Times;  // years from the stand date to each of Dates
  TDateTime StandDate = 0.0;
  TDateTime HorizonDate = 0.0;
  TYearFraction YearFraction = nullptr;
};

// The figures of one candidate, as Calculate and ComputeMeasures give them.
// Throws nothing: a fault beyond the double range is an Error with its
// reason. Safe to call from many threads at once (each call owns its
// floating-point state and touches nothing shared).
TCandidateFigures ComputeCandidate(const TCandidate& Candidate);

// ComputeCandidate for each candidate, in order, on this thread.
std::vector<TCandidateFigures> ComputeCandidates(std::span<const TCandidate> Candidates);

// One bond of the holding.
struct THoldingBond {
  std::size_t Candidate = 0;  // its index among the figures handed in
  double Weight = 0.0;        // its share of the holding's value (at its price)
  double Value = 0.0;         // Weight times the sum to invest
  double Units = 0.0;         // Value / price
};

enum class THoldingKind {
  Exact,       // the holding below, of duration H within the tolerance
  NoHolding,   // every candidate's duration lies above H, or every one below
  NoCandidate, // no candidate has figures (Ok) to take part
  Unsolved,    // the combined cash flows could not be solved, or the units to
               // hold lie beyond the double range (Reason says why)
};

struct THolding {
  THoldingKind Kind = THoldingKind::NoCandidate;
  // For any kind but Exact: one sentence, such as "No holding has duration
  // 5: every candidate's duration is above it; the nearest is b.csv
  // (D = 5.2)."
  std::string Reason;
  std::optional<std::size_t> Nearest;  // NoHolding: the candidate nearest to H
  std::vector<THoldingBond> Bonds;     // Exact: one, or two (the lower duration first)
  double LinearSquareM = 0.0;  // the linear programme's optimum, sum w M2
  double Yield = 0.0;          // of the combined cash flows at the holding's price
  double Duration = 0.0;       // their Macaulay duration
  double SquareM = 0.0;        // their Square-M around the horizon
  double SumToInvest = 0.0;    // Liability (1 + Yield)^-H
};

// The holding of least Square-M among those of duration HorizonYears. Only
// candidates with Outcome Ok and SquareMWanted take part; they must share
// the stand date, horizon date and year convention (those that differ from
// the first one taking part are left out). HorizonYears is the horizon
// in years by that convention; Liability is a positive amount. Throws
// nothing.
THolding Immunise(std::span<const TCandidateFigures> Figures, double HorizonYears, double Liability);

// The candidates whose cash flows Immunise(Figures, HorizonYears, ...)
// reads, in order: those of the pairs that it makes exact and of the pair
// that it may mix. Its choice reads only the other figures, so that the
// other candidates may come without their cash flows (CashFlowsWanted
// false) and give the same holding to the last bit: many candidates then
// take a few hundred bytes each.
std::vector<std::size_t> CandidatesWhoseFlowsCount(std::span<const TCandidateFigures> Figures,
                                                   double HorizonYears);

// The sums of an Exact holding for Liability, Immunise's last step: the sum
// to invest and each bond's value and units; Unsolved, with the reason and
// no bonds, where the units lie beyond the double range. The choice of the
// bonds and their weights does not depend on the liability, so that a
// holding chosen once (for a liability of 1) serves every liability.
void ScaleHolding(THolding& Holding, std::span<const TCandidateFigures> Figures, double HorizonYears,
                  double Liability);

// Yield, Macaulay duration and Square-M around the horizon of a holding
// given as units of the candidates (indices into Figures, all Ok, of one
// stand date and convention): the combined cash flows, payments on one day
// summed, at the holding's price. Returns false where the yield cannot be
// solved. For tests and the brute force.
bool HoldingFigures(std::span<const TCandidateFigures> Figures, std::span<const std::size_t> Indices,
                    std::span<const double> Units, double& Yield, double& Duration, double& SquareM);

}  // namespace quillet
