#include "core/schedules/ScheduleFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/market/CouponPeriods.h"
#include "core/market/Redemptions.h"
#include "core/schedules/BondTable.h"
#include "core/schedules/TableCells.h"
#include "core/ShortestText.h"

namespace quillet {

namespace {

const char* const StandKey = "Stand date";
const char* const HorizonKey = "Horizon";
const char* const PriceKey = "Price";
// The window's own labels of the horizon and the price, which name them in
// a file too.
const char* const InvHorizonKey = "Inv.Horizon";
const char* const SpotPriceKey = "Spot Price";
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
const char* const CallKey = "Call";
const char* const PutKey = "Put";
const char* const CallableFromKey = "Callable from";
const char* const PenultimateKey = "Penultimate coupon";
const char* const YieldBasisKey = "Yield basis";
const char* const ExCouponKey = "Ex-coupon days";
const char* const QuotedPriceKey = "Quoted price";
const char* const QuotedAsKey = "Quoted as";
const char* const TradeDateKey = "Trade date";
const char* const SettlementDaysKey = "Settlement days";
const char* const CalendarKey = "Calendar";
const char* const PaymentDatesKey = "Payment dates";
const char* const TermKeys[] = {MaturityKey,    RateKey,        PerYearKey,   FaceKey,           EndOfMonthKey,
                                FirstCouponKey, IssueKey,       AccrualKey,   PenultimateKey,    YieldBasisKey,
                                ExCouponKey,    QuotedPriceKey, QuotedAsKey,  TradeDateKey,      SettlementDaysKey,
                                CalendarKey,    PaymentDatesKey};
// A table of bonds holds the calls and the puts each in one cell, as lists
// (ReadRedemptionCell), and Callable from as one date and price: the
// columns after the term lines' own, numbered on from them.
const char* const CallsColumn = "Calls";
const char* const PutsColumn = "Puts";
const char* const RedemptionColumns[] = {CallsColumn, PutsColumn, CallableFromKey};

// The name by which a call's or a put's line keeps its further cells among
// the inputs' ("Call 2028-03-01": a list holds each date once), and
// Callable from by its own.
std::string RedemptionLineName(std::string_view Key, TDateTime Date) {
  return Key == CallableFromKey ? std::string(Key) : std::string(Key) + " " + IsoDateText(Date);
}

// The line that gives a term of the coupon periods.
const char* KeyOf(TPeriodTerm Term) {
  switch (Term) {
    case TPeriodTerm::Maturity: return MaturityKey;
    case TPeriodTerm::PerYear: return PerYearKey;
    case TPeriodTerm::FirstCoupon: return FirstCouponKey;
    case TPeriodTerm::IssueDate: return IssueKey;
    case TPeriodTerm::Penultimate: return PenultimateKey;
    case TPeriodTerm::ExCouponDays: return ExCouponKey;
  }
  return MaturityKey;
}

// The inputs' names in the order that the file writes their lines.
const char* const InputKeys[] = {StandKey,       HorizonKey,  PriceKey,      YearKey,        SquareMKey,
                                 MaturityKey,    RateKey,     PerYearKey,    FaceKey,        EndOfMonthKey,
                                 FirstCouponKey, IssueKey,    AccrualKey,    PenultimateKey, YieldBasisKey,
                                 ExCouponKey,    QuotedPriceKey, QuotedAsKey,   TradeDateKey,   SettlementDaysKey,
                                 CalendarKey,    PaymentDatesKey};

// Folds A to Z only, whatever the locale, and trims nothing: "STAND DATE" matches "Stand date",
// "Stand  date" with two spaces does not.
bool SameWord(std::string_view A, std::string_view B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
    return Lower(X) == Lower(Y);
  });
}

// Whether Bytes are UTF-8 text: no NUL, and every sequence a character
// in Unicode's table of well-formed UTF-8: no overlong form (C0 AF,
// E0 80 AF), no surrogate (ED A0 80), nothing beyond U+10FFFF.
bool IsUtf8Text(std::string_view Bytes) {
  for (std::size_t Pos = 0; Pos < Bytes.size();) {
    // Eight bytes at a time where they are ASCII without a NUL.
    if (Pos + 8 <= Bytes.size()) {
      std::uint64_t Word;
      std::memcpy(&Word, Bytes.data() + Pos, 8);
      constexpr std::uint64_t High = 0x8080808080808080u, Ones = 0x0101010101010101u;
      if ((Word & High) == 0 && ((Word - Ones) & ~Word & High) == 0) {
        Pos += 8;
        continue;
      }
    }
    if (Bytes[Pos] == '\0') return false;
    const std::size_t Length = Utf8CharLength(Bytes.substr(Pos));
    if (Length == 0) return false;
    Pos += Length;
  }
  return true;
}

// Bytes read as Windows-1252, as spreadsheets save CSV where the system's
// code page is one, in UTF-8; nullopt for no text: a control byte other
// than tab, CR and LF, or one of the five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<std::string> Windows1252AsUtf8(std::string_view Bytes) {
  // The characters of the bytes 0x80 to 0x9F; from 0xA0 on a byte is the
  // character of its own number (Latin-1).
  static constexpr char16_t High[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string Text;
  Text.reserve(Bytes.size() + Bytes.size() / 8);
  for (const char C : Bytes) {
    const auto Byte = static_cast<unsigned char>(C);
    if ((Byte < 0x20 && Byte != '\t' && Byte != '\n' && Byte != '\r') || Byte == 0x7F) return std::nullopt;
    const char16_t Char = Byte >= 0x80 && Byte < 0xA0 ? High[Byte - 0x80] : Byte;
    if (Char == 0) return std::nullopt;
    if (Char < 0x80) {
      Text += static_cast<char>(Char);
    } else if (Char < 0x800) {
      Text += static_cast<char>(0xC0 | (Char >> 6));
      Text += static_cast<char>(0x80 | (Char & 0x3F));
    } else {
      Text += static_cast<char>(0xE0 | (Char >> 12));
      Text += static_cast<char>(0x80 | ((Char >> 6) & 0x3F));
      Text += static_cast<char>(0x80 | (Char & 0x3F));
    }
  }
  return Text;
}

