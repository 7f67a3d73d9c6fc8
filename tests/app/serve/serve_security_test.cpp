// serve's guards: where it may listen, the sign-in token, requests from other sites, bounded
// bodies, and runs cancelled or stopped with the server leave no file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

#include "app/serve/http_daemon.h"
#include "app/serve/sign_in_throttle.h"
#include "tests/app/command_runner.h"
#include "tests/app/serve/raw_connection.h"
#include "tests/app/serve/serve_process.h"
#include "tests/app/serve/web_session.h"
#include "tests/app/small_database.h"
#include "tests/support/scoped_environment.h"

namespace retidos::app {

namespace {

constexpr const char* kToken = "um-token-de-teste-bem-comprido";

// A self-signed certificate and its key in the folder, made with the openssl command.
void MakeCertificate(const TempFolder& folder) {
  const std::string command = "cd '" + folder.Path().string() +
                              "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem "
                              "-out cert.pem -days 2 -subj /CN=127.0.0.1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

struct RefusedStart {
  const char* Name;
  const char* Listen;
  const char* Token;  // nullptr: not set
  bool Certificate;
  const char* Message;
  bool Service = false;  // as the service's start script runs it, with its settings
};

class ServeStartTest : public testing::TestWithParam<RefusedStart> {};

TEST_P(ServeStartTest, RefusesToStart) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  MakeCertificate(folder);
  const ScopedEnvironment token("RETIDOS_SERVE_TOKEN", GetParam().Token);
  const bool service = GetParam().Service;
  const ScopedEnvironment tokenFile("RETIDOS_SERVE_TOKEN_FILE",
                                    service ? "/etc/retidos/token" : nullptr);
  const ScopedEnvironment settings("RETIDOS_SERVE_SETTINGS_FILE",
                                   service ? "/etc/default/retidos" : nullptr);
  const ScopedEnvironment cert("RETIDOS_CERT", service ? "/etc/retidos/tls/cert.pem" : nullptr);
  const ScopedEnvironment key("RETIDOS_KEY", service ? "/etc/retidos/tls/key.pem" : nullptr);

  const CommandResult result =
      RunRetidos(folder, std::string("serve --db small.db --listen ") + GetParam().Listen +
                             (GetParam().Certificate ? " --cert cert.pem --key key.pem" : ""));

  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err, std::string(GetParam().Message) + "\n");
  EXPECT_EQ(result.Out, "");
}

const char* const kNeedsBoth =
    "Para escutar em 0.0.0.0:0, defina RETIDOS_SERVE_TOKEN e informe --cert e --key (HTTPS).";

const char* const kWeakToken =
    "RETIDOS_SERVE_TOKEN é fraco: use ao menos 8 caracteres diferentes, sem espaços, por exemplo "
    "48 dígitos hexadecimais aleatórios.";

// Under the service the messages name the token file and the settings file instead.
const char* const kServiceNeedsHttps =
    "Para escutar em 0.0.0.0:0, defina RETIDOS_CERT e RETIDOS_KEY em /etc/default/retidos "
    "(HTTPS).";
const char* const kServiceWeakToken =
    "O token de /etc/retidos/token é fraco: use ao menos 8 caracteres diferentes, sem espaços, "
    "por exemplo 48 dígitos hexadecimais aleatórios.";

INSTANTIATE_TEST_SUITE_P(
    Rules, ServeStartTest,
    testing::Values(
        RefusedStart{"OtherAddressWithoutEither", "0.0.0.0:0", nullptr, false, kNeedsBoth},
        RefusedStart{"OtherAddressWithoutHttps", "0.0.0.0:0", kToken, false, kNeedsBoth},
        RefusedStart{"OtherAddressWithoutToken", "0.0.0.0:0", nullptr, true, kNeedsBoth},
        RefusedStart{"ShortToken", "127.0.0.1:0", "curto", false,
                     "RETIDOS_SERVE_TOKEN deve ter ao menos 16 caracteres."},
        RefusedStart{"BlankToken", "0.0.0.0:0", "                ", true, kWeakToken},
        RefusedStart{"FewDistinctCharacters", "127.0.0.1:0", "abcabcabcabcabcabcab", false,
                     kWeakToken},
        RefusedStart{"CertWithoutKey", "127.0.0.1:0 --cert cert.pem", kToken, false,
                     "Informe --cert e --key juntos."},
        RefusedStart{"CertNotThere", "127.0.0.1:0 --cert gone.pem --key key.pem", kToken, false,
                     "Arquivo não encontrado: gone.pem."},
        RefusedStart{"ServiceWithoutHttps", "0.0.0.0:0", kToken, false, kServiceNeedsHttps, true},
        RefusedStart{"ServiceShortToken", "127.0.0.1:0", "curto", false,
                     "O token de /etc/retidos/token deve ter ao menos 16 caracteres.", true},
        RefusedStart{"ServiceWeakToken", "0.0.0.0:0", "                ", true, kServiceWeakToken,
                     true},
        RefusedStart{"ServiceCertWithoutKey", "127.0.0.1:0 --cert cert.pem", kToken, false,
                     "Defina RETIDOS_CERT e RETIDOS_KEY juntos em /etc/default/retidos.", true},
        RefusedStart{"ServiceCertNotThere", "127.0.0.1:0 --cert gone.pem --key key.pem", kToken,
                     false,
                     "Arquivo não encontrado: /etc/retidos/tls/cert.pem (RETIDOS_CERT em "
                     "/etc/default/retidos); o serviço recebe só arquivos comuns da pasta, não "
                     "links simbólicos.",
                     true},
        RefusedStart{"ProxyNotAnAddress", "127.0.0.1:0 --proxy proxy.local", nullptr, false,
                     "Endereço inválido em --proxy: \"proxy.local\" (use um endereço IP)."},
        RefusedStart{"NotAnAddress", "8080", nullptr, false,
                     "Endereço inválido: \"8080\" (use HOST:PORTA)."},
        RefusedStart{"ServiceNotAnAddress", "8080", kToken, false,
                     "Endereço inválido: \"8080\" (use HOST:PORTA); corrija RETIDOS_LISTEN em "
                     "/etc/default/retidos.",
                     true},
        RefusedStart{"ServiceProxyNotAnAddress", "127.0.0.1:0 --proxy proxy.local", kToken, false,
                     "Endereço inválido em RETIDOS_PROXY de /etc/default/retidos: \"proxy.local\" "
                     "(use um endereço IP).",
                     true},
        RefusedStart{"ServicePublicUrlNotHttps", "127.0.0.1:0 --public-url http://retidos.example",
                     kToken, false,
                     "URL pública inválida: \"http://retidos.example\" (use https://NOME[:PORTA]); "
                     "corrija RETIDOS_PUBLIC_URL em /etc/default/retidos.",
                     true},
        RefusedStart{"NoParallelRun", "127.0.0.1:0 --jobs 0", nullptr, false,
                     "Valor inválido na opção --jobs: 0 (use 1 ou mais)."},
        RefusedStart{"PublicUrlWithoutToken", "127.0.0.1:0 --public-url https://retidos.example",
                     nullptr, false, "Com --public-url, defina RETIDOS_SERVE_TOKEN."},
        RefusedStart{
            "PublicUrlNotHttps", "127.0.0.1:0 --public-url http://retidos.example", kToken, false,
            "URL pública inválida: \"http://retidos.example\" (use https://NOME[:PORTA])."}),
    [](const testing::TestParamInfo<RefusedStart>& info) { return info.param.Name; });

// A server over HTTPS that asks for kToken, and a client of it.
class ServeToken : public testing::Test {
 protected:
  ServeToken() {
    MakeSmallDatabase(folder_);
    MakeCertificate(folder_);
    server_ = std::make_unique<ServeProcess>(
        folder_,
        std::vector<std::string>{"--db", "small.db", "--cert", "cert.pem", "--key", "key.pem"},
        std::vector<std::string>{std::string("RETIDOS_SERVE_TOKEN=") + kToken});
    client_ = std::make_unique<httplib::Client>(server_->Url());
    client_->enable_server_certificate_verification(false);
  }

