#include "core/Calculate.h"

namespace quillet {

TCalcOutcome Calculate(const TCalcInput&, const TFormatSettings&, TDateTime) {
  return {};  // TODO
}

TCalcOutcome Calculate(const TCalcInput& Input, const TFormatSettings& Settings) {
  return Calculate(Input, Settings, quillet::Today());
}

}  // namespace quillet
