#pragma once
// Many candidates on all cores. Each file's reading, parsing and figures
// are one task on a thread of Qt's pool; the results are handed on in
// their order as soon as each one and every one before it are done, as a
// parallel walk of files prints them, and nothing of a task is kept once
// it is handed on. The tasks run ahead of the one awaited by a bounded
// number, so that a slow consumer (standard output on a pipe) holds up
// the pool rather than memory growing.

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/portfolio/Immunisation.h"

namespace quillet::ui {

// Task(I) for each I from 0 to Count on Pool's threads (as many at once as
// the pool allows) and on the calling thread while it waits, and Take(I,
// Result) on the calling thread in order of I. A Task or Take that throws
// stops the tasks not yet begun; the first such exception leaves here once
// the tasks under way are done. The calling thread's share means that the
// work goes on where the system starts no thread (its limits reached), and
// a thread of the pool that starts late finds nothing left and ends.
template <class TResult, class TTask, class TTake>
void ComputeInOrder(std::size_t Count, TTask Task, TTake Take, QThreadPool* Pool = QThreadPool::globalInstance()) {
  if (Count == 0) return;
  const std::size_t Workers = std::min(Count, static_cast<std::size_t>(std::max(1, Pool->maxThreadCount())));
  const std::size_t Window = std::min(Count, 64 + 16 * Workers);
  // The threads wake one another only where one waits: the caller for the
  // result it takes next, a task for room in the window.
  struct TShared {
    std::mutex Lock;
    std::condition_variable Ready, Room;
    std::vector<std::optional<TResult>> Ring;
    std::vector<std::exception_ptr> Faults;
    std::size_t Count = 0, Window = 0, Begun = 0, Taken = 0, Active = 0, WaitingForRoom = 0;
    bool CallerWaits = false, Stop = false, Closed = false;
    bool Done(std::size_t I) const { return Ring[I % Window].has_value() || Faults[I % Window]; }
    bool HasRoom() const { return Begun < Taken + Window; }
    // Runs task Begun with the lock held on entry and on return.
    void RunNext(std::unique_lock<std::mutex>& Hold, TTask& Task) {
      const std::size_t I = Begun++;
      Hold.unlock();
      std::optional<TResult> Result;
      std::exception_ptr Fault;
      try {
        Result.emplace(Task(I));
      } catch (...) {
        Fault = std::current_exception();
      }
      Hold.lock();
      Ring[I % Window] = std::move(Result);
      Faults[I % Window] = Fault;
      if (I == Taken && CallerWaits) Ready.notify_one();
    }
  };
  const auto Shared = std::make_shared<TShared>();
  Shared->Count = Count;
  Shared->Window = Window;
  Shared->Ring.resize(Window);
  Shared->Faults.resize(Window);
  TTask* const Tasks = &Task;
  for (std::size_t K = 0; K < Workers; ++K)
    Pool->start([Shared, Tasks] {
      std::unique_lock Hold(Shared->Lock);
      if (Shared->Closed) return;
      ++Shared->Active;
      for (;;) {
        while (!Shared->Stop && Shared->Begun < Shared->Count && !Shared->HasRoom()) {
          ++Shared->WaitingForRoom;
          Shared->Room.wait(Hold);
          --Shared->WaitingForRoom;
        }
        if (Shared->Stop || Shared->Begun >= Shared->Count) break;
        Shared->RunNext(Hold, *Tasks);
      }
      if (--Shared->Active == 0 && Shared->CallerWaits) Shared->Ready.notify_one();
    });
  std::exception_ptr Fault;
  try {
    std::vector<TResult> Batch;
    for (std::size_t I = 0; I < Count && !Fault;) {
      {
        // Every result done in order from I, at once; while none is, a
        // task of the caller's own.
        std::unique_lock Hold(Shared->Lock);
        while (!Shared->Done(I)) {
          if (!Shared->Stop && Shared->Begun < Count && Shared->HasRoom()) {
            Shared->RunNext(Hold, Task);
            continue;
          }
          Shared->CallerWaits = true;
          Shared->Ready.wait(Hold);
          Shared->CallerWaits = false;
        }
        for (; I < Count && Shared->Done(I); ++I) {
          if ((Fault = std::exchange(Shared->Faults[I % Window], nullptr))) {
            Shared->Stop = true;
            break;
          }
          Batch.push_back(std::move(*Shared->Ring[I % Window]));
          Shared->Ring[I % Window].reset();
        }
        Shared->Taken = I;
        if (Shared->WaitingForRoom > 0 || Shared->Stop) Shared->Room.notify_all();
      }
      const std::size_t First = I - Batch.size();
      for (std::size_t K = 0; K < Batch.size(); ++K) Take(First + K, std::move(Batch[K]));
      Batch.clear();
    }
  } catch (...) {
    if (!Fault) Fault = std::current_exception();
    const std::lock_guard Hold(Shared->Lock);
    Shared->Stop = true;
    Shared->Room.notify_all();
  }
  // The tasks under way end; a thread that starts from now on ends at once.
  std::unique_lock Hold(Shared->Lock);
  Shared->Closed = true;
  Shared->Stop = true;
  Shared->Room.notify_all();
  while (Shared->Active > 0) {
    Shared->CallerWaits = true;
    Shared->Ready.wait(Hold);
    Shared->CallerWaits = false;
  }
  Hold.unlock();
  if (Fault) std::rethrow_exception(Fault);
}

// ComputeCandidate for each candidate, in order, on all cores; returns
// when all are done. Each result goes straight into its own slot
// (blockingMap), not through an ordered reduction, which would make the
// threads wait on one another for the order of the results.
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