// The index of the header line "Date,Payment" (the two words in any case,
// in cells split as the file's lines are) where one stands above the
// first row, whose first cell is a date; 0 where none does. The lines
// above it whose first cell names no input are a title.
std::size_t HeaderLine(const std::vector<std::string_view>& Lines, const TScheduleReading& Reading) {
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    std::vector<std::string> Cells;
    try {
      Cells = SplitScheduleLine(Lines[I], Reading, static_cast<int>(I) + 1);
    } catch (const EScheduleTextError&) {
      return 0;  // a line that cannot be read is named where it is read
    }
    if (Cells.size() >= 2 && SameWord(Cells[0], "Date") && SameWord(Cells[1], "Payment")) return I;
    if (ReadScheduleDate(Cells.front(), Reading.Settings, Reading.Today, /*IsoFirst=*/true)) return 0;
  }
  return 0;
}

// A cell that the file kept, written so that it reads back as the same
// cell: quoted where it holds a separator that a line of the file may be
// split at (a comma, a semicolon, a tab), a quote or a line break, begins
// or ends with a blank that reading would trim, or begins with U+FEFF,
// which at the start of the file would be read as its byte-order mark.
std::string KeptCell(std::string_view Cell) {
  auto Blank = [](std::string_view Edge) {
    return Edge.starts_with(" ") || Edge.starts_with("\xC2\xA0") || Edge.starts_with("\xE2\x80\xAF");
  };
  auto BlankEnd = [](std::string_view Edge) {
    return Edge.ends_with(" ") || Edge.ends_with("\xC2\xA0") || Edge.ends_with("\xE2\x80\xAF");
  };
  if (Cell.find_first_of(",;\t\"\r\n") == std::string_view::npos && !Blank(Cell) && !BlankEnd(Cell) &&
      !Cell.starts_with("\xEF\xBB\xBF"))
    return std::string(Cell);
  std::string Quoted = "\"";
  for (char C : Cell) {
    if (C == '"') Quoted += '"';
    Quoted += C;
  }
  return Quoted + "\"";
}

// Kept cells after those of a line, each after a comma.
std::string KeptCells(const std::vector<std::string>& Cells) {
  std::string Text;
  for (const std::string& Cell : Cells) Text += "," + KeptCell(Cell);
  return Text;
}

// Whether Inputs writes the line of the input named Key.
bool WritesLine(const TScheduleFile& Inputs, std::string_view Key) {
  if (Key == StandKey) return Inputs.StandDate.has_value();
  if (Key == HorizonKey) return Inputs.HorizonDate.has_value();
  if (Key == PriceKey) return Inputs.Price.has_value();
  if (Key == YearKey) return Inputs.Convention.has_value();
  if (Key == SquareMKey) return Inputs.SquareM.has_value();
  if (!Inputs.Terms) return false;
  if (Key == FirstCouponKey) return Inputs.Terms->FirstCoupon.has_value();
  if (Key == IssueKey) return Inputs.Terms->IssueDate.has_value();
  if (Key == PenultimateKey) return Inputs.Terms->Penultimate.has_value();
  if (Key == QuotedPriceKey || Key == QuotedAsKey) return Inputs.Terms->QuotedPrice.has_value();
  if (Key == TradeDateKey) return Inputs.Terms->TradeDate.has_value();
  // The yield basis, the ex-coupon days, the settlement days, the calendar
  // and the payment dates have a value always, written where it is not the
  // default or where the line keeps further cells (TermLines).
  if (Key == CallableFromKey) return Inputs.Terms->CallableFrom.has_value();
  const auto Names = [Key](std::string_view Kind, const std::vector<TRedemption>& List) {
    return std::any_of(List.begin(), List.end(),
                       [&](const TRedemption& Each) { return Key == RedemptionLineName(Kind, Each.Date); });
  };
  if (Key.starts_with(std::string(CallKey) + " ")) return Names(CallKey, Inputs.Terms->Calls);
  if (Key.starts_with(std::string(PutKey) + " ")) return Names(PutKey, Inputs.Terms->Puts);
  return true;
}

