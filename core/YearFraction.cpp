#include "core/YearFraction.h"

namespace quillet {

double YearsByMonths(TDateTime, TDateTime) { return 0.0; }  // TODO
double YearsByDays(TDateTime, TDateTime) { return 0.0; }    // TODO

}  // namespace quillet
