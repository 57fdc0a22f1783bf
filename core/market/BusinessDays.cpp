#include "core/market/BusinessDays.h"

#include <chrono>

namespace quillet {

bool IsWeekday(TDateTime Day) {
  const std::chrono::weekday Weekday{std::chrono::sys_days(DecodeDate(Day))};
  return Weekday != std::chrono::Saturday && Weekday != std::chrono::Sunday;
}

TDateTime BusinessDaysBefore(TDateTime Day, int Count, const TBusinessDays& IsBusinessDay) {
  TDateTime Out = DayOf(Day);
  for (int Step = 0; Step < Count; ++Step) {
    --Out;
    // A calendar without business days would loop forever: a year of
    // holidays is taken for none.
    for (int Guard = 0; !IsBusinessDay(Out) && Guard < 366; ++Guard) --Out;
  }
  return Out;
}

}  // namespace quillet
