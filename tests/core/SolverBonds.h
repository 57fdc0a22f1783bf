#pragma once
// Schedules chosen to break the yield searches, as the analytics receive
// them and as the grid and the price field would hold them, and the check
// of a returned yield apart from the searches' own arithmetic.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "core/Calculate.h"
#include "tests/core/ScheduleInput.h"

namespace quillet::testing_support {

// A cash-flow schedule as the analytics receive it, and as the grid and the
// price field would hold it.
struct TBond {
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
  TDateTime Stand = EncodeDate(std::chrono::year{2000} / std::chrono::October / 21);
  double Price = 0;
  TYearFraction YearFraction = YearsByDays;

  void Add(TDateTime Date, double Payment) {
    Dates.push_back(Date);
    Payments.push_back(Payment);
  }

  long double Total() const { return std::accumulate(Payments.begin(), Payments.end(), 0.0L); }

  TCalcInput Input() const {
    TCalcInput In;
    In.Periods = static_cast<int>(Payments.size());
    for (std::size_t I = 0; I < Payments.size(); ++I) {
      In.DateTexts.push_back(DateToStr(Dates[I], kIso));
      In.PaymentTexts.push_back(Exact(Payments[I]));
    }
    In.StandDate = Stand;
    In.HorizonDate = Stand + 14;
    In.PriceText = Exact(Price);
    In.YearFraction = YearFraction;
    return In;
  }

  // Seventeen significant digits read back as the same double.
  static std::string Exact(double Value) {
    char Buffer[40];
    std::snprintf(Buffer, sizeof Buffer, "%.17g", Value);
    return Buffer;
  }
};

// The example bond (6, 6, 6, 6 and 106 on 15 March 2001 to 2005, stand date
// 21 October 2000, price 98.37) with every amount times Scale.
inline TBond ExampleBond(double Scale, TYearFraction Convention) {
  using namespace std::chrono;
  TBond Bond;
  for (int Y = 2001; Y <= 2005; ++Y) Bond.Add(EncodeDate(year{Y} / March / 15), (Y < 2005 ? 6 : 106) * Scale);
  Bond.Price = 98.37 * Scale;
  Bond.YearFraction = Convention;
  return Bond;
}

// 200 monthly payments rising from 1e-300 to 1e300 by equal factors.
inline TBond FromTinyToHuge(double Price) {
  using namespace std::chrono;
  TBond Bond;
  for (int K = 0; K < 200; ++K)
    Bond.Add(EncodeDate(year{2001 + K / 12} / month{static_cast<unsigned>(K % 12 + 1)} / 15),
             std::pow(10.0, -300.0 + 600.0 * K / 199));
  Bond.Price = Price;
  return Bond;
}

// One payment Years years after the stand date (the same day of the year,
// so exactly Years under "12 months").
inline TBond FarPayment(double Payment, int Years, double Price) {
  using namespace std::chrono;
  TBond Bond;
  Bond.Add(EncodeDate(year{2000 + Years} / October / 21), Payment);
  Bond.Price = Price;
  Bond.YearFraction = YearsByMonths;
  return Bond;
}

// A generated schedule under a convention.
inline TBond BondOf(const TSchedule& Schedule, TYearFraction Convention) {
  TBond Bond;
  Bond.Payments = Schedule.Payments;
  Bond.Dates = Schedule.Dates;
  Bond.Stand = Schedule.StandDate;
  Bond.Price = Schedule.Price;
  Bond.YearFraction = Convention;
  return Bond;
}

// PV(y) - Price at extended precision, with powl: how far a yield is from
// solving the bond, independently of the search.
inline long double ExtendedPriceError(const TBond& Bond, double Yield) {
  long double Sum = 0;
  for (std::size_t I = 0; I < Bond.Payments.size(); ++I)
    if (DayOf(Bond.Dates[I]) > DayOf(Bond.Stand))
      Sum += Bond.Payments[I] / powl(1.0L + Yield, Bond.YearFraction(Bond.Dates[I], Bond.Stand));
  return Sum - Bond.Price;
}

// What a returned yield may leave of PriceError: the tolerance, the
// rounding of the double sum of the present value (a unit in the last
// place per term) and the rounding of the yield itself to a double (the
// slope of the present value, the price times the duration over 1 + y: at
// most Price times the longest time for a positive yield, that over 1 + y
// for a negative one).
inline long double Slack(const TBond& Bond, double Yield = 0.0, long double Tolerance = 1e-10L) {
  long double Longest = 0;
  for (const TDateTime Date : Bond.Dates)
    Longest = std::max<long double>(Longest, Bond.YearFraction(Date, Bond.Stand));
  return Tolerance + 0x1p-50L * Bond.Price *
                         (static_cast<long double>(Bond.Payments.size()) + 2 +
                          Longest / std::min(1.0L, 1.0L + Yield));
}

}  // namespace quillet::testing_support
