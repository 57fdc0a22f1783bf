#pragma once
// The length of a schedule.

namespace quillet {

// The most rows that a schedule can have: the grid's length.
inline constexpr int MaxScheduleRows = 200;

}  // namespace quillet
