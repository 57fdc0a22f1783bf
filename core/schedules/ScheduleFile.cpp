/*
 * Turns a schedule with its inputs into comma-separated text and reads such text back. The text is
 * a run of key lines followed by the cash flow rows. Both directions share the key constants, and
 * the writer puts out ISO dates and decimal points, so the user's locale does not change the file.
 * Reading checks the bytes as a whole, takes key lines until one is unknown, checks the coupon
 * terms together and hands the rest to ReadScheduleText. A fault in either direction is thrown, so
 * no partial result is returned.
 */
#include "core/schedules/ScheduleFile.h"

#include <algorithm>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/schedules/ShortestText.h"

namespace quillet {

namespace {

// These words are the file format: after a change to one, older files' lines with the old word are
// no longer known and end the key lines early.
const char* const StandKey = "Stand date";
const char* const HorizonKey = "Horizon";
const char* const PriceKey = "Price";
const char* const YearKey = "Year";
const char* const SquareMKey = "M2";
const char* const MaturityKey = "Maturity";
const char* const RateKey = "Coupon rate";
const char* const PerYearKey = "Coupons a year";
const char* const FaceKey = "Face";
const char* const EndOfMonthKey = "End of month";
const char* const FirstCouponKey = "First coupon";
const char* const IssueKey = "Issue date";
const char* const AccrualKey = "Accrual";
// The index in this list also indexes TTermLines::Given. ReadTermLine takes the accrual basis in
// its final else, so a new key needs a branch of its own before that.
const char* const TermKeys[] = {MaturityKey, RateKey,        PerYearKey, FaceKey,
                                EndOfMonthKey, FirstCouponKey, IssueKey,  AccrualKey};

// Folds A to Z only, whatever the locale, and trims nothing: "STAND DATE" matches "Stand date",
// "Stand  date" with two spaces does not.
bool SameWord(std::string_view A, std::string_view B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    return Lower(X) == Lower(Y);
  });
}

// Whether Bytes are UTF-8 text: no NUL, and every sequence a character.
bool IsUtf8Text(std::string_view Bytes) {
  for (std::size_t Pos = 0; Pos < Bytes.size();) {
    const auto Lead = static_cast<unsigned char>(Bytes[Pos]);
    if (Lead == 0) return false;
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // continuation byte in lead position gets 0 and is refused.
    std::size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads above 0xF4 lie beyond the
    // last Unicode code point. The length test keeps the loop below from reading past the end.
    if (Length == 0 || Lead == 0xC0 || Lead == 0xC1 || Lead > 0xF4 || Pos + Length > Bytes.size()) return false;
    for (std::size_t I = 1; I < Length; ++I)
      if ((static_cast<unsigned char>(Bytes[Pos + I]) & 0xC0) != 0x80) return false;
    Pos += Length;
  }
  return true;
}

// The key is not quoted, so a key constant must hold no comma or quote.
std::string Line(std::string_view Key, std::string_view Value) {
  return std::string(Key) + "," + QuoteCell(Value, ',') + "\n";
}

// An amount of the window (a payment cell, the price) for the file: read
// as Calculate reads it, and written with the digits as typed and a point,
// or, where the typed form is none of the file's (".", "5e"), as the
// shortest text that gives Calculate the same double.
std::string AmountForFile(const std::string& Text, const TFormatSettings& Settings, const std::string& What) {
  // The text must first pass under the user's own settings; only then is its decimal mark swapped,
  // so "98,5" from a decimal-comma locale is tried as "98.5". Value is needed only for the
  // fallback.
  double Value = 0.0;
  try {
    Value = StrToDouble(Text, Settings);
  } catch (const EConvertError&) {
    throw EConvertError(What + " " + QuotedForMessage(Text) + " cannot be read as a number.");
  } catch (const EMathError&) {
    throw EConvertError(What + " " + QuotedForMessage(Text) + " is too large a number.");
  }
  std::string Dotted = Text;
  for (char& C : Dotted)
    if (C == Settings.DecimalSeparator) C = '.';
  if (std::optional<std::string> Plain = ReadScheduleAmount(Dotted, TFormatSettings{"", '/', '.'}, '.')) return *Plain;
  return ShortestCellText(Value);
}

