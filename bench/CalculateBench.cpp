// Times the Calculate command on the example bond, on a 200-row semiannual
// bond and on a yield of eighty orders of magnitude (285 evaluations), the
// analytics alone on the 200-row bond and the parts of Calculate one by one
// (the date texts, the number texts, the year fractions, the solve, the
// duration), and, in the same run on the same 200-row bond, QuantLib's
// yield solve plus its Macaulay duration. Ends with where Calculate's time
// on the 200-row bond goes, the line "share of Calculate beyond the solve:
// X %" (the part of Calculate not spent in the solve and the duration) and
// the line "ratio QuantLib/Calculate: X", X being QuantLib's time over
// Calculate's on the 200-row bond (medians of five repetitions each).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/interestrate.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "bench/PortfolioBench.h"
#include "core/Calculate.h"
#include "core/YieldSearch.h"

namespace {

using namespace std::chrono;
using quillet::TCalcInput;
using quillet::TDateTime;

const quillet::TFormatSettings kSettings{"dd.MM.yyyy", '.', '.'};
const TDateTime kStand = quillet::EncodeDate(year{2000} / October / 21);
const TDateTime kToday = quillet::EncodeDate(year{2024} / January / 1);

std::string DateText(year_month_day Date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(Date.day()),
                static_cast<unsigned>(Date.month()), static_cast<int>(Date.year()));
  return text;
}

TCalcInput Input(std::vector<std::string> Dates, std::vector<std::string> Payments, std::string Price,
                 quillet::TYearFraction YearFraction) {
  TCalcInput input;
  input.Periods = static_cast<int>(Dates.size());
  input.DateTexts = std::move(Dates);
  input.PaymentTexts = std::move(Payments);
  input.StandDate = kStand;
  input.HorizonDate = kStand + 14;
  input.SquareMWanted = true;
  input.PriceText = std::move(Price);
  input.YearFraction = YearFraction;
  return input;
}

// 6, 6, 6, 6, 106 on 15 March 2001..2005 at 98.37.
TCalcInput ExampleBond() {
  return Input({"15.03.2001", "15.03.2002", "15.03.2003", "15.03.2004", "15.03.2005"}, {"6", "6", "6", "6", "106"},
               "98.37", quillet::YearsByMonths);
}

// 200 semiannual coupons of 3 from 15 March 2001, the last with the face of
// 100, at 87.5, counted in "365 days" as QuantLib's Actual365Fixed does.
struct TLongBond {
  std::vector<year_month_day> Dates;
  std::vector<double> Payments;
  double Price = 87.5;
};

TLongBond LongBond() {
  TLongBond bond;
  for (int i = 0; i < 200; ++i) {
    bond.Dates.push_back(year{2001} / March / 15 + months{6 * i});
    bond.Payments.push_back(i == 199 ? 103.0 : 3.0);
  }
  return bond;
}

TCalcInput LongBondInput() {
  const TLongBond bond = LongBond();
  std::vector<std::string> dates, payments;
  for (int i = 0; i < 200; ++i) {
    dates.push_back(DateText(bond.Dates[i]));
    payments.push_back(i == 199 ? "103" : "3");
  }
  return Input(dates, payments, "87.5", quillet::YearsByDays);
}

// 100 one day after the stand date at 60: a yield of about 9.4e80.
TCalcInput HugeYield() { return Input({"22.10.2000"}, {"100"}, "60", quillet::YearsByMonths); }

// The evaluations of PriceError that the solve of Input's schedule takes.
int Evaluations(const TCalcInput& Input) {
  std::vector<double> payments;
  std::vector<TDateTime> dates;
  for (int i = 0; i < Input.Periods; ++i) {
    dates.push_back(quillet::StrToDate(Input.DateTexts[i], kSettings, kToday));
    payments.push_back(quillet::NarrowToDouble(quillet::StrToFloat(Input.PaymentTexts[i], kSettings)));
  }
  const double price = quillet::NarrowToDouble(quillet::StrToFloat(Input.PriceText, kSettings));
  bool failed = true;
  int evaluations = 0;
  quillet::SolveYield(payments, dates, Input.StandDate, price, Input.YearFraction, failed, &evaluations);
  return evaluations;
}

