#pragma once
// The lines that the portfolio benchmarks print after the run, from the
// medians of the benchmarks by name (microseconds).

#include <map>
#include <string>

namespace quillet::bench {

void PrintPortfolioLines(const std::map<std::string, double>& Medians);

}  // namespace quillet::bench
