#include "core/schedules/ScheduleText.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/FloatFaults.h"

namespace quillet {

namespace {

// Compares with the ASCII digits directly, so the C locale has no say and UTF-8 bytes, which may
// be negative as char, are simply no digits.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The blanks around and inside amounts: the space, and the no-break spaces
// (U+00A0, U+202F) that locales group digits with, in UTF-8.
std::size_t BlankAt(std::string_view Text, std::size_t Pos) {
  // The result is the blank's width in bytes, and 0 means no blank, so callers can use it both as
  // a test and as the step to advance. A position at or past the end is allowed and gives 0.
  if (Pos >= Text.size()) return 0;
  if (Text[Pos] == ' ') return 1;
  if (Text.substr(Pos, 2) == "\xC2\xA0") return 2;
  if (Text.substr(Pos, 3) == "\xE2\x80\xAF") return 3;
  return 0;
}

std::string_view TrimBlanks(std::string_view Text) {
  std::size_t Start = 0;
  while (std::size_t Width = BlankAt(Text, Start)) Start += Width;
  Text.remove_prefix(Start);
  for (;;) {
    bool Trimmed = false;
    // A blank's width cannot be known from its last byte alone, so each possible width is tried,
    // and BlankAt must confirm a blank of exactly that width starting there. This keeps the trim
    // from removing the tail of some other UTF-8 character.
    for (std::size_t Width : {1u, 2u, 3u}) {
      if (Text.size() >= Width && BlankAt(Text, Text.size() - Width) == Width) {
        Text.remove_suffix(Width);
        Trimmed = true;
        break;
      }
    }
    if (!Trimmed) return Text;
  }
}

}  // namespace

std::string QuotedForMessage(std::string_view Text) {
  constexpr std::size_t Longest = 32;
  std::string Shown(Text.substr(0, Longest));
  // Never cut a UTF-8 sequence in two.
  if (Text.size() > Longest) {
    while (!Shown.empty() && (static_cast<unsigned char>(Shown.back()) & 0xC0) == 0x80) Shown.pop_back();
    // The loop above has removed the continuation bytes, so what may be left at the end is their
    // lead byte. It goes as well, even when the character was complete at the cut: the quote may
    // be a few bytes shorter than Longest but never ends in half a character.
    if (!Shown.empty() && (static_cast<unsigned char>(Shown.back()) & 0x80)) Shown.pop_back();
    Shown += "...";
  }
  return "\"" + Shown + "\"";
}

std::string IsoDateText(TDateTime Value) {
  const std::chrono::year_month_day Date = DecodeDate(Value);
  char Text[16];
  // The padding matters for reading back: year 15 is written as 0015, and ReadIsoDate takes only
  // years of four digits.
  std::snprintf(Text, sizeof Text, "%04d-%02u-%02u", static_cast<int>(Date.year()),
                static_cast<unsigned>(Date.month()), static_cast<unsigned>(Date.day()));
  return Text;
}

namespace {

// ISO 8601's calendar date, yyyy-mm-dd (the month and day also with one
// digit, as spreadsheets write them in some locales).
std::optional<TDateTime> ReadIsoDate(std::string_view Text) {
  Text = TrimBlanks(Text);
  unsigned Fields[3] = {0, 0, 0};
  std::size_t Pos = 0;
  for (int Field = 0; Field < 3; ++Field) {
    if (Field > 0) {
      if (Pos >= Text.size() || Text[Pos] != '-') return std::nullopt;
      ++Pos;
    }
    const std::size_t Start = Pos;
    // Stopping after four digits keeps the unsigned sum from overflowing on long input. A fifth
    // digit is then met where a '-' or the end of the text must stand, so "20011-03-15" is
    // refused.
    while (Pos < Text.size() && IsDigit(Text[Pos]) && Pos - Start < 4) {
      Fields[Field] = Fields[Field] * 10 + static_cast<unsigned>(Text[Pos] - '0');
      ++Pos;
    }
    const std::size_t Digits = Pos - Start;
    if (Field == 0 ? Digits != 4 : (Digits < 1 || Digits > 2)) return std::nullopt;
  }
  if (Pos != Text.size() || Fields[0] < 1) return std::nullopt;
  const std::chrono::year_month_day Date{std::chrono::year{static_cast<int>(Fields[0])},
                                         std::chrono::month{Fields[1]}, std::chrono::day{Fields[2]}};
  // Refuses days that the calendar lacks, such as 2001-02-30, before EncodeDate sees them.
  if (!Date.ok()) return std::nullopt;
  return EncodeDate(Date);
}

// An amount with Decimal as its mark and Grouping (or blanks) between
// groups of three digits, as [-]digits[.digits][e[-]digits] with a point;
// nullopt when the text is no such amount.
std::optional<std::string> PlainAmount(std::string_view Text, char Decimal, char Grouping) {
  Text = TrimBlanks(Text);
  std::size_t Pos = 0;
  std::string Plain;
  if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-')) {
    if (Text[Pos] == '-') Plain += '-';
    ++Pos;
  }
  // The integer digits, in groups where a grouping mark or a blank stands
  // between them: the first of one to three digits, every later one of
  // three.
  std::string Integer;
  // Group counts the digits since the last grouping mark and Groups the groups begun. "1,000.50"
  // with a point as the mark: Group is 1 at the comma, starts again at 0, reaches 3 at the point,
  // and the result is "1000.50".
  std::size_t Group = 0, Groups = 1;
  bool Grouped = false;
  while (Pos < Text.size()) {
    if (IsDigit(Text[Pos])) {
      Integer += Text[Pos++];
      ++Group;
      continue;
    }
    std::size_t Width = Text[Pos] == Grouping ? 1 : BlankAt(Text, Pos);
    // A mark or blank counts as grouping only between two digits. Otherwise the loop ends here
    // without a verdict, and whatever is left over is refused by the check for the end of the
    // text.
    if (Width == 0 || Group == 0 || Pos + Width >= Text.size() || !IsDigit(Text[Pos + Width])) break;
    if (Groups == 1 ? Group > 3 : Group != 3) return std::nullopt;
    Grouped = true;
    ++Groups;
    Group = 0;
    Pos += Width;
  }
  // The last group is closed by no mark, so it is checked here. This is what refuses "6,5" when
  // the comma is the grouping mark, and so lets PointAmount go on to another form.
  if (Grouped && Group != 3) return std::nullopt;