// A line of the file: the input's name, its value and the cells kept after
// it in Extras.
struct TLineWriter {
  const TScheduleExtras* Extras = nullptr;
  std::string operator()(std::string_view Key, std::string_view Value) const {
    return std::string(Key) + "," + QuoteCell(Value, ',') + Kept(Key) + "\n";
  }
  // The cells kept after the line named Name, each after a comma.
  std::string Kept(std::string_view Name) const {
    std::string Text;
    if (Extras)
      for (const auto& [Each, Cells] : Extras->InputCells)
        if (Each == Name) Text += KeptCells(Cells);
    return Text;
  }
  // Whether the extras keep cells after the line of Key: a line that holds
  // a default is then written too, so that its cells come back.
  bool Keeps(std::string_view Key) const {
    if (Extras)
      for (const auto& [Name, Cells] : Extras->InputCells)
        if (Name == Key && !Cells.empty()) return true;
    return false;
  }
};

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
std::string TermLines(const TBondTerms& Terms, const TLineWriter& Line) {
  std::string Text = Line(MaturityKey, IsoDateText(Terms.Maturity));
  Text += Line(RateKey, ShortestDecimalText(Terms.CouponRate));
  Text += Line(PerYearKey, std::to_string(Terms.PerYear));
  Text += Line(FaceKey, ShortestDecimalText(Terms.Face));
  Text += Line(EndOfMonthKey, Terms.EndOfMonth ? "yes" : "no");
  if (Terms.FirstCoupon) Text += Line(FirstCouponKey, IsoDateText(*Terms.FirstCoupon));
  if (Terms.IssueDate) Text += Line(IssueKey, IsoDateText(*Terms.IssueDate));
  Text += Line(AccrualKey, AccrualBasisName(Terms.Basis));
  // The newer terms only where they are set (or their line keeps further
  // cells), so that a bond without them writes the file that it always
  // wrote.
  if (Terms.Penultimate) Text += Line(PenultimateKey, IsoDateText(*Terms.Penultimate));
  if (YieldBasisOf(Terms) != Terms.Basis || Line.Keeps(YieldBasisKey))
    Text += Line(YieldBasisKey, AccrualBasisName(YieldBasisOf(Terms)));
  if (Terms.ExCouponDays != 0 || Line.Keeps(ExCouponKey)) Text += Line(ExCouponKey, std::to_string(Terms.ExCouponDays));
  if (Terms.QuotedPrice) {
    Text += Line(QuotedPriceKey, ShortestDecimalText(*Terms.QuotedPrice));
    Text += Line(QuotedAsKey, QuoteKindName(Terms.QuotedAs));
  }
  if (Terms.TradeDate) Text += Line(TradeDateKey, IsoDateText(*Terms.TradeDate));
  if (Terms.TradeDate || Terms.SettlementDays != 0 || Line.Keeps(SettlementDaysKey))
    Text += Line(SettlementDaysKey, std::to_string(Terms.SettlementDays));
  if (Terms.Calendar != WeekendsOnlyCalendar || Line.Keeps(CalendarKey)) Text += Line(CalendarKey, Terms.Calendar);
  if (Terms.PaymentDates != TPaymentRule::Unadjusted || Line.Keeps(PaymentDatesKey))
    Text += Line(PaymentDatesKey, PaymentRuleName(Terms.PaymentDates));
  const auto Redemption = [&Line](std::string_view Key, const TRedemption& Each) {
    return std::string(Key) + "," + IsoDateText(Each.Date) + "," + ShortestDecimalText(Each.Price) +
           Line.Kept(RedemptionLineName(Key, Each.Date)) + "\n";
  };
  for (const TRedemption& Call : Terms.Calls) Text += Redemption(CallKey, Call);
  for (const TRedemption& Put : Terms.Puts) Text += Redemption(PutKey, Put);
  if (Terms.CallableFrom) Text += Redemption(CallableFromKey, *Terms.CallableFrom);
  return Text;
}

// The coupon terms as the file's lines give them, with the lines that gave
// the maturity and the first of them, for the faults found once all are read.
struct TTermLines {
  TBondTerms Terms;
  int FirstLine = 0;  // 0: no term line
  int MaturityLine = 0;
  bool RateGiven = false;
  bool Given[std::size(TermKeys)] = {};
  // The lines of the calls, the puts and Callable from, in the terms' order.
  std::vector<int> CallLines, PutLines;
  int CallableFromLine = 0;
  int LineOf[std::size(TermKeys)] = {};  // the line of each term given
  std::optional<TAccrualBasis> YieldBasis;  // as the line names it
};

// A number of a term line, with a point as the decimal mark (or a table's
// DecimalMark, by which a point also reads where the number cannot be
// grouped: ReadTypedNumber).
std::optional<double> TermNumber(const std::string& Value, char DecimalMark = '.') {
  const TTypedNumber Number = ReadTypedNumber(Value, TFormatSettings{"", '/', DecimalMark});
  if (Number.Fault != TTypedNumberFault::None) return std::nullopt;
  return Number.Value;
}

