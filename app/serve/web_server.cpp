/*
 * Answers the HTTP requests of the report page. Handle applies the common headers and the Host
 * check, finds the route, runs its handler and logs the outcome. The screen, picker and run routes
 * pass through ForSession, which finds the session, or lets a visitor with a signed cookie read
 * the shared blank_ screen, and turns exceptions into answers. Handlers hold the session's mutex
 * while they use its tabs. Edits gather on a tab, Print hands them to a child process through the
 * run queue, and later requests find that run again by its id.
 */
#include "app/serve/web_server.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/program_paths.h"
#include "app/serve/download_name.h"
#include "app/serve/param_controls.h"
#include "app/serve/reports_page.h"
#include "app/serve/secrets.h"
#include "retidos/command/report_run.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr const char* kCookieName = "retidos_sessao";
constexpr const char* kRequestKeyHeader = "X-Retidos-Chave";
// Each browser tab names its screen with an id of its own, kept across the tab's reloads.
constexpr const char* kTabHeader = "X-Retidos-Aba";
constexpr size_t kMaxTabIdLength = 40;
// A tab opened as a copy of another names the original's id on its first screen request.
constexpr const char* kCopiedTabHeader = "X-Retidos-Copia-De";
// A screen's edits are replayed by each of its runs: their number and size are bounded.
constexpr size_t kMaxEdits = 500;
constexpr size_t kMaxEditBytes = 256 * 1024;
constexpr size_t kMaxCompanies = 10000;
constexpr const char* kRunId = "{id}";
// Print takes a run's id from RandomKey, so this has to stay the length of RandomKey's text;
// otherwise no run's address would match a route.
constexpr size_t kRunIdLength = 64;
constexpr const char* kText = "text/plain; charset=utf-8";

void SendJson(HttpResponse& response, const nlohmann::json& body, int status = 200) {
  response.Status = status;
  // By default dump throws on text that is not valid UTF-8. Replacing the bad bytes lets the
  // answer go out, also from ForSession's catch block, where a second exception would escape.
  response.SetContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                      "application/json; charset=utf-8");
}

void SendMessage(HttpResponse& response, const std::string& message, int status) {
  SendJson(response, {{"message", message}}, status);
}

// A refusal about one field of the page, which it shows there.
void SendFieldMessage(HttpResponse& response, const FieldMessage& refusal, int status) {
  SendJson(response, {{"message", refusal.Message}, {"param", refusal.Param}}, status);
}

// The search goes on after the inserted text, so a replacement that contains the searched text
// does not loop. The searched text must not be empty, as that is found at every position. Nothing
// is escaped for HTML: callers pass fixed messages or request keys.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

nlohmann::json StatesJson(const std::vector<host::ParamState>& states) {
  nlohmann::json list = nlohmann::json::array();
  for (const host::ParamState& state : states) {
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
  // The limit counts the codes as sent, before duplicates go. One bad code refuses the whole list,
  // so that a print never silently leaves a company out.
  if (!companies.is_array() || companies.size() > kMaxCompanies) return {};
  std::vector<int64_t> codes;
  for (const auto& code : companies) {
    if (!code.is_number_integer() || code.get<int64_t>() < 0 || code.get<int64_t>() > INT32_MAX) {
      return {};
    }
    codes.push_back(code.get<int64_t>());
  }
  // unique drops only equal neighbours, so the sort comes first: [7,3,1,3] becomes 1,3,3,7 and
  // then "1,3,7".
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::string text;
  for (const int64_t code : codes) {
    if (!text.empty()) text += ',';
    text += std::to_string(code);
  }
  return text;
}

// Capital letters are refused: an id has one spelling only, the one it is stored under in a tab's
// Runs.
bool IsRunId(std::string_view text) {
  return text.size() == kRunIdLength && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Whether the path is the route's, a run's id (64 hexadecimal digits) standing for "{id}".
bool Matches(const std::string& route, const std::string& path) {
  // The length is compared exactly, so the parts before and after the id cannot overlap in a short
  // path. For "/api/execucoes/{id}/cancelar" only a path of 15 + 64 + 9 = 88 characters can match.
  const auto id = route.find(kRunId);
  if (id == std::string::npos) return path == route;
  const std::string_view before(route.data(), id);
  // The view is taken before substr: calling substr on the string itself would give a temporary
  // copy and leave the view pointing at freed text.
  const std::string_view after = std::string_view(route).substr(id + std::strlen(kRunId));
  return path.size() == before.size() + kRunIdLength + after.size() && path.starts_with(before) &&
         path.ends_with(after) &&
         IsRunId(std::string_view(path).substr(before.size(), kRunIdLength));
}

// Whether the tab's screen has no room for an edit of that many bytes more.
bool Full(const TabScreen& tab, size_t bytes) {
  // An edit that brings the tab to exactly 262144 bytes still fits. With 500 edits kept, the next
  // is refused whatever its size.
  return tab.Edits.Count() >= kMaxEdits || tab.Edits.Bytes() + bytes > kMaxEditBytes;
}

// An empty text passes, since all_of holds for no characters. A result's address opened by the
// browser itself needs this, as such a request carries no header of the page's own. The cast is
// needed because isalnum is undefined for negative char values.
bool IsTabId(std::string_view text) {
  return text.size() <= kMaxTabIdLength && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
         });
}

