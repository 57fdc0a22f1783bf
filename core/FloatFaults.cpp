#include "core/FloatFaults.h"

#include <cfenv>

#include "core/Faults.h"

namespace quillet {

namespace {
constexpr int kFaults = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}  // namespace

// The C library clears the x87 flags through a store and reload of the
// whole floating-point environment, far slower than a look at them; where
// none is raised, clearing would change nothing.
void ClearFloatFaults() {
  if (std::fetestexcept(kFaults) != 0) std::feclearexcept(kFaults);
}

bool FloatFaultRaised() { return std::fetestexcept(kFaults) != 0; }

void RaiseFloatFaults() {
  const int raised = std::fetestexcept(kFaults);
  if (raised != 0) std::feclearexcept(kFaults);
  if (raised & FE_OVERFLOW) throw EOverflow();
  if (raised & FE_DIVBYZERO) throw EZeroDivide();
  if (raised & FE_INVALID) throw EInvalidOp();
}

void ResetFloatStatus() { std::feclearexcept(FE_ALL_EXCEPT); }

}  // namespace quillet
