// Schedule texts and files: every text either reads or is refused with
// EScheduleTextError; what it reads is what Calculate reads (each date
// cell by StrToDate, each payment and the price by StrToFloat, within the
// double range), at most 200 rows; a stand date and a horizon whole days
// within the pickers' range; a file read is written and read again as the
// same inputs and the same titles and further cells, none of them dropped
// for the bond saved unchanged; and its coupon terms give a bond.
//
// Input: byte 0 picks the locale settings and whether the text is read as
// a pasted text (the lone cells into the payment column, from row 1 + byte
// 1 % 200) or as a file; the rest is the text.

#include <cstdint>
#include <optional>
#include <string>

#include "core/Conversions.h"
#include "core/Faults.h"
#include "core/market/CouponPeriods.h"
#include "core/schedules/CouponSchedule.h"
#include "core/schedules/ScheduleFile.h"
#include "fuzz/FuzzSupport.h"

using namespace quillet;
using namespace quillet::fuzz;

namespace {

const TDateTime kToday = EncodeDate(std::chrono::year{2024} / 6 / 15);

void CheckCalculateReads(const TScheduleCells& Row, const TFormatSettings& Settings, bool BothCells) {
  if (BothCells && (!Row.Date || !Row.Payment)) Finding("a row of a file without both cells");
  if (!Row.Date && !Row.Payment) Finding("a row without any cell");
  try {
    if (Row.Date) StrToDate(*Row.Date, Settings, kToday);
  } catch (const EConvertError&) {
    Finding("a date cell that Calculate cannot read", Quoted(*Row.Date));
  }
  try {
    if (Row.Payment) NarrowToDouble(StrToFloat(*Row.Payment, Settings));
  } catch (const std::exception&) {
    Finding("a payment cell that Calculate cannot read", Quoted(*Row.Payment));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const TFormatSettings& Settings = kSettings[Data[0] % kSettingsCount];
  const bool AsFile = (Data[0] / kSettingsCount) % 2 == 1;
  const std::string_view Text(reinterpret_cast<const char*>(Data + 2), Size - 2);

  if (!AsFile) {
    const int FirstRow = 1 + Data[1] % MaxScheduleRows;
    std::vector<TScheduleCells> Rows;
    try {
      Rows = ReadScheduleText(Text, TScheduleReading{Settings, kToday, TScheduleColumn::scPayment, FirstRow, 1, false});
    } catch (const EScheduleTextError& Error) {
      if (Error.Line < 1) Finding("a pasted text refused without its line", Error.what());
      return 0;
    } catch (const std::exception& Error) {
      Finding("a pasted text refused by another fault", Error.what());
    }
    if (FirstRow + static_cast<int>(Rows.size()) - 1 > MaxScheduleRows) Finding("a paste beyond the last row");
    for (const TScheduleCells& Row : Rows) CheckCalculateReads(Row, Settings, false);
    CheckFloatStatusClean("reading a pasted text");
    return 0;
  }

  TScheduleFile File;
  TScheduleExtras Extras;
  try {
    File = ReadScheduleFile(Text, Settings, kToday, &Extras);
  } catch (const EScheduleTextError&) {
    return 0;
  } catch (const std::exception& Error) {
    Finding("a file refused by another fault", Error.what());
  }
  if (File.Rows.empty() || File.Rows.size() > static_cast<std::size_t>(MaxScheduleRows))
    Finding("a file read with no rows or too many");
  for (const TScheduleCells& Row : File.Rows) CheckCalculateReads(Row, Settings, true);
  for (const std::optional<TDateTime>& Date : {File.StandDate, File.HorizonDate})
    if (Date && (!IsPickerDate(*Date) || *Date != DayOf(*Date)))
      Finding("a stand date or horizon that the pickers cannot hold", std::to_string(*Date));
  if (File.Price && !File.Price->empty()) {
    try {
      NarrowToDouble(StrToFloat(*File.Price, Settings));
    } catch (const std::exception&) {
      Finding("a price that Calculate cannot read", Quoted(*File.Price));
    }
  }
  std::string Written;
  try {
    Written = WriteScheduleFile(File, Settings, kToday, &Extras);
  } catch (const std::exception& Error) {
    Finding("inputs read from a file cannot be written", Error.what());
  }
  TScheduleFile Again;
  TScheduleExtras ExtrasAgain;
  try {
    Again = ReadScheduleFile(Written, Settings, kToday, &ExtrasAgain);
  } catch (const std::exception& Error) {
    Finding("a written file cannot be read", Quoted(Written) + ": " + Error.what());
  }
  if (!(Again == File)) Finding("a written file reads as other inputs", Quoted(Written));
  if (!(ExtrasAgain == Extras)) Finding("a written file reads with other titles or further cells", Quoted(Written));
  // Saved again unchanged, the bond drops none of the file's cells.
  TExtrasDropped Dropped;
  ExtrasForSaving(Extras, File.Rows, File, Dropped);
  if (!Dropped.Empty()) Finding("an unchanged bond saved drops the file's cells", Quoted(Written));
  CheckFloatStatusClean("reading and writing a schedule file");

  // Terms that a file gives have coupon periods, and a bond generated from
  // them throws nothing; ex-coupon, the accrued interest is not positive.
  if (File.Terms) {
    if (PeriodsProblem(*File.Terms)) Finding("a file's terms that give no coupon periods", Quoted(Written));
    try {
      const TGeneratedBond Bond = GenerateBond(*File.Terms, File.StandDate.value_or(kToday), Settings);
      if (Bond.Accrual.Ok() && Bond.Accrual.ExCoupon && Bond.Accrual.Accrued > 0)
        Finding("positive accrued interest ex-coupon", Quoted(Written));
    } catch (const std::exception& Error) {
      Finding("a bond generated from a file's terms throws", Quoted(Written) + ": " + Error.what());
    }
  }
  return 0;
}
