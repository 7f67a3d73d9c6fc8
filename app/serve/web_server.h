// The requests serve answers: the page, its sign-in, the screen's edits, the pickers, the runs
// and their results, with the checks every request goes through first.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/serve/http_daemon.h"
#include "app/serve/output_formats.h"
#include "app/serve/page_assets.h"
#include "app/serve/report_screens.h"
#include "app/serve/run_queue.h"
#include "app/serve/serve_log.h"
#include "app/serve/session_store.h"
#include "app/serve/sign_in_throttle.h"
#include "app/serve/signed_cookie.h"

namespace retidos::app {

struct WebSettings {
  std::string Database;                     // given to every run on its standard input
  std::string Locale;                       // "pt_BR"
  std::string Program;                      // the retidos command the runs are started with
  std::vector<std::string> RunEnvironment;  // "NAME=VALUE" for the runs
  std::filesystem::path Folder;             // the server's folder; one subfolder per run
  std::string Token;                        // empty: no sign-in
  // The page is reached over HTTPS: the server's own, or a public address's in front of it.
  bool Https = false;
  // The Host headers accepted; empty: any.
  std::vector<std::string> Authorities;
  // The page's origin, fixed by a public address; empty: the scheme and the request's Host.
  std::string Origin;
  // The numeric address of the reverse proxy whose X-Forwarded-For names the client; empty: none,
  // every client is the connection's address.
  std::string TrustedProxy;
};

class WebServer {
 public:
  WebServer(WebSettings settings, ReportScreens& screens, SessionStore& sessions, RunQueue& runs,
            const PageAssets& assets, TLocale locale, ServeLog& log);

  // Answers the request after the checks every request goes through, and logs it.
  void Handle(const HttpRequest& request, HttpResponse& response);

 private:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  using SessionHandler = void (WebServer::*)(Session&, const HttpRequest&, HttpResponse&);
  // A path with "{id}" where a run's id stands; so it is logged.
  struct Route {
    std::string Method;
    std::string Path;
    Handler Answer;
  };

  void AddRoutes();
  // Sets the headers of every answer; false, with the answer given, for a foreign Host.
  bool Allowed(const HttpRequest& request, HttpResponse& response) const;
  // A handler of a session; changesState also asks for the session's request key, the page's
  // origin and a JSON body. A visitor's first such request makes its session; before it, the
  // visitor reads a blank screen.
  Handler ForSession(SessionHandler handler, bool changesState);
  bool FromOwnPage(const HttpRequest& request, const std::string& requestKey) const;
  std::shared_ptr<Session> SessionOf(const HttpRequest& request);
  // The client's address: the one the trusted proxy reports, otherwise the connection's.
  std::string ClientAddress(const HttpRequest& request) const;

  void Page(const HttpRequest& request, HttpResponse& response);
  void SignIn(const HttpRequest& request, HttpResponse& response);
  // The page that asks for the token, with a message above the field.
  void SignInPage(const std::string& message, int status, HttpResponse& response) const;
  void Asset(const std::string& name, HttpResponse& response) const;
  void ShowPage(const std::string& requestKey, HttpResponse& response) const;
  void ScreenState(Session& session, const HttpRequest& request, HttpResponse& response);
  void Establishments(Session& session, const HttpRequest& request, HttpResponse& response);
  void Persons(Session& session, const HttpRequest& request, HttpResponse& response);
  void TaxCodes(Session& session, const HttpRequest& request, HttpResponse& response);
  void Reports(Session& session, const HttpRequest& request, HttpResponse& response);
  void Edit(Session& session, const HttpRequest& request, HttpResponse& response);
  void PickReport(Session& session, const HttpRequest& request, HttpResponse& response);
  void Print(Session& session, const HttpRequest& request, HttpResponse& response);
  void RunStatus(Session& session, const HttpRequest& request, HttpResponse& response);
  void Cancel(Session& session, const HttpRequest& request, HttpResponse& response);
  void Result(Session& session, const HttpRequest& request, HttpResponse& response);

  TabScreen& TabOf(Session& session, const HttpRequest& request);
  // Applies the edit within the tab's bounds and the memory budgets; the refusal, empty when
  // the screen took it. Called with the session's Mutex held.
  std::string Take(Session& session, TabScreen& tab, const std::string& name,
                   const std::string& value);
  std::shared_ptr<PrintRun> NewRun(int number, TabScreen& tab, const std::string& companies,
                                   const OfferedFormat& format, const std::string& id);
  nlohmann::json RunJson(const PrintRun& run) const;
  std::string SessionCookie(const std::string& key) const;

  const WebSettings settings_;
  ReportScreens& screens_;
  SessionStore& sessions_;
  RunQueue& runs_;
  const PageAssets& assets_;
  const TLocale locale_;
  ServeLog& log_;
  const std::vector<OfferedFormat> formats_;
  SignInThrottle signIns_;
  const CookieSigner signer_;
  // The screen a visitor reads before its first edit; it never takes one.
  Session blank_;
  std::vector<Route> routes_;
};

}  // namespace retidos::app
