#include "app/report_session.h"

#include "app/database.h"
#include "app/program_paths.h"
#include "app/usage_error.h"
#include "host_command/message_text.h"

namespace {

std::unique_ptr<TzSQLConnection> OpenIfGiven(const std::string& database) {
  return database.empty() ? nullptr : OpenExistingDatabase(database);
}

}  // namespace

ReportSession::CurrentConnection::CurrentConnection(TzSQLConnection* connection) {
  SetCurrentConnection(connection);
}

ReportSession::CurrentConnection::~CurrentConnection() {
  SetCurrentConnection(nullptr);
}

ReportSession::ReportSession(const SessionOptions& options)
    : connection_(OpenIfGiven(options.Database)),
      current_(connection_.get()),
      snapshot_(connection_.get()) {
  SetLocale(options.Locale);
  plugin_ = std::make_unique<PluginLibrary>(options.PluginPath);
  report_ = std::make_unique<TzrwReport>(LayoutPath());
  handler_ = plugin_->ReportClass().Create(report_.get());
  screen_ = std::make_unique<ParameterScreen>(*report_, *handler_);
  screen_->Open();
}

ReportSession::~ReportSession() = default;

void ReportSession::ApplyEdits(const std::vector<std::string>& edits) {
  for (const std::string& edit : edits) {
    const auto equals = edit.find('=');
    if (equals == std::string::npos) {
      throw UsageError("Parâmetro sem valor: \"" + Echoed(edit) + "\" (use NOME=VALOR).");
    }
    screen_->Edit(edit.substr(0, equals), edit.substr(equals + 1));
  }
}