// Reads one term line into Lines; throws for a value that is no such term.
void ReadTermLine(std::size_t Key, const std::string& Value, int LineNumber, const TFormatSettings& Settings,
                  TDateTime Today, TTermLines& Lines, char DecimalMark = '.') {
  auto Fault = [&](const std::string& Why) { return EScheduleTextError(LineNumber, 2, Why); };
  if (Lines.Given[Key])
    throw EScheduleTextError(LineNumber, 1, QuotedForMessage(TermKeys[Key]) + " is given twice.");
  Lines.Given[Key] = true;
  Lines.LineOf[Key] = LineNumber;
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
    const std::optional<double> Rate = TermNumber(Value, DecimalMark);
    if (!Rate) throw Fault("The coupon rate " + QuotedForMessage(Value) + " is not a number.");
    if (*Rate < 0) throw Fault("The coupon rate cannot be below zero.");
    Terms.CouponRate = *Rate;
    Lines.RateGiven = true;
  } else if (Name == PerYearKey) {
    if (Value == "1" || Value == "2" || Value == "4" || Value == "12")
      Terms.PerYear = std::stoi(Value);
    else
      throw Fault("Coupons a year must be 1, 2, 4 or 12, not " + QuotedForMessage(Value) + ".");
  } else if (Name == FaceKey) {
    const std::optional<double> Face = TermNumber(Value, DecimalMark);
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
  } else if (Name == PenultimateKey) {
    Terms.Penultimate = Date();
  } else if (Name == ExCouponKey) {
    const std::optional<double> Days = TermNumber(Value, DecimalMark);
    if (!Days || *Days != std::floor(*Days) || *Days < 0 || *Days > MaxExCouponDays)
      throw Fault("Ex-coupon days must be a whole number from 0 to " + std::to_string(MaxExCouponDays) + ", not " +
                  QuotedForMessage(Value) + ".");
    Terms.ExCouponDays = static_cast<int>(*Days);
  } else if (Name == QuotedPriceKey) {
    const std::optional<double> Price = TermNumber(Value, DecimalMark);
    if (!Price || !(*Price > 0))
      throw Fault("The quoted price " + QuotedForMessage(Value) + " is not a number above zero.");
    Terms.QuotedPrice = *Price;
  } else if (Name == TradeDateKey) {
    Terms.TradeDate = Date();
    if (!IsPickerDate(*Terms.TradeDate))
      throw Fault(QuotedForMessage(Value) + " is outside the dates that a trade date can take, " +
                  IsoDateText(FirstPickerDay) + " to " + IsoDateText(LastPickerDay) + ".");
  } else if (Name == SettlementDaysKey) {
    if (Value.size() != 1 || Value[0] < '0' || Value[0] > '0' + MaxSettlementDays)
      throw Fault("Settlement days must be a whole number from 0 to " + std::to_string(MaxSettlementDays) + ", not " +
                  QuotedForMessage(Value) + ".");
    Terms.SettlementDays = Value[0] - '0';
  } else if (Name == CalendarKey) {
    const std::optional<std::string_view> Calendar = FindCalendarName(Value);
    if (!Calendar) {
      std::string Names;
      for (const TCalendarName& Each : CalendarNames()) Names += (Names.empty() ? "" : ", ") + std::string(Each.Name);
      throw Fault(QuotedForMessage(Value) + " is no calendar (" + Names + ").");
    }
    Terms.Calendar = std::string(*Calendar);
  } else if (Name == PaymentDatesKey) {
    const std::optional<TPaymentRule> Rule = FindPaymentRule(Value);
    if (!Rule) {
      std::string Names;
      for (TPaymentRule Each : PaymentRules) Names += (Names.empty() ? "" : ", ") + std::string(PaymentRuleName(Each));
      throw Fault(QuotedForMessage(Value) + " is no rule for payment dates (" + Names + ").");
    }
    Terms.PaymentDates = *Rule;
  } else if (Name == QuotedAsKey) {
    const std::optional<TQuoteKind> Kind = QuoteKindNamed(Value);
    if (!Kind) throw Fault(QuotedForMessage(Value) + " is neither \"clean\" nor \"dirty\".");
    Terms.QuotedAs = *Kind;
  } else {
    const std::optional<TAccrualBasis> Basis = AccrualBasisNamed(Value);
    if (!Basis) {
      std::string Names;
      for (TAccrualBasis Each : AccrualBases) Names += std::string(Names.empty() ? "" : ", ") + AccrualBasisName(Each);
      throw Fault(QuotedForMessage(Value) + " is no accrual basis (" + Names + ").");
    }
    if (Name == YieldBasisKey)
      Lines.YieldBasis = *Basis;
    else
      Terms.Basis = *Basis;
  }
}

// Reads a line of a call, a put or Callable from (its key, a date and a
// price) into Lines; throws for a date or a price that is none.
void ReadRedemptionLine(std::string_view Key, const std::vector<std::string>& Cells, int LineNumber,
                        const TFormatSettings& Settings, TDateTime Today, TTermLines& Lines) {
  if (Cells.size() < 3)
    throw EScheduleTextError(LineNumber, 0, QuotedForMessage(Key) + " needs a date and a price, as \"" +
                                                std::string(Key) + ",2028-03-01,102\".");
  const std::optional<TDateTime> Date = ReadScheduleDate(Cells[1], Settings, Today, /*IsoFirst=*/true);
  if (!Date) throw EScheduleTextError(LineNumber, 2, QuotedForMessage(Cells[1]) + " is not a date.");
  const std::optional<double> Price = TermNumber(Cells[2]);
  if (!Price) throw EScheduleTextError(LineNumber, 3, "The price " + QuotedForMessage(Cells[2]) + " is not a number.");
  if (Lines.FirstLine == 0) Lines.FirstLine = LineNumber;
  TBondTerms& Terms = Lines.Terms;
  if (SameWord(Key, CallableFromKey)) {
    if (Lines.CallableFromLine != 0)
      throw EScheduleTextError(LineNumber, 1, QuotedForMessage(CallableFromKey) + " is given twice.");
    Terms.CallableFrom = TRedemption{*Date, *Price};
    Lines.CallableFromLine = LineNumber;
  } else {
    const bool Call = SameWord(Key, CallKey);
    (Call ? Terms.Calls : Terms.Puts).push_back({*Date, *Price});
    (Call ? Lines.CallLines : Lines.PutLines).push_back(LineNumber);
  }
}

// The first call, put or Callable from that does not fit the terms, as the
// fault of its line.
void CheckRedemptions(const TTermLines& Lines) {
  const TBondTerms& Terms = Lines.Terms;
  const auto Check = [&Terms](const TRedemption& Each, int LineNumber, std::string_view Kind) {
    const std::string Why = RedemptionProblem(Each, Terms, Kind);
    if (!Why.empty()) throw EScheduleTextError(LineNumber, Why.find("price") != std::string::npos ? 3 : 2, Why);
  };
  const auto CheckList = [&](const std::vector<TRedemption>& List, const std::vector<int>& LineNumbers,
                             std::string_view Kind) {
    for (std::size_t I = 0; I < List.size(); ++I) {
      Check(List[I], LineNumbers[I], Kind);
      for (std::size_t J = 0; J < I; ++J)
        if (DayOf(List[J].Date) == DayOf(List[I].Date))
          throw EScheduleTextError(LineNumbers[I], 2,
                                   "The " + std::string(Kind) + " date is that of line " +
                                       std::to_string(LineNumbers[J]) + ".");
    }
  };
  CheckList(Terms.Calls, Lines.CallLines, "call");
  CheckList(Terms.Puts, Lines.PutLines, "put");
  if (Terms.CallableFrom) Check(*Terms.CallableFrom, Lines.CallableFromLine, "call");
}

// The line of a term, by its key.
int LineOfKey(const TTermLines& Lines, const char* Key) {
  for (std::size_t I = 0; I < std::size(TermKeys); ++I)
    if (std::string_view(TermKeys[I]) == Key) return Lines.LineOf[I];
  return 0;
}

