// A report's host on the server: the database, the locale and the report's plug-in, shared by
// every browser tab's screen of that report. The hosts keep process-wide state, so every call
// into any of them holds one lock.
#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/report_session.h"
#include "app/serve/declared_choices.h"

namespace retidos::app {

class ScreenService;

// A message about one field of the page: a parameter, or the companies (host::kCompaniesField).
struct FieldMessage {
  std::string Message;
  std::string Param;
};

// A browser session's own parameter screen on the shared host.
class SessionScreen {
 public:
  explicit SessionScreen(ScreenService& service);
  ~SessionScreen();
  SessionScreen(const SessionScreen&) = delete;
  SessionScreen& operator=(const SessionScreen&) = delete;

  // Applies the edit; returns the screen's refusal message, empty when it took the edit.
  std::string Edit(const std::string& name, const std::string& value);
  // The refusal of a value that none of the page's controls offers (DeclaredChoices); empty
  // when a control could hold it.
  std::string OutsideChoices(const std::string& name, const std::string& value) const;
  // The screen's refusal to start a run, at the first required parameter left empty; none when
  // every required parameter is filled.
  std::optional<FieldMessage> MissingRequired();
  std::vector<host::ParamState> States();

 private:
  ScreenService& service_;
  std::unique_ptr<ReportScreen> screen_;
};

class ScreenService {
 public:
  explicit ScreenService(const SessionOptions& options);

  // The pickers' lists, read with fixed statements: [{"code", "name"}...] of EMPRESA;
  // [{"company", "code", "name"}] of ESTAB; PESSOA's rows whose name holds the text (at most
  // 100); [{"code", "variation", "description", "group"}] of IMPOSTO's groups of the control.
  nlohmann::json Companies();
  nlohmann::json Establishments();
  nlohmann::json Persons(const std::string& nameContains);
  nlohmann::json TaxCodes(const std::vector<std::string>& groups);
  // The parameter a run's failure message concerns, as the report declares it; empty for none.
  std::string ParameterOf(const std::string& message) const;
  // Opens the database again (ReportHost::Reopen).
  void Reopen();

 private:
  friend class SessionScreen;

  nlohmann::json Rows(const std::string& sql, const TSQLValues& values,
                      const std::vector<const char*>& keys);

  // One for every service: the hosts of several reports share the process-wide state.
  static inline std::mutex mutex_;
  ReportHost host_;
  DeclaredChoices choices_;
  const std::vector<host::DeclaredMessage> messages_;
};

}  // namespace retidos::app
