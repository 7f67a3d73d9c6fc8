// The disk the runs' results may take together. Past the budget, results go: those already
// fetched first (their user has them), then the oldest of those not fetched yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/serve/print_run.h"

namespace retidos::app {

// What a run whose result went for the budget answers.
inline constexpr const char* kResultDiscardedMessage =
    "O resultado foi removido para liberar espaço em disco no servidor; imprima de novo.";

// Discards results of those runs until the ones left take at most budget bytes; returns how many
// went.
size_t KeepResultsWithin(const std::vector<std::shared_ptr<PrintRun>>& runs, uintmax_t budget);

}  // namespace retidos::app