  std::string Fraction;
  bool Marked = false;
  if (Pos < Text.size() && Text[Pos] == Decimal) {
    Marked = true;
    ++Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos])) Fraction += Text[Pos++];
  }
  if (Integer.empty() && Fraction.empty()) return std::nullopt;
  // Missing parts are made regular: ".5" becomes "0.5", and "5." becomes "5" because a mark
  // without digits after it is dropped.
  Plain += Integer.empty() ? std::string("0") : Integer;
  if (Marked && !Fraction.empty()) Plain += "." + Fraction;

  // Grouping and an exponent do not go together: in "1,000e3" the 'e' is left unread and the final
  // check refuses the text.
  if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E') && !Grouped) {
    ++Pos;
    std::string Exponent = "e";
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-')) {
      if (Text[Pos] == '-') Exponent += '-';
      ++Pos;
    }
    const std::size_t Start = Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos])) Exponent += Text[Pos++];
    if (Pos == Start) return std::nullopt;
    Plain += Exponent;
  }
  if (Pos != Text.size()) return std::nullopt;
  return Plain;
}

enum class TAmountFault { None, NotANumber, TooLarge };

// The amount as a plain number with a point, by the locale's form and
// then, where the locale's mark is a comma, with a point as the mark; or
// the other way round with PointFirst.
std::optional<std::string> PointAmount(std::string_view Text, const TFormatSettings& Settings, bool PointFirst,
                                       TAmountFault& Fault, double* Value = nullptr) {
  const char Decimal = Settings.DecimalSeparator;
  std::optional<std::string> Plain;
  if (PointFirst) Plain = PlainAmount(Text, '.', ',');
  if (!Plain) Plain = PlainAmount(Text, Decimal, Decimal == ',' ? '.' : ',');
  if (!Plain && Decimal == ',' && !PointFirst) Plain = PlainAmount(Text, '.', ',');
  if (!Plain) {
    Fault = TAmountFault::NotANumber;
    return std::nullopt;
  }
  // Within the range of a double, read as Calculate reads it.
  try {
    const double Read = StrToDouble(*Plain, TFormatSettings{"", '/', '.'});
    if (Value) *Value = Read;
  } catch (const EConvertError&) {
    Fault = TAmountFault::TooLarge;
    return std::nullopt;
  } catch (const EMathError&) {
    Fault = TAmountFault::TooLarge;
    return std::nullopt;
  }
  Fault = TAmountFault::None;
  return Plain;
}

