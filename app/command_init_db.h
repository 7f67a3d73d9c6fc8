// The command init-db: creates the schema in an empty database, with the demo data on request.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddInitDbCommand(CLI::App& app);

}  // namespace retidos::app