// The run of that id among the session's tabs; nullptr when none has it. Called with the
// session's mutex held.
std::shared_ptr<PrintRun> FindRun(Session& session, const std::string& id) {
  // Looks in every tab, not just the one the request names, so a result opened without a tab
  // header is found too. The shared pointer keeps the run alive even if its tab drops it
  // meanwhile.
  std::shared_ptr<PrintRun> run;
  session.ForEachTab([&](TabScreen& tab) {
    const auto found = tab.Runs.find(id);
    if (found != tab.Runs.end()) run = found->second;
  });
  return run;
}

// The run's id in the request's path: the first 64 hexadecimal digits after a slash.
std::string RunIdOf(const HttpRequest& request) {
  // In "/api/execucoes/<id>/cancelar" the pieces after the first two slashes contain other
  // characters and fail IsRunId; the third is the id. A slash at the very end gives an empty
  // candidate, which fails on its length.
  for (auto slash = request.Path.find('/'); slash != std::string::npos;
       slash = request.Path.find('/', slash + 1)) {
    const std::string candidate = request.Path.substr(slash + 1, kRunIdLength);
    if (IsRunId(candidate)) return candidate;
  }
  return {};
}

}  // namespace

// The screens, sessions, runs, assets and log are held by reference and have to outlive the
// server. The handlers in routes_ capture this, so the server must also stay where it was built.
WebServer::WebServer(WebSettings settings, ReportScreens& screens, SessionStore& sessions,
                     RunQueue& runs, const PageAssets& assets, TLocale locale, ServeLog& log)
    : settings_(std::move(settings)),
      screens_(screens),
      sessions_(sessions),
      runs_(runs),
      assets_(assets),
      locale_(locale),
      log_(log),
      formats_(OfferedFormats()),
      blank_("", "", 0, "", screens) {
  // routes_ is filled here once and only read afterwards, which is why Handle searches it without
  // a lock.
  AddRoutes();
}

// Handle takes the first route that fits, and logs the path as it is written here. The sign-in
// route does not go through ForSession, because a client signing in has no session yet.
void WebServer::AddRoutes() {
  const auto add = [this](const char* method, const std::string& path, Handler answer) {
    routes_.push_back(Route{method, path, std::move(answer)});
  };
  add("GET", "/",
      [this](const HttpRequest& request, HttpResponse& response) { Page(request, response); });
  add("POST", "/entrar",
      [this](const HttpRequest& request, HttpResponse& response) { SignIn(request, response); });
  // The name is captured by value: the handler runs long after the loop's variable is gone.
  for (const std::string name : {"app.js", "style.css"}) {
    add("GET", "/" + name,
        [this, name](const HttpRequest&, HttpResponse& response) { Asset(name, response); });
  }
  const std::string run = std::string("/api/execucoes/") + kRunId;
  // The flag is true for each POST below and false for each GET. A visitor can therefore make the
  // GET requests on blank_ without taking a session, while a POST needs the page's request key.
  add("GET", "/api/tela", ForSession(&WebServer::ScreenState, false));
  add("POST", "/api/editar", ForSession(&WebServer::Edit, true));
  add("POST", "/api/relatorio", ForSession(&WebServer::PickReport, true));
  add("GET", "/api/estabelecimentos", ForSession(&WebServer::Establishments, false));
  add("GET", "/api/pessoas", ForSession(&WebServer::Persons, false));
  add("GET", "/api/impostos", ForSession(&WebServer::TaxCodes, false));
  add("GET", "/relatorios", ForSession(&WebServer::Reports, false));
  add("POST", "/api/imprimir", ForSession(&WebServer::Print, true));
  add("GET", run, ForSession(&WebServer::RunStatus, false));
  add("POST", run + "/cancelar", ForSession(&WebServer::Cancel, true));
  add("GET", std::string("/resultados/") + kRunId, ForSession(&WebServer::Result, false));
}