std::string WithDecimal(std::string Plain, char DecimalSeparator) {
  // Replaces every point, so the text must hold no grouping points.
  for (char& C : Plain)
    if (C == '.') C = DecimalSeparator;
  return Plain;
}

// Whether C stands in Line outside quotes.
bool HasUnquoted(std::string_view Line, char C) {
  bool Quoted = false;
  for (char Ch : Line) {
    // A doubled quote inside a quoted cell flips the state twice and so leaves it as it was.
    if (Ch == '"') Quoted = !Quoted;
    else if (Ch == C && !Quoted) return true;
  }
  return false;
}


bool IsHeader(const std::vector<std::string>& Cells, const TScheduleReading& Reading) {
  TAmountFault Fault;
  const bool Date = ReadScheduleDate(Cells.front(), Reading.Settings, Reading.Today, Reading.Csv).has_value();
  const bool Amount =
      PointAmount(Cells.size() >= 2 ? Cells[1] : Cells.front(), Reading.Settings, false, Fault).has_value();
  // One readable cell is enough to make the line data. A first line "2001-03-15,abc" is therefore
  // not skipped but reported for its payment.
  return !Date && !Amount;
}

// Whether a date's text in Settings' form gives the year as written, so
// that Calculate reads it back as the same day whatever the current date.
bool WholeYears(const TFormatSettings& Settings) {
  const std::string& Format = Settings.ShortDateFormat;
  return Format.find("yyy") != std::string::npos || Format.find("YYY") != std::string::npos;
}

// The date cell's text for the grid; Value receives the day that Calculate
// reads from that text.
std::string ReadDateCell(const std::string& Cell, const TScheduleReading& Reading, int Line, int Column,
                         TDateTime* Value = nullptr) {
  if (TrimBlanks(Cell).empty()) throw EScheduleTextError(Line, Column, "The date is empty.");
  const std::optional<TDateTime> Date = ReadScheduleDate(Cell, Reading.Settings, Reading.Today, Reading.Csv);
  if (!Date) throw EScheduleTextError(Line, Column, QuotedForMessage(Cell) + " is not a date.");
  const bool Whole = WholeYears(Reading.Settings);
  if (Value && Whole) *Value = *Date;
  if (!Reading.Texts && Whole) return {};
  std::string Text = DateToStr(*Date, Reading.Settings);
  // A two-digit year reads back within the current date's window.
  if (Value && !Whole) *Value = TryStrToDate(Text, Reading.Settings, Reading.Today).value_or(*Date);
  return Text;
}

// The payment cell's text for the grid; Value receives the number that
// Calculate reads from that text.
std::string ReadPaymentCell(const std::string& Cell, const TScheduleReading& Reading, bool PointFirst, int Line,
                            int Column, double* Value = nullptr) {
  if (TrimBlanks(Cell).empty()) throw EScheduleTextError(Line, Column, "The payment is empty.");
  TAmountFault Fault;
  const std::optional<std::string> Plain = PointAmount(Cell, Reading.Settings, PointFirst, Fault, Value);
  if (Fault == TAmountFault::TooLarge) throw EScheduleTextError(Line, Column, QuotedForMessage(Cell) + " is too large a number.");
  if (!Plain) throw EScheduleTextError(Line, Column, QuotedForMessage(Cell) + " is not a number.");
  return WithDecimal(*Plain, Reading.Settings.DecimalSeparator);
}

