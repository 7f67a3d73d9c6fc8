// What run, screen and serve share: the database made current, the locale, the plug-in (a
// process's host), the report on its layout with the plug-in's report object on it and its open
// parameter screen (one screen), and both together, read from one snapshot of the database (a
// session).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/plugin_library.h"
#include "retidos/command/connection.h"
#include "retidos/command/report_declarations.h"
#include "retidos/command/report_run.h"
#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

struct SessionOptions {
  // A SQLite file or a "postgresql://" URI; empty: no database (no tax-code checks).
  std::string Database;
  TLocale Locale = TLocale::ptBR;
  std::string PluginPath;
  host::LayoutFile Layout;  // the report's, as the list of installed reports read it
};

struct InstalledReport;

// The options of a session of that installed report (its plug-in and layout) over the database,
// in the locale. Raises Exception with the report's problem when its layout could not be read.
SessionOptions SessionFor(const InstalledReport& report, const std::string& database,
                          TLocale locale);

// The process-wide part: the connection, current while this lives, the locale and the plug-in.
class ReportHost {
 public:
  // Raises UsageError for a missing database or plug-in file, Exception for anything else.
  explicit ReportHost(const SessionOptions& options);
  ~ReportHost();
  ReportHost(const ReportHost&) = delete;
  ReportHost& operator=(const ReportHost&) = delete;

  const PluginLibrary& Plugin() const { return *plugin_; }
  // The layout of the plug-in's report.
  const host::LayoutFile& Layout() const { return layout_; }
  // The database's connection; nullptr without a database.
  TzSQLConnection* Connection() const { return connection_.get(); }
  // Opens the database again and makes the new connection current in place of the old one (a
  // file replaced under its name); on an error the old one stays.
  void Reopen();

 private:
  struct CurrentConnection {
    explicit CurrentConnection(TzSQLConnection* connection);
    ~CurrentConnection();
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;
  };

  // In this order, so that the connection goes last.
  std::string database_;
  std::unique_ptr<TzSQLConnection> connection_;
  CurrentConnection current_;
  std::unique_ptr<PluginLibrary> plugin_;
  host::LayoutFile layout_;
};

// One report and its open parameter screen. REQUIRES: the host that loaded the plug-in outlives
// it.
class ReportScreen {
 public:
  // REQUIRES: layout is the layout of the plug-in's report.
  ReportScreen(const PluginLibrary& plugin, const host::LayoutFile& layout);
  ~ReportScreen();
  ReportScreen(const ReportScreen&) = delete;
  ReportScreen& operator=(const ReportScreen&) = delete;

  TzrwReport& Report() { return *report_; }
  host::ParameterScreen& Screen() { return *screen_; }

 private:
  std::unique_ptr<TzrwReport> report_;
  std::unique_ptr<TzrwBaseDll> handler_;
  std::unique_ptr<host::ParameterScreen> screen_;
};

class ReportSession {
 public:
  // Opens the host, then the screen.
  explicit ReportSession(const SessionOptions& options);

  TzrwReport& Report() { return screen_.Report(); }
  host::ParameterScreen& Screen() { return screen_.Screen(); }
  const PluginLibrary& Plugin() const { return host_.Plugin(); }
  // The database of the run; nullptr without one.
  TzSQLConnection* Connection() const { return host_.Connection(); }

  // Applies "NOME=VALOR" edits in order, as the user's edits of the screen. Raises UsageError
  // for an edit without "=", ScreenRefusal for an edit the screen refuses.
  void ApplyEdits(const std::vector<std::string>& edits);

 private:
  // The plug-in's objects go before the plug-in is unloaded, the snapshot before the connection.
  ReportHost host_;
  // One snapshot for the session's life, taken before the screen reads the tax codes, so that
  // everything a run reads (companies, establishments, both movement statements of every
  // company, the header's data, the tax codes) comes from one state of the database. A server's
  // host holds none: each of its prints is a session of its own.
  host::SnapshotGuard snapshot_;
  ReportScreen screen_;
};

}  // namespace retidos::app
