#pragma once
// What a conversion of a text to a number gives, to compare two ways of
// converting bit for bit: the ten bytes of the extended value (sign,
// exponent and significand) or the message of the rejection, and the status
// flags raised meanwhile. Shared by the tests and the fuzz target of the
// number reader.

#include <cfenv>
#include <cstring>
#include <string>

#include "core/Faults.h"

namespace quillet::testing_support {

struct TConversion {
  bool Accepted = false;
  unsigned char Bits[10] = {};
  std::string Message;
  int Flags = 0;

  bool SameValue(const TConversion& Other) const {
    return Accepted == Other.Accepted && Message == Other.Message &&
           std::memcmp(Bits, Other.Bits, sizeof Bits) == 0;
  }
  bool operator==(const TConversion& Other) const { return SameValue(Other) && Flags == Other.Flags; }
};

// Runs Convert from a clean status and records what it gives; the status is
// clean again afterwards.
template <class TConvert>
TConversion Converted(TConvert Convert) {
  TConversion Result;
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    const long double Value = Convert();
    Result.Accepted = true;
    std::memcpy(Result.Bits, &Value, sizeof Result.Bits);
  } catch (const EConvertError& Error) {
    Result.Message = Error.what();
  }
  Result.Flags = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  return Result;
}

}  // namespace quillet::testing_support