  TempFolder folder_;
  std::unique_ptr<ServeProcess> server_;
  std::unique_ptr<httplib::Client> client_;
};

// With a token, the page asks for it first; the right one gives a Secure, HttpOnly,
// SameSite=Strict session cookie over HTTPS, a wrong one nothing.
TEST_F(ServeToken, SignInThenSessionCookie) {
  ASSERT_TRUE(server_->Url().starts_with("https://"));
  httplib::Client& client = *client_;

  const httplib::Result first = client.Get("/");
  ASSERT_TRUE(first);
  EXPECT_EQ(RequestKeyOf(first->body), "");
  EXPECT_NE(first->body.find(R"(name="token")"), std::string::npos);
  EXPECT_EQ(client.Get("/api/tela")->status, 401);

  const httplib::Result wrong = client.Post("/entrar", "token=outro-token-qualquer-comprido",
                                            "application/x-www-form-urlencoded");
  EXPECT_EQ(wrong->status, 403);
  EXPECT_EQ(SetCookieValue(*wrong, "retidos_sessao"), "");
  EXPECT_NE(wrong->body.find("Token inválido."), std::string::npos);

  const httplib::Result right =
      client.Post("/entrar", std::string("token=") + kToken, "application/x-www-form-urlencoded");
  EXPECT_EQ(right->status, 303);
  const std::string cookie = right->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find(kToken), std::string::npos);
  const httplib::Headers session{
      {"Cookie", "retidos_sessao=" + SetCookieValue(*right, "retidos_sessao")}};
  EXPECT_EQ(client.Get("/api/tela", session)->status, 200);
  EXPECT_NE(RequestKeyOf(client.Get("/", session)->body), "");
}

