// Many bonds: the figures of 1,000 candidates of 200 rows each (varied
// schedules: monthly, quarterly and half-yearly coupons of varied sizes,
// a varied part of the rows already paid, prices at yields from 1 % to 9 %)
// on one thread and on all cores (Qt Concurrent, as the program runs them),
// the immunisation of those candidates beyond their figures, and QuantLib's
// CashFlows::yield, duration and convexity on the same schedules.

#include "bench/PortfolioBench.h"

#include <benchmark/benchmark.h>

#include <QThreadPool>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <vector>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/interestrate.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "core/portfolio/Immunisation.h"
#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "ui/ParallelCandidates.h"

namespace {

using namespace std::chrono;
using quillet::TCandidate;
using quillet::TCandidateFigures;

constexpr int kBonds = 1000;
constexpr int kRows = 200;
const year_month_day kStandDay = year{2025} / January / 15;
const year_month_day kHorizonDay = year{2033} / January / 15;
const quillet::TFormatSettings kIso{"yyyy-MM-dd", '-', '.'};

struct TBond {
  std::vector<year_month_day> Dates;
  std::vector<double> Payments;
  double Price = 0.0;
};

// Bond I of the set: its period, coupon, paid rows and yield vary with I.
TBond MakeBond(int I) {
  static const int Periods[] = {1, 3, 6};  // months
  const int Months = Periods[I % 3];
  const double Coupon = (0.5 + 0.875 * (I % 13)) * Months / 12.0;  // 0.5 % .. 11 % a year
  const int Paid = (I * 37) % (Months == 1 ? 150 : Months == 3 ? 120 : 60);
  const double Yield = 0.01 + 0.08 * ((I * 7919) % 1000) / 1000.0;
  TBond Bond;
  const year_month_day First = year_month_day(sys_days(kStandDay) - days(1)) ;
  const double Stand = quillet::EncodeDate(kStandDay);
  for (int Row = 0; Row < kRows; ++Row) {
    const year_month_day Date = year_month{First.year(), First.month()} / day{15} + months{Months * (Row - Paid + 1)};
    Bond.Dates.push_back(Date);
    const double Payment = Coupon + (Row == kRows - 1 ? 100.0 : 0.0);
    Bond.Payments.push_back(Payment);
    const double T = quillet::YearsByDays(quillet::EncodeDate(Date), Stand);
    if (T > 0) Bond.Price += Payment * std::pow(1.0 + Yield, -T);
  }
  return Bond;
}

const std::vector<TBond>& Bonds() {
  static const std::vector<TBond> Set = [] {
    std::vector<TBond> Out;
    for (int I = 0; I < kBonds; ++I) Out.push_back(MakeBond(I));
    return Out;
  }();
  return Set;
}

// The bonds as candidates: the texts a schedule file gives.
const std::vector<TCandidate>& Candidates() {
  static const std::vector<TCandidate> Set = [] {
    std::vector<TCandidate> Out;
    for (std::size_t I = 0; I < Bonds().size(); ++I) {
      const TBond& Bond = Bonds()[I];
      TCandidate C;
      C.Name = "bond-" + std::to_string(I) + ".csv";
      C.Settings = kIso;
      C.Today = quillet::EncodeDate(kStandDay);
      C.Input.StandDate = quillet::EncodeDate(kStandDay);
      C.Input.HorizonDate = quillet::EncodeDate(kHorizonDay);
      C.Input.SquareMWanted = true;
      C.Input.YearFraction = quillet::YearsByDays;
      C.Input.Periods = kRows;
      for (int Row = 0; Row < kRows; ++Row) {
        C.Input.DateTexts.push_back(quillet::IsoDateText(quillet::EncodeDate(Bond.Dates[Row])));
        C.Input.PaymentTexts.push_back(quillet::ShortestDecimalText(Bond.Payments[Row]));
      }
      C.Input.PriceText = quillet::ShortestDecimalText(Bond.Price);
      Out.push_back(std::move(C));
    }
    return Out;
  }();
  return Set;
}

std::vector<TCandidateFigures> InParallel(const std::vector<TCandidate>& Set) {
  return quillet::ui::ComputeCandidatesInParallel(Set);
}

double HorizonYears() {
  return quillet::YearsByDays(quillet::EncodeDate(kHorizonDay), quillet::EncodeDate(kStandDay));
}

void BM_Candidates1000OneThread(benchmark::State& State) {
  const std::vector<TCandidate>& Set = Candidates();
  for (auto _ : State) benchmark::DoNotOptimize(quillet::ComputeCandidates(Set));
}

// The CPU time of the whole process (every thread), in milliseconds.
double ProcessCpuMs() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return 1e3 * static_cast<double>(Now.tv_sec) + 1e-6 * static_cast<double>(Now.tv_nsec);
}

// With the CPU time of all the threads per run: on a machine that others
// share, the speed-up is bounded by the cores they leave free, and this
// tells the two apart (the one-thread time here means no overhead).
void BM_Candidates1000AllCores(benchmark::State& State) {
  const std::vector<TCandidate>& Set = Candidates();
  const double Start = ProcessCpuMs();
  for (auto _ : State) benchmark::DoNotOptimize(InParallel(Set));
  State.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
  State.counters["cpu_ms"] = (ProcessCpuMs() - Start) / static_cast<double>(State.iterations());
}