// The lines of a bond's coupon terms.
std::string TermLines(const TBondTerms& Terms) {
  // Maturity and rate are written in every case, as the reader refuses terms without them. The two
  // optional dates get a line only when set.
  std::string Text = Line(MaturityKey, IsoDateText(Terms.Maturity));
  Text += Line(RateKey, ShortestDecimalText(Terms.CouponRate));
  Text += Line(PerYearKey, std::to_string(Terms.PerYear));
  Text += Line(FaceKey, ShortestDecimalText(Terms.Face));
  Text += Line(EndOfMonthKey, Terms.EndOfMonth ? "yes" : "no");
  if (Terms.FirstCoupon) Text += Line(FirstCouponKey, IsoDateText(*Terms.FirstCoupon));
  if (Terms.IssueDate) Text += Line(IssueKey, IsoDateText(*Terms.IssueDate));
  return Text + Line(AccrualKey, AccrualBasisName(Terms.Basis));
}

// The coupon terms as the file's lines give them, with the lines that gave
// the maturity and the first of them, for the faults found once all are read.
struct TTermLines {
  // A term without a line keeps the default of TBondTerms.
  TBondTerms Terms;
  int FirstLine = 0;  // 0: no term line
  int MaturityLine = 0;
  bool RateGiven = false;
  bool Given[std::size(TermKeys)] = {};
};

// A number of a term line, with a point as the decimal mark.
std::optional<double> TermNumber(const std::string& Value) {
  // An empty text, a number too large and a non-number all come back as nothing, so the caller
  // gives one message for the three.
  const TTypedNumber Number = ReadTypedNumber(Value, TFormatSettings{"", '/', '.'});
  if (Number.Fault != TTypedNumberFault::None) return std::nullopt;
  return Number.Value;
}

// Reads one term line into Lines; throws for a value that is no such term.
void ReadTermLine(std::size_t Key, const std::string& Value, int LineNumber, const TFormatSettings& Settings,
                  TDateTime Today, TTermLines& Lines) {
  // The second argument is the cell at fault: 2 for the value, 1 for the key, and 0 elsewhere in
  // this file when no single cell is to blame.
  auto Fault = [&](const std::string& Why) { return EScheduleTextError(LineNumber, 2, Why); };
  // Tested before the value is read, so a repeated key is refused even when both lines agree.
  if (Lines.Given[Key])
    throw EScheduleTextError(LineNumber, 1, QuotedForMessage(TermKeys[Key]) + " is given twice.");
  Lines.Given[Key] = true;
  if (Lines.FirstLine == 0) Lines.FirstLine = LineNumber;
  TBondTerms& Terms = Lines.Terms;
  auto Date = [&]() {
    const std::optional<TDateTime> Read = ReadScheduleDate(Value, Settings, Today, /*IsoFirst=*/true);
    if (!Read) throw Fault(QuotedForMessage(Value) + " is not a date.");
    return *Read;
  };
  const std::string_view Name = TermKeys[Key];
  if (Name == MaturityKey) {
    Terms.Maturity = Date();
    Lines.MaturityLine = LineNumber;
  } else if (Name == RateKey) {
    const std::optional<double> Rate = TermNumber(Value);
    if (!Rate) throw Fault("The coupon rate " + QuotedForMessage(Value) + " is not a number.");
    if (*Rate < 0) throw Fault("The coupon rate cannot be below zero.");
    Terms.CouponRate = *Rate;
    Lines.RateGiven = true;
  } else if (Name == PerYearKey) {
    // The text itself is compared, so "2.0" and "04" are refused and std::stoi cannot fail.
    if (Value == "1" || Value == "2" || Value == "4" || Value == "12")
      Terms.PerYear = std::stoi(Value);
    else
      throw Fault("Coupons a year must be 1, 2, 4 or 12, not " + QuotedForMessage(Value) + ".");
  } else if (Name == FaceKey) {
    const std::optional<double> Face = TermNumber(Value);
    // Written as not above zero, so that a NaN would be refused too.
    if (!Face || !(*Face > 0)) throw Fault("The face " + QuotedForMessage(Value) + " is not a number above zero.");
    Terms.Face = *Face;
  } else if (Name == EndOfMonthKey) {
    if (!SameWord(Value, "yes") && !SameWord(Value, "no"))
      throw Fault(QuotedForMessage(Value) + " is neither \"yes\" nor \"no\".");
    Terms.EndOfMonth = SameWord(Value, "yes");
  } else if (Name == FirstCouponKey) {
    Terms.FirstCoupon = Date();
  } else if (Name == IssueKey) {
    Terms.IssueDate = Date();
  } else {
    const std::optional<TAccrualBasis> Basis = AccrualBasisNamed(Value);
    if (!Basis) {
      std::string Names;
      for (TAccrualBasis Each : AccrualBases) Names += std::string(Names.empty() ? "" : ", ") + AccrualBasisName(Each);
      throw Fault(QuotedForMessage(Value) + " is no accrual basis (" + Names + ").");
    }
    Terms.Basis = *Basis;
  }
}

}  // namespace

