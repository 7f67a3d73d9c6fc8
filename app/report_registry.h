// The reports installed with the command. Each is known by an id and is its plug-in and its
// layout file, which declares everything else of it (identity, layout, parameters, spreadsheet
// rows). The command holds nothing else of any report.
//
// Adding a report: its folder with the plug-in's sources and its layout file, the CMake lines
// that build the plug-in and install both (as plugins/impostos_retidos/CMakeLists.txt does
// for the withheld-tax report), and one line in the registration list of report_registry.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace retidos::app {

struct InstalledReport {
  std::string Id;
  std::string PluginPath;
  std::string LayoutPath;
};

// The report that run, screen and serve print when none is named.
inline constexpr std::string_view kDefaultReport = "impostos-retidos";

// Every registered report, in registration order, with the paths of its files beside the
// command (the build folder) or in the prefix it is installed in.
std::vector<InstalledReport> InstalledReports();

// The report of that id; raises UsageError naming it when no report has it.
InstalledReport FindReport(std::string_view id);

}  // namespace retidos::app
