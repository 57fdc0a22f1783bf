#include "core/FloatFaults.h"

#include <cfenv>

#include "core/Faults.h"

namespace quillet {

void ClearFloatFaults() { std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID); }

void RaiseFloatFaults() {
  const int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  ClearFloatFaults();
  if (raised & FE_OVERFLOW) throw EOverflow();
  if (raised & FE_DIVBYZERO) throw EZeroDivide();
  if (raised & FE_INVALID) throw EInvalidOp();
}

}  // namespace quillet