void RunCalculate(benchmark::State& State, const TCalcInput& Input) {
  const quillet::TCalcOutcome check = quillet::Calculate(Input, kSettings, kToday);
  if (check.Kind != quillet::coComputed) State.SkipWithError("Calculate did not compute");
  for (auto _ : State) benchmark::DoNotOptimize(quillet::Calculate(Input, kSettings, kToday));
  State.counters["evaluations"] = Evaluations(Input);
}

void BM_CalculateExampleBond(benchmark::State& State) { RunCalculate(State, ExampleBond()); }
void BM_Calculate200Rows(benchmark::State& State) { RunCalculate(State, LongBondInput()); }
void BM_Calculate285Evaluations(benchmark::State& State) { RunCalculate(State, HugeYield()); }

// The 200-row bond's dates as the solve takes them.
std::vector<TDateTime> LongBondDates() {
  std::vector<TDateTime> dates;
  for (const year_month_day& d : LongBond().Dates) dates.push_back(quillet::EncodeDate(d));
  return dates;
}

// The analytics alone on the 200-row bond, without the texts.
void BM_SolveAndDuration200Rows(benchmark::State& State) {
  const TLongBond bond = LongBond();
  const std::vector<TDateTime> dates = LongBondDates();
  for (auto _ : State) {
    bool failed = true;
    const double yield = quillet::SolveYield(bond.Payments, dates, kStand, bond.Price, quillet::YearsByDays, failed);
    double duration = 0.0, squareM = 0.0;
    quillet::ComputeDurationAndM2(bond.Payments, dates, kStand, kStand + 14, bond.Price, yield, quillet::YearsByDays,
                                  duration, squareM);
    benchmark::DoNotOptimize(duration);
    benchmark::DoNotOptimize(squareM);
  }
}

// The parts of Calculate on the 200-row bond, one by one.
void BM_DateTexts200Rows(benchmark::State& State) {
  const TCalcInput input = LongBondInput();
  for (auto _ : State)
    for (const std::string& text : input.DateTexts)
      benchmark::DoNotOptimize(quillet::StrToDate(text, kSettings, kToday));
}

void BM_NumberTexts200Rows(benchmark::State& State) {
  const TCalcInput input = LongBondInput();
  for (auto _ : State) {
    for (const std::string& text : input.PaymentTexts)
      benchmark::DoNotOptimize(quillet::StrToDouble(text, kSettings));
    benchmark::DoNotOptimize(quillet::StrToDouble(input.PriceText, kSettings));
  }
}

// The 200 year fractions that the solve takes.
void BM_YearFractions200Rows(benchmark::State& State) {
  const std::vector<TDateTime> dates = LongBondDates();
  for (auto _ : State)
    for (const TDateTime date : dates) benchmark::DoNotOptimize(quillet::YearsByDays(date, kStand));
}

void BM_Solve200Rows(benchmark::State& State) {
  const TLongBond bond = LongBond();
  const std::vector<TDateTime> dates = LongBondDates();
  for (auto _ : State) {
    bool failed = true;
    benchmark::DoNotOptimize(
        quillet::SolveYield(bond.Payments, dates, kStand, bond.Price, quillet::YearsByDays, failed));
  }
}

// The duration as Calculate takes it: of the future cash flows that the
// solve hands back, their year fractions taken once, by the solve.
void BM_Duration200Rows(benchmark::State& State) {
  const TLongBond bond = LongBond();
  const std::vector<TDateTime> dates = LongBondDates();
  std::vector<quillet::detail::TTimedPayment> flows;
  const double yield =
      quillet::detail::SolveYieldInDetail(bond.Payments, dates, kStand, bond.Price, quillet::YearsByDays, true, &flows)
          .Yield;
  for (auto _ : State) {
    double duration = 0.0, squareM = 0.0;
    quillet::detail::ComputeDurationAndM2OfFlows(flows, kStand, kStand + 14, bond.Price, yield, quillet::YearsByDays,
                                                 duration, squareM);
    benchmark::DoNotOptimize(duration);
    benchmark::DoNotOptimize(squareM);
  }
}

