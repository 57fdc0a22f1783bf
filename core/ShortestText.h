#pragma once
// Numbers written in full: the shortest plain decimal text (digits, one
// decimal mark, no exponent, no grouping) that reads back as the same
// double, for figures that leave Quillet (the clipboard, files, the Details
// window) and must keep every digit.

#include <string>

namespace quillet {

// "0.07421843185", "106", "-0.00194308653", "1e300" in full; zero of either
// sign is "0". The digits are the shortest significand, padded with zeros
// where the figure is large: 1e23 is "100000000000000000000000", not its
// exact binary value 99999999999999991611392. Throws std::invalid_argument for an infinity or a NaN.
std::string ShortestDecimalText(double Value, char DecimalSeparator = '.');

// The shortest plain decimal text that a grid cell's reading (StrToFloat at
// extended precision, then NarrowToDouble) turns back into the same double,
// for numbers written into the grid. That reading rounds twice, so the
// shortest correctly rounded text, when it lies within an extended
// precision step of the middle between two doubles, can tip to the
// neighbour (some one double in ten thousand); those get more digits, and
// seventeen significant digits always read back. Throws
// std::invalid_argument for an infinity or a NaN.
std::string ShortestCellText(double Value, char DecimalSeparator = '.');

}  // namespace quillet
