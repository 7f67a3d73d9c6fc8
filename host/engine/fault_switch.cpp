// The one exported entry of the test-only switch: the fault checkpoints and the count of live
// plug-in objects.
#include "retidos/testing/fault_switch.h"

#include <utility>

#include "host/engine/registry.h"
#include "host/rtl/fault_injection.h"

namespace retidos::host {

FaultSwitchState FaultSwitch(FaultSwitchCommand command, long k,
                             std::function<void(const char*)> observer) {
  switch (command) {
    case FaultSwitchCommand::kRead:
      break;
    case FaultSwitchCommand::kOff:
      fault::detail::Off();
      break;
    case FaultSwitchCommand::kCount:
      fault::detail::StartCounting();
      break;
    case FaultSwitchCommand::kArm:
      fault::detail::Arm(k);
      break;
    case FaultSwitchCommand::kObserve:
      fault::detail::Observe(std::move(observer));
      break;
  }
  return {fault::detail::Calls(), fault::detail::Fired(), LivePluginObjectCount()};
}

}  // namespace retidos::host