// The log gets the method and path as received until a route matches; then the route's pattern
// replaces them, so that a run's id stays out of the log.
void WebServer::Handle(const HttpRequest& request, HttpResponse& response) {
  const ServeLog::Clock::time_point started = ServeLog::Clock::now();
  std::string route = request.Method + " " + request.Path;
  if (Allowed(request, response)) {
    const auto found = std::find_if(routes_.begin(), routes_.end(), [&](const Route& entry) {
      return entry.Method == request.Method && Matches(entry.Path, request.Path);
    });
    if (found == routes_.end()) {
      response.Status = 404;
      response.SetContent("Não encontrado.", kText);
    } else {
      route = found->Method + " " + found->Path;
      found->Answer(request, response);
    }
  }
  // Looked up after the answer, so that a visitor's first edit is logged under the session it has
  // just made: ForSession creates that session for the cookie this request carries.
  const std::shared_ptr<Session> session = SessionOf(request);
  const bool signIn = request.Method == "POST" && request.Path == "/entrar";
  log_.Request(session == nullptr ? 0 : session->Number, route, response.Status,
               ServeLog::Clock::now() - started, signIn ? ClientAddress(request) : "");
}

bool WebServer::Allowed(const HttpRequest& request, HttpResponse& response) const {
  // Set before the Host check, so the 403 below carries these headers too. The policy has no
  // 'unsafe-inline', so the page's scripts and styles must stay in files of their own; an inline
  // one would be blocked. Framing is left open to the same origin only.
  response.SetHeader("Content-Security-Policy",
                     "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' "
                     "data:; frame-src 'self'; object-src 'self'; frame-ancestors 'self'; "
                     "base-uri 'none'; form-action 'self'");
  response.SetHeader("X-Content-Type-Options", "nosniff");
  response.SetHeader("X-Frame-Options", "SAMEORIGIN");
  response.SetHeader("Referrer-Policy", "no-referrer");
  // The page holds the request key and the answers hold the session's data, so neither should
  // remain in a cache.
  response.SetHeader("Cache-Control", "no-store");
  // 31536000 seconds are 365 days, during which a browser that saw this over HTTPS refuses plain
  // HTTP for the host.
  if (settings_.Https) response.SetHeader("Strict-Transport-Security", "max-age=31536000");
  // Compared as plain text, so an entry must be written as browsers send it, with the port when it
  // is not the scheme's default.
  const auto& allowed = settings_.Authorities;
  if (!allowed.empty() &&
      std::find(allowed.begin(), allowed.end(), request.Header("Host")) == allowed.end()) {
    response.Status = 403;
    response.SetContent("Endereço do servidor não permitido.", kText);
    return false;
  }
  return true;
}

// X-Forwarded-For counts only on a connection that comes from the proxy itself; on others the
// client could have written it. The result is what the sign-in throttle and the run queue tell
// clients apart by.
std::string WebServer::ClientAddress(const HttpRequest& request) const {
  if (settings_.TrustedProxy.empty() || request.RemoteAddress != settings_.TrustedProxy) {
    return request.RemoteAddress;
  }
  // The proxy adds the address it was reached from at the end; what comes before it is the
  // client's own say and proves nothing.
  const std::string forwarded = request.Header("X-Forwarded-For");
  // Without a comma rfind gives npos, and npos + 1 wraps to 0, so the whole header is taken; "a,
  // b" gives "b".
  const std::string last = Trim(forwarded.substr(forwarded.rfind(',') + 1));
  return last.empty() ? request.RemoteAddress : last;
}

std::shared_ptr<Session> WebServer::SessionOf(const HttpRequest& request) {
  const std::string key = ValueOf(request.Cookies, kCookieName);
  return key.empty() ? nullptr : sessions_.Find(key);
}

