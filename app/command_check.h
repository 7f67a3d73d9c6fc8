// The command check: lists the postings of a database that the report cannot show.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddCheckCommand(CLI::App& app);

}  // namespace retidos::app
