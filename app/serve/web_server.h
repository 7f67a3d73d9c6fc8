// The requests serve answers: the page, its sign-in, the screen's edits, the pickers, the runs
// and their results, with the checks every request goes through first.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/serve/output_formats.h"
#include "app/serve/page_assets.h"
#include "app/serve/run_queue.h"
#include "app/serve/screen_service.h"
#include "app/serve/session_store.h"
#include "app/serve/sign_in_throttle.h"

struct WebSettings {
  std::string Database;  // given to every run on its standard input
  std::string Locale;    // "pt_BR"
  std::string PluginPath;
  std::string Program;                      // the retidos command the runs are started with
  std::vector<std::string> RunEnvironment;  // "NAME=VALUE" for the runs
  std::filesystem::path Folder;             // the server's folder; one subfolder per run
  std::string Token;                        // empty: no sign-in
  bool Https = false;
  // The Host headers accepted; empty: any.
  std::vector<std::string> Authorities;
};

class WebServer {
 public:
  WebServer(WebSettings settings, ScreenService& screens, SessionStore& sessions, RunQueue& runs,
            const PageAssets& assets, TLocale locale);

  // Registers the checks and the routes on the server.
  void Install(httplib::Server& server);

 private:
  using SessionHandler = void (WebServer::*)(Session&, const httplib::Request&, httplib::Response&);

  httplib::Server::HandlerResponse Check(const httplib::Request& request,
                                         httplib::Response& response) const;
  // A handler of a signed-in session; changesState also asks for the session's request key and
  // a JSON body.
  httplib::Server::Handler ForSession(SessionHandler handler, bool changesState);
  std::shared_ptr<Session> SessionOf(const httplib::Request& request);

  void Page(const httplib::Request& request, httplib::Response& response);
  void SignIn(const httplib::Request& request, httplib::Response& response);
  // The page that asks for the token, with a message above the field.
  void SignInPage(const std::string& message, int status, httplib::Response& response) const;
  void Asset(const std::string& name, httplib::Response& response) const;
  void ShowPage(Session& session, httplib::Response& response) const;
  void ScreenState(Session& session, const httplib::Request& request, httplib::Response& response);
  void Establishments(Session& session, const httplib::Request& request,
                      httplib::Response& response);
  void Persons(Session& session, const httplib::Request& request, httplib::Response& response);
  void TaxCodes(Session& session, const httplib::Request& request, httplib::Response& response);
  void Reports(Session& session, const httplib::Request& request, httplib::Response& response);
  void Edit(Session& session, const httplib::Request& request, httplib::Response& response);
  void Print(Session& session, const httplib::Request& request, httplib::Response& response);
  void RunStatus(Session& session, const httplib::Request& request, httplib::Response& response);
  void Cancel(Session& session, const httplib::Request& request, httplib::Response& response);
  void Result(Session& session, const httplib::Request& request, httplib::Response& response);

  std::shared_ptr<PrintRun> NewRun(Session& session, const std::string& companies,
                                   const OfferedFormat& format, const std::string& id);
  nlohmann::json RunJson(const PrintRun& run) const;
  std::string SessionCookie(const Session& session) const;

  const WebSettings settings_;
  ScreenService& screens_;
  SessionStore& sessions_;
  RunQueue& runs_;
  const PageAssets& assets_;
  const TLocale locale_;
  const std::vector<OfferedFormat> formats_;
  SignInThrottle signIns_;
};
