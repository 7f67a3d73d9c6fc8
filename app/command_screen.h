// The command screen: opens the parameter screen, applies the edits and prints each parameter's
// state, one JSON object a line in screen order.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddScreenCommand(CLI::App& app);

}  // namespace retidos::app
