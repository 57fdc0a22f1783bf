#pragma once
// Arithmetic faults detected through the floating-point status flags.
//
// Overflow, division by zero and invalid operations are faults; underflow
// and inexact results pass silently. The flags are sticky, so a test after
// a stretch of arithmetic tells whether any step in it faulted.

namespace quillet {

// Clears the overflow, division-by-zero and invalid-operation flags.
void ClearFloatFaults();

// Whether the overflow, division-by-zero or invalid-operation flag is
// raised since the last clear. Cheap: it only reads the status.
bool FloatFaultRaised();

// Throws EOverflow, EZeroDivide or EInvalidOp when the matching flag is
// raised since the last clear, and clears the flags either way.
void RaiseFloatFaults();

// Clears every status flag, underflow and inexact included: the state a
// computation leaves behind when it is done with the floating point.
void ResetFloatStatus();

// Resets the floating-point status (ResetFloatStatus) when it leaves
// scope, on every way out, a fault passing through included.
class TFloatStatusReset {
 public:
  TFloatStatusReset() = default;
  ~TFloatStatusReset() { ResetFloatStatus(); }
  TFloatStatusReset(const TFloatStatusReset&) = delete;
  TFloatStatusReset& operator=(const TFloatStatusReset&) = delete;
};

// Makes Value be computed before whatever follows, so that a flag test
// after it sees the faults of its computation: the compiler may otherwise
// move arithmetic, which it takes to have no side effects, past the test.
template <class T>
inline void Settle(T& Value) {
  asm volatile("" : "+m"(Value) : : "memory");
}

}  // namespace quillet
