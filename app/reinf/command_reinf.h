// The command reinf: a company's month as EFD-Reinf events, checked against the Receita's
// schemas, signed with the company's A1 certificate, in the batches of the asynchronous service.
#pragma once

#include <memory>

#include "app/command.h"

namespace retidos::app {

std::unique_ptr<Command> AddReinfCommand(CLI::App& app);

}  // namespace retidos::app
