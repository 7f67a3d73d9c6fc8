// The reports installed with the command: every layout file in the layouts folder (layouts/
// beside the command in the build folder, share/retidos/layouts/ once installed) is one report,
// and declares everything of it (identity, plug-in library, layout, parameters, spreadsheet
// rows). The command holds no list of reports: a report is installed by installing its layout
// and its library (cmake/retidos_add_report.cmake).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retidos/command/report_declarations.h"

namespace retidos::app {

// A report of the layouts folder. A layout that cannot be read, or declares no report, is one
// too, known by its file name, with the reason it cannot run.
struct InstalledReport {
  std::string Id;
  std::string Title;
  std::string Version;
  std::string PluginPath;  // the library the layout names, beside the command or installed
  std::string LayoutPath;
  // The layout as read to list the report, for its help, screen and run to take from; none when
  // the file cannot be read or parsed.
  std::optional<host::LayoutFile> Layout;
  std::string Problem;  // empty for a report that can run
};

// The report that run, screen and serve print when none is named.
inline constexpr std::string_view kDefaultReport = "impostos-retidos";

// Every installed report: the default one first, the others by id (one id twice: by layout file).
// Each layout file is read and parsed once, here.
std::vector<InstalledReport> InstalledReports();

// What keeps the report from running, as the lists of installed reports show it: its Problem,
// else what is wrong with its layout past its identity (checked here); empty: nothing.
std::string ListedProblem(const InstalledReport& report);

// The report of that id; raises UsageError naming it when no report has it.
InstalledReport FindReport(std::string_view id);

}  // namespace retidos::app
