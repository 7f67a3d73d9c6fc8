// One browser session of a test against serve: its cookie and request key, taken from the page,
// sent with every request as the page sends them.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace retidos::app {

class WebSession {
 public:
  // Opens the page at the server's address and keeps what it gave; from: the loopback address
  // the client connects from (empty: the system's choice).
  explicit WebSession(const std::string& url, const std::string& from = "");

  const std::string& Cookie() const { return cookie_; }
  const std::string& RequestKey() const { return requestKey_; }
  httplib::Client& Client() { return client_; }
  // The browser tab the next requests come from (empty: none named), as the page names it.
  void SetTab(const std::string& tab) { tab_ = tab; }

  httplib::Result Get(const std::string& path);
  // A POST of the JSON body with the session's cookie, request key and origin.
  httplib::Result Post(const std::string& path, const nlohmann::json& body);
  // The screen: [{"name", "value", "enabled", "required"}...] of /api/tela.
  nlohmann::json Screen();
  // The answer of one edit: {"params", "refusal"?}.
  nlohmann::json Edit(const std::string& name, const std::string& value);
  // Starts a run; returns its id.
  std::string Print(const std::vector<int>& companies, const std::string& format);
  // Asks for the run's state until it is over; returns its last state.
  nlohmann::json WaitForEnd(const std::string& run);
  // Asks for the run's state until it is in that state (or over).
  nlohmann::json WaitFor(const std::string& run, const std::string& state);

 private:
  std::string url_;
  httplib::Client client_;
  std::string cookie_;
  std::string requestKey_;
  std::string tab_;
};

// The page's request key in its HTML; empty when there is none.
std::string RequestKeyOf(const std::string& page);
// The value of the named cookie set by a response; empty when it sets none.
std::string SetCookieValue(const httplib::Response& response, const std::string& name);

}  // namespace retidos::app
