#include <benchmark/benchmark.h>

#include "core/Calculate.h"

static void BM_Placeholder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quillet::DayOf(36820.5));
}
BENCHMARK(BM_Placeholder);

BENCHMARK_MAIN();
