#pragma once
// The figures of many candidates on all cores: Qt Concurrent's thread pool
// calls the core's ComputeCandidate, each call owning its floating-point
// state. Each result goes straight into its own slot (blockingMap), not
// through an ordered reduction, which would make the threads wait on one
// another for the order of the results.

#include <QtConcurrent/QtConcurrentMap>
#include <span>
#include <vector>

#include "core/portfolio/Immunisation.h"

namespace quillet::ui {

// ComputeCandidate for each candidate, in order, on all cores; returns
// when all are done.
inline std::vector<TCandidateFigures> ComputeCandidatesInParallel(std::span<const TCandidate> Candidates) {
  struct TSlot {
    const TCandidate* Candidate;
    TCandidateFigures Figures;
  };
  std::vector<TSlot> Slots;
  Slots.reserve(Candidates.size());
  for (const TCandidate& Candidate : Candidates) Slots.push_back({&Candidate, {}});
  QtConcurrent::blockingMap(Slots, [](TSlot& Slot) { Slot.Figures = ComputeCandidate(*Slot.Candidate); });
  std::vector<TCandidateFigures> Out;
  Out.reserve(Slots.size());
  for (TSlot& Slot : Slots) Out.push_back(std::move(Slot.Figures));
  return Out;
}

}  // namespace quillet::ui