// QuantLib: CashFlows::yield through Brent, Actual365Fixed compounded
// annually, then CashFlows::duration of kind Macaulay, from the same
// schedule (built once, as Calculate's texts are given once).
void BM_QuantLibYieldAndDuration200Rows(benchmark::State& State) {
  const TLongBond bond = LongBond();
  QuantLib::Leg leg;
  for (int i = 0; i < 200; ++i) {
    const year_month_day& d = bond.Dates[i];
    leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(
        bond.Payments[i], QuantLib::Date(static_cast<QuantLib::Day>(static_cast<unsigned>(d.day())),
                                         static_cast<QuantLib::Month>(static_cast<unsigned>(d.month())),
                                         static_cast<QuantLib::Year>(static_cast<int>(d.year())))));
  }
  const QuantLib::Date stand(21, QuantLib::October, 2000);
  const QuantLib::Actual365Fixed dayCounter;
  for (auto _ : State) {
    QuantLib::Brent solver;
    const double yield = QuantLib::CashFlows::yield(solver, leg, bond.Price, dayCounter, QuantLib::Compounded,
                                                    QuantLib::Annual, false, stand, stand, 1e-10, 0.05);
    const QuantLib::InterestRate rate(yield, dayCounter, QuantLib::Compounded, QuantLib::Annual);
    benchmark::DoNotOptimize(
        QuantLib::CashFlows::duration(leg, rate, QuantLib::Duration::Macaulay, false, stand, stand));
  }
}

// Five repetitions each, in microseconds, reported as mean, median and
// spread: the ratio is taken from the medians, which a busy machine disturbs
// least.
void FiveRepetitions(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_CalculateExampleBond)->Apply(FiveRepetitions);
BENCHMARK(BM_Calculate200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_Calculate285Evaluations)->Apply(FiveRepetitions);
BENCHMARK(BM_SolveAndDuration200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_DateTexts200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_NumberTexts200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_YearFractions200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_Solve200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_Duration200Rows)->Apply(FiveRepetitions);
BENCHMARK(BM_QuantLibYieldAndDuration200Rows)->Apply(FiveRepetitions);

// The console report, keeping each benchmark's median time per iteration.
class TKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
  std::map<std::string, double> Medians;
};

}  // namespace

int main(int argc, char** argv) {
  // The repetitions of all benchmarks run in a random order, so that a busy
  // stretch of the machine falls on all of them alike rather than on one,
  // and the ratio and the share compare medians taken under the same
  // conditions. An explicit --benchmark_enable_random_interleaving given
  // later on the command line overrides it.
  std::vector<char*> args(argv, argv + argc);
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleaving);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  argc = count;
  argv = args.data();
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto median = [&](const char* Name) {
    const auto found = reporter.Medians.find(Name);
    return found == reporter.Medians.end() ? -1.0 : found->second;
  };
  const double calculate = median("BM_Calculate200Rows");
  const double analytics = median("BM_SolveAndDuration200Rows");
  const double quantLib = median("BM_QuantLibYieldAndDuration200Rows");

  // Where Calculate's time on the 200-row bond goes. The solve takes the
  // 200 year fractions, the duration uses them again; the rest is the
  // checks, the schedule, the removal of the past and the result texts.
  const double dates = median("BM_DateTexts200Rows"), numbers = median("BM_NumberTexts200Rows");
  const double fractions = median("BM_YearFractions200Rows");
  const double solve = median("BM_Solve200Rows"), duration = median("BM_Duration200Rows");
  if (calculate > 0.0 && dates >= 0.0 && numbers >= 0.0 && fractions >= 0.0 && solve >= 0.0 && duration >= 0.0) {
    const auto line = [&](const char* What, double Time) {
      std::printf("  %-44s %8.2f us  %5.1f %%\n", What, Time, 100.0 * Time / calculate);
    };
    std::printf("Calculate on 200 rows, %.2f us:\n", calculate);
    line("date texts (200)", dates);
    line("number texts (201)", numbers);
    line("solve (its 200 year fractions included)", solve);
    line("duration (of the solve's year fractions)", duration);
    line("rest", calculate - dates - numbers - solve - duration);
    line("of the solve: year fractions", fractions);
  }
  if (calculate > 0.0 && analytics >= 0.0)
    std::printf("share of Calculate beyond the solve: %.1f %%\n", 100.0 * (calculate - analytics) / calculate);
  else
    std::printf("share of Calculate beyond the solve: not measured (run both 200-row benchmarks)\n");
  if (calculate <= 0.0 || quantLib < 0.0)
    std::printf("ratio QuantLib/Calculate: not measured (run both 200-row benchmarks)\n");
  else
    std::printf("ratio QuantLib/Calculate: %.1f\n", quantLib / calculate);
  // Many bonds (PortfolioBench.cpp): their three lines last.
  quillet::bench::PrintPortfolioLines(reporter.Medians);
  return 0;
}
