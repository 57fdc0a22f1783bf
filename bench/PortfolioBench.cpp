// Many bonds: the figures of 1,000 candidates of 200 rows each (varied
// schedules: monthly, quarterly and half-yearly coupons of varied sizes,
// a varied part of the rows already paid, prices at yields from 1 % to 9 %)
// per bond from a schedule file's bytes and from the cash flows in memory,
// against QuantLib from the same bytes and the same arrays; the candidates
// on all cores with the immunisation beyond their figures; and the program
// itself on 10,000 and 100,000 such files (its speed-up on all cores
// against the hardware's own, and its peak memory).

#include "bench/PortfolioBench.h"

#include <benchmark/benchmark.h>

#include <QThreadPool>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/interestrate.hpp>
#include <ql/math/solvers1d/brent.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "core/portfolio/CsvReports.h"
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

// Bond I as a schedule file's bytes, as Save writes them.
std::string FileText(const TBond& Bond) {
  std::string Text = "Stand date,2025-01-15\nHorizon,2033-01-15\nPrice," + quillet::ShortestDecimalText(Bond.Price) +
                     "\nYear,365 days\nM2,yes\nDate,Payment\n";
  for (std::size_t Row = 0; Row < Bond.Dates.size(); ++Row)
    Text += quillet::IsoDateText(quillet::EncodeDate(Bond.Dates[Row])) + "," +
            quillet::ShortestDecimalText(Bond.Payments[Row]) + "\n";
  return Text;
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

// The CPU time of the whole process (every thread), in milliseconds.
double ProcessCpuMs() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return 1e3 * static_cast<double>(Now.tv_sec) + 1e-6 * static_cast<double>(Now.tv_nsec);
}

// The candidates' figures on all cores, as the immunisation's share counts
// them, with the CPU time of all the threads per run: on a machine that
// others share, the wall time is bounded by the cores they leave free, and
// this tells the two apart.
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

// The bonds as schedule files' bytes, named as the command line names them.
const std::vector<quillet::TNamedFile>& Files() {
  static const std::vector<quillet::TNamedFile> Set = [] {
    std::vector<quillet::TNamedFile> Out;
    for (std::size_t I = 0; I < Bonds().size(); ++I)
      Out.push_back({"bond-" + std::to_string(I) + ".csv", FileText(Bonds()[I]), {}});
    return Out;
  }();
  return Set;
}

// Quillet per bond from a file's bytes, as the command line takes each
// file after reading it: parsed (its rows to numbers), checked, solved,
// yield, duration, Square-M, convexity and DV01, on one thread.
void BM_FromBytes1000(benchmark::State& State) {
  quillet::TBatchOptions Options;
  Options.Today = quillet::EncodeDate(kStandDay);
  for (auto _ : State)
    for (const quillet::TNamedFile& File : Files())
      for (TCandidate& Candidate : quillet::ResultsCandidatesOf(quillet::ReadTableFile(File, Options), Options)) {
        Candidate.CashFlowsWanted = false;  // as the command line's table of results
        benchmark::DoNotOptimize(quillet::ComputeCandidate(Candidate));
      }
}

// QuantLib from the same bytes: a minimal reader of the file's two columns
// (and its price and stand date), the leg built, then the yield by Brent,
// Actual365Fixed compounded annually (as "365 days"), the Macaulay duration
// and the convexity at it.
struct TQuantLibBond {
  QuantLib::Leg Leg;
  double Price = 0.0;
  QuantLib::Date Stand;
};

QuantLib::Date IsoDate(std::string_view Text) {
  int Y = 0, M = 0, D = 0;
  std::from_chars(Text.data(), Text.data() + 4, Y);
  std::from_chars(Text.data() + 5, Text.data() + 7, M);
  std::from_chars(Text.data() + 8, Text.data() + 10, D);
  return QuantLib::Date(D, static_cast<QuantLib::Month>(M), Y);
}