// The faults that only all the term lines together show, each at the line
// of the term that has it.
void CheckTermLines(TTermLines& Lines, const std::optional<TDateTime>& StandDate) {
  TBondTerms& Terms = Lines.Terms;
  if (Lines.MaturityLine == 0 || !Lines.RateGiven)
    throw EScheduleTextError(Lines.FirstLine, 0, "The coupon terms need a maturity and a coupon rate.");
  if (StandDate && DayOf(Terms.Maturity) <= DayOf(*StandDate))
    throw EScheduleTextError(Lines.MaturityLine, 2, "The maturity must be after the stand date.");
  if (Lines.YieldBasis) {
    // The yield basis is the accrual basis or Actual/Actual (ICMA).
    const int Line = LineOfKey(Lines, YieldBasisKey);
    if (*Lines.YieldBasis == TAccrualBasis::ActualActualIcma && Terms.Basis != TAccrualBasis::ActualActualIcma)
      Terms.YieldBasis = TYieldBasis::ActualActualIcma;
    else if (*Lines.YieldBasis != Terms.Basis)
      throw EScheduleTextError(Line, 2,
                               std::string("The yield basis is the accrual basis, ") + AccrualBasisName(Terms.Basis) +
                                   ", or " + AccrualBasisName(TAccrualBasis::ActualActualIcma) + ".");
  }
  if (LineOfKey(Lines, QuotedAsKey) != 0 && !Terms.QuotedPrice)
    throw EScheduleTextError(LineOfKey(Lines, QuotedAsKey), 0, "\"Quoted as\" needs a \"Quoted price\" line.");
  if (const std::optional<TPeriodsProblem> Problem = PeriodsProblem(Terms))
    throw EScheduleTextError(LineOfKey(Lines, KeyOf(Problem->Term)), 2, Problem->Reason);
  if (Terms.TradeDate && DayOf(*Terms.TradeDate) >= DayOf(Terms.Maturity))
    throw EScheduleTextError(LineOfKey(Lines, TradeDateKey), 2, "The trade date must be before the maturity.");
}

// The index in InputKeys of the input that a line's first cell names
// (any case; "Inv.Horizon" is the horizon, "Spot Price" the price), or the
// count of them for none.
std::size_t InputNamed(std::string_view Key) {
  if (SameWord(Key, InvHorizonKey)) Key = HorizonKey;
  if (SameWord(Key, SpotPriceKey)) Key = PriceKey;
  for (std::size_t I = 0; I < std::size(InputKeys); ++I)
    if (SameWord(Key, InputKeys[I])) return I;
  return std::size(InputKeys);
}

// Where the line named Name (an input's, or RedemptionLineName's) is
// written among the others: the inputs in their order, then the calls,
// the puts and Callable from.
std::size_t LineOrder(std::string_view Name) {
  if (Name == CallableFromKey) return std::size(InputKeys) + 2;
  if (Name.starts_with(std::string(PutKey) + " ")) return std::size(InputKeys) + 1;
  if (Name.starts_with(std::string(CallKey) + " ")) return std::size(InputKeys);
  return InputNamed(Name);
}

// Whether a cell holds a number or a date, as an input's value does.
bool IsValueCell(const std::string& Cell, const TScheduleReading& Reading, bool Comma) {
  return ReadScheduleAmount(Cell, Reading.Settings, '.', Comma) ||
         ReadScheduleDate(Cell, Reading.Settings, Reading.Today, /*IsoFirst=*/true);
}

// Whether a cell is a word, holding a letter (any byte beyond ASCII counts
// as one), rather than a date or an amount mistyped.
bool IsWord(std::string_view Cell) {
  return std::any_of(Cell.begin(), Cell.end(), [](char C) {
    const auto Byte = static_cast<unsigned char>(C);
    return Byte >= 0x80 || ((Byte | 0x20) >= 'a' && (Byte | 0x20) <= 'z');
  });
}

// The fault of a line that names no input but holds a value.
EScheduleTextError NoInput(const std::string& Key, int LineNumber) {
  std::vector<std::string> Keys;
  for (const char* Input : InputKeys)
    Keys.push_back(Input == std::string_view(PriceKey)     ? std::string(PriceKey) + " (or " + SpotPriceKey + ")"
                   : Input == std::string_view(HorizonKey) ? std::string(HorizonKey) + " (or " + InvHorizonKey + ")"
                                                           : std::string(Input));
  for (const char* Redemption : {CallKey, PutKey, CallableFromKey}) Keys.push_back(Redemption);
  std::string Names;
  for (std::size_t I = 0; I < Keys.size(); ++I) Names += (I == 0 ? "" : I + 1 == Keys.size() ? " or " : ", ") + Keys[I];
  return EScheduleTextError(LineNumber, 1,
                            (Key.empty() ? std::string("The line") : QuotedForMessage(Key)) +
                                " names no input; an input's line begins with " + Names +
                                ", and a title line holds no number or date.");
}

}  // namespace

std::optional<std::size_t> CouponTermNamed(std::string_view Name) {
  for (std::size_t I = 0; I < std::size(TermKeys); ++I)
    if (SameWord(Name, TermKeys[I])) return I;
  for (std::size_t I = 0; I < std::size(RedemptionColumns); ++I)
    if (SameWord(Name, RedemptionColumns[I])) return std::size(TermKeys) + I;
  return std::nullopt;
}

const char* CouponTermName(std::size_t Term) {
  return Term < std::size(TermKeys) ? TermKeys[Term] : RedemptionColumns[Term - std::size(TermKeys)];
}

