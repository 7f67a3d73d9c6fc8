// The name a print's result is downloaded by: the report, its period and the format, e.g.
// "conferencia_2026-09-01_2026-09-30.pdf", in letters, digits, "-", "_" and "." only, so that
// it stands in a Content-Disposition header and on any file system as it is.
#pragma once

#include <string>
#include <vector>

#include "retidos/command/report_run.h"

namespace retidos::app {

// reportId's name for the screen's values of the period parameters (dates as yyyy-mm-dd, a year
// as it is; empty ones left out) and the format's extension.
std::string DownloadName(const std::string& reportId, const std::vector<std::string>& period,
                         const std::vector<host::ParamState>& states, const std::string& extension);

}  // namespace retidos::app