// A CSV file's row in its plainest form, "2001-03-15,106.25": a date of
// ten characters of digits and '-', a comma, and an amount of digits with
// at most one point between them; no quote, blank or other separator.
// Such a line splits into those two cells by every rule above and its
// amount is its own plain number, so that it may skip the general way.
struct TPlainRow {
  std::string_view Date, Amount;
};
std::optional<TPlainRow> PlainCsvRow(std::string_view Line) {
  if (Line.size() < 12 || Line.size() > 40 || Line[10] != ',') return std::nullopt;
  for (std::size_t I = 0; I < 10; ++I)
    if (!IsDigit(Line[I]) && Line[I] != '-') return std::nullopt;
  const std::string_view Amount = Line.substr(11);
  bool Point = false;
  for (std::size_t I = 0; I < Amount.size(); ++I) {
    if (IsDigit(Amount[I])) continue;
    if (Amount[I] != '.' || Point || I == 0 || I + 1 == Amount.size()) return std::nullopt;
    Point = true;
  }
  return TPlainRow{Line.substr(0, 10), Amount};
}

}  // namespace

std::string DescribeScheduleTextError(const EScheduleTextError& Error, std::string_view Line) {
  if (Error.Line <= 0) return Error.what();
  std::string Where = std::string(Line) + " " + std::to_string(Error.Line);
  if (Error.Column > 0) Where += ", column " + std::to_string(Error.Column);
  return Where + ": " + Error.what();
}

char ListSeparatorOf(const TFormatSettings& Settings) { return Settings.DecimalSeparator == ',' ? ';' : ','; }

std::optional<TDateTime> ReadScheduleDate(std::string_view Text, const TFormatSettings& Settings, TDateTime Today,
                                          bool IsoFirst) {
  if (IsoFirst)
    if (const std::optional<TDateTime> Iso = ReadIsoDate(Text)) return Iso;
  if (const std::optional<TDateTime> Date = TryStrToDate(Text, Settings, Today)) return Date;
  return ReadIsoDate(Text);
}

std::optional<std::string> ReadScheduleAmount(std::string_view Text, const TFormatSettings& Settings,
                                              char DecimalSeparator, bool PointFirst) {
  TAmountFault Fault;
  std::optional<std::string> Plain = PointAmount(Text, Settings, PointFirst, Fault);
  if (!Plain) return std::nullopt;
  return WithDecimal(std::move(*Plain), DecimalSeparator);
}

TTypedNumber ReadTypedNumber(std::string_view Text, const TFormatSettings& Settings) {
  TTypedNumber Number;
  if (TrimBlanks(Text).empty()) {
    Number.Fault = TTypedNumberFault::Empty;
    return Number;
  }
  TAmountFault Fault;
  std::optional<std::string> Plain = PointAmount(Text, Settings, false, Fault);
  if (!Plain) {
    Number.Fault = Fault == TAmountFault::TooLarge ? TTypedNumberFault::TooLarge : TTypedNumberFault::NotANumber;
    return Number;
  }
  Number.Plain = std::move(*Plain);
  // The nearest double, with one rounding; a number below the double range
  // (which from_chars declines) as Calculate reads it.
  const char* End = Number.Plain.data() + Number.Plain.size();
  // Plain never starts with a plus sign, which from_chars would refuse. PointAmount has also
  // turned away numbers that are too large.
  if (std::from_chars(Number.Plain.data(), End, Number.Value).ec != std::errc()) {
    const TFloatStatusReset Reset;
    Number.Value = StrToDouble(Number.Plain, TFormatSettings{"", '/', '.'});
  }
  return Number;
}

std::string LocaleNumberExample(std::string_view Example, const TFormatSettings& Settings) {
  return WithDecimal(std::string(Example), Settings.DecimalSeparator);
}

// The lines are views into Text, so the caller must keep its characters alive while using them.
// Empty lines in the middle are kept, which keeps line numbers right: "a\r\n\nb" gives "a", "" and
// "b".
std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> Lines;
  std::size_t Start = 0;
  for (std::size_t Pos = 0; Pos < Text.size(); ++Pos) {
    if (Text[Pos] != '\n' && Text[Pos] != '\r') continue;
    Lines.push_back(Text.substr(Start, Pos - Start));
    if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ++Pos;
    Start = Pos + 1;
  }
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