std::vector<TRedemption> ReadRedemptionCell(std::string_view Text, const TFormatSettings& Settings, char DecimalMark,
                                            TDateTime Today) {
  const auto Trimmed = [](std::string_view Part) {
    while (!Part.empty() && (Part.front() == ' ' || Part.front() == '\t')) Part.remove_prefix(1);
    while (!Part.empty() && (Part.back() == ' ' || Part.back() == '\t')) Part.remove_suffix(1);
    return Part;
  };
  std::vector<TRedemption> Out;
  if (Trimmed(Text).empty()) return Out;
  for (std::size_t Start = 0;;) {
    const std::size_t End = std::min(Text.find(';', Start), Text.size());
    const std::string_view Part = Trimmed(Text.substr(Start, End - Start));
    const std::size_t Blank = Part.find_first_of(" \t");
    const std::string_view DateText = Part.substr(0, Blank);
    const std::string_view PriceText =
        Blank == std::string_view::npos ? std::string_view() : Trimmed(Part.substr(Blank));
    if (Part.empty() && End == Text.size()) break;  // a last semicolon
    if (Part.empty()) throw EConvertError("A date and a price are missing between two semicolons.");
    const std::optional<TDateTime> Date = ReadScheduleDate(DateText, Settings, Today, /*IsoFirst=*/true);
    if (!Date) throw EConvertError(QuotedForMessage(DateText) + " is not a date.");
    if (PriceText.empty())
      throw EConvertError(QuotedForMessage(Part) +
                          " has no price: write the date and the price, as \"2028-03-01 102\".");
    const std::optional<double> Price = TermNumber(std::string(PriceText), DecimalMark);
    if (!Price) throw EConvertError("The price " + QuotedForMessage(PriceText) + " is not a number.");
    Out.push_back({*Date, *Price});
    if (End == Text.size()) break;
    Start = End + 1;
  }
  return Out;
}

TBondTerms ReadTermCells(std::span<const TTermCell> Cells, int LineNumber, const TFormatSettings& Settings,
                         char DecimalMark, TDateTime Today) {
  // Each cell is read as the line of its term, numbered by its column, so
  // that a fault of the terms together names the column of the term at
  // fault as a file names its line.
  TTermLines Lines;
  // The cells of the calls, the puts and Callable from, checked once the
  // other terms are read.
  std::vector<const TTermCell*> RedemptionCells;
  for (const TTermCell& Cell : Cells) {
    if (Cell.Value.empty()) continue;  // a term that the bond does not have
    try {
      if (Cell.Term >= std::size(TermKeys)) {
        RedemptionCells.push_back(&Cell);
        const std::vector<TRedemption> List = ReadRedemptionCell(Cell.Value, Settings, DecimalMark, Today);
        const std::string_view Column = RedemptionColumns[Cell.Term - std::size(TermKeys)];
        if (Column == CallsColumn)
          Lines.Terms.Calls = List;
        else if (Column == PutsColumn)
          Lines.Terms.Puts = List;
        else if (List.size() == 1)
          Lines.Terms.CallableFrom = List.front();
        else if (!List.empty())
          throw EConvertError("Callable from holds one date and price, as \"2028-03-01 100\".");
      } else {
        ReadTermLine(Cell.Term, Cell.Value, Cell.Column, Settings, Today, Lines, DecimalMark);
      }
    } catch (const EScheduleTextError& Error) {
      throw EScheduleTextError(LineNumber, Cell.Column, Error.what());
    } catch (const EConvertError& Error) {
      throw EScheduleTextError(LineNumber, Cell.Column, Error.what());
    }
  }
  const bool Complete = Lines.MaturityLine != 0 && Lines.RateGiven;
  try {
    CheckTermLines(Lines, std::nullopt);
  } catch (const EScheduleTextError& Error) {
    throw EScheduleTextError(LineNumber, Complete ? Error.Line : 0, Error.what());
  }
  const TBondTerms& Terms = Lines.Terms;
  for (const TTermCell* Cell : RedemptionCells) {
    const std::string_view Column = RedemptionColumns[Cell->Term - std::size(TermKeys)];
    const bool Put = Column == PutsColumn;
    const std::vector<TRedemption> List =
        Column == CallsColumn ? Terms.Calls : Put ? Terms.Puts : std::vector<TRedemption>{*Terms.CallableFrom};
    for (std::size_t I = 0; I < List.size(); ++I) {
      const std::string Each = IsoDateText(List[I].Date) + " " + ShortestDecimalText(List[I].Price);
      if (const std::string Why = RedemptionProblem(List[I], Terms, Put ? "put" : "call"); !Why.empty())
        throw EScheduleTextError(LineNumber, Cell->Column, Each + ": " + Why);
      for (std::size_t J = 0; J < I; ++J)
        if (DayOf(List[J].Date) == DayOf(List[I].Date))
          throw EScheduleTextError(LineNumber, Cell->Column, IsoDateText(List[I].Date) + " is given twice.");
    }
  }
  return Terms;
}

std::string WriteScheduleFile(const TScheduleFile& Inputs, const TFormatSettings& Settings, TDateTime Today,
                              const TScheduleExtras* Extras) {
  const TLineWriter Line{Extras};
  std::string Text;
  if (Extras)
    for (const std::vector<std::string>& Title : Extras->Titles) {
      for (std::size_t I = 0; I < Title.size(); ++I) Text += (I > 0 ? "," : "") + KeptCell(Title[I]);
      Text += "\n";
    }
  if (Inputs.StandDate) Text += Line(StandKey, IsoDateText(*Inputs.StandDate));
  if (Inputs.HorizonDate) Text += Line(HorizonKey, IsoDateText(*Inputs.HorizonDate));
  if (Inputs.Price)
    Text += Line(PriceKey, Inputs.Price->empty() ? std::string() : AmountForFile(*Inputs.Price, Settings, "The price"));
  if (Inputs.Convention) Text += Line(YearKey, ConventionTexts[*Inputs.Convention == 0 ? 0 : 1]);
  if (Inputs.SquareM) Text += Line(SquareMKey, *Inputs.SquareM ? "yes" : "no");
  if (Inputs.Terms) Text += TermLines(*Inputs.Terms, Line);
  Text += "Date,Payment" + (Extras ? KeptCells(Extras->Columns) : std::string()) + "\n";
  for (std::size_t I = 0; I < Inputs.Rows.size(); ++I) {
    const std::string Row = "Row " + std::to_string(I + 1) + ": the ";
    const std::string DateText = Inputs.Rows[I].Date.value_or("");
    TDateTime Date = 0.0;
    try {
      Date = StrToDate(DateText, Settings, Today);  // as Calculate reads it
    } catch (const EConvertError&) {
      throw EConvertError(Row + "date " + QuotedForMessage(DateText) + " cannot be read as a date.");
    }
    Text += IsoDateText(Date) + "," + AmountForFile(Inputs.Rows[I].Payment.value_or(""), Settings, Row + "payment");
    if (Extras && I < Extras->Cells.size()) Text += KeptCells(Extras->Cells[I]);
    Text += "\n";
  }
  return Text;
}

