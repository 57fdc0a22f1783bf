#pragma once
// A generated schedule as a person would type it into the window: ISO
// dates and the shortest texts of the amounts, which read back as the same
// doubles.

#include "core/Calculate.h"
#include "core/ShortestText.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/ScheduleGenerator.h"

namespace quillet::testing_support {

inline TCalcInput InputOf(const TSchedule& s, TYearFraction YearFraction, bool SquareMWanted = false,
                          TDateTime HorizonDate = 0.0) {
  TCalcInput input;
  input.Periods = static_cast<int>(s.Payments.size());
  for (std::size_t i = 0; i < s.Payments.size(); ++i) {
    input.DateTexts.push_back(DateToStr(s.Dates[i], kIso));
    input.PaymentTexts.push_back(ShortestDecimalText(s.Payments[i]));
  }
  input.StandDate = s.StandDate;
  input.HorizonDate = HorizonDate;
  input.SquareMWanted = SquareMWanted;
  input.PriceText = ShortestDecimalText(s.Price);
  input.YearFraction = YearFraction;
  return input;
}

}  // namespace quillet::testing_support
