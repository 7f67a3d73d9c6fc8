// The command importar: reads national NFS-e files (and their events) into the books.
#pragma once

#include <memory>

#include "app/command.h"

std::unique_ptr<Command> AddImportCommand(CLI::App& app);