// All three checks must hold. A missing Origin passes, as the request key is still required. An
// HTML form cannot send application/json, and a script of another origin would first have to ask
// with an OPTIONS request, for which there is no route.
bool WebServer::FromOwnPage(const HttpRequest& request, const std::string& requestKey) const {
  const std::string origin = request.Header("Origin");
  const std::string own = !settings_.Origin.empty()
                              ? settings_.Origin
                              : (settings_.Https ? "https://" : "http://") + request.Header("Host");
  return SameSecret(request.Header(kRequestKeyHeader), requestKey) &&
         (origin.empty() || origin == own) &&
         request.Header("Content-Type").starts_with("application/json");
}

// The checks run in order: session or visitor (401), tab id (400), request key (403). A new
// session is created only after them, so a refused request takes no session slot.
WebServer::Handler WebServer::ForSession(SessionHandler handler, bool changesState) {
  return [this, handler, changesState](const HttpRequest& request, HttpResponse& response) {
    std::shared_ptr<Session> session = SessionOf(request);
    const std::string cookie = ValueOf(request.Cookies, kCookieName);
    // A signed cookie is enough only where no token is set; with one, a session made by SignIn is
    // the only way in.
    const bool visitor = session == nullptr && settings_.Token.empty() && signer_.Valid(cookie);
    if (session == nullptr && !visitor) {
      return SendMessage(response, "Sessão encerrada; recarregue a página.", 401);
    }
    if (!IsTabId(request.Header(kTabHeader))) {
      return SendMessage(response, "Pedido inválido: identificação da aba.", 400);
    }
    const std::string requestKey =
        session != nullptr ? session->RequestKey : signer_.RequestKey(cookie);
    if (changesState && !FromOwnPage(request, requestKey)) {
      return SendMessage(response, "Pedido recusado: não veio da página desta sessão.", 403);
    }
    // Handlers of changing routes therefore always get a real session, never blank_.
    if (visitor && changesState) {
      // The session takes over the visitor's cookie and the request key its page already carries,
      // so no new cookie is sent and the open page goes on working.
      session = sessions_.Create(cookie, requestKey, ClientAddress(request));
      if (session == nullptr) {
        return SendMessage(response, "Sessões demais abertas; tente mais tarde.", 503);
      }
    }
    // An exception leaves the handler before it is caught here, so the handler's lock on the
    // session is already released when the 500 is written.
    try {
      screens_.FollowDatabase();
      (this->*handler)(session != nullptr ? *session : blank_, request, response);
    } catch (const std::exception& error) {
      SendMessage(response, error.what(), 500);
    }
  };
}

// HttpOnly hides the cookie from scripts, which send the request key from the page instead.
// SameSite=Strict keeps it out of requests that other sites start. Secure is added only with
// Https, as a browser would not send such a cookie back over plain HTTP.
std::string WebServer::SessionCookie(const std::string& key) const {
  return std::string(kCookieName) + "=" + key + "; Path=/; HttpOnly; SameSite=Strict" +
         (settings_.Https ? "; Secure" : "");
}

void WebServer::Page(const HttpRequest& request, HttpResponse& response) {
  const std::shared_ptr<Session> session = SessionOf(request);
  if (session != nullptr) return ShowPage(session->RequestKey, response);
  if (!settings_.Token.empty()) return SignInPage("", 200, response);
  // A visitor gets a signed cookie and no session until its first edit.
  std::string cookie = ValueOf(request.Cookies, kCookieName);
  // A cookie that still checks is kept: a new one would change the request key and make the edits
  // of tabs already open fail. A cookie signed before a restart no longer checks and is replaced
  // here.
  if (!signer_.Valid(cookie)) {
    cookie = signer_.NewCookie();
    response.SetHeader("Set-Cookie", SessionCookie(cookie));
  }
  ShowPage(signer_.RequestKey(cookie), response);
}

