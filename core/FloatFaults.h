#pragma once
// Arithmetic faults detected through the floating-point status flags.

namespace quillet {

// Clears the overflow, division-by-zero and invalid-operation flags.
void ClearFloatFaults();

// Throws EOverflow, EZeroDivide or EInvalidOp when the matching flag is
// raised since the last clear, and clears the flags either way.
void RaiseFloatFaults();

}  // namespace quillet
