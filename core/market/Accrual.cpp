#include "core/market/Accrual.h"

namespace quillet {

double BasisYearFraction(TAccrualBasis, TDateTime, TDateTime, TDateTime, TDateTime, int) { return 0.0; }

TAccrual ComputeAccrual(const TBondTerms&, TDateTime) { return {}; }

std::string AccrualProblemText(const TAccrual&, const TFormatSettings&) { return {}; }

}  // namespace quillet
