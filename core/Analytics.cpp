#include "core/Analytics.h"

namespace quillet {

double SolveYield(std::span<const double>, std::span<const TDateTime>, TDateTime, double,
                  TYearFraction, bool& Failed, int*) {
  Failed = true;  // TODO
  return 0.0;
}

void ComputeDurationAndM2(std::span<const double>, std::span<const TDateTime>, TDateTime,
                          TDateTime, double, double, TYearFraction, double& Duration, double& M2) {
  Duration = 0.0;  // TODO
  M2 = 0.0;
}

}  // namespace quillet