std::vector<std::string> SplitCells(std::string_view Line, char Separator, int LineNumber) {
  std::vector<std::string> Cells;
  std::size_t Pos = 0;
  auto SkipSpaces = [&] {
    while (Pos < Line.size() && Line[Pos] == ' ' && Separator != ' ') ++Pos;
  };
  // Each pass reads one cell and ends at a separator or the end of the line. At least one cell is
  // always returned, so callers may use front(): an empty line gives one empty cell, and "a,"
  // gives "a" and an empty cell.
  for (;;) {
    const int Column = static_cast<int>(Cells.size()) + 1;
    const std::size_t CellStart = Pos;
    SkipSpaces();
    std::string Cell;
    if (Pos < Line.size() && Line[Pos] == '"') {
      ++Pos;
      for (;;) {
        if (Pos >= Line.size()) throw EScheduleTextError(LineNumber, Column, "A quote is not closed.");
        if (Line[Pos] == '"') {
          if (Pos + 1 < Line.size() && Line[Pos + 1] == '"') {
            Cell += '"';
            Pos += 2;
            continue;
          }
          ++Pos;
          break;
        }
        Cell += Line[Pos++];
      }
      SkipSpaces();
      if (Pos < Line.size() && Line[Pos] != Separator)
        throw EScheduleTextError(LineNumber, Column, "Text follows a closing quote.");
    } else {
      // Only a quote at the start of a cell, after spaces, opens a quoted cell. Elsewhere it is
      // kept as an ordinary character.
      const std::size_t End = std::min(Line.find(Separator, CellStart), Line.size());
      Cell = std::string(TrimBlanks(Line.substr(CellStart, End - CellStart)));
      Pos = End;
    }
    Cells.push_back(std::move(Cell));
    if (Pos >= Line.size()) return Cells;
    ++Pos;  // the separator
  }
}

std::vector<std::string> SplitScheduleLine(std::string_view Line, const TScheduleReading& Reading, int LineNumber,
                                           char* Separator) {
  char Used = '\n';  // no line holds a line feed: one cell
  if (HasUnquoted(Line, '\t')) {
    Used = '\t';
  } else if (const char List = ListSeparatorOf(Reading.Settings); List != ',' && HasUnquoted(Line, List)) {
    Used = List;
  } else if (HasUnquoted(Line, ',')) {
    std::vector<std::string> Cells = SplitCells(Line, ',', LineNumber);
    if (Reading.Csv || ReadScheduleDate(Cells.front(), Reading.Settings, Reading.Today, Reading.Csv)) {
      if (Separator) *Separator = ',';
      return Cells;
    }
  }
  // Semicolons, as spreadsheets save CSV in many locales, in every locale.
  if (Used == '\n' && HasUnquoted(Line, ';')) Used = ';';
  if (Separator) *Separator = Used;
  return SplitCells(Line, Used, LineNumber);
}

std::vector<TScheduleCells> ReadScheduleText(std::string_view Text, const TScheduleReading& Reading,
                                             TCellsBeyond* Beyond, TScheduleValues* Values) {
  const std::vector<std::string_view> Lines = SplitLines(Text);
  return detail::ReadScheduleLines(Lines, Reading, Beyond, Values);
}