// The holding from the candidates' figures: the choice and the exact mix.
void BM_Immunise1000(benchmark::State& State) {
  const std::vector<TCandidateFigures> Figures = quillet::ComputeCandidates(Candidates());
  int Ok = 0;
  for (const TCandidateFigures& F : Figures) Ok += F.Outcome == quillet::TCandidateOutcome::Ok;
  const quillet::THolding Check = quillet::Immunise(Figures, HorizonYears(), 1e6);
  if (Ok != kBonds || Check.Kind != quillet::THoldingKind::Exact) {
    std::fprintf(stderr, "%d of %d computed; %s\n", Ok, kBonds, Check.Reason.c_str());
    for (const TCandidateFigures& F : Figures)
      if (F.Outcome != quillet::TCandidateOutcome::Ok) std::fprintf(stderr, "%s: %s\n", F.Name.c_str(), F.Reason.c_str());
    State.SkipWithError("no exact holding");
  }
  for (auto _ : State) benchmark::DoNotOptimize(quillet::Immunise(Figures, HorizonYears(), 1e6));
  State.counters["bonds held"] = static_cast<double>(Check.Bonds.size());
}

// QuantLib on the same 1,000 schedules: the yield by Brent, Actual365Fixed
// compounded annually (as "365 days"), then the Macaulay duration and the
// convexity at it. The legs are built once, as the candidates' texts are.
void BM_QuantLib1000(benchmark::State& State) {
  std::vector<QuantLib::Leg> Legs;
  for (const TBond& Bond : Bonds()) {
    QuantLib::Leg Leg;
    for (int Row = 0; Row < kRows; ++Row) {
      const year_month_day& D = Bond.Dates[Row];
      Leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(
          Bond.Payments[Row], QuantLib::Date(static_cast<QuantLib::Day>(static_cast<unsigned>(D.day())),
                                             static_cast<QuantLib::Month>(static_cast<unsigned>(D.month())),
                                             static_cast<QuantLib::Year>(static_cast<int>(D.year())))));
    }
    Legs.push_back(std::move(Leg));
  }
  const QuantLib::Date Stand(15, QuantLib::January, 2025);
  const QuantLib::Actual365Fixed DayCounter;
  for (auto _ : State) {
    for (std::size_t I = 0; I < Legs.size(); ++I) {
      QuantLib::Brent Solver;
      const double Yield = QuantLib::CashFlows::yield(Solver, Legs[I], Bonds()[I].Price, DayCounter,
                                                      QuantLib::Compounded, QuantLib::Annual, false, Stand, Stand,
                                                      1e-10, 0.05);
      const QuantLib::InterestRate Rate(Yield, DayCounter, QuantLib::Compounded, QuantLib::Annual);
      benchmark::DoNotOptimize(
          QuantLib::CashFlows::duration(Legs[I], Rate, QuantLib::Duration::Macaulay, false, Stand, Stand));
      benchmark::DoNotOptimize(QuantLib::CashFlows::convexity(Legs[I], Rate, false, Stand, Stand));
    }
  }
}

void FiveRepetitions(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}

BENCHMARK(BM_Candidates1000OneThread)->Apply(FiveRepetitions);
BENCHMARK(BM_Candidates1000AllCores)->Apply(FiveRepetitions);
BENCHMARK(BM_Immunise1000)->Apply(FiveRepetitions);
BENCHMARK(BM_QuantLib1000)->Apply(FiveRepetitions);

}  // namespace

namespace quillet::bench {

void PrintPortfolioLines(const std::map<std::string, double>& Medians) {
  const auto Median = [&](const char* Name) {
    const auto Found = Medians.find(Name);
    return Found == Medians.end() ? -1.0 : Found->second;
  };
  const double One = Median("BM_Candidates1000OneThread"), All = Median("BM_Candidates1000AllCores");
  const double Immunise = Median("BM_Immunise1000"), QuantLib = Median("BM_QuantLib1000");
  const int Cores = QThreadPool::globalInstance()->maxThreadCount();
  if (One > 0.0 && All > 0.0)
    std::printf("parallel speed-up on %d cores: %.2f\n", Cores, One / All);
  else
    std::printf("parallel speed-up on %d cores: not measured (run both candidates' benchmarks)\n", Cores);
  // The immunisation as the program runs it: the figures on all cores, then
  // the choice and the exact mix on one thread.
  if (All > 0.0 && Immunise >= 0.0)
    std::printf("share of the immunisation beyond the candidates' figures: %.2f %%\n",
                100.0 * Immunise / (All + Immunise));
  else
    std::printf("share of the immunisation beyond the candidates' figures: not measured\n");
  if (One > 0.0 && QuantLib >= 0.0)
    std::printf("ratio QuantLib/Quillet per bond (yield, duration, convexity): %.1f\n", QuantLib / One);
  else
    std::printf("ratio QuantLib/Quillet per bond (yield, duration, convexity): not measured\n");
}

}  // namespace quillet::bench
