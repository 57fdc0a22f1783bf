#pragma once
// Random cash-flow schedules for the tests that compare the analytics with
// a reference: coupon bonds, zeros and amortising loans of 1 to 200 rows,
// each priced at a known yield.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/YearFraction.h"

namespace quillet::testing_support {

struct TSchedule {
  std::string Kind;
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
  TDateTime StandDate = 0.0;
  double Price = 0.0;
  double PricingYield = 0.0;  // the yield the price was computed at
};

enum class TScheduleKind { Coupon, Zero, Amortising };

class TScheduleGenerator {
 public:
  explicit TScheduleGenerator(unsigned Start) : FRandom(Start) {}

  // A schedule of the given kind, with payments of the order of Face, priced
  // under "365 days" at a yield drawn from [MinYield, MaxYield].
  TSchedule Make(TScheduleKind Kind, double Face = 100.0, double MinYield = 0.001, double MaxYield = 0.25) {
    using namespace std::chrono;
    TSchedule s;
    // One draw per statement, so that every compiler draws in the same order.
    const int standYear = Uniform(1995, 2035);
    const int standMonth = Uniform(1, 12);
    const int standDay = Uniform(1, 28);
    const year_month_day stand{year{standYear} / standMonth / standDay};
    s.StandDate = EncodeDate(stand) + UniformReal(0.0, 0.99);  // with a time of day
    const int perYear = std::array{1, 2, 4, 12}[Uniform(0, 3)];
    const int stepMonths = 12 / perYear;
    int rows = 1;
    switch (Kind) {
      case TScheduleKind::Zero:
        s.Kind = "zero";
        rows = 1;
        break;
      case TScheduleKind::Coupon:
        s.Kind = "coupon";
        // 200 rows (at most 100 years) in one case of four, when paid more
        // than once a year.
        rows = perYear > 1 && Uniform(0, 3) == 0 ? 200 : Uniform(1, std::min(200, 40 * perYear));
        break;
      case TScheduleKind::Amortising:
        s.Kind = "amortising";
        rows = Uniform(2, std::min(200, 30 * perYear));
        break;
    }
    // The first payment falls within one period after the stand date.
    const sys_days first = sys_days{stand} + days{Uniform(1, 31 * stepMonths)};
    const year_month_day firstDate{first};
    const unsigned dayOfMonth = std::min(static_cast<unsigned>(firstDate.day()), 28u);
    year_month firstMonth = firstDate.year() / firstDate.month();
    // Keeping to the 28th may bring the first payment back to the stand day.
    if (!(year_month_day{firstMonth / day{dayOfMonth}} > stand)) firstMonth += months{1};
    const double rate = UniformReal(0.0, 0.12);
    double outstanding = Face * UniformReal(0.5, 2.0);
    for (int i = 0; i < rows; ++i) {
      const year_month m = firstMonth + months{i * stepMonths};
      s.Dates.push_back(EncodeDate(m / day{dayOfMonth}));
      double payment = 0.0;
      switch (Kind) {
        case TScheduleKind::Zero:
          payment = outstanding;
          break;
        case TScheduleKind::Coupon:
          payment = outstanding * rate / perYear + (i == rows - 1 ? outstanding : 0.0);
          if (payment <= 0.0) payment = outstanding * 0.001;  // a coupon of 0 on a zero-coupon line
          break;
        case TScheduleKind::Amortising: {
          const double principal = outstanding / (rows - i);
          payment = principal + outstanding * rate / perYear;
          outstanding -= principal;
          break;
        }
      }
      // Amounts in cents, as typed.
      s.Payments.push_back(std::max(0.01, std::round(payment * 100.0) / 100.0));
    }
    s.PricingYield = UniformReal(MinYield, MaxYield);
    long double pv = 0.0L;
    for (std::size_t i = 0; i < s.Payments.size(); ++i)
      pv += s.Payments[i] / powl(1.0L + s.PricingYield, YearsByDays(s.Dates[i], s.StandDate));
    s.Price = static_cast<double>(pv);
    return s;
  }

  TSchedule MakeAny(double Face = 100.0) { return Make(static_cast<TScheduleKind>(Uniform(0, 2)), Face); }

  int Uniform(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FRandom); }
  double UniformReal(double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(FRandom); }

 private:
  std::mt19937 FRandom;
};

}  // namespace quillet::testing_support
