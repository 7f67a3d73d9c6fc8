/*
 * Sets up what a report run needs and passes the user's edits to its parameter screen. ReportHost
 * comes first: it opens the connection, makes it the current one for the process, sets the locale
 * and loads the plug-in. ReportSession then takes its snapshot and builds the screen from the
 * host's plug-in and layout, so the order of its members is the order of the work, undone in
 * reverse. Edits go from ApplyEdits to ReportScreen::Edit, which tests them against the layout's
 * declared choices before the screen sees them.
 */
#include "app/report_session.h"

#include <algorithm>
#include <string_view>

#include "app/database.h"
#include "app/program_paths.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

std::unique_ptr<TzSQLConnection> OpenIfGiven(const std::string& database) {
  return database.empty() ? nullptr : OpenExistingDatabase(database);
}

bool Offered(const host::ParameterControl& control, const std::string& value) {
  const auto isOption = [&](std::string_view text) {
    return std::any_of(control.Options.begin(), control.Options.end(),
                       [&](const auto& option) { return option.first == text; });
  };
  // Only the blank test trims: " 1" is not blank, and fails a check because the comparisons below
  // use the text as given.
  if (Trim(value).empty()) return true;
  if (control.Kind == "check") return value == "0" || value == "1";
  if (control.Kind == "select") return isOption(value);
  if (control.Kind == "digits") {
    // Each character must be an option by itself: with options 1, 2 and 3, "13" passes and "14"
    // does not.
    return std::all_of(value.begin(), value.end(),
                       [&](const char& digit) { return isOption(std::string_view(&digit, 1)); });
  }
  return true;
}

}  // namespace

ReportHost::CurrentConnection::CurrentConnection(TzSQLConnection* connection) {
  host::SetCurrentConnection(connection);
}

ReportHost::CurrentConnection::~CurrentConnection() {
  host::SetCurrentConnection(nullptr);
}

ReportHost::ReportHost(const SessionOptions& options)
    : connection_(OpenIfGiven(options.Database)), current_(connection_.get()) {
  SetLocale(options.Locale);
  plugin_ = std::make_unique<PluginLibrary>(options.PluginPath);
  layoutPath_ = options.LayoutPath.empty() ? app::LayoutPath() : options.LayoutPath;
}

ReportHost::~ReportHost() = default;

ReportScreen::ReportScreen(const PluginLibrary& plugin, const std::string& layoutPath)
    : declared_(host::ReadReportDeclarations(layoutPath).Parameters),
      report_(std::make_unique<TzrwReport>(layoutPath)),
      handler_(plugin.ReportClass().Create(report_.get())),
      screen_(std::make_unique<host::ParameterScreen>(*report_, *handler_)) {
  screen_->Open();
}

ReportScreen::~ReportScreen() = default;

void ReportScreen::Edit(const std::string& name, const std::string& value) {
  const auto declared =
      std::find_if(declared_.begin(), declared_.end(),
                   [&](const host::DeclaredParameter& param) { return param.Name == name; });
  // A name the layout does not declare skips this test and is left to the screen.
  if (declared != declared_.end() && !Offered(declared->Control, value)) {
    throw host::ScreenRefusal("Valor \"" + host::Echoed(value) + "\" fora das opções de " + name +
                              ".");
  }
  screen_->Edit(name, value);
}

ReportSession::ReportSession(const SessionOptions& options)
    : host_(options), snapshot_(host_.Connection()), screen_(host_.Plugin(), host_.LayoutPath()) {}

void ReportSession::ApplyEdits(const std::vector<std::string>& edits) {
  for (const std::string& edit : edits) {
    // Only the first "=" splits: "A=B=C" sets A to "B=C", and "A=" passes an empty value. Edits
    // before a refused one stay applied.
    const auto equals = edit.find('=');
    if (equals == std::string::npos) {
      throw host::UsageError("Parâmetro sem valor: \"" + host::Echoed(edit) +
                             "\" (use NOME=VALOR).");
    }
    screen_.Edit(edit.substr(0, equals), edit.substr(equals + 1));
  }
}

}  // namespace retidos::app