void WebServer::SignIn(const HttpRequest& request, HttpResponse& response) {
  if (settings_.Token.empty()) {
    response.Status = 303;
    response.SetHeader("Location", "/");
    return;
  }
  const SignInThrottle::Clock::time_point now = SignInThrottle::Clock::now();
  const std::string client = ClientAddress(request);
  // The token is read from the form's body only, never from the address, which logs keep. A
  // right one is taken whatever the wrong ones from the same client (behind a proxy, everyone).
  if (!SameSecret(ValueOf(request.Form, "token"), settings_.Token)) {
    // Asked before Failed, which may start or lengthen the wait. In the opposite order the wrong
    // token that starts a wait would itself be answered as refused for waiting.
    const bool waiting = !signIns_.Allows(client, now);
    signIns_.Failed(client, now);
    if (waiting) {
      return SignInPage("Tentativas demais com token inválido; aguarde alguns minutos.", 429,
                        response);
    }
    return SignInPage("Token inválido.", 403, response);
  }
  signIns_.Succeeded(client);
  // The key is new at each sign-in and not taken from the request's cookie, so a value known
  // beforehand never becomes a signed-in session.
  const std::shared_ptr<Session> session = sessions_.Create(RandomKey(), RandomKey(), "");
  if (session == nullptr) {
    response.Status = 503;
    response.SetContent("Sessões demais abertas; tente mais tarde.", kText);
    return;
  }
  response.SetHeader("Set-Cookie", SessionCookie(session->Key));
  // 303 makes the browser fetch the page with GET, so a reload does not send the token again.
  response.Status = 303;
  response.SetHeader("Location", "/");
}

void WebServer::SignInPage(const std::string& message, int status, HttpResponse& response) const {
  // The message goes into a copy, so the asset keeps its placeholder for the next request.
  // "entrar.html" has to be among the assets.
  const PageAsset* asset = assets_.Find("entrar.html");
  std::string page = asset->Content;
  Replace(page, "{{mensagem}}", message);
  response.Status = status;
  response.SetContent(page, asset->MimeType);
}

void WebServer::Asset(const std::string& name, HttpResponse& response) const {
  // The name is one of the two fixed in AddRoutes, never text from the request, and has to be
  // among the assets.
  const PageAsset* asset = assets_.Find(name);
  response.SetContent(asset->Content, asset->MimeType);
}

// Writing the key into the page is how the page's scripts get it; they send it back in the
// X-Retidos-Chave header for FromOwnPage to compare.
void WebServer::ShowPage(const std::string& requestKey, HttpResponse& response) const {
  const PageAsset* index = assets_.Find("index.html");
  std::string page = index->Content;
  Replace(page, "{{chave}}", requestKey);
  response.SetContent(page, index->MimeType);
}

void WebServer::Establishments(Session&, const HttpRequest&, HttpResponse& response) {
  SendJson(response, screens_.Default().Screens->Establishments());
}

void WebServer::Persons(Session&, const HttpRequest& request, HttpResponse& response) {
  SendJson(response, screens_.Default().Screens->Persons(ValueOf(request.Query, "busca")));
}

void WebServer::TaxCodes(Session& session, const HttpRequest& request, HttpResponse& response) {
  std::vector<std::string> groups;
  {
    // The lock covers only the copying of the groups, so the lookup below does not hold up the
    // session's other requests.
    const std::lock_guard lock(session.Mutex);
    groups = PickerGroups(TabOf(session, request).Report.Parameters);
  }
  SendJson(response, screens_.Default().Screens->TaxCodes(groups));
}

void WebServer::Reports(Session&, const HttpRequest&, HttpResponse& response) {
  response.SetContent(ReportsPage(), "text/html; charset=utf-8");
}

// The reference points into the session, so callers hold its mutex for as long as they use the
// tab. blank_ is recognised by its address; its fixed empty id gives all visitors the same tab.
TabScreen& WebServer::TabOf(Session& session, const HttpRequest& request) {
  // A visitor without a session sees the blank screen, whatever its tab.
  return session.Tab(&session == &blank_ ? std::string() : request.Header(kTabHeader));
}

