#pragma once
// The faults of the calculation core.

#include <stdexcept>

namespace quillet {

// A text that a conversion to a date or a number rejects.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arithmetic faults: overflow, division by zero and invalid operations are
// faults, never infinities or not-a-numbers carried along. Underflow and
// inexact results pass silently.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

}  // namespace quillet