TQuantLibBond ReadForQuantLib(std::string_view Bytes) {
  TQuantLibBond Bond;
  bool Rows = false;
  while (!Bytes.empty()) {
    const std::size_t End = std::min(Bytes.find('\n'), Bytes.size());
    const std::string_view Line = Bytes.substr(0, End);
    Bytes.remove_prefix(std::min(End + 1, Bytes.size()));
    const std::size_t Comma = Line.find(',');
    if (Comma == std::string_view::npos) continue;
    const std::string_view Key = Line.substr(0, Comma), Value = Line.substr(Comma + 1);
    if (Rows) {
      double Amount = 0.0;
      std::from_chars(Value.data(), Value.data() + Value.size(), Amount);
      Bond.Leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(Amount, IsoDate(Key)));
    } else if (Key == "Date") {
      Rows = true;
    } else if (Key == "Price") {
      std::from_chars(Value.data(), Value.data() + Value.size(), Bond.Price);
    } else if (Key == "Stand date") {
      Bond.Stand = IsoDate(Value);
    }
  }
  return Bond;
}

void QuantLibFigures(const QuantLib::Leg& Leg, double Price, const QuantLib::Date& Stand) {
  const QuantLib::Actual365Fixed DayCounter;
  QuantLib::Brent Solver;
  const double Yield = QuantLib::CashFlows::yield(Solver, Leg, Price, DayCounter, QuantLib::Compounded,
                                                  QuantLib::Annual, false, Stand, Stand, 1e-10, 0.05);
  const QuantLib::InterestRate Rate(Yield, DayCounter, QuantLib::Compounded, QuantLib::Annual);
  benchmark::DoNotOptimize(QuantLib::CashFlows::duration(Leg, Rate, QuantLib::Duration::Macaulay, false, Stand, Stand));
  benchmark::DoNotOptimize(QuantLib::CashFlows::convexity(Leg, Rate, false, Stand, Stand));
}

void BM_QuantLibFromBytes1000(benchmark::State& State) {
  for (auto _ : State)
    for (const quillet::TNamedFile& File : Files()) {
      const TQuantLibBond Bond = ReadForQuantLib(*File.Bytes);
      QuantLibFigures(Bond.Leg, Bond.Price, Bond.Stand);
    }
}

// The cash flows in memory: each bond's days (serial numbers, which both
// sides count alike) and payments.
struct TArrays {
  std::vector<double> Days;
  std::vector<double> Payments;
  double Price = 0.0;
};

const std::vector<TArrays>& Arrays() {
  static const std::vector<TArrays> Set = [] {
    std::vector<TArrays> Out;
    for (const TBond& Bond : Bonds()) {
      TArrays A;
      for (const year_month_day& Date : Bond.Dates) A.Days.push_back(quillet::EncodeDate(Date));
      A.Payments = Bond.Payments;
      A.Price = Bond.Price;
      Out.push_back(std::move(A));
    }
    return Out;
  }();
  return Set;
}

// Quillet from the arrays: the candidate's schedule taken as numbers, its
// checks, the solve and every figure, on one thread.
void BM_FromArrays1000(benchmark::State& State) {
  TCandidate Candidate;
  Candidate.Name = "bond.csv";
  Candidate.Settings = kIso;
  Candidate.Today = quillet::EncodeDate(kStandDay);
  Candidate.Input.StandDate = quillet::EncodeDate(kStandDay);
  Candidate.Input.HorizonDate = quillet::EncodeDate(kHorizonDay);
  Candidate.Input.SquareMWanted = true;
  Candidate.Input.YearFraction = quillet::YearsByDays;
  Candidate.CashFlowsWanted = false;
  for (auto _ : State)
    for (const TArrays& A : Arrays()) {
      Candidate.Input.Periods = static_cast<int>(A.Days.size());
      Candidate.Input.Values = quillet::TScheduleValues{A.Days, A.Payments};
      Candidate.Input.PriceText = quillet::ShortestDecimalText(A.Price);
      benchmark::DoNotOptimize(quillet::ComputeCandidate(Candidate));
    }
}

// QuantLib from the same arrays: the leg built, then its figures.
void BM_QuantLibFromArrays1000(benchmark::State& State) {
  const QuantLib::Date Stand(15, QuantLib::January, 2025);
  for (auto _ : State)
    for (const TArrays& A : Arrays()) {
      QuantLib::Leg Leg;
      Leg.reserve(A.Days.size());
      for (std::size_t I = 0; I < A.Days.size(); ++I)
        Leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(
            A.Payments[I], QuantLib::Date(static_cast<QuantLib::Date::serial_type>(A.Days[I]))));
      QuantLibFigures(Leg, A.Price, Stand);
    }
}