void WebServer::ScreenState(Session& session, const HttpRequest& request, HttpResponse& response) {
  // The lists that do not depend on the session are built before its mutex is taken.
  nlohmann::json formats = nlohmann::json::array();
  for (const OfferedFormat& format : formats_) {
    formats.push_back({{"name", format.Name}, {"caption", format.Caption}});
  }
  nlohmann::json reports = nlohmann::json::array();
  for (const OfferedReport& report : screens_.All()) {
    reports.push_back({{"id", report.Id}, {"title", report.Title}});
  }
  nlohmann::json answer{{"dateOrder", DateOrder(locale_)},
                        {"companies", screens_.Default().Screens->Companies()},
                        {"formats", formats},
                        {"reports", reports}};
  const std::lock_guard lock(session.Mutex);
  const std::string original = request.Header(kCopiedTabHeader);
  // ForSession checks only the tab's own id, so the original's is checked here. blank_ is never
  // copied into, being shared by all visitors.
  TabScreen& tab = &session != &blank_ && !original.empty() && IsTabId(original)
                       ? session.CopyTab(request.Header(kTabHeader), original)
                       : TabOf(session, request);
  answer["report"] = tab.Report.Id;
  answer["controls"] = ParamControls(tab.Report.Parameters, locale_);
  answer["params"] = StatesJson(tab.Screen().States());
  // A screen with no edits is new (the server restarted, the session ended): the page makes it
  // again with the edits it keeps. One past half its bounds the page makes again from its values
  // alone, so that a reload always gives room for more edits.
  answer["edits"] = tab.Edits.Count();
  // Half of 500 is 250, so the 251st edit makes the screen crowded, as does going past 131072
  // bytes. Full refuses only at the whole bounds, so a crowded screen still takes edits.
  answer["crowded"] = tab.Edits.Count() > kMaxEdits / 2 || tab.Edits.Bytes() > kMaxEditBytes / 2;
  // The tab's last run, going or done: a reloaded tab shows it again.
  if (!tab.Runs.empty()) {
    // Print clears Runs before it adds a run, so the first entry is the last run started.
    const auto& [id, run] = *tab.Runs.begin();
    answer["run"] = RunJson(*run);
    answer["run"]["run"] = id;
  }
  SendJson(response, answer);
}

void WebServer::PickReport(Session& session, const HttpRequest& request, HttpResponse& response) {
  // With exceptions off, a malformed body parses to a discarded value, which is not an object and
  // so ends in the 422 below.
  const auto body = nlohmann::json::parse(request.Body, nullptr, false);
  const OfferedReport* report =
      body.is_object() && body.contains("report") && body["report"].is_string()
          ? screens_.Find(body["report"])
          : nullptr;
  if (report == nullptr) return SendMessage(response, "Relatório não instalado.", 422);
  const std::lock_guard lock(session.Mutex);
  // A print going is cancelled with the screen it prints, which the page says.
  const bool cancelled = HasActiveRun(TabOf(session, request));
  // The question whether a run was active has to be asked before this, since Pick changes the tab
  // it is asked about.
  session.Pick(request.Header(kTabHeader), *report);
  SendJson(response, {{"report", report->Id}, {"cancelled", cancelled}});
}

void WebServer::Edit(Session& session, const HttpRequest& request, HttpResponse& response) {
  const auto body = nlohmann::json::parse(request.Body, nullptr, false);
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string() ||
      !body.contains("value") || !body["value"].is_string()) {
    return SendMessage(response, "Pedido inválido: informe name e value.", 400);
  }
  const std::string name = body["name"];
  const std::string value = body["value"];
  // A value reaches the plug-in as a C string, where a NUL byte would cut it short.
  if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
    return SendFieldMessage(response, {"Pedido inválido: caractere nulo no valor.", name}, 400);
  }
  const std::lock_guard lock(session.Mutex);
  TabScreen& tab = TabOf(session, request);
  // The page's controls offer only the declared choices: anything else is a forged request.
  if (std::string forged = tab.Screen().OutsideChoices(name, value); !forged.empty()) {
    return SendFieldMessage(response, {forged, name}, 400);
  }
  // A refusal by the screen or a budget still answers 200, with all parameter states, so the page
  // can show what the screen holds now. The 400 answers above are for requests that the page's
  // controls do not make.
  const std::string refusal = Take(session, tab, name, value);
  nlohmann::json answer{{"params", StatesJson(tab.Screen().States())}};
  if (!refusal.empty()) answer["refusal"] = {{"name", name}, {"message", refusal}};
  // The page numbers its edits and drops an answer older than the last it showed.
  if (body.contains("seq") && body["seq"].is_number_unsigned()) answer["seq"] = body["seq"];
  SendJson(response, answer);
}

