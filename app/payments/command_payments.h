// The command pagamentos: sets the entries' payment dates from a payments file.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddPaymentsCommand(CLI::App& app);

}  // namespace retidos::app