std::vector<TScheduleCells> detail::ReadScheduleLines(std::span<const std::string_view> Lines,
                                                      const TScheduleReading& Reading, TCellsBeyond* Beyond,
                                                      TScheduleValues* Values) {
  // Blank lines at the end (a text of blank lines alone, too) are no rows:
  // what is copied or saved often ends with one or two.
  auto IsBlank = [](std::string_view Line) { return Line.find_first_not_of(" \t") == std::string_view::npos; };
  while (!Lines.empty() && IsBlank(Lines.back())) Lines = Lines.first(Lines.size() - 1);

  std::vector<TScheduleCells> Rows;
  TCellsBeyond Left;
  TScheduleValues Read;
  auto After = [](const std::vector<std::string>& Cells) {
    return Cells.size() > 2 ? std::vector<std::string>(Cells.begin() + 2, Cells.end()) : std::vector<std::string>();
  };
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const int Line = Reading.FirstLine + static_cast<int>(I);
    if (I > 0 && Reading.Csv)
      if (const std::optional<TPlainRow> Plain = PlainCsvRow(Lines[I])) {
        if (Reading.FirstRow + static_cast<int>(Rows.size()) > MaxScheduleRows)
          throw EScheduleTextError(Line, 0,
                                   "The schedule would have more than " + std::to_string(MaxScheduleRows) + " rows.");
        TDateTime Date = 0.0;
        std::string DateText = ReadDateCell(std::string(Plain->Date), Reading, Line, 1, Values ? &Date : nullptr);
        const double Payment = StrToDouble(Plain->Amount, TFormatSettings{"", '/', '.'});
        TScheduleCells Row;
        if (Reading.Texts) {
          Row.Date = std::move(DateText);
          Row.Payment = WithDecimal(std::string(Plain->Amount), Reading.Settings.DecimalSeparator);
        }
        if (Values) {
          Read.Dates.push_back(Date);
          Read.Payments.push_back(Payment);
        }
        Rows.push_back(std::move(Row));
        if (Beyond) Left.Rows.emplace_back();
        continue;
      }
    char Separator = 0;
    const std::vector<std::string> Cells = SplitScheduleLine(Lines[I], Reading, Line, &Separator);
    // Amounts in comma-separated cells have a point as the decimal mark.
    const bool PointFirst = Separator == ',';
    if (I == 0 && IsHeader(Cells, Reading)) {
      Left.Header = After(Cells);
      continue;
    }
    if (Reading.FirstRow + static_cast<int>(Rows.size()) > MaxScheduleRows)
      throw EScheduleTextError(Line, 0,
                               "The schedule would have more than " + std::to_string(MaxScheduleRows) + " rows.");
    TScheduleCells Row;
    if (Cells.size() >= 2) {
      TDateTime Date = 0.0;
      double Payment = 0.0;
      std::string DateText = ReadDateCell(Cells[0], Reading, Line, 1, Values ? &Date : nullptr);
      std::string PaymentText = ReadPaymentCell(Cells[1], Reading, PointFirst, Line, 2, Values ? &Payment : nullptr);
      if (Reading.Texts) {
        Row.Date = std::move(DateText);
        Row.Payment = std::move(PaymentText);
      }
      if (Values) {
        Read.Dates.push_back(Date);
        Read.Payments.push_back(Payment);
      }
    } else if (!Reading.LoneCell || Values) {
      throw EScheduleTextError(Line, 0, "A line needs a date and a payment.");
    } else if (*Reading.LoneCell == TScheduleColumn::scDate) {
      Row.Date = ReadDateCell(Cells[0], Reading, Line, 1);
    } else {
      Row.Payment = ReadPaymentCell(Cells[0], Reading, PointFirst, Line, 1);
    }
    Rows.push_back(std::move(Row));
    if (Beyond) Left.Rows.push_back(After(Cells));
  }
  if (Beyond) *Beyond = std::move(Left);
  if (Values) *Values = std::move(Read);
  return Rows;
}

std::string QuoteCell(std::string_view Cell, char Separator) {
  // Outer spaces need quotes because SplitCells trims unquoted cells and would lose them.
  const bool Needed = Cell.find_first_of(std::string{Separator, '"', '\n', '\r'}) != std::string_view::npos ||
                      (!Cell.empty() && (Cell.front() == ' ' || Cell.back() == ' '));
  if (!Needed) return std::string(Cell);
  std::string Quoted = "\"";
  for (char C : Cell) {
    if (C == '"') Quoted += '"';
    Quoted += C;
  }
  return Quoted + "\"";
}

std::string WriteScheduleText(const std::vector<std::string>& Titles,
                              const std::vector<std::vector<std::string>>& Rows) {
  auto Line = [](const std::vector<std::string>& Cells) {
    std::string Text;
    for (std::size_t I = 0; I < Cells.size(); ++I) {
      if (I > 0) Text += '\t';
      // SplitScheduleLine looks for tabs before other separators, so a payment such as "6,5" can
      // stand unquoted beside its date and still be read back as one cell.
      Text += QuoteCell(Cells[I], '\t');
    }
    return Text + "\n";
  };
  std::string Text = Line(Titles);
  for (const std::vector<std::string>& Row : Rows) Text += Line(Row);
  return Text;
}

}  // namespace quillet
