/*
 * Reads schedule files, tables of bonds and lists of candidates, turns them into candidates to
 * compute, and writes the computed figures as comma-separated reports with an exit status. Bytes
 * pass from ReadNamedFile to ReadTableFile, which settles whether they hold a table, one schedule
 * or a refusal. From there ResultsCandidatesOf values each bond at its own dates, while
 * ImmunisationCandidatesOf puts all of them at one shared valuation. A file that cannot be read is
 * not dropped: it goes on as a refused candidate and keeps its place. The immunisation path reads
 * every file before it builds a candidate, because ValuationInForce takes the shared dates from
 * those readings.
 */
#include "core/portfolio/CsvReports.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/portfolio/TableCandidates.h"
#include "core/schedules/BondTable.h"
#include "core/portfolio/Scenarios.h"
#include "core/schedules/ScheduleFile.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "core/schedules/TableCells.h"

namespace quillet {

namespace {

// A text cell (a file name, an outcome): printable, never a formula.
std::string Cell(std::string_view Text) { return TextCell(Text, ','); }

// An infinity or a NaN becomes an empty cell, so that a column of numbers holds numbers or
// nothing. The caller writes the comma, and the columns after it do not shift.
std::string Number(double Value) { return std::isfinite(Value) ? ShortestDecimalText(Value) : std::string(); }

// The yield to worst and its date, empty for a bond without calls.
std::string WorstCells(const TCandidateFigures& Figures) {
  // Both commas are written whatever is set, and each value is tested by itself: a bond without
  // calls gives ",," and the line keeps its length.
  return "," + (Figures.YieldToWorst ? Number(*Figures.YieldToWorst) : std::string()) + "," +
         (Figures.WorstDate ? IsoDateText(*Figures.WorstDate) : std::string());
}

// The text comes back raw. A reason may hold a comma, so callers pass the result through Cell
// before it goes into a line.
std::string Outcome(const TCandidateFigures& Figures) {
  switch (Figures.Outcome) {
    case TCandidateOutcome::Ok:
      return Figures.ToCall ? "ok (to call " + IsoDateText(*Figures.ToCall) + ")" : "ok";
    case TCandidateOutcome::Error:
      return "Error: " + Figures.Reason;
    // These are listed rather than left to a default, so that a compiler that checks switches over
    // enums can point here when an outcome is added. Their reason is printed without a prefix.
    case TCandidateOutcome::Undetermined:
    case TCandidateOutcome::Warning:
    case TCandidateOutcome::Refused:
      break;
  }
  return Figures.Reason;
}

// The business days of a schedule file's terms, where they can be had (a
// calendar that cannot be had leaves the weekends, and the file's
// candidate its figures).
TIsBusinessDay BusinessDaysOf(const TScheduleFile& File, const TBatchOptions& Options) {
  if (!File.Terms) return IsWeekday;
  const TCalendar Calendar = CalendarNamed(File.Terms->Calendar, Options.Calendars);
  return Calendar.IsBusinessDay ? Calendar.IsBusinessDay : TIsBusinessDay(IsWeekday);
}

// Whether any of the candidates is a bond of a table with a "Name" column.
bool Named(std::span<const TCandidateFigures> Figures) {
  // One named bond is enough to give the whole report a Name column. The reports ask this once,
  // before the header, so that the header and the lines agree.
  return std::any_of(Figures.begin(), Figures.end(), [](const TCandidateFigures& F) { return F.TableName.has_value(); });
}

// The first cells of a candidate's line: File, and Name where the table has one.
std::string NameCells(const TCandidateFigures& F, bool WithName) {
  // A candidate without a name still writes the second cell when WithName is set, which keeps
  // schedule files aligned with the bonds of a named table in the same report.
  return Cell(F.Name) + (WithName ? "," + Cell(F.TableName.value_or("")) : std::string());
}

// The header's first cells.
std::string NameHeader(bool WithName) { return WithName ? "File,Name" : "File"; }

// The market's cells of a candidate, each after a comma: the stand date
// (of every candidate that was computed), and for a bond with terms whose
// accrued interest can be counted its accrued interest, clean price,
// current yield and street-convention yield.
constexpr const char* MarketHeader = ",Stand date,Accrued interest,Clean price,Current yield,Street-convention yield";
// The columns of a bond with calls, last.
constexpr const char* WorstHeader = ",Yield to worst,Worst date";
// Writes five cells in the order of MarketHeader, whatever is known. A bond whose accrued interest
// cannot be counted gives its date and four empty cells, such as ",2025-03-14,,,,".
std::string MarketCells(const TCandidateFigures& F) {
  std::string Text = "," + (F.Outcome == TCandidateOutcome::Refused ? std::string() : IsoDateText(F.StandDate));
  // This also guards the reads of F.Market below: each of them stands behind Accrued, so Market is
  // not dereferenced where it is absent.
  const bool Accrued = F.Market && F.Market->Accrual.Ok();
  Text += "," + (Accrued ? Number(F.Market->Accrual.Accrued) : std::string());
  Text += "," + (Accrued ? Number(F.Market->CleanPrice) : std::string());
  Text += "," + (Accrued && F.Market->CurrentYieldShown ? Number(F.Market->CurrentYield) : std::string());
  Text += "," + (Accrued && F.Market->Street.Ok ? Number(F.Market->Street.Yield) : std::string());
  return Text;
}

// "Liability" in any case: the first cell of a list of candidates.
bool IsLiabilityWord(std::string_view Cell) {
  static constexpr std::string_view Header = "Liability";
  // The sizes are compared first because std::equal takes its length from Header alone and would
  // read past a shorter Cell. The casts matter too: tolower is undefined for a negative char,
  // which a byte of UTF-8 text can be.
  return Cell.size() == Header.size() && std::equal(Header.begin(), Header.end(), Cell.begin(), [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) == std::tolower(static_cast<unsigned char>(B));
         });
}

// Only the name, the settings and the refusal are set; the rest of the candidate stays at its
// defaults.
TCandidate Refused(std::string Name, std::string Refusal) {
  TCandidate Out;
  Out.Name = std::move(Name);
  Out.Settings = FileFormatSettings;
  Out.Refusal = std::move(Refusal);
  return Out;
}

}  // namespace

