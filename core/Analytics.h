#pragma once
// Yield to maturity, Macaulay duration and Square-M of one cash-flow
// schedule.

#include <span>

#include "core/DateTime.h"
#include "core/YearFraction.h"

namespace quillet {

// The annually compounded rate at which the present value of the future
// cash flows (those dated after StandDate's day) equals Price. Failed is
// set when the payments total less than Price or when the search meets an
// arithmetic fault; the returned value then has no meaning. When
// Evaluations is given it receives the number of present-value
// evaluations the search made.
double SolveYield(std::span<const double> Payments, std::span<const TDateTime> Dates,
                  TDateTime StandDate, double Price, TYearFraction YearFraction, bool& Failed,
                  int* Evaluations = nullptr);

// Macaulay duration and Square-M around HorizonDate at Yield. Arithmetic
// faults pass to the caller as EMathError.
void ComputeDurationAndM2(std::span<const double> Payments, std::span<const TDateTime> Dates,
                          TDateTime StandDate, TDateTime HorizonDate, double Price, double Yield,
                          TYearFraction YearFraction, double& Duration, double& M2);

}  // namespace quillet