std::string ScheduleFileText(std::string_view Bytes) {
  if (Bytes.size() > MaxScheduleFileBytes)
    throw EScheduleTextError(0, 0, "The file is too large to be a schedule (more than 1 MiB).");
  if (Bytes.substr(0, 2) == "\xFF\xFE" || Bytes.substr(0, 2) == "\xFE\xFF")
    throw EScheduleTextError(0, 0, "The file is UTF-16 text; a schedule file is UTF-8 (save it as \"CSV UTF-8\").");
  const bool Marked = Bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (Marked) Bytes.remove_prefix(3);
  if (IsUtf8Text(Bytes)) return std::string(Bytes);
  if (Marked) throw EScheduleTextError(0, 0, "The file begins as UTF-8 text but holds bytes that are not UTF-8.");
  std::optional<std::string> Decoded = Windows1252AsUtf8(Bytes);
  if (!Decoded) throw EScheduleTextError(0, 0, "The file is not a text file.");
  return std::move(*Decoded);
}

TScheduleFile ReadScheduleFile(std::string_view Bytes, const TFormatSettings& Settings, TDateTime Today,
                               TScheduleExtras* Extras, TScheduleValues* Values) {
  const std::string Decoded = ScheduleFileText(Bytes);
  Bytes = Decoded;
  if (IsBondTable(Bytes))
    throw EScheduleTextError(0, 0,
                             "It is a table of bonds, one bond a line: the Immunisation window and the command line's "
                             "--results and --immunise read it; a schedule file holds one bond.");

  TScheduleReading Reading{Settings, Today, std::nullopt, 1, 1, true};
  Reading.Texts = Values == nullptr;
  TScheduleFile File;
  TScheduleExtras Kept;
  TTermLines Terms;
  const std::vector<std::string_view> Lines = SplitLines(Bytes);
  const std::size_t Header = HeaderLine(Lines, Reading);
  std::size_t First = 0;  // the first line of the schedule
  for (; First < Lines.size(); ++First) {
    const int LineNumber = static_cast<int>(First) + 1;
    char Separator = 0;
    const std::vector<std::string> Cells = SplitScheduleLine(Lines[First], Reading, LineNumber, &Separator);
    const bool Comma = Separator == ',';
    const std::string& Key = Cells.front();
    if (SameWord(Key, CallKey) || SameWord(Key, PutKey) || SameWord(Key, CallableFromKey)) {
      ReadRedemptionLine(Key, Cells, LineNumber, Settings, Today, Terms);
      if (Cells.size() > 3) {
        const char* Kind = SameWord(Key, CallKey) ? CallKey : SameWord(Key, PutKey) ? PutKey : CallableFromKey;
        const TBondTerms& Read = Terms.Terms;
        const TDateTime Date = Kind == CallKey ? Read.Calls.back().Date
                               : Kind == PutKey ? Read.Puts.back().Date
                                                : Read.CallableFrom->Date;
        Kept.InputCells.emplace_back(RedemptionLineName(Kind, Date),
                                     std::vector<std::string>(Cells.begin() + 3, Cells.end()));
      }
      continue;
    }
    const std::size_t Input = InputNamed(Key);
    if (Input == std::size(InputKeys)) {
      if (First < Header) {
        // A title, or an input misspelt.
        if (Cells.size() > 1 &&
            std::any_of(Cells.begin() + 1, Cells.end(), [&](const std::string& Cell) {
              return IsValueCell(Cell, Reading, Comma);
            }))
          throw NoInput(Key, LineNumber);
        Kept.Titles.push_back(Cells);
        continue;
      }
      // Without the header: a word with a value, no row and no header.
      if (Cells.size() > 1 && IsWord(Key) && !ReadScheduleDate(Key, Settings, Today, /*IsoFirst=*/true) &&
          IsValueCell(Cells[1], Reading, Comma))
        throw NoInput(Key, LineNumber);
      break;
    }
    if (Cells.size() < 2) throw EScheduleTextError(LineNumber, 0, QuotedForMessage(Key) + " needs a value.");
    if (Cells.size() > 2) Kept.InputCells.emplace_back(InputKeys[Input], std::vector<std::string>(Cells.begin() + 2, Cells.end()));
    std::size_t TermKey = std::size(TermKeys);
    for (std::size_t I = 0; I < std::size(TermKeys); ++I)
      if (InputKeys[Input] == std::string_view(TermKeys[I])) TermKey = I;
    const std::string& Value = Cells[1];
    if (TermKey < std::size(TermKeys)) {
      ReadTermLine(TermKey, Value, LineNumber, Settings, Today, Terms);
      continue;
    }
    auto Fault = [&](const std::string& Why) { return EScheduleTextError(LineNumber, 2, Why); };
    auto Once = [&](bool Given) {
      if (Given) throw EScheduleTextError(LineNumber, 1, QuotedForMessage(Key) + " is given twice.");
    };
    const std::string_view Named = InputKeys[Input];  // whichever of its names the line gives
    if (Named == StandKey || Named == HorizonKey) {
      std::optional<TDateTime>& Date = Named == StandKey ? File.StandDate : File.HorizonDate;
      Once(Date.has_value());
      Date = ReadScheduleDate(Value, Settings, Today, /*IsoFirst=*/true);
      if (!Date) throw Fault(QuotedForMessage(Value) + " is not a date.");
      if (!IsPickerDate(*Date))
        throw Fault(QuotedForMessage(Value) + " is outside the dates that the " +
                    (Named == StandKey ? "stand date" : "horizon") + " can take, " +
                    IsoDateText(FirstPickerDay) + " to " + IsoDateText(LastPickerDay) + ".");
    } else if (Named == PriceKey) {
      Once(File.Price.has_value());
      File.Price = Value.empty() ? std::optional<std::string>("")
                                 : ReadScheduleAmount(Value, Settings, Settings.DecimalSeparator, Comma);
      if (!File.Price) throw Fault(QuotedForMessage(Value) + " is not a number.");
    } else if (Named == YearKey) {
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

  if (Terms.FirstLine > 0) {
    CheckTermLines(Terms, File.StandDate);
    CheckRedemptions(Terms);
    File.Terms = Terms.Terms;
  }

  if (First < Lines.size()) {
    Reading.FirstLine = static_cast<int>(First) + 1;
    TCellsBeyond Beyond;
    File.Rows = detail::ReadScheduleLines(std::span(Lines).subspan(First), Reading, Extras ? &Beyond : nullptr, Values);
    Kept.Columns = std::move(Beyond.Header);
    Kept.Cells = std::move(Beyond.Rows);
  }
  if (File.Rows.empty()) throw EScheduleTextError(0, 0, "The file holds no cash flows.");
  if (Extras) {
    // The inputs' cells in the order that their lines are written.
    std::stable_sort(Kept.InputCells.begin(), Kept.InputCells.end(),
                     [](const auto& A, const auto& B) { return LineOrder(A.first) < LineOrder(B.first); });
    *Extras = std::move(Kept);
  }
  return File;
}

TScheduleExtras ExtrasForSaving(const TScheduleExtras& Extras, const std::vector<TScheduleCells>& Was,
                                const TScheduleFile& Now, TExtrasDropped& Dropped) {
  Dropped = {};
  TScheduleExtras Out = Extras;
  Out.InputCells.clear();
  auto Something = [](const std::vector<std::string>& Cells) {
    return std::any_of(Cells.begin(), Cells.end(), [](const std::string& Cell) { return !Cell.empty(); });
  };
  for (const auto& Input : Extras.InputCells) {
    if (WritesLine(Now, Input.first))
      Out.InputCells.push_back(Input);
    else if (Something(Input.second))
      Dropped.Inputs.push_back(Input.first);
  }

  // Where each row of Was went: first the longest run of rows that stand
  // unchanged in the same order (a longest common subsequence); between
  // two of them as many rows as before are the same rows edited; a row
  // with cells to keep that is left may have moved unchanged.
  const std::vector<TScheduleCells>& Rows = Now.Rows;
  const std::size_t N = Was.size(), M = Rows.size();
  std::vector<std::vector<int>> Longest(N + 1, std::vector<int>(M + 1, 0));
  for (std::size_t I = N; I-- > 0;)
    for (std::size_t J = M; J-- > 0;)
      Longest[I][J] = Was[I] == Rows[J] ? Longest[I + 1][J + 1] + 1 : std::max(Longest[I + 1][J], Longest[I][J + 1]);
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  std::vector<std::size_t> To(N, None);
  std::size_t GapWas = 0, GapNow = 0;
  auto CloseGap = [&](std::size_t I, std::size_t J) {
    if (I - GapWas == J - GapNow)
      for (std::size_t K = 0; GapWas + K < I; ++K) To[GapWas + K] = GapNow + K;
  };
  for (std::size_t I = 0, J = 0; I < N && J < M;) {
    if (Was[I] == Rows[J]) {
      CloseGap(I, J);
      To[I++] = J++;
      GapWas = I;
      GapNow = J;
    } else if (Longest[I + 1][J] >= Longest[I][J + 1]) {
      ++I;
    } else {
      ++J;
    }
  }
  CloseGap(N, M);
  auto Cells = [&](std::size_t I) { return I < Extras.Cells.size() ? Extras.Cells[I] : std::vector<std::string>(); };
  std::vector<bool> Taken(M, false);
  for (std::size_t I = 0; I < N; ++I)
    if (To[I] != None) Taken[To[I]] = true;
  for (std::size_t I = 0; I < N; ++I)
    if (To[I] == None && Something(Cells(I)))
      for (std::size_t J = 0; J < M; ++J)
        if (!Taken[J] && Rows[J] == Was[I]) {
          To[I] = J;
          Taken[J] = true;
          break;
        }

  Out.Cells.assign(M, {});
  for (std::size_t I = 0; I < N; ++I) {
    const std::vector<std::string> Kept = Cells(I);
    if (To[I] != None) {
      Out.Cells[To[I]] = Kept;
    } else if (Something(Kept)) {
      Dropped.Rows.push_back(static_cast<int>(I) + 1);
      for (std::size_t Column = 0; Column < Kept.size(); ++Column)
        if (!Kept[Column].empty() &&
            std::find(Dropped.Columns.begin(), Dropped.Columns.end(), Column) == Dropped.Columns.end())
          Dropped.Columns.push_back(Column);
    }
  }
  std::sort(Dropped.Columns.begin(), Dropped.Columns.end());
  while (!Out.Cells.empty() && Out.Cells.back().empty()) Out.Cells.pop_back();
  return Out;
}

}  // namespace quillet