// Judges by the first line that is not blank, and there by the first cell alone. A lone
// "Liability" is therefore a list here, and ReadCandidateList then refuses it with a message that
// names the line.
bool IsCandidateList(std::string_view Text) {
  // A UTF-8 byte order mark would otherwise stick to the first cell, and "Liability" would not
  // match.
  if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
  int LineNumber = 0;
  while (!Text.empty()) {
    const std::size_t End = Text.find_first_of("\r\n");
    const std::string_view Line = Text.substr(0, End);
    // A "\r\n" counts as two line ends here. The empty line between them is skipped as blank, and
    // the higher count does no harm, since the number could only show in an error that is dropped
    // below.
    Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
    ++LineNumber;
    if (Line.find_first_not_of(" \t\f\v") == std::string_view::npos) continue;
    try {
      const std::vector<std::string> Cells = SplitCells(Line, ',', LineNumber);
      return !Cells.empty() && IsLiabilityWord(Cells.front());
    } catch (const EScheduleTextError&) {
      // A first line that cannot be split makes the text no list. ReadTableFile then tries it as a
      // table or a schedule, whose reader reports the fault in its own terms.
      return false;
    }
  }
  return false;
}

// Returns nothing and sets Fault at the first bad line; on success Fault is left as it was. The
// liability is kept as text and not parsed here. A list with a liability and no files is accepted,
// with Files empty.
std::optional<TCandidateList> ReadCandidateList(std::string_view Text, std::string& Fault) {
  if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
  static constexpr std::string_view Example = "a list of candidates begins with its liability, such as \"Liability,100\".";
  static constexpr std::string_view Blank = " \t\n\v\f\r";
  TCandidateList List;
  bool SeenLiability = false;
  int LineNumber = 0;
  while (!Text.empty()) {
    // A line ends at a line feed, a carriage return or both.
    std::size_t End = Text.find_first_of("\r\n");
    std::string_view Line = Text.substr(0, End);
    // Line was cut off above, before End moves, so it holds no part of the line break. In "a\r\nb"
    // End goes from 1 to 2 and three characters are removed, which leaves "b" and counts one line,
    // so that the numbers in messages match the lines of the file.
    if (End == std::string_view::npos) End = Text.size();
    else if (Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ++End;
    // On a last line without a break End equals the size, and End + 1 would remove more than there
    // is, which is undefined for a string_view.
    Text.remove_prefix(std::min(End + 1, Text.size()));
    ++LineNumber;
    const std::size_t First = Line.find_first_not_of(Blank);
    if (First == std::string_view::npos) continue;
    Line = Line.substr(First, Line.find_last_not_of(Blank) - First + 1);
    std::vector<std::string> Cells;
    try {
      Cells = SplitCells(Line, ',', LineNumber);
    } catch (const EScheduleTextError& Error) {
      Fault = DescribeScheduleTextError(Error);
      return std::nullopt;
    }
    if (!SeenLiability) {
      // Exactly two cells are required, so "Liability,1,000", which splits into three, is refused
      // instead of being read as a liability of 1.
      if (Cells.size() != 2 || !IsLiabilityWord(Cells[0])) {
        Fault = "Line " + std::to_string(LineNumber) + ": " + std::string(Example);
        return std::nullopt;
      }
      List.Liability = Cells[1];
      SeenLiability = true;
      continue;
    }
    // Only the first cell of a later line counts; further cells are ignored. Files keep the order
    // of the list, and one named twice appears twice.
    List.Files.push_back(ReadBackTextCell(Cells.front()));
  }
  // Text with nothing but blank lines ends here too.
  if (!SeenLiability) {
    Fault = "The file is empty: " + std::string(Example);
    return std::nullopt;
  }
  return List;
}

// Looks only at the head of the file, in at most 16 steps of 4096 bytes. A file that cannot be
// opened is simply not a named table; ReadNamedFile is where the reason is put into words.
bool FileIsNamedBondTable(const std::string& Path) {
  // The pointer closes the stream on every return. It does not call fclose when fopen gave null.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> Stream(std::fopen(Path.c_str(), "rb"), std::fclose);
  if (!Stream) return false;
  // Blank lines may stand above the header; a header runs to its line break.
  constexpr std::size_t Most = 64 * 1024, Step = 4096;
  std::string Head;
  while (Head.size() < Most) {
    const std::size_t Had = Head.size();
    // Head grows by a full step and is then cut back to what was read, so that no filler zeros
    // reach IsNamedBondTable.
    Head.resize(Had + Step);
    const std::size_t Got = std::fread(Head.data() + Had, 1, Step, Stream.get());
    Head.resize(Had + Got);
    // Finds the first byte of the header, past blank lines and the bytes of a byte order mark.
    // Only a line feed after it ends the reading: in "\n\nName" the header begins at 2, and the
    // feeds at 0 and 1 do not count.
    const std::size_t Text = Head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (Got < Step || (Text != std::string::npos && Head.find('\n', Text) != std::string::npos)) break;
  }
  return IsNamedBondTable(Head);
}

// Sets either Bytes or Unreadable. An empty file is readable and gives empty Bytes. Faults of the
// file system come back through error codes and end up as a sentence in Unreadable.
TNamedFile ReadNamedFile(const std::string& Path) {
  namespace fs = std::filesystem;
  TNamedFile Out;
  Out.Name = Path;
  std::error_code Fault;
  const fs::file_status Status = fs::status(Path, Fault);
  // Asked before Fault, because a missing file can set the error code as well, and the system's
  // wording would then replace this sentence.
  if (Status.type() == fs::file_type::not_found) {
    Out.Unreadable = "The file does not exist.";
    return Out;
  }
  if (Fault) {
    Out.Unreadable = Fault.message() + ".";
    return Out;
  }
  if (Status.type() == fs::file_type::directory) {
    Out.Unreadable = "It is a folder, not a file.";
    return Out;
  }
  // Pipes and devices are turned away before they are opened: opening a pipe can wait for a
  // writer, and a device may have no end.
  if (Status.type() != fs::file_type::regular) {
    Out.Unreadable = "It is not a file.";
    return Out;
  }
  const std::uintmax_t Size = fs::file_size(Path, Fault);
  // A size that cannot be had is no refusal. Fault stays set, the buffer below starts at 4096
  // bytes instead, and the loop keeps to the limit by itself.
  if (!Fault && Size > MaxScheduleFileBytes) {
    Out.Unreadable = "The file is too large to be a schedule (more than 1 MiB).";
    return Out;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> Stream(std::fopen(Path.c_str(), "rb"), std::fclose);
  if (!Stream) {
    Out.Unreadable = std::string(std::strerror(errno)) + ".";
    return Out;
  }
  // A buffer of the file's own size and a byte more, to see it end; one
  // that grew since its size was asked is read on up to the limit and a
  // byte, never further.
  const std::size_t Limit = MaxScheduleFileBytes + 1;
  // For a file of 100 bytes the buffer has 101: the first read returns 100, less than was asked
  // for, and so the end is known without a second read.
  std::string Bytes(Fault ? std::size_t{4096} : std::min<std::size_t>(static_cast<std::size_t>(Size) + 1, Limit), '\0');
  std::size_t Got = 0;
  for (;;) {
    Got += std::fread(Bytes.data() + Got, 1, Bytes.size() - Got, Stream.get());
    // Tested before the count, since a read that fails also returns too few bytes and would pass
    // for the end of the file.
    if (std::ferror(Stream.get())) {
      Out.Unreadable = std::string(std::strerror(errno)) + ".";
      return Out;
    }
    if (Got < Bytes.size() || Bytes.size() == Limit) break;
    // The cap lands the buffer exactly on Limit, which the test above compares for equality. With
    // the 1 MiB of the message, doubling from 4096 reaches 1048576, and the last step adds a
    // single byte.
    Bytes.resize(std::min(Limit, 2 * Bytes.size()));
  }
  Bytes.resize(Got);
  Out.Bytes = std::move(Bytes);
  return Out;
}

// Ends with one of Table, File or Refusal set. The order of the tests matters: a list is ruled out
// first, then a table is tried, and whatever is left is read as a schedule. Only
// EScheduleTextError becomes a refusal; other exceptions go to the caller.
TTableFile ReadTableFile(const TNamedFile& Named, const TBatchOptions& Options) {
  TTableFile Out;
  Out.Name = Named.Name;
  if (!Named.Bytes) {
    Out.Refusal = "Cannot be read: " + Named.Unreadable;
    return Out;
  }
  if (IsCandidateList(*Named.Bytes)) {
    Out.Refusal =
        "Cannot be read: It is a list of candidates (a liability, then schedule files), not a schedule file.";
    return Out;
  }
  try {
    if (IsBondTable(*Named.Bytes)) {
      Out.Table = ReadBondTable(*Named.Bytes, Options.TableSettings, Options.Today);
      if (Out.Table->Bonds.empty()) {
        // The callers test Table first. An empty one left in place would give no candidates at
        // all, and the file would vanish from the report together with its refusal.
        Out.Table.reset();
        Out.Refusal = "Cannot be read: The table of bonds holds no bond below its header.";
      }
    } else {
      Out.File = ReadScheduleFile(*Named.Bytes, FileFormatSettings, Options.Today, nullptr, &Out.Values);
    }
  } catch (const EScheduleTextError& Error) {
    Out.Refusal = "Cannot be read: " + DescribeScheduleTextError(Error);
  }
  return Out;
}

std::vector<TCandidate> ResultsCandidatesOf(TTableFile&& Read, const TBatchOptions& Options) {
  std::vector<TCandidate> Out;
  if (Read.Table) {
    // Each bond at its own settlement, or at the stand date given.
    const TValuation Given{Options.StandDate.value_or(Options.Today), Options.HorizonDate.value_or(Options.Today),
                           Options.Convention.value_or(0)};
    for (const TTableBond& Bond : Read.Table->Bonds) {
      // Read.Name is not moved here, unlike below, because every bond of the table needs it.
      TCandidate Candidate = CandidateFromTableBond(Read.Name, Bond, Read.Table->Named, Given,
                                                    /*SharedStandDate=*/false, Options.Calendars, Options.Today);
      // A table brings no horizon of its own; without the option, Given holds today merely as a
      // filler, so Square-M is asked for only when a horizon was given.
      Candidate.Input.SquareMWanted = Options.HorizonDate.has_value();
      Out.push_back(std::move(Candidate));
    }
    return Out;
  }
  if (!Read.File) {
    Out.push_back(Refused(std::move(Read.Name), std::move(Read.Refusal)));
    return Out;
  }
  TScheduleFile& File = *Read.File;
  // An option goes before the file's own value, and that before the default. A file dated 1 March
  // with an option of 1 June is valued at 1 June; with neither, at today and convention 0.
  const TValuation Own{Options.StandDate.value_or(File.StandDate.value_or(Options.Today)),
                       Options.HorizonDate.value_or(File.HorizonDate.value_or(Options.Today)),
                       Options.Convention.value_or(File.Convention.value_or(0))};
  const bool SquareM = Options.HorizonDate.has_value() || File.SquareM.value_or(false);
  // Must follow Own, which has just taken both values; cleared earlier, they would be lost to
  // today and convention 0. From here on Own alone carries them.
  File.StandDate.reset();
  File.Convention.reset();
  TCandidate Candidate =
      CandidateFromFile(std::move(Read.Name), File, FileFormatSettings, Options.Today, Own, &Read.Values);
  Candidate.Input.SquareMWanted = SquareM;
  Candidate.IsBusinessDay = BusinessDaysOf(File, Options);
  Out.push_back(std::move(Candidate));
  return Out;
}

std::vector<TCandidate> ResultsCandidates(std::span<const TNamedFile> Files, const TBatchOptions& Options) {
  std::vector<TCandidate> Out;
  Out.reserve(Files.size());
  // Files are read and converted one at a time, since no candidate here depends on another file.
  // The vector returned by the call lives until the inner loop ends, so its elements can be moved
  // out.
  for (const TNamedFile& Named : Files)
    for (TCandidate& Candidate : ResultsCandidatesOf(ReadTableFile(Named, Options), Options))
      Out.push_back(std::move(Candidate));
  return Out;
}

// The columns must keep the order in which ResultsCsvLine writes its cells: 16 of them, or 17 with
// Name.
std::string ResultsCsvHeader(bool WithName) {
  return NameHeader(WithName) + ",Outcome,Yield,D1,Square-M,H,Modified duration,Convexity,DV01" + MarketHeader +
         WorstHeader + "\n";
}

std::string ResultsCsvLine(const TCandidateFigures& F, bool WithName) {
  std::string Text = NameCells(F, WithName) + "," + Cell(Outcome(F));
  // Square-M and H stay empty when they were not asked for, so that an unset 0 is not taken for a
  // result.
  const bool WithM = F.Solved && F.SquareMWanted;
  // The list takes its type from its first element, which is why only that one names std::pair.
  for (const auto& [Shown, Value] :
       {std::pair{F.Solved, F.Yield}, {F.Solved, F.Duration}, {WithM, F.SquareM}, {WithM, F.HorizonYears},
        {F.Solved, F.ModifiedDuration}, {F.Solved, F.Convexity}, {F.Solved, F.DV01}})
    Text += "," + (Shown ? Number(Value) : std::string());
  return Text + MarketCells(F) + WorstCells(F) + "\n";
}

std::string ResultsCsv(std::span<const TCandidateFigures> Figures) {
  const bool WithName = Named(Figures);
  std::string Text = ResultsCsvHeader(WithName);
  for (const TCandidateFigures& F : Figures) Text += ResultsCsvLine(F, WithName);
  return Text;
}

// Every outcome but Ok gives 1, warnings and undetermined figures included. No candidates at all
// give 0.
int ResultsExitStatus(std::span<const TCandidateFigures> Figures) {
  for (const TCandidateFigures& F : Figures)
    if (F.Outcome != TCandidateOutcome::Ok) return 1;
  return 0;
}

// True where ValuationInForce would stop at this reading, so that later ones cannot change the
// valuation. A schedule file does so even without a stand date; a table needs a bond with a
// settlement.
bool SettlesValuation(const TTableFile& Read, const TBatchOptions& Options) {
  if (Read.File) return true;
  if (Read.Table)
    for (const TTableBond& Bond : Read.Table->Bonds)
      if (TableBondSettlement(Bond, Options.Calendars)) return true;
  return false;
}

TValuation ValuationInForce(const TBatchOptions& Options, std::span<const TTableFile> Readings) {
  // The stand date of the first that gives one: a schedule file, or a
  // table's bond with a trade date.
  const TScheduleFile* First = nullptr;
  std::optional<TDateTime> FirstStand;
  for (const TTableFile& Reading : Readings) {
    // The first schedule file reached ends the search even without a stand date, which then falls
    // back to today. If a table with a settlement comes before it, the file is not reached, and
    // its horizon and convention are not used either.
    if (Reading.File) {
      First = &*Reading.File;
      FirstStand = First->StandDate;
      break;
    }
    if (Reading.Table)
      for (const TTableBond& Bond : Reading.Table->Bonds)
        if (!FirstStand) FirstStand = TableBondSettlement(Bond, Options.Calendars);
    if (FirstStand) break;
  }
  // Reads an optional member of the first schedule file through a pointer to member, and gives
  // Otherwise when there is no such file or the member is empty.
  auto FromFirst = [First](auto Member, auto Otherwise) {
    return First && (First->*Member) ? *(First->*Member) : Otherwise;
  };
  TValuation Out;
  Out.StandDate = Options.StandDate.value_or(FirstStand.value_or(Options.Today));
  Out.HorizonDate =
      Options.HorizonDate.value_or(FromFirst(&TScheduleFile::HorizonDate, static_cast<TDateTime>(Options.Today)));
  Out.Convention = Options.Convention.value_or(FromFirst(&TScheduleFile::Convention, 0));
  return Out;
}

std::vector<TCandidate> ImmunisationCandidatesOf(TTableFile&& Read, const TBatchOptions& Options,
                                                 const TValuation& Valuation) {
  std::vector<TCandidate> Out;
  if (Read.Table) {
    for (const TTableBond& Bond : Read.Table->Bonds)
      Out.push_back(CandidateFromTableBond(Read.Name, Bond, Read.Table->Named, Valuation,
                                           /*SharedStandDate=*/true, Options.Calendars, Options.Today));
  } else if (!Read.File) {
    Out.push_back(Refused(std::move(Read.Name), std::move(Read.Refusal)));
  } else {
    // The file's own stand date and convention are left in place here, unlike in
    // ResultsCandidatesOf, so CandidateFromFile sees them beside the shared valuation. Only the
    // name is moved out, so Read.File can still be used below.
    Out.push_back(CandidateFromFile(std::move(Read.Name), *Read.File, FileFormatSettings, Options.Today, Valuation,
                                    &Read.Values));
    Out.back().IsBusinessDay = BusinessDaysOf(*Read.File, Options);
  }
  // Each bond at its worst: to its worst call where that is a call.
  for (TCandidate& Candidate : Out) Candidate.ToWorst = true;
  return Out;
}

TImmunisationCandidates ImmunisationCandidates(std::span<const TNamedFile> Files, const TBatchOptions& Options) {
  std::vector<TTableFile> Readings;
  Readings.reserve(Files.size());
  // The order of Files matters: the first reading that gives a stand date sets it for all the
  // candidates.
  for (const TNamedFile& Named : Files) Readings.push_back(ReadTableFile(Named, Options));
  TImmunisationCandidates Out;
  Out.Valuation = ValuationInForce(Options, Readings);
  Out.Candidates.reserve(Readings.size());
  for (TTableFile& Reading : Readings)
    for (TCandidate& Candidate : ImmunisationCandidatesOf(std::move(Reading), Options, Out.Valuation))
      Out.Candidates.push_back(std::move(Candidate));
  return Out;
}

double HorizonYears(const TValuation& Valuation) {
  // The later date goes first, as in the measures, so that this H is counted like the HorizonYears
  // of a computed candidate.
  return ConventionFraction(Valuation.Convention)(Valuation.HorizonDate, Valuation.StandDate);
}

// Writes a line for each candidate, an empty line, and then label and value pairs for the
// valuation and the portfolio. Figures must be in the order from which Holding was made, because a
// held bond names its candidate by index.
std::string ImmunisationCsv(std::span<const TCandidateFigures> Figures, const THolding& Holding,
                            const TValuation& Valuation, double Liability) {
  const bool WithName = Named(Figures);
  std::string Text = NameHeader(WithName) + ",Outcome,Price,Yield,D1,Square-M,Weight,Value,Units" + MarketHeader +
                     WorstHeader + "\n";
  for (std::size_t I = 0; I < Figures.size(); ++I) {
    const TCandidateFigures& F = Figures[I];
    Text += NameCells(F, WithName) + "," + Cell(Outcome(F));
    const bool WithM = F.Solved && F.SquareMWanted;
    for (const auto& [Shown, Value] :
         {std::pair{F.Solved, F.Price}, {F.Solved, F.Yield}, {F.Solved, F.Duration}, {WithM, F.SquareM}})
      Text += "," + (Shown ? Number(Value) : std::string());
    const THoldingBond* Held = nullptr;
    if (Holding.Kind == THoldingKind::Exact)
      for (const THoldingBond& Bond : Holding.Bonds)
        if (Bond.Candidate == I) Held = &Bond;
    // A candidate outside the portfolio gets three empty cells, so that the market's columns stay
    // in place.
    if (Held)
      Text += "," + Number(Held->Weight) + "," + Number(Held->Value) + "," + Number(Held->Units);
    else
      Text += ",,,";
    Text += MarketCells(F) + WorstCells(F) + "\n";
  }
  Text += "\n";
  // Dates and numbers as they are; texts as text cells.
  auto Line = [&Text](const char* Label, const std::string& Value) { Text += std::string(Label) + "," + Value + "\n"; };
  Line("Stand date", IsoDateText(Valuation.StandDate));
  Line("Horizon", IsoDateText(Valuation.HorizonDate));
  // Any convention but 1 shows the first text, which also keeps the index within the two used
  // here.
  Line("Year", Cell(ConventionTexts[Valuation.Convention == 1 ? 1 : 0]));
  Line("H", Number(HorizonYears(Valuation)));
  Line("Liability", Number(Liability));
  if (Holding.Kind == THoldingKind::Exact) {
    Line("Yield", Number(Holding.Yield));
    Line("Duration", Number(Holding.Duration));
    Line("Square-M", Number(Holding.SquareM));
    Line("Sum to invest", Number(Holding.SumToInvest));
  } else {
    Line("Portfolio", Cell(Holding.Reason));
  }
  return Text;
}

// The text begins with an empty line, which sets it apart as a block of its own after
// ImmunisationCsv's. Without an exact portfolio it is empty, so it can be appended without a test.
std::string ScenariosCsv(std::span<const TCandidateFigures> Figures, const THolding& Holding,
                         const TValuation& Valuation, double Liability) {
  if (Holding.Kind != THoldingKind::Exact) return {};
  std::string Text = "\nParallel shift,Twist,Value at horizon,Surplus\n";
  for (const TScenario& S : StandardScenarios(HoldingFlows(Figures, Holding, HorizonYears(Valuation)), Liability))
    Text += Number(S.ShiftBp) + "," + Number(S.TwistBp) + "," + Number(S.Value) + "," + Number(S.Surplus) + "\n";
  return Text;
}

// Without an exact portfolio the status is 1 even if every candidate is ok; with one, a single
// candidate that is not ok still gives 1.
int ImmunisationExitStatus(std::span<const TCandidateFigures> Figures, const THolding& Holding) {
  return Holding.Kind == THoldingKind::Exact ? ResultsExitStatus(Figures) : 1;
}

}  // namespace quillet