// A server of a small database in the folder that asks for kToken, with these options more.
std::unique_ptr<ServeProcess> TokenServer(const TempFolder& folder,
                                          const std::vector<std::string>& options) {
  MakeSmallDatabase(folder);
  std::vector<std::string> arguments{"--db", "small.db"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return std::make_unique<ServeProcess>(
      folder, arguments, std::vector<std::string>{std::string("RETIDOS_SERVE_TOKEN=") + kToken});
}

httplib::Result SignIn(httplib::Client& client, const std::string& token,
                       const std::string& forwardedFor = "") {
  httplib::Headers headers;
  if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
  return client.Post("/entrar", headers, "token=" + token, "application/x-www-form-urlencoded");
}

// A TLS handshake begun and left is closed at the first request's deadline, long before the
// idle time, and the server goes on answering.
TEST_F(ServeToken, HandshakeLeftHalfWayIsCut) {
  RawConnection halfWay(server_->Port(), "127.0.0.1");
  ASSERT_TRUE(halfWay.Send(std::string("\x16\x03\x01\x02\x00", 5)));
  EXPECT_TRUE(halfWay.Closed(HttpLimits{}.FirstRequestDeadline + std::chrono::seconds(3)));
  EXPECT_EQ(client_->Get("/")->status, 200);
}

const char* const kWrongToken = "outro-token-qualquer-comprido";

// Guessing the token is slowed down: from the fifth wrong token in a row of a client, its wrong
// tokens are refused at once for a while; the right one is still taken. Without a trusted proxy,
// X-Forwarded-For is nobody's word. HTTPS answers tell the browser to keep to HTTPS.
TEST_F(ServeToken, GuessingWaits) {
  httplib::Client& client = *client_;
  EXPECT_EQ(client.Get("/")->get_header_value("Strict-Transport-Security"), "max-age=31536000");

  for (int i = 1; i <= SignInThrottle::kFailuresBeforeWait; ++i) {
    EXPECT_EQ(SignIn(client, kWrongToken, "10.1.1." + std::to_string(i))->status, 403)
        << "attempt " << i;
  }
  const httplib::Result waiting = SignIn(client, kWrongToken, "10.1.1.99");
  EXPECT_EQ(waiting->status, 429);
  EXPECT_NE(waiting->body.find("Tentativas demais com token inválido; aguarde alguns minutos."),
            std::string::npos);
  const httplib::Result right = SignIn(client, kToken);
  EXPECT_EQ(right->status, 303);
  EXPECT_NE(SetCookieValue(*right, "retidos_sessao"), "");
}

// Behind a trusted proxy, the client is the last address of its X-Forwarded-For: a stranger's
// wrong tokens make that stranger wait, not the office, and an address the stranger puts first
// changes nothing.
TEST(ServeProxySignIn, ThrottlesTheClientTheProxyNames) {
  TempFolder folder;
  const std::unique_ptr<ServeProcess> server = TokenServer(folder, {"--proxy", "127.0.0.1"});
  httplib::Client client(server->Url());
  for (int i = 0; i < SignInThrottle::kFailuresBeforeWait; ++i) {
    SignIn(client, kWrongToken, "203.0.113.9");
  }
  EXPECT_EQ(SignIn(client, kWrongToken, "203.0.113.9")->status, 429);
  EXPECT_EQ(SignIn(client, kWrongToken, "192.0.2.1, 203.0.113.9")->status, 429);
  EXPECT_EQ(SignIn(client, kWrongToken, "203.0.113.9, 192.0.2.1")->status, 403);
  EXPECT_EQ(SignIn(client, kWrongToken, "192.0.2.7")->status, 403);
  EXPECT_EQ(SignIn(client, kToken, "203.0.113.9")->status, 303);
  EXPECT_EQ(SignIn(client, kToken, "192.0.2.7")->status, 303);
}

// The token counts only in the form's body: in the address, which logs keep, it signs nobody in.
// The log has a line per request and never the token or a session's cookie.
TEST_F(ServeToken, TokenOnlyInTheFormAndNeverLogged) {
  httplib::Client& client = *client_;
  const httplib::Result inAddress = client.Post((std::string("/entrar?token=") + kToken).c_str(),
                                                "", "application/x-www-form-urlencoded");
  EXPECT_EQ(inAddress->status, 403);
  EXPECT_EQ(SetCookieValue(*inAddress, "retidos_sessao"), "");

  const httplib::Result right =
      client.Post("/entrar", std::string("token=") + kToken, "application/x-www-form-urlencoded");
  const std::string cookie = SetCookieValue(*right, "retidos_sessao");
  ASSERT_NE(cookie, "");
  EXPECT_EQ(client.Get("/api/tela", {{"Cookie", "retidos_sessao=" + cookie}})->status, 200);

  const std::string log = server_->Log();
  EXPECT_NE(log.find(" sessão - POST /entrar 403 cliente 127.0.0.1 "), std::string::npos) << log;
  EXPECT_NE(log.find(" sessão - POST /entrar 303 cliente 127.0.0.1 "), std::string::npos) << log;
  EXPECT_NE(log.find(" sessão 1 GET /api/tela 200 "), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  EXPECT_EQ(log.find(cookie), std::string::npos) << log;
}

// Behind a reverse proxy that ends TLS, the public address fixes the Host and the Origin: the
// page's edits are taken, the server's own address is not answered, and the cookie is Secure.
TEST(ServePublicUrl, BehindAProxy) {
  TempFolder folder;
  const std::unique_ptr<ServeProcess> server =
      TokenServer(folder, {"--public-url", "https://retidos.example/"});
  httplib::Client proxy(server->Url());
  const httplib::Headers publicHost{{"Host", "retidos.example"}};
  EXPECT_EQ(proxy.Get("/", {{"Host", "127.0.0.1:" + std::to_string(server->Port())}})->status, 403);
  const httplib::Result signedIn = proxy.Post("/entrar", publicHost, std::string("token=") + kToken,
                                              "application/x-www-form-urlencoded");
  ASSERT_EQ(signedIn->status, 303);
  EXPECT_NE(signedIn->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
  const std::string cookie = "retidos_sessao=" + SetCookieValue(*signedIn, "retidos_sessao");
  const std::string key =
      RequestKeyOf(proxy.Get("/", {{"Host", "retidos.example"}, {"Cookie", cookie}})->body);

  const auto edit = [&](const char* origin) {
    return proxy
        .Post("/api/editar",
              {{"Host", "retidos.example"},
               {"Cookie", cookie},
               {"X-Retidos-Chave", key},
               {"Origin", origin}},
              R"({"name":"pQuebra","value":"2"})", "application/json")
        ->status;
  };
  EXPECT_EQ(edit("http://retidos.example"), 403);
  EXPECT_EQ(edit("https://retidos.example"), 200);
}

struct ForgedPost {
  const char* Name;
  bool WithKey;
  const char* Origin;  // nullptr: none
  const char* ContentType;
  int Status;
};

class ServeForgeryTest : public testing::TestWithParam<ForgedPost> {};

// A request that did not come from the session's page (a form or script of another site) changes
// nothing.
TEST_P(ServeForgeryTest, RefusedAndScreenUnchanged) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  ServeProcess server(folder, {"--db", "small.db"});
  WebSession session(server.Url());
  const nlohmann::json before = session.Screen();
  httplib::Headers headers{{"Cookie", "retidos_sessao=" + session.Cookie()}};
  if (GetParam().WithKey) headers.emplace("X-Retidos-Chave", session.RequestKey());
  if (GetParam().Origin != nullptr) headers.emplace("Origin", GetParam().Origin);

  const httplib::Result answer = session.Client().Post(
      "/api/editar", headers, R"({"name":"pQuebra","value":"2"})", GetParam().ContentType);

  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, GetParam().Status);
  EXPECT_EQ(session.Screen(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ServeForgeryTest,
    testing::Values(ForgedPost{"NoRequestKey", false, nullptr, "application/json", 403},
                    ForgedPost{"OtherSite", true, "https://evil.example", "application/json", 403},
                    ForgedPost{"FormPost", true, nullptr, "text/plain", 403},
                    ForgedPost{"CrossSiteForm", false, "https://evil.example",
                               "application/x-www-form-urlencoded", 403}),
    [](const testing::TestParamInfo<ForgedPost>& info) { return info.param.Name; });

// A page of another name that resolves to this machine is not answered, and bodies are bounded.
TEST(ServeRequests, OtherHostAndLargeBodyRefused) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  ServeProcess server(folder, {"--db", "small.db"});
  WebSession session(server.Url());

  const httplib::Result rebound =
      session.Client().Get("/api/tela", {{"Host", "evil.example:" + std::to_string(server.Port())},
                                         {"Cookie", "retidos_sessao=" + session.Cookie()}});
  EXPECT_EQ(rebound->status, 403);
  const httplib::Result large =
      session.Post("/api/editar", {{"name", "pCodigoPessoa"}, {"value", std::string(100000, '1')}});
  EXPECT_EQ(large->status, 413);
  EXPECT_EQ(session.Get("/api/tela")->status, 200);
}

// Holds the SQLite file locked for writing, so that a run waits on it until cancelled. In WAL mode
// a writer does not block readers, so the file goes back to a rollback journal before the server
// opens it: leaving WAL needs the only connection, which a running server's is not.
class WriteLock {
 public:
  static void UseRollbackJournal(const std::filesystem::path& file) {
    const WriteLock connection(file);
    connection.Execute("pragma journal_mode = delete");
  }

  explicit WriteLock(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_busy_timeout(db_, 60000);
  }
  ~WriteLock() { sqlite3_close(db_); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  void Hold() const { Execute("begin exclusive"); }

 private:
  void Execute(const char* sql) const {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
    }
  }

  sqlite3* db_ = nullptr;
};

// A server of a small database that makes one print at a time, whose runs wait for the
// database as long as a WriteLock holds it.
std::unique_ptr<ServeProcess> OnePrintAtATime(const TempFolder& folder) {
  MakeSmallDatabase(folder);
  WriteLock::UseRollbackJournal(folder / "small.db");
  return std::make_unique<ServeProcess>(folder,
                                        std::vector<std::string>{"--db", "small.db", "--jobs", "1"},
                                        std::vector<std::string>{"RETIDOS_BUSY_TIMEOUT_MS=600000"});
}

// A run cancelled while it runs or while it waits, or still running when the server stops,
// leaves no file in the server's folder, and the server's folder goes with it.
TEST(ServeCancel, CancelledAndStoppedRunsLeaveNoFile) {
  TempFolder folder;
  const std::unique_ptr<ServeProcess> server = OnePrintAtATime(folder);
  WebSession session(server->Url());
  session.Edit("pDataInicial", "01/07/2026");
  const WriteLock lock(folder / "small.db");
  lock.Hold();

  const std::string cancelled = session.Print({7}, "pdf");
  const nlohmann::json first = session.WaitFor(cancelled, "running");
  ASSERT_EQ(first["state"], "running") << first.dump();
  WebSession other(server->Url());
  const std::string waiting = other.Print({7}, "pdf");
  const nlohmann::json queued = nlohmann::json::parse(other.Get("/api/execucoes/" + waiting)->body);
  EXPECT_EQ(queued["state"], "queued");
  EXPECT_EQ(queued["position"], 1);
  session.Post("/api/execucoes/" + cancelled + "/cancelar", nlohmann::json::object());
  const nlohmann::json end = session.WaitForEnd(cancelled);

  EXPECT_EQ(end["state"], "cancelled") << end.dump();
  EXPECT_EQ(end["message"], "Impressão cancelada.");
  EXPECT_EQ(session.Get("/resultados/" + cancelled)->status, 404);
  const nlohmann::json second = other.WaitFor(waiting, "running");
  ASSERT_EQ(second["state"], "running") << second.dump();
  WebSession third(server->Url());
  const std::string thirdRun = third.Print({7}, "pdf");
  third.Post("/api/execucoes/" + thirdRun + "/cancelar", nlohmann::json::object());
  EXPECT_EQ(third.WaitForEnd(thirdRun)["state"], "cancelled");
  for (const std::string& path : FilesUnder(server->Temporary())) {
    EXPECT_EQ(path.find(cancelled), std::string::npos) << path;
    EXPECT_EQ(path.find(thirdRun), std::string::npos) << path;
  }
  EXPECT_EQ(server->Stop(), 0);
  EXPECT_TRUE(FilesUnder(server->Temporary()).empty());
}

// An address holds at most two prints queued or running: its third is refused with a message,
// and another address's print is second in line, not behind all of the first's.
TEST(ServeQueue, AnAddressHoldsTwoPrints) {
  TempFolder folder;
  const std::unique_ptr<ServeProcess> server = OnePrintAtATime(folder);
  const WriteLock lock(folder / "small.db");
  lock.Hold();
  WebSession busy(server->Url(), "127.0.0.1");
  busy.SetTab("aba1");
  ASSERT_EQ(busy.WaitFor(busy.Print({7}, "pdf"), "running")["state"], "running");
  busy.SetTab("aba2");
  busy.Print({7}, "pdf");
  busy.SetTab("aba3");
  const httplib::Result third = busy.Post("/api/imprimir", {{"companies", {7}}, {"format", "pdf"}});
  EXPECT_EQ(third->status, 429);
  EXPECT_EQ(nlohmann::json::parse(third->body)["message"],
            "Já há duas impressões deste endereço na fila ou em andamento; aguarde o fim de uma "
            "delas.");

  WebSession other(server->Url(), "127.0.0.2");
  const std::string waiting = other.Print({7}, "pdf");
  EXPECT_EQ(nlohmann::json::parse(other.Get("/api/execucoes/" + waiting)->body)["position"], 2);
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace

}  // namespace retidos::app
