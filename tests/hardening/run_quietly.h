// The command's run, as RunReport does it, without its summary line on the test's output.
#pragma once

#include "app/command_run.h"

namespace retidos::app {

void RunQuietly(const RunRequest& request);

}  // namespace retidos::app
