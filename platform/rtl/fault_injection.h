// A test-only switch that makes the k-th host call raise, to prove that a run fails cleanly at
// every point, or that lets a test act between host calls (another program writing to the
// database while a run reads it). Every public operation of the host's data services, datasets and
// report engine calls Checkpoint() first. Off by default, where a checkpoint costs one load and one
// branch.
#pragma once

#include <functional>
#include <string>

#include "host/export.h"

namespace fault {

enum class Mode { kOff, kCounting, kArmed, kObserving };

namespace detail {
HOST_API extern Mode g_mode;
HOST_API void Hit(const char* operation);
}  // namespace detail

// Counts the calls from now on without raising.
HOST_API void StartCounting();
// The k-th call from now on (k >= 1) raises Exception("Falha simulada na chamada k (operation)."),
// once; the switch then goes off, so clean-up code may call the host freely.
HOST_API void Arm(long k);
// Calls observer with the operation's name at every checkpoint from now on, until Off. The
// checkpoints the observer itself passes (it may open a connection) are not observed.
HOST_API void Observe(std::function<void(const char* operation)> observer);
HOST_API void Off();
// Calls counted since StartCounting or Arm.
HOST_API long Calls();
// Whether the armed fault has fired.
HOST_API bool Fired();

inline void Checkpoint(const char* operation) {
  if (detail::g_mode != Mode::kOff) detail::Hit(operation);
}

}  // namespace fault
