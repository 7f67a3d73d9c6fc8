#include "app/serve/web_server.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/program_paths.h"
#include "app/serve/param_controls.h"
#include "app/serve/reports_page.h"
#include "app/serve/secrets.h"

namespace {

constexpr const char* kCookieName = "retidos_sessao";
constexpr const char* kRequestKeyHeader = "X-Retidos-Chave";
constexpr size_t kMaxEdits = 2000;
constexpr size_t kMaxCompanies = 10000;
constexpr const char* kRunId = "([0-9a-f]{64})";

void SendJson(httplib::Response& response, const nlohmann::json& body, int status = 200) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
}

void SendMessage(httplib::Response& response, const std::string& message, int status) {
  SendJson(response, {{"message", message}}, status);
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The value of the cookie of that name in the request's Cookie header; empty when absent.
std::string CookieValue(const httplib::Request& request, const std::string& name) {
  std::istringstream cookies(request.get_header_value("Cookie"));
  std::string pair;
  while (std::getline(cookies, pair, ';')) {
    const auto start = pair.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const auto equals = pair.find('=', start);
    if (equals != std::string::npos && pair.compare(start, equals - start, name) == 0) {
      return pair.substr(equals + 1);
    }
  }
  return {};
}

nlohmann::json StatesJson(const std::vector<ParamState>& states) {
  nlohmann::json list = nlohmann::json::array();
  for (const ParamState& state : states) {
    list.push_back({{"name", state.Name},
                    {"value", state.Value},
                    {"enabled", state.Enabled},
                    {"required", state.Required}});
  }
  return list;
}

// The companies of the request as an interval text ("1,3,7"); empty when the list is not one of
// codes.
std::string CompaniesText(const nlohmann::json& companies) {
  if (!companies.is_array() || companies.size() > kMaxCompanies) return {};
  std::vector<int64_t> codes;
  for (const auto& code : companies) {
    if (!code.is_number_integer() || code.get<int64_t>() < 0 || code.get<int64_t>() > INT32_MAX) {
      return {};
    }
    codes.push_back(code.get<int64_t>());
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::string text;
  for (const int64_t code : codes) text += (text.empty() ? "" : ",") + std::to_string(code);
  return text;
}

bool IsActive(const PrintRun& run) {
  const RunState state = run.State();
  return state == RunState::Queued || state == RunState::Running;
}

std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

WebServer::WebServer(WebSettings settings, ScreenService& screens, SessionStore& sessions,
                     RunQueue& runs, const PageAssets& assets, TLocale locale)
    : settings_(std::move(settings)),
      screens_(screens),
      sessions_(sessions),
      runs_(runs),
      assets_(assets),
      locale_(locale),
      formats_(OfferedFormats()) {}

void WebServer::Install(httplib::Server& server) {
  using httplib::Request;
  using httplib::Response;
  server.set_pre_routing_handler(
      [this](const Request& request, Response& response) { return Check(request, response); });
  server.Get("/", [this](const Request& request, Response& response) { Page(request, response); });
  server.Post("/entrar",
              [this](const Request& request, Response& response) { SignIn(request, response); });
  for (const char* name : {"app.js", "style.css"}) {
    server.Get(std::string("/") + name,
               [this, name](const Request&, Response& response) { Asset(name, response); });
  }
  const std::string run = std::string("/api/execucoes/") + kRunId;
  server.Get("/api/tela", ForSession(&WebServer::ScreenState, false));
  server.Post("/api/editar", ForSession(&WebServer::Edit, true));
  server.Get("/api/estabelecimentos", ForSession(&WebServer::Establishments, false));
  server.Get("/api/pessoas", ForSession(&WebServer::Persons, false));
  server.Get("/api/impostos", ForSession(&WebServer::TaxCodes, false));
  server.Get("/relatorios", ForSession(&WebServer::Reports, false));
  server.Post("/api/imprimir", ForSession(&WebServer::Print, true));
  server.Get(run, ForSession(&WebServer::RunStatus, false));
  server.Post(run + "/cancelar", ForSession(&WebServer::Cancel, true));
  server.Get(std::string("/resultados/") + kRunId, ForSession(&WebServer::Result, false));
}

httplib::Server::HandlerResponse WebServer::Check(const httplib::Request& request,
                                                  httplib::Response& response) const {
  response.set_header("Content-Security-Policy",
                      "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' "
                      "data:; frame-src 'self'; object-src 'self'; frame-ancestors 'self'; "
                      "base-uri 'none'; form-action 'self'");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("X-Frame-Options", "SAMEORIGIN");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Cache-Control", "no-store");
  if (settings_.Https) response.set_header("Strict-Transport-Security", "max-age=31536000");
  const auto& allowed = settings_.Authorities;
  if (!allowed.empty() && std::find(allowed.begin(), allowed.end(),
                                    request.get_header_value("Host")) == allowed.end()) {
    response.status = 403;
    response.set_content("Endereço do servidor não permitido.", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

std::shared_ptr<Session> WebServer::SessionOf(const httplib::Request& request) {
  const std::string key = CookieValue(request, kCookieName);
  return key.empty() ? nullptr : sessions_.Find(key);
}

httplib::Server::Handler WebServer::ForSession(SessionHandler handler, bool changesState) {
  return
      [this, handler, changesState](const httplib::Request& request, httplib::Response& response) {
        const std::shared_ptr<Session> session = SessionOf(request);
        if (session == nullptr) {
          return SendMessage(response, "Sessão encerrada; recarregue a página.", 401);
        }
        if (changesState) {
          const std::string origin = request.get_header_value("Origin");
          const std::string own =
              (settings_.Https ? "https://" : "http://") + request.get_header_value("Host");
          if (!SameSecret(request.get_header_value(kRequestKeyHeader), session->RequestKey) ||
              (!origin.empty() && origin != own) ||
              !request.get_header_value("Content-Type").starts_with("application/json")) {
            return SendMessage(response, "Pedido recusado: não veio da página desta sessão.", 403);
          }
        }
        try {
          (this->*handler)(*session, request, response);
        } catch (const std::exception& error) {
          SendMessage(response, error.what(), 500);
        }
      };
}

std::string WebServer::SessionCookie(const Session& session) const {
  return std::string(kCookieName) + "=" + session.Key + "; Path=/; HttpOnly; SameSite=Strict" +
         (settings_.Https ? "; Secure" : "");
}

void WebServer::Page(const httplib::Request& request, httplib::Response& response) {
  std::shared_ptr<Session> session = SessionOf(request);
  if (session == nullptr) {
    if (!settings_.Token.empty()) return SignInPage("", 200, response);
    session = sessions_.Create();
    if (session == nullptr) {
      response.status = 503;
      response.set_content("Sessões demais abertas; tente mais tarde.",
                           "text/plain; charset=utf-8");
      return;
    }
    response.set_header("Set-Cookie", SessionCookie(*session));
  }
  ShowPage(*session, response);
}

void WebServer::SignIn(const httplib::Request& request, httplib::Response& response) {
  if (!settings_.Token.empty()) {
    const SignInThrottle::Clock::time_point now = SignInThrottle::Clock::now();
    if (!signIns_.Allows(request.remote_addr, now)) {
      return SignInPage("Tentativas demais com token inválido; aguarde alguns minutos.", 429,
                        response);
    }
    if (!SameSecret(request.get_param_value("token"), settings_.Token)) {
      signIns_.Failed(request.remote_addr, now);
      return SignInPage("Token inválido.", 403, response);
    }
    signIns_.Succeeded(request.remote_addr);
  }
  const std::shared_ptr<Session> session = sessions_.Create();
  if (session == nullptr) {
    response.status = 503;
    response.set_content("Sessões demais abertas; tente mais tarde.", "text/plain; charset=utf-8");
    return;
  }
  response.set_header("Set-Cookie", SessionCookie(*session));
  response.set_redirect("/", 303);
}

void WebServer::SignInPage(const std::string& message, int status,
                           httplib::Response& response) const {
  const PageAsset* asset = assets_.Find("entrar.html");
  std::string page = asset->Content;
  Replace(page, "{{mensagem}}", message);
  response.status = status;
  response.set_content(page, asset->MimeType);
}

void WebServer::Asset(const std::string& name, httplib::Response& response) const {
  const PageAsset* asset = assets_.Find(name);
  response.set_content(asset->Content, asset->MimeType);
}

void WebServer::ShowPage(Session& session, httplib::Response& response) const {
  const PageAsset* index = assets_.Find("index.html");
  std::string page = index->Content;
  Replace(page, "{{chave}}", session.RequestKey);
  response.set_content(page, index->MimeType);
}

void WebServer::Establishments(Session&, const httplib::Request&, httplib::Response& response) {
  SendJson(response, screens_.Establishments());
}

void WebServer::Persons(Session&, const httplib::Request& request, httplib::Response& response) {
  SendJson(response, screens_.Persons(request.get_param_value("busca")));
}

void WebServer::TaxCodes(Session&, const httplib::Request&, httplib::Response& response) {
  SendJson(response, screens_.TaxCodes(PickerGroups(LayoutPath())));
}

void WebServer::Reports(Session&, const httplib::Request&, httplib::Response& response) {
  response.set_content(ReportsPage(), "text/html; charset=utf-8");
}

void WebServer::ScreenState(Session& session, const httplib::Request&,
                            httplib::Response& response) {
  nlohmann::json formats = nlohmann::json::array();
  for (const OfferedFormat& format : formats_) {
    formats.push_back({{"name", format.Name}, {"caption", format.Caption}});
  }
  SendJson(response, {{"controls", ParamControls(LayoutPath(), locale_)},
                      {"dateOrder", DateOrder(locale_)},
                      {"params", StatesJson(session.Screen.States())},
                      {"companies", screens_.Companies()},
                      {"formats", formats}});
}

void WebServer::Edit(Session& session, const httplib::Request& request,
                     httplib::Response& response) {
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string() ||
      !body.contains("value") || !body["value"].is_string()) {
    return SendMessage(response, "Pedido inválido: informe name e value.", 400);
  }
  const std::string name = body["name"];
  const std::string value = body["value"];
  // A run is given the edits on its command line, where a NUL byte would cut the value short.
  if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
    return SendMessage(response, "Pedido inválido: caractere nulo no valor.", 400);
  }
  const std::lock_guard lock(session.Mutex);
  std::string refusal;
  if (session.Edits.size() >= kMaxEdits) {
    refusal = "Edições demais nesta sessão; abra uma nova sessão.";
  } else {
    refusal = session.Screen.Edit(name, value);
    if (refusal.empty()) session.Edits.push_back(name + "=" + value);
  }
  nlohmann::json answer{{"params", StatesJson(session.Screen.States())}};
  if (!refusal.empty()) answer["refusal"] = {{"name", name}, {"message", refusal}};
  SendJson(response, answer);
}

void WebServer::Print(Session& session, const httplib::Request& request,
                      httplib::Response& response) {
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return SendMessage(response, "Pedido inválido.", 400);
  const nlohmann::json picked = body.value("companies", nlohmann::json::array());
  if (picked.is_array() && picked.empty()) {
    return SendMessage(response, "Selecione ao menos uma empresa.", 422);
  }
  const std::string companies = CompaniesText(picked);
  if (companies.empty()) return SendMessage(response, "Códigos de empresa inválidos.", 422);
  const nlohmann::json formatName = body.value("format", nlohmann::json("pdf"));
  const OfferedFormat* format =
      formatName.is_string() ? FindFormat(formats_, formatName.get<std::string>()) : nullptr;
  if (format == nullptr) return SendMessage(response, "Formato de saída inválido.", 422);
  const std::lock_guard lock(session.Mutex);
  for (const auto& [id, run] : session.Runs) {
    if (IsActive(*run)) {
      return SendMessage(response, "Já há uma impressão em andamento nesta sessão.", 409);
    }
  }
  // The page shows the last run only: the earlier results go now.
  session.Runs.clear();
  const std::string id = RandomKey();
  const std::shared_ptr<PrintRun> run = NewRun(session, companies, *format, id);
  session.Runs.emplace(id, run);
  runs_.Submit(run);
  nlohmann::json answer = RunJson(*run);
  answer["run"] = id;
  SendJson(response, answer);
}

std::shared_ptr<PrintRun> WebServer::NewRun(Session& session, const std::string& companies,
                                            const OfferedFormat& format, const std::string& id) {
  ChildSpec child;
  child.Program = settings_.Program;
  child.Folder = settings_.Folder / id;
  std::filesystem::create_directory(child.Folder);
  std::filesystem::permissions(child.Folder, std::filesystem::perms::owner_all);
  const std::string result = "relatorio." + format.Name;
  child.Arguments = {"run",
                     "--db-stdin",
                     "--quiet",
                     "--progress-fd=3",
                     "--locale=" + settings_.Locale,
                     "--plugin=" + settings_.PluginPath,
                     "--empresas=" + companies,
                     "--output=" + (child.Folder / result).string()};
  for (const std::string& edit : session.Edits) child.Arguments.push_back("--param=" + edit);
  child.Environment = settings_.RunEnvironment;
  child.Input = settings_.Database + "\n";
  return std::make_shared<PrintRun>(std::move(child), result);
}

nlohmann::json WebServer::RunJson(const PrintRun& run) const {
  nlohmann::json status = run.Status();
  status["position"] = runs_.Position(run);
  return status;
}

void WebServer::RunStatus(Session& session, const httplib::Request& request,
                          httplib::Response& response) {
  const std::lock_guard lock(session.Mutex);
  const auto found = session.Runs.find(request.matches[1]);
  if (found == session.Runs.end()) return SendMessage(response, "Impressão não encontrada.", 404);
  SendJson(response, RunJson(*found->second));
}

void WebServer::Cancel(Session& session, const httplib::Request& request,
                       httplib::Response& response) {
  const std::lock_guard lock(session.Mutex);
  const auto found = session.Runs.find(request.matches[1]);
  if (found == session.Runs.end()) return SendMessage(response, "Impressão não encontrada.", 404);
  found->second->Cancel();
  SendJson(response, RunJson(*found->second));
}

void WebServer::Result(Session& session, const httplib::Request& request,
                       httplib::Response& response) {
  std::filesystem::path file;
  std::string content;
  {
    const std::lock_guard lock(session.Mutex);
    const auto found = session.Runs.find(request.matches[1]);
    if (found != session.Runs.end()) file = found->second->FetchResult();
    if (!file.empty()) content = ReadBinary(file);
  }
  if (file.empty()) return SendMessage(response, "Resultado não encontrado.", 404);
  const OfferedFormat* format = FindFormat(formats_, file.extension().string().substr(1));
  response.set_header("Content-Disposition",
                      "inline; filename=\"" + file.filename().string() + "\"");
  response.set_content(std::move(content),
                       format != nullptr ? format->MimeType : "application/octet-stream");
}