// The first price, date or payment that cannot be read throws EConvertError, naming the price or
// the row counted from 1. Inputs that are not set get no line, so a reader can tell them from ones
// that are empty.
std::string WriteScheduleFile(const TScheduleFile& Inputs, const TFormatSettings& Settings, TDateTime Today) {
  std::string Text;
  if (Inputs.StandDate) Text += Line(StandKey, IsoDateText(*Inputs.StandDate));
  if (Inputs.HorizonDate) Text += Line(HorizonKey, IsoDateText(*Inputs.HorizonDate));
  // A price that is set but empty is written as a key with an empty value, which reads back as an
  // empty price rather than as none.
  if (Inputs.Price)
    Text += Line(PriceKey, Inputs.Price->empty() ? std::string() : AmountForFile(*Inputs.Price, Settings, "The price"));
  if (Inputs.Convention) Text += Line(YearKey, ConventionTexts[*Inputs.Convention == 0 ? 0 : 1]);
  if (Inputs.SquareM) Text += Line(SquareMKey, *Inputs.SquareM ? "yes" : "no");
  if (Inputs.Terms) Text += TermLines(*Inputs.Terms);
  Text += "Date,Payment\n";
  for (std::size_t I = 0; I < Inputs.Rows.size(); ++I) {
    const std::string Row = "Row " + std::to_string(I + 1) + ": the ";
    // A cell without a value is treated as empty text and goes through the same reading as a typed
    // one.
    const std::string DateText = Inputs.Rows[I].Date.value_or("");
    TDateTime Date = 0.0;
    try {
      Date = StrToDate(DateText, Settings, Today);  // as Calculate reads it
    } catch (const EConvertError&) {
      throw EConvertError(Row + "date " + QuotedForMessage(DateText) + " cannot be read as a date.");
    }
    // An ISO date and an amount with a decimal point hold no comma, so the row needs no quoting.
    Text += IsoDateText(Date) + "," + AmountForFile(Inputs.Rows[I].Payment.value_or(""), Settings, Row + "payment") + "\n";
  }
  return Text;
}

