/*
 * Recognises a table of bonds by its header and reads its rows into terms. The header settles
 * everything first: its separator, the decimal mark that follows from it, and a THeading for each
 * column, by whose position the cells of later lines are matched. Faults in the header or in the
 * file as a whole are thrown, while a fault in a row is kept with that row and reading goes on.
 */
#include "core/schedules/BondTable.h"

#include <algorithm>
#include <cctype>

#include "core/schedules/ScheduleFile.h"
#include "core/schedules/ScheduleText.h"

namespace quillet {

namespace {

bool SameName(std::string_view A, std::string_view B) {
  return std::ranges::equal(A, B, [](char X, char Y) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
  });
}

// What a header cell names: a term line, the bond's name, or nothing that
// Quillet reads.
struct THeading {
  std::optional<std::size_t> Term;
  bool Name = false;
  std::string Title;  // as the term line or the column is named
};

// Title stays empty for a column that is read past. ReadBondTable relies on this, and uses the
// title both to find duplicates and to begin a row's fault.
THeading HeadingOf(std::string_view Cell) {
  THeading Out;
  if ((Out.Term = CouponTermNamed(Cell))) {
    Out.Title = CouponTermName(*Out.Term);
  } else if (SameName(Cell, BondNameColumn)) {
    Out.Name = true;
    Out.Title = BondNameColumn;
  }
  return Out;
}

// The header's cells split at Separator, or none where they cannot be.
std::vector<std::string> HeaderCells(std::string_view Line, char Separator) {
  // SeparatorOf tries both separators, and the wrong one may not split at all; that counts as
  // naming nothing instead of ending the read.
  try {
    return SplitCells(Line, Separator, 1);
  } catch (const EScheduleTextError&) {
    return {};
  }
}

// How many of Cells name a term or a column of the table's own.
std::size_t Named(const std::vector<std::string>& Cells) {
  return std::ranges::count_if(Cells, [](const std::string& Cell) {
    const THeading Heading = HeadingOf(Cell);
    return Heading.Term || Heading.Name;
  });
}

// The header's separator: a semicolon where it names more columns split so.
char SeparatorOf(std::string_view Header) {
  // A tie goes to the comma, also where neither split names a column.
  return Named(HeaderCells(Header, ';')) > Named(HeaderCells(Header, ',')) ? ';' : ',';
}

bool IsBlank(std::string_view Line) { return Line.find_first_not_of(" \t\f\v") == std::string_view::npos; }

// Whether the header's cells name both the maturity and the coupon rate.
bool NamesMaturityAndRate(const std::vector<std::string>& Cells) {
  bool Maturity = false, Rate = false;
  for (const std::string& Cell : Cells) {
    Maturity = Maturity || SameName(Cell, "Maturity");
    Rate = Rate || SameName(Cell, "Coupon rate");
  }
  return Maturity && Rate;
}

}  // namespace

bool IsBondTable(std::string_view Bytes) {
  // A byte order mark left in place would cling to the first cell and hide its name.
  if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.remove_prefix(3);
  for (std::string_view Line : SplitLines(Bytes)) {
    if (IsBlank(Line)) continue;
    return NamesMaturityAndRate(HeaderCells(Line, SeparatorOf(Line)));
  }
  return false;
}

bool IsNamedBondTable(std::string_view Bytes) {
  if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.remove_prefix(3);
  for (std::string_view Line : SplitLines(Bytes)) {
    if (IsBlank(Line)) continue;
    const std::vector<std::string> Cells = HeaderCells(Line, SeparatorOf(Line));
    return NamesMaturityAndRate(Cells) &&
           std::ranges::any_of(Cells, [](const std::string& Cell) { return HeadingOf(Cell).Name; });
  }
  return false;
}

TBondTable ReadBondTable(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today) {
  // Lines holds views, so Text has to stay alive and unchanged until the last row is read.
  const std::string Text = ScheduleFileText(Bytes);
  const std::vector<std::string_view> Lines = SplitLines(Text);
  std::size_t First = 0;
  while (First < Lines.size() && IsBlank(Lines[First])) ++First;
  if (First == Lines.size()) throw EScheduleTextError(0, 0, "The table is empty.");
  const int HeaderLine = static_cast<int>(First) + 1;
  const char Separator = SeparatorOf(Lines[First]);
  const char DecimalMark = Separator == ';' ? ',' : '.';
  // Unlike HeaderCells, this split lets its error out, now with the header's true line number.
  const std::vector<std::string> Header = SplitCells(Lines[First], Separator, HeaderLine);
  if (!NamesMaturityAndRate(Header))
    throw EScheduleTextError(HeaderLine, 0, "The table's header needs a \"Maturity\" and a \"Coupon rate\" column.");
  std::vector<THeading> Headings;
  for (std::size_t I = 0; I < Header.size(); ++I) {
    Headings.push_back(HeadingOf(Header[I]));
    // Columns that are read past share the empty title, so without this skip two note columns
    // would be refused as duplicates.
    if (Headings.back().Title.empty()) continue;
    for (std::size_t J = 0; J < I; ++J)
      if (Headings[J].Title == Headings.back().Title)
        throw EScheduleTextError(HeaderLine, static_cast<int>(I) + 1,
                                 QuotedForMessage(Headings.back().Title) + " names two columns.");
  }

  TBondTable Table;
  Table.Named = std::ranges::any_of(Headings, [](const THeading& H) { return H.Name; });
  for (std::size_t L = First + 1; L < Lines.size(); ++L) {
    if (IsBlank(Lines[L])) continue;
    TTableBond Bond;
    Bond.Line = static_cast<int>(L) + 1;
    std::vector<std::string> Cells;
    // A line that cannot be split still gives a bond, with its line number and fault, so that the
    // caller can report it beside the others.
    try {
      Cells = SplitCells(Lines[L], Separator, Bond.Line);
    } catch (const EScheduleTextError& Error) {
      Bond.Fault = Error.what();
      Table.Bonds.push_back(std::move(Bond));
      continue;
    }
    // A row of separators alone, such as ",,,", is dropped like a blank line.
    if (std::ranges::all_of(Cells, [](const std::string& Cell) { return Cell.empty(); })) continue;
    std::vector<TTermCell> TermCells;
    // A short row leaves its last columns out, and cells beyond the header are ignored.
    for (std::size_t I = 0; I < Headings.size() && I < Cells.size(); ++I) {
      if (Headings[I].Name) Bond.Name = Cells[I];
      // Columns are numbered from 1 here, so an error at column 3 finds its title in Headings[2]
      // below.
      if (Headings[I].Term) TermCells.push_back({*Headings[I].Term, Cells[I], static_cast<int>(I) + 1});
    }
    try {
      Bond.Terms = ReadTermCells(TermCells, Bond.Line, Settings, DecimalMark, Today);
    } catch (const EScheduleTextError& Error) {
      // The column's title first, where one is at fault.
      const std::size_t Column = static_cast<std::size_t>(Error.Column);
      // Terms is still unset when the read throws. A column of 0 or one past the header gets no
      // title, which also keeps the index in range.
      Bond.Fault = (Column >= 1 && Column <= Headings.size() ? Headings[Column - 1].Title + ": " : "") + Error.what();
    }
    Table.Bonds.push_back(std::move(Bond));
  }
  return Table;
}

}  // namespace quillet
