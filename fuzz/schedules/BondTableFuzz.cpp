// Tables of bonds: every table either reads or is refused with
// EScheduleTextError; each bond read is a line of the file below its
// header, with terms that give coupon periods or one sentence that says
// why not; and each bond, as a candidate of the command line's tables,
// throws nothing, whatever its terms and its quote.
//
// Input: byte 0 picks the locale settings, byte 1 the stand date's offset
// from a fixed day (0 to 255 days); the rest is the table.

#include <cstdint>
#include <string>

#include "core/market/CouponPeriods.h"
#include "core/portfolio/TableCandidates.h"
#include "core/schedules/BondTable.h"
#include "core/schedules/ScheduleText.h"
#include "fuzz/FuzzSupport.h"

using namespace quillet;
using namespace quillet::fuzz;

namespace {

const TDateTime kToday = EncodeDate(std::chrono::year{2025} / 6 / 1);

// A market's calendar for the fuzzer: closed on weekends and on every day
// whose number is a multiple of 7 plus 3.
TCalendar FuzzCalendars(std::string_view) {
  return {[](TDateTime Day) { return IsWeekday(Day) && static_cast<long long>(DayOf(Day)) % 7 != 3; },
          kFirstPickerDay, kLastPickerDay, {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const TFormatSettings& Settings = kSettings[Data[0] % kSettingsCount];
  const TDateTime Stand = kToday + Data[1];
  const std::string_view Bytes(reinterpret_cast<const char*>(Data + 2), Size - 2);

  TBondTable Table;
  try {
    Table = ReadBondTable(Bytes, Settings, kToday);
  } catch (const EScheduleTextError&) {
    return 0;
  } catch (const std::exception& Error) {
    Finding("a table refused by another fault", Error.what());
  }
  int Last = 1;
  for (const TTableBond& Bond : Table.Bonds) {
    if (Bond.Line <= Last) Finding("a bond not on a later line than the header and the bond before");
    Last = Bond.Line;
    if (Bond.Terms.has_value() == !Bond.Fault.empty()) Finding("a bond with both terms and a fault, or neither");
    if (Bond.Terms && PeriodsProblem(*Bond.Terms)) Finding("a bond's terms that give no coupon periods", Quoted(Bytes));
    try {
      const TValuation Valuation{Stand, Stand + 1000, 0};
      const TCandidate Candidate =
          CandidateFromTableBond("t.csv", Bond, Table.Named, Valuation, Data[1] % 2 == 0, FuzzCalendars, kToday);
      ComputeCandidate(Candidate);
    } catch (const std::exception& Error) {
      Finding("a table's bond as a candidate throws", Quoted(Bytes) + ": " + Error.what());
    }
  }
  return 0;
}
