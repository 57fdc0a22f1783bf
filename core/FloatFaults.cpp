#include "core/FloatFaults.h"

#include <cfenv>

#include "core/Faults.h"

namespace quillet {

namespace {
constexpr int kFaults = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}  // namespace

void ClearFloatFaults() { std::feclearexcept(kFaults); }

bool FloatFaultRaised() { return std::fetestexcept(kFaults) != 0; }

void RaiseFloatFaults() {
  const int raised = std::fetestexcept(kFaults);
  ClearFloatFaults();
  if (raised & FE_OVERFLOW) throw EOverflow();
  if (raised & FE_DIVBYZERO) throw EZeroDivide();
  if (raised & FE_INVALID) throw EInvalidOp();
}

void ResetFloatStatus() { std::feclearexcept(FE_ALL_EXCEPT); }

}  // namespace quillet
