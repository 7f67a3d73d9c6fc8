#include "app/serve/report_screens.h"

#include <algorithm>

#include "app/report_registry.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

ReportScreens::ReportScreens(const std::string& database, TLocale locale,
                             const std::string& defaultPlugin) {
  std::vector<InstalledReport> installed = InstalledReports();
  // The default report goes first: a new tab starts with it.
  std::stable_partition(installed.begin(), installed.end(),
                        [](const InstalledReport& report) { return report.Id == kDefaultReport; });
  for (InstalledReport& report : installed) {
    if (report.Id == kDefaultReport) report.PluginPath = defaultPlugin;
    SessionOptions options = SessionFor(report, database, locale);
    const std::string title = options.Layout.Declarations().Title;
    auto screens = std::make_unique<ScreenService>(options);
    reports_.push_back(
        OfferedReport{report.Id, title, report.PluginPath, report.LayoutPath, std::move(screens)});
  }
}

OfferedReport* ReportScreens::Find(const std::string& id) {
  const auto found = std::find_if(reports_.begin(), reports_.end(),
                                  [&](const OfferedReport& report) { return report.Id == id; });
  return found == reports_.end() ? nullptr : &*found;
}

}  // namespace retidos::app
