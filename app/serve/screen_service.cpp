/*
 * Runs parameter screens and picker queries on a report's shared host. A SessionScreen keeps its
 * own ReportScreen but reaches plug-in, layout and lock through its ScreenService, which must
 * outlive it. The mutex is static, so a call on one report waits for a query on another. It is not
 * recursive: code that holds it must not call a method that takes it.
 */
#include "app/serve/screen_service.h"

#include "retidos/command/report_declarations.h"
#include "retidos/plugin/dataset.h"

namespace retidos::app {

namespace {

constexpr int kPersonsShown = 100;

// Null stays null and an ftInteger field becomes a JSON number; other types go as text.
nlohmann::json FieldValue(TField& field) {
  if (field.IsNull()) return nullptr;
  if (field.DataType() == TFieldType::ftInteger) return field.AsLargeInt();
  return field.AsString();
}

}  // namespace

SessionScreen::SessionScreen(ScreenService& service) : service_(service) {
  const std::lock_guard lock(service_.mutex_);
  screen_ = std::make_unique<ReportScreen>(service_.host_.Plugin(), service_.host_.Layout());
}

SessionScreen::~SessionScreen() {
  const std::lock_guard lock(service_.mutex_);
  // Reset here because the member's own destruction would come after the lock is released.
  screen_.reset();
}

std::string SessionScreen::Edit(const std::string& name, const std::string& value) {
  const std::lock_guard lock(service_.mutex_);
  try {
    // Only a ScreenRefusal becomes an answer for the page; other exceptions go on to the caller.
    screen_->Screen().Edit(name, value);
  } catch (const host::ScreenRefusal& refusal) {
    return refusal.Message();
  }
  return {};
}

std::string SessionScreen::OutsideChoices(const std::string& name, const std::string& value) const {
  // Needs no lock of its own: choices_ is built in the service's constructor and not replaced by
  // this code.
  return service_.choices_.Refusal(name, value);
}

std::optional<FieldMessage> SessionScreen::MissingRequired() {
  const std::lock_guard lock(service_.mutex_);
  try {
    screen_->Screen().CheckRequired();
  } catch (const host::ScreenRefusal& refusal) {
    return FieldMessage{refusal.Message(), refusal.Param()};
  }
  return std::nullopt;
}

std::vector<host::ParamState> SessionScreen::States() {
  const std::lock_guard lock(service_.mutex_);
  return screen_->Screen().States();
}

// The members are built in declaration order, and both choices_ and messages_ read the layout of
// host_, so host_ must stay declared before them.
ScreenService::ScreenService(const SessionOptions& options)
    : host_(options), choices_(host_.Layout()), messages_(host_.Layout().Declarations().Messages) {}

std::string ScreenService::ParameterOf(const std::string& message) const {
  return host::ParameterOfMessage(messages_, message);
}

void ScreenService::Reopen() {
  const std::lock_guard lock(mutex_);
  host_.Reopen();
}

// The keys name the columns by position: the first key gets the first selected column. A change to
// a statement's column list needs the same change in its keys.
nlohmann::json ScreenService::Rows(const std::string& sql, const TSQLValues& values,
                                   const std::vector<const char*>& keys) {
  const std::lock_guard lock(mutex_);
  TzClientDataSet rows;
  host_.Connection()->Query(sql, values, rows);
  nlohmann::json list = nlohmann::json::array();
  for (rows.First(); !rows.Eof(); rows.Next()) {
    nlohmann::json row;
    for (size_t i = 0; i < keys.size(); ++i)
      row[keys[i]] = FieldValue(rows.Fields(static_cast<int>(i)));
    list.push_back(std::move(row));
  }
  return list;
}

nlohmann::json ScreenService::Companies() {
  return Rows("select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA order by CODIGOEMPRESA", {},
              {"code", "name"});
}

nlohmann::json ScreenService::Establishments() {
  return Rows(
      "select CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB from ESTAB order by CODIGOEMPRESA, CODIGOESTAB",
      {}, {"company", "code", "name"});
}

// The text is bound as a value between two percent signs. An empty text therefore matches any name
// that is not null, and the limit leaves the first 100 by code.
nlohmann::json ScreenService::Persons(const std::string& nameContains) {
  return Rows(
      "select CODIGOPESSOA, NOMEPESSOA, SIGLAESTADO from PESSOA where lower(NOMEPESSOA) "
      "like lower(:Busca) order by CODIGOPESSOA limit " +
          std::to_string(kPersonsShown),
      {"%" + nameContains + "%"}, {"code", "name", "state"});
}

nlohmann::json ScreenService::TaxCodes(const std::vector<std::string>& groups) {
  if (groups.empty()) return nlohmann::json::array();
  // The groups are values bound to placeholders, never text of the statement.
  std::string placeholders;
  TSQLValues values;
  for (const std::string& group : groups) {
    if (!placeholders.empty()) placeholders += ", ";
    // Numbered by the values bound so far, so the two stay in step: two groups give ":Grupo1,
    // :Grupo2" and two values in the same order.
    placeholders += ":Grupo" + std::to_string(values.size() + 1);
    values.emplace_back(group);
  }
  return Rows(
      "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO, GRUPOIMPOSTO from IMPOSTO "
      "where GRUPOIMPOSTO in (" +
          placeholders + ") order by CODIGOIMPOSTO, VARIACAOIMPOSTO",
      values, {"code", "variation", "description", "group"});
}

}  // namespace retidos::app
