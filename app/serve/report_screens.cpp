/*
 * Prepares the installed reports once at start and hands them out by id. The constructor opens a
 * screen host for each report and records which database file it started from; FollowDatabase
 * later compares that record with the file now on disk and reopens the hosts when they differ. The
 * list of reports is filled only in the constructor, so Find reads it without the lock and the
 * pointers it gives stay valid as long as this object.
 */
#include "app/serve/report_screens.h"

#include <algorithm>

#include "app/report_registry.h"
#include "retidos/command/connection.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

// The identity is taken before the hosts open, so a file replaced while they open still differs at
// the next FollowDatabase.
ReportScreens::ReportScreens(const std::string& database, TLocale locale,
                             const std::string& defaultPlugin)
    : database_(host::IsServerUri(database) ? std::string() : database),
      opened_(database_.empty() ? std::nullopt : IdentityOf(database_)) {
  std::vector<InstalledReport> installed = InstalledReports();
  // The default report goes first: a new tab starts with it.
  std::stable_partition(installed.begin(), installed.end(),
                        [](const InstalledReport& report) { return report.Id == kDefaultReport; });
  for (InstalledReport& report : installed) {
    if (report.Id == kDefaultReport && !defaultPlugin.empty()) report.PluginPath = defaultPlugin;
    SessionOptions options = SessionFor(report, database, locale);
    host::ReportDeclarations declared = options.Layout.Declarations();
    auto screens = std::make_unique<ScreenService>(options);
    reports_.push_back(OfferedReport{report.Id, std::move(declared.Title), report.PluginPath,
                                     std::move(declared.Parameters), std::move(declared.Period),
                                     std::move(screens)});
  }
}

void ReportScreens::FollowDatabase() {
  if (database_.empty()) return;
  // The file is looked at outside the lock, so that requests do not queue behind a stat.
  const std::optional<FileIdentity> now = IdentityOf(database_);
  if (!now || !now->Name.empty()) return;
  const std::lock_guard lock(mutex_);
  // Of several requests that notice the same new file, the first reopens and the others stop here
  // once they get the lock.
  if (now == opened_) return;
  for (OfferedReport& report : reports_) report.Screens->Reopen();
  // Recorded last: if a Reopen throws, the old identity stays and the next call tries again.
  opened_ = now;
}

OfferedReport* ReportScreens::Find(const std::string& id) {
  const auto found = std::find_if(reports_.begin(), reports_.end(),
                                  [&](const OfferedReport& report) { return report.Id == id; });
  return found == reports_.end() ? nullptr : &*found;
}

}  // namespace retidos::app