void FiveRepetitions(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}

BENCHMARK(BM_FromBytes1000)->Apply(FiveRepetitions);
BENCHMARK(BM_QuantLibFromBytes1000)->Apply(FiveRepetitions);
BENCHMARK(BM_FromArrays1000)->Apply(FiveRepetitions);
BENCHMARK(BM_QuantLibFromArrays1000)->Apply(FiveRepetitions);
BENCHMARK(BM_Candidates1000AllCores)->Apply(FiveRepetitions);
BENCHMARK(BM_Immunise1000)->Apply(FiveRepetitions);

// The program itself, run as a user runs it, on schedule files of the same
// bonds in a folder of its own.
struct TProgramRun {
  double Seconds = 0.0;
  long PeakKb = 0;  // the largest resident set of the process
  bool Ok = false;  // ended with status 0
};

// Forks Count processes, the K-th running Arguments(K) in Folder with its
// output to /dev/null, and waits for all of them.
template <class TArguments>
TProgramRun RunPrograms(int Count, const std::string& Folder, TArguments Arguments) {
  const auto Start = steady_clock::now();
  std::vector<pid_t> Children;
  for (int K = 0; K < Count; ++K) {
    const std::vector<std::string> Words = Arguments(K);
    std::vector<char*> Argv;
    for (const std::string& Word : Words) Argv.push_back(const_cast<char*>(Word.c_str()));
    Argv.push_back(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
      const int Null = open("/dev/null", O_WRONLY);
      if (chdir(Folder.c_str()) != 0 || Null < 0) _exit(127);
      dup2(Null, STDOUT_FILENO);
      dup2(Null, STDERR_FILENO);
      execv(Argv[0], Argv.data());
      _exit(127);
    }
    Children.push_back(Child);
  }
  TProgramRun Run;
  Run.Ok = true;
  for (const pid_t Child : Children) {
    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) Run.Ok = false;
    Run.PeakKb = std::max(Run.PeakKb, Usage.ru_maxrss);
  }
  Run.Seconds = duration<double>(steady_clock::now() - Start).count();
  return Run;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? -1.0 : Values[Values.size() / 2];
}

