// What run and screen share: the database made current and read as one snapshot, the locale, the
// plug-in, the report on its layout, the plug-in's report object on it and the open parameter
// screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/plugin_library.h"
#include "host/report.h"
#include "host/rtl.h"
#include "host_command/connection.h"
#include "host_command/report_run.h"

struct SessionOptions {
  // A SQLite file or a "postgresql://" URI; empty: no database (no tax-code checks).
  std::string Database;
  TLocale Locale = TLocale::ptBR;
  std::string PluginPath;
};

class ReportSession {
 public:
  // Opens everything in that order and opens the screen. Raises UsageError for a missing
  // database or plug-in file, Exception for anything else.
  explicit ReportSession(const SessionOptions& options);
  ~ReportSession();
  ReportSession(const ReportSession&) = delete;
  ReportSession& operator=(const ReportSession&) = delete;

  TzrwReport& Report() { return *report_; }
  ParameterScreen& Screen() { return *screen_; }
  const PluginLibrary& Plugin() const { return *plugin_; }

  // Applies "NOME=VALOR" edits in order, as the user's edits of the screen. Raises UsageError
  // for an edit without "=", ScreenRefusal for an edit the screen refuses.
  void ApplyEdits(const std::vector<std::string>& edits);

 private:
  // Keeps the connection current while the session lives. Declared in this order so that the
  // plug-in's objects go before the plug-in is unloaded, and the connection goes last.
  struct CurrentConnection {
    explicit CurrentConnection(TzSQLConnection* connection);
    ~CurrentConnection();
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;
  };

  std::unique_ptr<TzSQLConnection> connection_;
  CurrentConnection current_;
  // One snapshot for the session's life, so that everything a run reads (companies,
  // establishments, both movement statements of every company, the header's data, the tax
  // codes) comes from one state of the database.
  SnapshotGuard snapshot_;
  std::unique_ptr<PluginLibrary> plugin_;
  std::unique_ptr<TzrwReport> report_;
  std::unique_ptr<TzrwBaseDll> handler_;
  std::unique_ptr<ParameterScreen> screen_;
};
