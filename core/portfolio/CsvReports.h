#pragma once
// Many schedule files at once, for the command line: each file's results
// as a CSV table, and the holding that immunises a liability with those
// files as its candidates. UTF-8, a point as the decimal mark, ISO 8601
// dates, every number the shortest text that reads back as the same double,
// each line ended by a line feed. The texts (file names as named, in their
// bytes; outcomes, which may quote a file's cells) are text cells
// (TextCell): UTF-8 with the other bytes and the control characters
// escaped, and a leading ' where a spreadsheet would take them for a
// formula.
//
// The files are read as schedule files are (ReadScheduleFile), by the
// file format's own forms: ISO dates and a point as the decimal mark.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"
#include "core/portfolio/Immunisation.h"
#include "core/schedules/BondTable.h"
#include "core/schedules/ScheduleFile.h"

namespace quillet {

// The settings by which the command line reads schedule files.
inline const TFormatSettings FileFormatSettings{"yyyy-MM-dd", '-', '.'};

// One file named on the command line: its bytes, or why they cannot be
// read.
struct TNamedFile {
  std::string Name;                  // as named
  std::optional<std::string> Bytes;  // unset when it cannot be read
  std::string Unreadable;            // then one sentence that says why
};

// Reads the file at Path (no more than MaxScheduleFileBytes and one byte):
// a missing file, a directory, a file too large or one the system refuses
// get their reason. Writes nothing.
TNamedFile ReadNamedFile(const std::string& Path);

// Whether the file at Path begins as a table of bonds with a "Name"
// column; it reads no further than the header's line (at most 64 KiB),
// and a file that cannot be read is none.
bool FileIsNamedBondTable(const std::string& Path);

// Whether Text is a list of candidates, as the Immunisation window saves
// it: its first line that is not blank has "Liability" (in any case) as its
// first cell. A schedule file never begins so.
bool IsCandidateList(std::string_view Text);

// A list of candidates: the liability as written (a point as the decimal
// mark) and the schedule files, each as its line names it (relative to the
// list's folder unless absolute).
struct TCandidateList {
  std::string Liability;
  std::vector<std::string> Files;
};

// The most a list of candidates may hold: a million paths of sixty bytes.
inline constexpr std::size_t MaxCandidateListBytes = 64 * 1024 * 1024;

// Reads a list of candidates from Bytes (UTF-8, a byte order mark passes):
// its first line that is not blank is "Liability,AMOUNT" (the word in any
// case), each further line that is not blank names a schedule file in its
// first cell (as ReversibleTextCell writes it, read back). Returns nothing where it is no such list, with Fault set to
// one sentence that says why.
std::optional<TCandidateList> ReadCandidateList(std::string_view Bytes, std::string& Fault);

// The inputs that the command line sets for every file; Today is what a
// freshly started window has for the dates left out.
struct TBatchOptions {
  std::optional<TDateTime> StandDate;
  std::optional<TDateTime> HorizonDate;  // given: Square-M wanted
  std::optional<int> Convention;         // 0 "12 months", 1 "365 days"
  TDateTime Today = 0.0;
  // The locale's form, by which a table of bonds' dates may be written.
  TFormatSettings TableSettings = FileFormatSettings;
  // The markets' calendars that bonds' terms name; unset, only "Weekends
  // only" can be had.
  TCalendarSource Calendars{};
};

// One file read for the tables: a schedule file's inputs with its rows as
// numbers (ReadScheduleFile's Values), or a table of bonds, or why it gives
// none, a sentence that begins "Cannot be read: ".
struct TTableFile {
  std::string Name;
  std::optional<TScheduleFile> File;
  TScheduleValues Values;
  std::optional<TBondTable> Table;
  std::string Refusal;
};
TTableFile ReadTableFile(const TNamedFile& Named, const TBatchOptions& Options);

// One file's candidates of --results, as ResultsCandidates makes them
// (Read is moved from): one, or a table's bonds.
std::vector<TCandidate> ResultsCandidatesOf(TTableFile&& Read, const TBatchOptions& Options);

// The candidates of --results: each file's own inputs, the options over
// them, and what both leave out as a freshly started window has it (today
// as both dates, "12 months", M2 unticked, no price). A file that cannot be
// read or holds no schedule is Refused with its reason. A table of bonds
// (IsBondTable) gives a candidate for each of its bonds
// (CandidateFromTableBond), each at its own settlement where it has a
// trade date, else at the stand date given, else today.
std::vector<TCandidate> ResultsCandidates(std::span<const TNamedFile> Files, const TBatchOptions& Options);

// The table of --results (ResultsCsvHeader, then ResultsCsvLine for each
// file's figures): a header line, then one line per file in order:
// File, Outcome ("ok", the warning text, "Error: " and the reason, why
// figures that the price does not determine are not ok (they are shown),
// or "Cannot be read: " and the reason, such as that the file is a list of
// candidates), Yield, D1, Square-M, H (empty where
// not computed), Modified duration, Convexity, DV01, then the market's
// columns: Stand date (of every candidate not Refused), Accrued interest,
// Clean price, Current yield and Street-convention yield (for a bond with
// terms whose accrued interest can be counted). A table's bond is named
// FILE:LINE, and where any table has names a column Name follows File.
// Last, Yield to worst (the least street-convention yield of a bond's calls
// and maturity) and Worst date, empty for a bond without calls.
std::string ResultsCsv(std::span<const TCandidateFigures> Figures);
// Its header and lines alone, with the column Name or without it.
std::string ResultsCsvHeader(bool WithName);
std::string ResultsCsvLine(const TCandidateFigures& Figures, bool WithName);

// 0 when every file was computed ("ok"), 1 otherwise.
int ResultsExitStatus(std::span<const TCandidateFigures> Figures);

// The candidates of --immunise and the valuation in force: the options',
// else those of the first file that can be read (for a table of bonds,
// the settlement of its first bond with a trade date), else a freshly
// started window's. A file that names another stand date or convention is
// Refused, as is a table's bond that settles on another day.
// A callable bond is taken to its worst date: where that is a call, its
// figures are those of its cash flows to the call, and its Outcome reads
// "ok (to call 2028-03-01)".
struct TImmunisationCandidates {
  TValuation Valuation;
  std::vector<TCandidate> Candidates;
};
TImmunisationCandidates ImmunisationCandidates(std::span<const TNamedFile> Files, const TBatchOptions& Options);

// The valuation in force, as ImmunisationCandidates settles it from the
// files read in order up to the first that SettlesValuation (a schedule
// file, or a table with a bond that settles).
bool SettlesValuation(const TTableFile& Read, const TBatchOptions& Options);
TValuation ValuationInForce(const TBatchOptions& Options, std::span<const TTableFile> Readings);

// One file's candidates of --immunise, valued by Valuation (Read is moved
// from): one, or a table's bonds.
std::vector<TCandidate> ImmunisationCandidatesOf(TTableFile&& Read, const TBatchOptions& Options,
                                                 const TValuation& Valuation);

// The horizon of Valuation in years by its convention.
double HorizonYears(const TValuation& Valuation);

// The table of --immunise: a header line and one line per candidate (File,
// Outcome, Price, Yield, D1, Square-M, Weight, Value, Units, the last three
// for the bonds held, and the market's columns and Yield to worst and
// Worst date, named as in ResultsCsv), an empty line, then the portfolio's
// lines, a label
// and a value each: Stand date, Horizon, Year, H, Liability, then Yield,
// Duration, Square-M and Sum to invest, or Portfolio with the reason that
// there is none.
std::string ImmunisationCsv(std::span<const TCandidateFigures> Figures, const THolding& Holding,
                            const TValuation& Valuation, double Liability);

// The lines that --scenarios adds to the table of --immunise: an empty
// line, the header "Parallel shift,Twist,Value at horizon,Surplus", then
// one line per scenario of StandardScenarios (shifts in basis points,
// twists in basis points a year; a value beyond the range of doubles is
// an empty cell). Empty where Holding is not Exact: the table's Portfolio
// line then says why there is none.
std::string ScenariosCsv(std::span<const TCandidateFigures> Figures, const THolding& Holding,
                         const TValuation& Valuation, double Liability);

// 0 when every candidate was computed and the holding is exact, 1 otherwise.
int ImmunisationExitStatus(std::span<const TCandidateFigures> Figures, const THolding& Holding);

}  // namespace quillet
