/*
 * Plays the browser's part against a running server. The constructor must load the page first,
 * because the session cookie and request key that later calls send are cut out of that answer.
 * Screen, Edit, Print and the waits all go through Get or Post and read the answer as JSON.
 */
#include "tests/app/serve/web_session.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace retidos::app {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Throws when no answer came or when the body is not JSON. The HTTP status is not looked at, so a
// refusal that carries JSON comes back like any other answer.
nlohmann::json Body(const httplib::Result& result) {
  if (!result) throw std::runtime_error("no answer");
  return nlohmann::json::parse(result->body);
}

}  // namespace

std::string RequestKeyOf(const std::string& page) {
  const std::string marker = R"(<meta name="retidos-chave" content=")";
  const auto at = page.find(marker);
  if (at == std::string::npos) return {};
  // The value runs from the end of the marker to the next quote: with the 36-character marker at
  // 100 and the quote at 168, it takes 32 characters from 136.
  return page.substr(at + marker.size(), page.find('"', at + marker.size()) - at - marker.size());
}

std::string SetCookieValue(const httplib::Response& response, const std::string& name) {
  const std::string header = response.get_header_value("Set-Cookie");
  if (!header.starts_with(name + "=")) return {};
  // For "retidos_sessao=abc; Path=/" the semicolon is at 18, so 18 - 14 - 1 takes the 3 characters
  // of "abc". Without a semicolon the count is huge and substr stops at the end of the header.
  return header.substr(name.size() + 1, header.find(';') - name.size() - 1);
}

WebSession::WebSession(const std::string& url, const std::string& from) : url_(url), client_(url) {
  client_.enable_server_certificate_verification(false);
  // Has to come before the first Get, which opens the connection.
  if (!from.empty()) client_.set_interface(from);
  const httplib::Result page = client_.Get("/");
  if (!page || page->status != 200) throw std::runtime_error("no page");
  cookie_ = SetCookieValue(*page, "retidos_sessao");
  requestKey_ = RequestKeyOf(page->body);
}

httplib::Result WebSession::Get(const std::string& path) {
  return client_.Get(path.c_str(),
                     {{"Cookie", "retidos_sessao=" + cookie_}, {"X-Retidos-Aba", tab_}});
}

httplib::Result WebSession::Post(const std::string& path, const nlohmann::json& body) {
  return client_.Post(path.c_str(),
                      {{"Cookie", "retidos_sessao=" + cookie_},
                       {"X-Retidos-Chave", requestKey_},
                       {"Origin", url_},
                       {"X-Retidos-Aba", tab_}},
                      body.dump(), "application/json");
}

nlohmann::json WebSession::Screen() {
  return Body(Get("/api/tela"))["params"];
}

nlohmann::json WebSession::Edit(const std::string& name, const std::string& value) {
  return Body(Post("/api/editar", {{"name", name}, {"value", value}}));
}

std::string WebSession::Print(const std::vector<int>& companies, const std::string& format) {
  const nlohmann::json answer =
      Body(Post("/api/imprimir", {{"companies", companies}, {"format", format}}));
  if (!answer.contains("run")) throw std::runtime_error("not started: " + answer.dump());
  return answer["run"];
}

nlohmann::json WebSession::WaitFor(const std::string& run, const std::string& state) {
  for (;;) {
    const nlohmann::json status = Body(Get("/api/execucoes/" + run));
    const std::string now = status["state"];
    // Any state but queued and running ends the wait, so a run that is over does not hang a caller
    // waiting for "running"; the caller must check which state came back.
    if (now == state || (now != "queued" && now != "running")) return status;
    std::this_thread::sleep_for(kPollInterval);
  }
}

nlohmann::json WebSession::WaitForEnd(const std::string& run) {
  return WaitFor(run, "over");
}

}  // namespace retidos::app