std::string WebServer::Take(Session& session, TabScreen& tab, const std::string& name,
                            const std::string& value) {
  // The bounds are tested before the screen sees the edit, so one refused here leaves it
  // unchanged. A 10-byte name with a 20-byte value counts as 30 towards the tab's bound and as 60
  // towards the session's and the server's.
  const size_t bytes = name.size() + value.size();
  if (Full(tab, bytes)) {
    // A reload makes the screen again from its values alone (ScreenState's "crowded").
    return "Edições demais nesta tela (no máximo 500, com 256 KiB ao todo); recarregue a página "
           "para continuar com os valores que ela tem.";
  }
  if (session.Bytes + 2 * bytes > sessions_.Limits().SessionBudget) {
    return "Edições demais nas abas desta sessão (no máximo 1 MiB ao todo, com as telas); "
           "continue nas abas que já tem.";
  }
  // Asked last, so that the store is not made to find room for an edit the tab or the session
  // refuses anyway.
  if (!sessions_.MakeRoom(session, 2 * bytes)) {
    return "Servidor sem memória livre para mais edições; tente de novo daqui a pouco.";
  }
  std::string refusal = tab.Edit(name, value);
  // Done even when the screen refused the edit, as the next edit's budget test reads
  // session.Bytes.
  session.Recount();
  return refusal;
}

void WebServer::Print(Session& session, const HttpRequest& request, HttpResponse& response) {
  const auto body = nlohmann::json::parse(request.Body, nullptr, false);
  if (!body.is_object()) return SendMessage(response, "Pedido inválido.", 400);
  // A missing list counts as an empty one and asks the user to pick a company. A value that is not
  // a list, or one with a bad code, gets the other message.
  const nlohmann::json picked = body.value("companies", nlohmann::json::array());
  if (picked.is_array() && picked.empty()) {
    return SendFieldMessage(response, {"Selecione ao menos uma empresa.", host::kCompaniesField},
                            422);
  }
  const std::string companies = CompaniesText(picked);
  if (companies.empty()) {
    return SendFieldMessage(response, {"Códigos de empresa inválidos.", host::kCompaniesField},
                            422);
  }
  // A missing format means PDF; one that is present but not a known name is refused.
  const nlohmann::json formatName = body.value("format", nlohmann::json("pdf"));
  const OfferedFormat* format =
      formatName.is_string() ? FindFormat(formats_, formatName.get<std::string>()) : nullptr;
  if (format == nullptr) return SendMessage(response, "Formato de saída inválido.", 422);
  // Held until the run is stored in the tab: otherwise two prints sent together could both find no
  // active run and both start.
  const std::lock_guard lock(session.Mutex);
  TabScreen& tab = TabOf(session, request);
  if (HasActiveRun(tab)) {
    return SendMessage(response, "Já há uma impressão em andamento nesta aba.", 409);
  }
  const std::string id = RandomKey();
  const std::shared_ptr<PrintRun> run = NewRun(session.Number, tab, companies, *format, id);
  // A required parameter left empty is the screen's own refusal, about that parameter: the run
  // ends with it at once, as its child would.
  if (const std::optional<FieldMessage> missing = tab.Screen().MissingRequired()) {
    // The refused run never enters the queue, but it is stored and answered like the others, so
    // the page handles it as a run that has ended.
    run->Refuse(missing->Message, missing->Param);
  } else if (!runs_.Submit(run, ClientAddress(request))) {
    return SendMessage(response,
                       "Já há duas impressões deste endereço na fila ou em andamento; aguarde "
                       "o fim de uma delas.",
                       429);
  }
  // The tab shows its last run only: the earlier results go now.
  tab.Runs.clear();
  // Reached only once the new run was refused by the screen or taken by the queue: the 429 above
  // returns earlier and leaves the tab's previous result in place.
  tab.Runs.emplace(id, run);
  nlohmann::json answer = RunJson(*run);
  answer["run"] = id;
  SendJson(response, answer);
}

