// The command demo: creates the demo database when it is missing and prints the report on it for
// its whole period with the default parameters.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddDemoCommand(CLI::App& app);

}  // namespace retidos::app
