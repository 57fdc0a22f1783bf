#include "core/market/StreetYield.h"

namespace quillet {

TStreetSchedule MakeStreetSchedule(const TBondTerms&, TDateTime, std::span<const double>, std::span<const TDateTime>) {
  return {};
}

double StreetDirtyPrice(const TStreetSchedule&, double) { return 0.0; }

TStreetYield SolveStreetYield(const TStreetSchedule&, double) { return {}; }

TMarketFigures ComputeMarketFigures(const TBondTerms&, TDateTime, std::span<const double>,
                                    std::span<const TDateTime>, double) {
  return {};
}

TStreetPriceAtYield StreetPriceAtYieldText(const TStreetSchedule&, std::string_view, const TFormatSettings&) {
  return {};
}

}  // namespace quillet
