#include "core/schedules/ScheduleFile.h"

#include <algorithm>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/schedules/ShortestText.h"

namespace quillet {

namespace {

const char* const StandKey = "Stand date";
const char* const HorizonKey = "Horizon";
const char* const PriceKey = "Price";
const char* const YearKey = "Year";
const char* const SquareMKey = "M2";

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
    std::size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
    if (Length == 0 || Lead == 0xC0 || Lead == 0xC1 || Lead > 0xF4 || Pos + Length > Bytes.size()) return false;
    for (std::size_t I = 1; I < Length; ++I)
      if ((static_cast<unsigned char>(Bytes[Pos + I]) & 0xC0) != 0x80) return false;
    Pos += Length;
  }
  return true;
}

std::string Line(std::string_view Key, std::string_view Value) {
  return std::string(Key) + "," + QuoteCell(Value, ',') + "\n";
}

// An amount of the window (a payment cell, the price) for the file: read
// as Calculate reads it, and written with the digits as typed and a point,
// or, where the typed form is none of the file's (".", "5e"), as the
// shortest text that gives Calculate the same double.
std::string AmountForFile(const std::string& Text, const TFormatSettings& Settings, const std::string& What) {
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

}  // namespace

std::string WriteScheduleFile(const TScheduleFile& Inputs, const TFormatSettings& Settings, TDateTime Today) {
  std::string Text;
  if (Inputs.StandDate) Text += Line(StandKey, IsoDateText(*Inputs.StandDate));
  if (Inputs.HorizonDate) Text += Line(HorizonKey, IsoDateText(*Inputs.HorizonDate));
  if (Inputs.Price)
    Text += Line(PriceKey, Inputs.Price->empty() ? std::string() : AmountForFile(*Inputs.Price, Settings, "The price"));
  if (Inputs.Convention) Text += Line(YearKey, ConventionTexts[*Inputs.Convention == 0 ? 0 : 1]);
  if (Inputs.SquareM) Text += Line(SquareMKey, *Inputs.SquareM ? "yes" : "no");
  Text += "Date,Payment\n";
  for (std::size_t I = 0; I < Inputs.Rows.size(); ++I) {
    const std::string Row = "Row " + std::to_string(I + 1) + ": the ";
    const std::string DateText = Inputs.Rows[I].Date.value_or("");
    TDateTime Date = 0.0;
    try {
      Date = StrToDate(DateText, Settings, Today);  // as Calculate reads it
    } catch (const EConvertError&) {
      throw EConvertError(Row + "date " + QuotedForMessage(DateText) + " cannot be read as a date.");
    }
    Text += IsoDateText(Date) + "," + AmountForFile(Inputs.Rows[I].Payment.value_or(""), Settings, Row + "payment") + "\n";
  }
  return Text;
}

TScheduleFile ReadScheduleFile(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today) {
  if (Bytes.size() > MaxScheduleFileBytes)
    throw EScheduleTextError(0, 0, "The file is too large to be a schedule (more than 1 MiB).");
  if (Bytes.substr(0, 2) == "\xFF\xFE" || Bytes.substr(0, 2) == "\xFE\xFF")
    throw EScheduleTextError(0, 0, "The file is UTF-16 text; a schedule file is UTF-8 (save it as \"CSV UTF-8\").");
  if (!IsUtf8Text(Bytes)) throw EScheduleTextError(0, 0, "The file is not a text file.");
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);

  TScheduleReading Reading{Settings, Today, std::nullopt, 1, 1, true};
  TScheduleFile File;
  const std::vector<std::string_view> Lines = SplitLines(Bytes);
  std::size_t First = 0;  // the first line of the schedule
  for (; First < Lines.size(); ++First) {
    const int LineNumber = static_cast<int>(First) + 1;
    char Separator = 0;
    const std::vector<std::string> Cells = SplitScheduleLine(Lines[First], Reading, LineNumber, &Separator);
    const bool Comma = Separator == ',';
    const std::string& Key = Cells.front();
    const bool Known = SameWord(Key, StandKey) || SameWord(Key, HorizonKey) || SameWord(Key, PriceKey) ||
                       SameWord(Key, YearKey) || SameWord(Key, SquareMKey);
    if (!Known) break;
    if (Cells.size() < 2) throw EScheduleTextError(LineNumber, 0, QuotedForMessage(Key) + " needs a value.");
    const std::string& Value = Cells[1];
    auto Fault = [&](const std::string& Why) { return EScheduleTextError(LineNumber, 2, Why); };
    auto Once = [&](bool Given) {
      if (Given) throw EScheduleTextError(LineNumber, 1, QuotedForMessage(Key) + " is given twice.");
    };
    if (SameWord(Key, StandKey) || SameWord(Key, HorizonKey)) {
      std::optional<TDateTime>& Date = SameWord(Key, StandKey) ? File.StandDate : File.HorizonDate;
      Once(Date.has_value());
      Date = ReadScheduleDate(Value, Settings, Today, /*IsoFirst=*/true);
      if (!Date) throw Fault(QuotedForMessage(Value) + " is not a date.");
      if (!IsPickerDate(*Date))
        throw Fault(QuotedForMessage(Value) + " is outside the dates that the " +
                    (SameWord(Key, StandKey) ? "stand date" : "horizon") + " can take, " +
                    IsoDateText(FirstPickerDay) + " to " + IsoDateText(LastPickerDay) + ".");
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

  if (First < Lines.size()) {
    Reading.FirstLine = static_cast<int>(First) + 1;
    File.Rows = ReadScheduleText(Bytes.substr(static_cast<std::size_t>(Lines[First].data() - Bytes.data())), Reading);
  }
  if (File.Rows.empty()) throw EScheduleTextError(0, 0, "The file holds no cash flows.");
  return File;
}

}  // namespace quillet
