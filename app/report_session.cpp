/*
 * Puts together what running a report takes, in an order the constructors fix: the connection is
 * opened and made current, the locale set, the plug-in loaded, then the report object is created
 * on its layout and the parameter screen opened. ReportSession places the snapshot between host
 * and screen, so the screen's reads already fall under it. Destruction runs the other way round,
 * which takes the current connection away before the connection itself goes.
 */
#include "app/report_session.h"

#include "app/database.h"
#include "app/report_registry.h"
#include "retidos/command/errors.h"
#include "retidos/command/layout_names.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

std::unique_ptr<TzSQLConnection> OpenIfGiven(const std::string& database) {
  return database.empty() ? nullptr : OpenExistingDatabase(database);
}

// The report object, built once the layout is known to declare every name its class uses.
std::unique_ptr<TzrwBaseDll> CreateChecked(const TzrwBaseDllClass& reportClass,
                                           TzrwReport& report) {
  host::CheckLayoutNames(report, reportClass.NomesDoLayout());
  return reportClass.Create(&report);
}

}  // namespace

ReportHost::CurrentConnection::CurrentConnection(TzSQLConnection* connection) {
  host::SetCurrentConnection(connection);
}

ReportHost::CurrentConnection::~CurrentConnection() {
  host::SetCurrentConnection(nullptr);
}

SessionOptions SessionFor(const InstalledReport& report, const std::string& database,
                          TLocale locale) {
  // Tested here because the layout is copied out of the optional below; a report that has a
  // Problem but a readable layout still gets its options.
  if (!report.Layout) throw Exception(report.Problem);
  return {.Database = database,
          .Locale = locale,
          .PluginPath = report.PluginPath,
          .Layout = *report.Layout};
}

ReportHost::ReportHost(const SessionOptions& options)
    : database_(options.Database),
      connection_(OpenIfGiven(database_)),
      current_(connection_.get()),
      layout_(options.Layout) {
  SetLocale(options.Locale);
  plugin_ = std::make_unique<PluginLibrary>(options.PluginPath);
}

ReportHost::~ReportHost() = default;

void ReportHost::Reopen() {
  std::unique_ptr<TzSQLConnection> fresh = OpenIfGiven(database_);
  connection_.swap(fresh);
  // By now fresh holds the old connection, which goes only at the end of the function, after this
  // line has turned the current pointer away from it.
  host::SetCurrentConnection(connection_.get());
}

ReportScreen::ReportScreen(const PluginLibrary& plugin, const host::LayoutFile& layout)
    : report_(std::make_unique<TzrwReport>(layout)),
      handler_(CreateChecked(plugin.ReportClass(), *report_)),
      screen_(std::make_unique<host::ParameterScreen>(*report_, *handler_)) {
  screen_->Open();
}

ReportScreen::~ReportScreen() = default;

ReportSession::ReportSession(const SessionOptions& options)
    : host_(options), snapshot_(host_.Connection()), screen_(host_.Plugin(), host_.Layout()) {}

void ReportSession::ApplyEdits(const std::vector<std::string>& edits) {
  for (const std::string& edit : edits) {
    const auto equals = edit.find('=');
    if (equals == std::string::npos) {
      throw host::UsageError("Parâmetro sem valor: \"" + host::Echoed(edit) +
                             "\" (use NOME=VALOR).");
    }
    // The split is at the first "=", so "A=B=C" gives A the value "B=C". Edits before a refused
    // one stay applied.
    screen_.Screen().Edit(edit.substr(0, equals), edit.substr(equals + 1));
  }
}

}  // namespace retidos::app
