// The installed reports the server offers in its picker, each with the host of its screens. Every
// browser tab's screen belongs to one of them.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/file_identity.h"
#include "app/serve/screen_service.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

struct OfferedReport {
  std::string Id;
  std::string Title;
  std::string PluginPath;
  // As its layout declares them (ReportDeclarations), read once when the server starts.
  std::vector<host::DeclaredParameter> Parameters;  // in screen order
  std::vector<std::string> Period;                  // the parameters of its period
  std::unique_ptr<ScreenService> Screens;
};

class ReportScreens {
 public:
  // Every installed report on the database, in registration order; the default report's
  // plug-in is defaultPlugin (the command's --plugin) when one is given.
  ReportScreens(const std::string& database, TLocale locale, const std::string& defaultPlugin);

  const std::vector<OfferedReport>& All() const { return reports_; }
  // The report of that id; nullptr when none has it.
  OfferedReport* Find(const std::string& id);
  // The report a new tab starts with.
  OfferedReport& Default() { return reports_.front(); }

  // When the database file is another file now than when it was opened (a new file renamed
  // over it), opens it again for every report, so that the pickers and the screens' checks read
  // the new one. A server database or a file not there now: nothing.
  void FollowDatabase();

 private:
  std::string database_;  // the file; empty for a server
  std::mutex mutex_;
  std::optional<FileIdentity> opened_;
  std::vector<OfferedReport> reports_;
};

}  // namespace retidos::app
