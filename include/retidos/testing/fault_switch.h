// A test-only switch of the host library, not for the command or the plug-in: it makes the k-th
// host call raise, to prove that a run fails cleanly at every point, lets a test act between host
// calls (another program writing to the database while a run reads it), and counts the plug-in's
// report objects that are alive. Every public operation of the host's data services, datasets and
// report engine counts as a call. One exported entry; the helpers below wrap it.
#pragma once

#include <functional>
#include <utility>

#include "retidos/plugin/export.h"

namespace retidos::host {

struct FaultSwitchState {
  long Calls = 0;              // host calls counted since counting or arming began
  bool Fired = false;          // whether the armed fault has fired
  long LivePluginObjects = 0;  // plug-in report objects (TzrwBaseDll) that exist now
};

enum class FaultSwitchCommand { kRead, kOff, kCount, kArm, kObserve };

// Applies the command and returns the state after it. kCount counts the calls from now on without
// raising; kArm makes the k-th call from now on (k >= 1) raise Exception("Falha simulada na
// chamada k (operation)."), once, after which the switch is off again, so clean-up code may call
// the host freely; kObserve calls observer with the operation's name at every call from now on
// (not at the calls the observer itself makes) until kOff; kOff stops counting and observing;
// kRead changes nothing.
HOST_API FaultSwitchState FaultSwitch(FaultSwitchCommand command, long k = 0,
                                      std::function<void(const char* operation)> observer = {});

namespace fault {

inline void StartCounting() {
  FaultSwitch(FaultSwitchCommand::kCount);
}
inline void Arm(long k) {
  FaultSwitch(FaultSwitchCommand::kArm, k);
}
inline void Observe(std::function<void(const char* operation)> observer) {
  FaultSwitch(FaultSwitchCommand::kObserve, 0, std::move(observer));
}
inline void Off() {
  FaultSwitch(FaultSwitchCommand::kOff);
}
inline long Calls() {
  return FaultSwitch(FaultSwitchCommand::kRead).Calls;
}
inline bool Fired() {
  return FaultSwitch(FaultSwitchCommand::kRead).Fired;
}

}  // namespace fault

// How many plug-in report objects exist now; a run that releases what it built leaves this as it
// found it.
inline long LivePluginObjects() {
  return FaultSwitch(FaultSwitchCommand::kRead).LivePluginObjects;
}

}  // namespace retidos::host
