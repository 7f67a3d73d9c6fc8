// The command serve: the parameter screen as a web page, and the runs it starts.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddServeCommand(CLI::App& app);

}  // namespace retidos::app
