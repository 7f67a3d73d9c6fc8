/*
 * Finds the report layouts installed as .json files and describes each, keeping a broken one in
 * the list beside its problem instead of raising. InstalledReports reads the folder anew at each
 * call, sorts, then marks repeated ids; an empty Problem is what lets FindReport choose a report.
 * ListedProblem goes further and reads the full declarations, which FindReport does not.
 */
#include "app/report_registry.h"

#include <algorithm>
#include <filesystem>

#include "app/program_paths.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

InstalledReport Installed(const std::filesystem::path& layout) {
  InstalledReport report;
  // The file's name serves as the id until the layout declares one, so that a layout that fails to
  // load still sorts and lists under a name.
  report.Id = layout.stem();
  report.LayoutPath = layout;
  try {
    report.Layout.emplace(layout);
    const host::ReportDeclarations declared = report.Layout->Identity();
    if (declared.Id.empty()) {
      report.Problem = "O layout " + layout.string() + " não declara um relatório.";
    } else {
      report.Id = declared.Id;
      report.Title = declared.Title;
      report.Version = declared.Version;
      report.PluginPath = InstalledFile(declared.Library, "lib/retidos/" + declared.Library);
    }
  } catch (const std::exception& error) {
    report.Problem = error.what();
  }
  return report;
}

bool ListedBefore(const InstalledReport& a, const InstalledReport& b) {
  const bool aDefault = a.Id == kDefaultReport;
  const bool bDefault = b.Id == kDefaultReport;
  if (aDefault != bDefault) return aDefault;
  return a.Id != b.Id ? a.Id < b.Id : a.LayoutPath < b.LayoutPath;
}

// A second layout of an id already declared would never run: it is listed with its problem.
void MarkRepeatedIds(std::vector<InstalledReport>& reports) {
  for (auto later = reports.begin(); later != reports.end(); ++later) {
    // Only reports without a problem count as the first, so a broken layout does not block a good
    // one, and of three copies the third names the first, not the second already marked.
    const auto first = std::find_if(reports.begin(), later, [&](const InstalledReport& report) {
      return report.Problem.empty() && report.Id == later->Id;
    });
    if (first != later && later->Problem.empty()) {
      later->Problem = "O layout " + later->LayoutPath + " declara o relatório " + later->Id +
                       ", já declarado por " + first->LayoutPath + ".";
    }
  }
}

}  // namespace

std::vector<InstalledReport> InstalledReports() {
  const std::filesystem::path folder = InstalledFile("layouts", "share/retidos/layouts");
  std::vector<InstalledReport> reports;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") reports.push_back(Installed(entry.path()));
  }
  // Sorting must precede the marking: directory order is unspecified, and the sort lets the lowest
  // path among the working layouts keep a repeated id.
  std::sort(reports.begin(), reports.end(), ListedBefore);
  MarkRepeatedIds(reports);
  return reports;
}

std::string ListedProblem(const InstalledReport& report) {
  if (!report.Problem.empty()) return report.Problem;
  try {
    // Called for its exceptions alone. Layout is filled at this point, since a layout that failed
    // to load has a Problem and returned above.
    report.Layout->Declarations();
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::string();
}

InstalledReport FindReport(std::string_view id) {
  for (InstalledReport& report : InstalledReports()) {
    if (report.Id == id && report.Problem.empty()) return report;
  }
  throw host::UsageError("Relatório desconhecido: " + host::Echoed(std::string(id)) +
                         ". Veja retidos relatorios.");
}

}  // namespace retidos::app
