// The command importar: reads national NFS-e files (and their events) into the books.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddImportCommand(CLI::App& app);

}  // namespace retidos::app
