// The command relatorios: the installed reports, one line each (id, version, title).
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddReportsCommand(CLI::App& app);

}  // namespace retidos::app