// Only prepares the run; Print then refuses or submits it. The random id also names the folder, so
// the results of two runs never share one.
std::shared_ptr<PrintRun> WebServer::NewRun(int number, TabScreen& tab,
                                            const std::string& companies,
                                            const OfferedFormat& format, const std::string& id) {
  ChildSpec child;
  child.Program = settings_.Program;
  child.Folder = settings_.Folder / id;
  std::error_code failed;
  std::filesystem::create_directory(child.Folder, failed);
  if (!failed) {
    // The new folder's mode depends on the umask; owner_all sets it to 0700, so other users of the
    // machine cannot open the results.
    std::filesystem::permissions(child.Folder, std::filesystem::perms::owner_all, failed);
  }
  if (failed) {
    throw Exception("Não foi possível criar a pasta da impressão em " + settings_.Folder.string() +
                    "; a pasta temporária do servidor foi removida?");
  }
  const std::string result =
      DownloadName(tab.Report.Id, tab.Report.Period, tab.Screen().States(), format.Name);
  // The database goes through standard input because other users may be able to read a command
  // line. Input holds it on the first line and the edits on the second; dump writes a line break
  // within a value as an escape, so the edits stay on one line.
  child.Arguments = {"run",
                     "--db-stdin",
                     "--params-stdin",
                     "--quiet",
                     "--progress-fd=3",
                     "--locale=" + settings_.Locale,
                     "--relatorio=" + tab.Report.Id,
                     "--plugin=" + tab.Report.PluginPath,
                     "--empresas=" + companies,
                     "--output=" + (child.Folder / result).string()};
  child.Environment = settings_.RunEnvironment;
  // The edits go through the pipe, not the command line, which has a length limit.
  child.Input = settings_.Database + "\n" + nlohmann::json(tab.Edits.Entries()).dump() + "\n";
  PrintRun::Callbacks callbacks;
  // Captures the number and a copy of the format's name, nothing of the session or the tab, which
  // may be gone when the run ends. The server itself has to outlive the run.
  callbacks.OnEnd = [this, number, name = format.Name](const std::string& state,
                                                       PrintRun::Clock::duration took) {
    log_.Run(number, name, state, took);
  };
  // Refers to the report's Screens and not to the tab, which may show another report by the time a
  // message comes. That object has to live as long as the run.
  callbacks.ParamOf = [&screens = *tab.Report.Screens](const std::string& message) {
    return screens.ParameterOf(message);
  };
  return std::make_shared<PrintRun>(std::move(child), result, std::move(callbacks));
}

// A run does not know its place in the queue, so it is added here for every answer that describes
// a run.
nlohmann::json WebServer::RunJson(const PrintRun& run) const {
  nlohmann::json status = run.Status();
  status["position"] = runs_.Position(run);
  return status;
}

void WebServer::RunStatus(Session& session, const HttpRequest& request, HttpResponse& response) {
  const std::lock_guard lock(session.Mutex);
  // Only this session's tabs are searched, so the id of another session's run gets the same 404 as
  // an unknown one.
  const std::shared_ptr<PrintRun> run = FindRun(session, RunIdOf(request));
  if (run == nullptr) return SendMessage(response, "Impressão não encontrada.", 404);
  SendJson(response, RunJson(*run));
}

void WebServer::Cancel(Session& session, const HttpRequest& request, HttpResponse& response) {
  const std::lock_guard lock(session.Mutex);
  const std::shared_ptr<PrintRun> run = FindRun(session, RunIdOf(request));
  if (run == nullptr) return SendMessage(response, "Impressão não encontrada.", 404);
  run->Cancel();
  SendJson(response, RunJson(*run));
}

void WebServer::Result(Session& session, const HttpRequest& request, HttpResponse& response) {
  std::filesystem::path file;
  // Why a run of the session has no result to send (it went for the disk budget, say).
  std::string why = "Resultado não encontrado.";
  {
    // The mutex is held only to find the file; the answer is written after it is released.
    const std::lock_guard lock(session.Mutex);
    const std::shared_ptr<PrintRun> run = FindRun(session, RunIdOf(request));
    if (run != nullptr) file = run->FetchResult();
    // The general text stays when the run's status has no message of its own.
    if (run != nullptr && file.empty()) why = run->Status().value("message", why);
  }
  if (file.empty()) return SendMessage(response, why, 404);
  // substr(1) drops the dot, so ".pdf" is looked up as "pdf". The result's name must therefore
  // have an extension: with an empty one substr would throw.
  const OfferedFormat* format = FindFormat(formats_, file.extension().string().substr(1));
  response.SetHeader("Content-Disposition",
                     "inline; filename=\"" + file.filename().string() + "\"");
  // As nosniff is set on every answer, the type given here decides whether the browser shows the
  // file or saves it.
  response.ContentType = format != nullptr ? format->MimeType : "application/octet-stream";
  // Sent from the disk as it is read: a large result is never held in memory.
  response.File = file;
}

}  // namespace retidos::app
