// The host's side of the test-only fault switch (retidos/testing/fault_switch.h): every public
// operation of the host's data services, datasets and report engine calls Checkpoint() first. Off
// by default, where a checkpoint costs one load and one branch; in a build without the switch
// (RETIDOS_FAULT_SWITCH off, as a build without the tests), a checkpoint is nothing at all.
#pragma once

#include <functional>

namespace retidos::host {

namespace fault {

enum class Mode { kOff, kCounting, kArmed, kObserving };

namespace detail {
extern Mode g_mode;
void Hit(const char* operation);

// The switch's state, driven by FaultSwitch.
void StartCounting();
void Arm(long k);
// Calls observer with the operation's name at every checkpoint from now on, until Off. The
// checkpoints the observer itself passes (it may open a connection) are not observed.
void Observe(std::function<void(const char* operation)> observer);
void Off();
long Calls();
bool Fired();
}  // namespace detail

#ifdef RETIDOS_FAULT_SWITCH
inline void Checkpoint(const char* operation) {
  if (detail::g_mode != Mode::kOff) detail::Hit(operation);
}
#else
inline void Checkpoint(const char*) {}
#endif

}  // namespace fault

}  // namespace retidos::host