// The command line's lines: 10,000 files on all cores against the same run
// on one core (taskset), beside the hardware's own figure (as many
// independent one-core processes as there are cores, each doing its share
// of the files, against one doing all), medians of three rounds taken by
// turns; then the peak memory of 100,000 files.
void PrintProgramLines() {
  if (std::getenv("QUILLET_BENCH_NO_PROGRAM")) {
    std::printf("command line: not measured (QUILLET_BENCH_NO_PROGRAM is set)\n");
    return;
  }
  const std::string Program = QUILLET_PROGRAM;
  cpu_set_t Allowed;
  CPU_ZERO(&Allowed);
  std::vector<int> Cpus;
  if (sched_getaffinity(0, sizeof Allowed, &Allowed) == 0)
    for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
      if (CPU_ISSET(Cpu, &Allowed)) Cpus.push_back(Cpu);
  const int Cores = static_cast<int>(Cpus.size());
  char Template[] = "/tmp/quillet-bench-XXXXXX";
  if (Cores == 0 || !mkdtemp(Template) || access("/usr/bin/taskset", X_OK) != 0) {
    std::printf("command line, 10,000 files of 200 rows: not measured (no folder, cores or taskset)\n");
    std::printf("command line, 100,000 files: peak memory not measured\n");
    return;
  }
  const std::string Folder = Template;
  constexpr int kFew = 10000, kMany = 100000;
  std::vector<std::string> Names;
  for (int I = 0; I < kMany; ++I) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "%05d", I);  // short: 100,000 names within the argument limit
    Names.push_back(Name);
    std::ofstream(Folder + "/" + Name, std::ios::binary) << FileText(MakeBond(I));
  }
  auto Command = [&](std::vector<std::string> Words, int From, int To) {
    for (int I = From; I < To; ++I) Words.push_back(Names[static_cast<std::size_t>(I)]);
    return Words;
  };
  const std::string Core0 = std::to_string(Cpus.front());
  std::vector<double> One, All, Hardware;
  bool Ok = true;
  for (int Round = 0; Round < 3; ++Round) {
    const TProgramRun Alone = RunPrograms(1, Folder, [&](int) {
      return Command({"/usr/bin/taskset", "-c", Core0, Program, "--results"}, 0, kFew);
    });
    const TProgramRun Every = RunPrograms(1, Folder, [&](int) { return Command({Program, "--results"}, 0, kFew); });
    const TProgramRun Shares = RunPrograms(Cores, Folder, [&](int K) {
      return Command({"/usr/bin/taskset", "-c", std::to_string(Cpus[static_cast<std::size_t>(K)]), Program, "--results"},
                     kFew * K / Cores, kFew * (K + 1) / Cores);
    });
    Ok = Ok && Alone.Ok && Every.Ok && Shares.Ok;
    One.push_back(Alone.Seconds);
    All.push_back(Every.Seconds);
    Hardware.push_back(Shares.Seconds);
  }
  const TProgramRun Results = RunPrograms(1, Folder, [&](int) { return Command({Program, "--results"}, 0, kMany); });
  const TProgramRun Immunise = RunPrograms(1, Folder, [&](int) {
    return Command({Program, "--immunise", "--liability", "1000000"}, 0, kMany);
  });
  std::error_code Ignored;
  std::filesystem::remove_all(Folder, Ignored);
  const double SpeedUp = Median(One) / Median(All), Own = Median(One) / Median(Hardware);
  std::printf("command line, 10,000 files: one core %.0f ms, all cores %.0f ms, %d one-core processes %.0f ms%s\n",
              1e3 * Median(One), 1e3 * Median(All), Cores, 1e3 * Median(Hardware),
              Ok ? "" : " (a run did not end with status 0)");
  std::printf("command line, 100,000 files: --results %.1f s, --immunise %.1f s and peak memory %.0f MB%s\n",
              Results.Seconds, Immunise.Seconds, static_cast<double>(Immunise.PeakKb) / 1024.0,
              Results.Ok ? "" : " (--results did not end with status 0)");
  std::printf("command line, 10,000 files of 200 rows: speed-up on %d cores %.1f of the hardware's %.1f (ratio %.2f)\n",
              Cores, SpeedUp, Own, SpeedUp / Own);
  std::printf("command line, 100,000 files: peak memory %.0f MB\n", static_cast<double>(Results.PeakKb) / 1024.0);
}

}  // namespace

namespace quillet::bench {

void PrintPortfolioLines(const std::map<std::string, double>& Medians) {
  const auto Median = [&](const char* Name) {
    const auto Found = Medians.find(Name);
    return Found == Medians.end() ? -1.0 : Found->second;
  };
  const double Bytes = Median("BM_FromBytes1000"), QuantLibBytes = Median("BM_QuantLibFromBytes1000");
  const double Arrays = Median("BM_FromArrays1000"), QuantLibArrays = Median("BM_QuantLibFromArrays1000");
  const double All = Median("BM_Candidates1000AllCores"), Immunise = Median("BM_Immunise1000");
  PrintProgramLines();
  if (Bytes > 0.0 && QuantLibBytes >= 0.0)
    std::printf("per bond from file bytes: ratio QuantLib/Quillet %.1f\n", QuantLibBytes / Bytes);
  else
    std::printf("per bond from file bytes: ratio QuantLib/Quillet not measured\n");
  if (Arrays > 0.0 && QuantLibArrays >= 0.0)
    std::printf("per bond from cash flows in memory: ratio QuantLib/Quillet %.1f\n", QuantLibArrays / Arrays);
  else
    std::printf("per bond from cash flows in memory: ratio QuantLib/Quillet not measured\n");
  // The immunisation as the program runs it: the figures on all cores, then
  // the choice and the exact mix on one thread.
  if (All > 0.0 && Immunise >= 0.0)
    std::printf("share of the immunisation beyond the candidates' figures: %.2f %%\n",
                100.0 * Immunise / (All + Immunise));
  else
    std::printf("share of the immunisation beyond the candidates' figures: not measured\n");
}

}  // namespace quillet::bench