TScheduleFile ReadScheduleFile(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today) {
  if (Bytes.size() > MaxScheduleFileBytes)
    throw EScheduleTextError(0, 0, "The file is too large to be a schedule (more than 1 MiB).");
  // Must come before the UTF-8 test, which would also refuse these bytes but with a less helpful
  // message.
  if (Bytes.substr(0, 2) == "\xFF\xFE" || Bytes.substr(0, 2) == "\xFE\xFF")
    throw EScheduleTextError(0, 0, "The file is UTF-16 text; a schedule file is UTF-8 (save it as \"CSV UTF-8\").");
  if (!IsUtf8Text(Bytes)) throw EScheduleTextError(0, 0, "The file is not a text file.");
  // Left in place, the byte order mark would become part of the first key, which would then match
  // nothing.
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);

  TScheduleReading Reading{Settings, Today, std::nullopt, 1, 1, true};
  TScheduleFile File;
  TTermLines Terms;
  // The lines are views into Bytes after the mark is removed; the offset taken further down
  // depends on that.
  const std::vector<std::string_view> Lines = SplitLines(Bytes);
  std::size_t First = 0;  // the first line of the schedule
  for (; First < Lines.size(); ++First) {
    const int LineNumber = static_cast<int>(First) + 1;
    char Separator = 0;
    const std::vector<std::string> Cells = SplitScheduleLine(Lines[First], Reading, LineNumber, &Separator);
    const bool Comma = Separator == ',';
    const std::string& Key = Cells.front();
    // The list's size stands for "no term key".
    std::size_t TermKey = std::size(TermKeys);
    for (std::size_t I = 0; I < std::size(TermKeys); ++I)
      if (SameWord(Key, TermKeys[I])) TermKey = I;
    const bool Known = SameWord(Key, StandKey) || SameWord(Key, HorizonKey) || SameWord(Key, PriceKey) ||
                       SameWord(Key, YearKey) || SameWord(Key, SquareMKey) || TermKey < std::size(TermKeys);
    // The first unknown key ends the key lines, so a misspelt one is read as the start of the
    // schedule, and a known key after it is no longer taken as an input.
    if (!Known) break;
    // Cells after the second are ignored on a key line.
    if (Cells.size() < 2) throw EScheduleTextError(LineNumber, 0, QuotedForMessage(Key) + " needs a value.");
    const std::string& Value = Cells[1];
    if (TermKey < std::size(TermKeys)) {
      ReadTermLine(TermKey, Value, LineNumber, Settings, Today, Terms);
      continue;
    }
    auto Fault = [&](const std::string& Why) { return EScheduleTextError(LineNumber, 2, Why); };
    auto Once = [&](bool Given) {
      if (Given) throw EScheduleTextError(LineNumber, 1, QuotedForMessage(Key) + " is given twice.");
    };
    if (SameWord(Key, StandKey) || SameWord(Key, HorizonKey)) {
      std::optional<TDateTime>& Date = SameWord(Key, StandKey) ? File.StandDate : File.HorizonDate;
      Once(Date.has_value());
      Date = ReadScheduleDate(Value, Settings, Today, /*IsoFirst=*/true);
      if (!Date) throw Fault(QuotedForMessage(Value) + " is not a date.");
    } else if (SameWord(Key, PriceKey)) {
      Once(File.Price.has_value());
      File.Price = Value.empty() ? std::optional<std::string>("")
                                 : ReadScheduleAmount(Value, Settings, Settings.DecimalSeparator, Comma);
      if (!File.Price) throw Fault(QuotedForMessage(Value) + " is not a number.");
    } else if (SameWord(Key, YearKey)) {
      Once(File.Convention.has_value());
      for (int Index : {0, 1})
        if (SameWord(Value, ConventionTexts[Index])) File.Convention = Index;
      if (!File.Convention)
        throw Fault(QuotedForMessage(Value) + " is no year convention (\"12 months\" or \"365 days\").");
    } else {
      Once(File.SquareM.has_value());
      if (SameWord(Value, "yes") || SameWord(Value, "no"))
        File.SquareM = SameWord(Value, "yes");
      else
        throw Fault(QuotedForMessage(Value) + " is neither \"yes\" nor \"no\".");
    }
  }

  // Checked only now because the key lines may come in any order: the stand date may follow the
  // maturity.
  if (Terms.FirstLine > 0) {
    if (Terms.MaturityLine == 0 || !Terms.RateGiven)
      throw EScheduleTextError(Terms.FirstLine, 0, "The coupon terms need a maturity and a coupon rate.");
    // Whole days are compared, so a maturity on the stand date itself is refused. Without a stand
    // date in the file there is nothing to compare.
    if (File.StandDate && DayOf(Terms.Terms.Maturity) <= DayOf(*File.StandDate))
      throw EScheduleTextError(Terms.MaturityLine, 2, "The maturity must be after the stand date.");
    File.Terms = Terms.Terms;
  }

  if (First < Lines.size()) {
    Reading.FirstLine = static_cast<int>(First) + 1;
    File.Rows = ReadScheduleText(Bytes.substr(static_cast<std::size_t>(Lines[First].data() - Bytes.data())), Reading);
  }
  // Also reached when the file is empty or ends after its key lines.
  if (File.Rows.empty()) throw EScheduleTextError(0, 0, "The file holds no cash flows.");
  return File;
}

}  // namespace quillet
