/*
 * Implements the serve subcommand, from its options to an orderly shutdown. Execute completes and
 * checks the settings before anything is opened, then passes them to Serve, which builds the
 * parts, listens and waits for a stop signal. The parts hold references to one another, so the
 * order of their declarations in Serve is also the order that keeps them valid during destruction.
 * Refused settings leave as UsageError, worded through SettingNames for the command line or for
 * the service.
 */
#include "app/serve/serve_command.h"

#include <pthread.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "app/command_run.h"
#include "app/database.h"
#include "app/program_paths.h"
#include "app/serve/http_daemon.h"
#include "app/serve/listen_address.h"
#include "app/serve/page_assets.h"
#include "app/serve/periodic_task.h"
#include "app/serve/public_url.h"
#include "app/serve/report_screens.h"
#include "app/serve/run_queue.h"
#include "app/serve/serve_log.h"
#include "app/serve/server_folder.h"
#include "app/serve/session_store.h"
#include "app/serve/setting_names.h"
#include "app/serve/web_server.h"
#include "retidos/command/errors.h"
#include "retidos/command/file_contents.h"

extern char** environ;

namespace retidos::app {

namespace {

// The messages in CheckSecurity spell out the numbers 16 and 8, so a change to either limit must
// change its message too.
constexpr size_t kMinTokenLength = 16;
// A token of a few characters repeated is guessed far sooner than its length says.
constexpr size_t kMinTokenDistinct = 8;
// Also how often the results are brought back within their disk budget.
constexpr auto kExpiryInterval = std::chrono::seconds(5);

// Holds the options as typed until Execute rewrites some of them in place: paths become absolute,
// the proxy a numeric address and Parallel a count of at least 1. Serve expects them in that final
// form.
struct ServeOptions {
  std::string Database;
  std::string Listen = "127.0.0.1:8080";
  std::string PluginPath;
  std::string Locale = "pt_BR";
  std::string Cert;
  std::string Key;
  std::string PublicUrl;
  // Filled by Execute only when PublicUrl is not empty; Serve goes by this field, not by the text.
  std::optional<app::PublicUrl> Public;  // parsed from PublicUrl
  std::string Proxy;                     // the trusted reverse proxy's numeric address
  // 0 stands for not given; Execute then chooses the number from the cores.
  int Parallel = 0;
};

// An unset variable and an empty one both give an empty text, which the rest of the code takes as
// no token.
std::string Token() {
  const char* token = std::getenv(kServeTokenVariable);
  return token == nullptr ? std::string() : std::string(token);
}

// Whether the token has no blanks and enough distinct characters.
bool StrongToken(const std::string& token) {
  // The cast matters for UTF-8 bytes: isspace is undefined for a negative char.
  if (std::any_of(token.begin(), token.end(),
                  [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  // The text "abcdabcdabcdabcd" has the 16 characters asked for but only 4 distinct ones, so it is
  // refused.
  return std::set<char>(token.begin(), token.end()).size() >= kMinTokenDistinct;
}

// The certificate and the key, each a file that can be read.
void CheckTlsFiles(const ServeOptions& options, const SettingNames& names) {
  // The pairs hold references to the options and the names, not copies; both outlive the loop.
  const std::pair<const std::string&, const std::string&> files[] = {{options.Cert, names.Cert},
                                                                     {options.Key, names.Key}};
  for (const auto& [file, name] : files) {
    // An option left out is an empty path and is skipped. Existence is checked before permission
    // because access fails for a missing file as well, and the message would then be the wrong
    // one.
    if (!file.empty() && !std::filesystem::exists(file)) {
      throw host::UsageError("Arquivo não encontrado: " + name + names.MissingFileHint + ".");
    }
    if (!file.empty() && access(file.c_str(), R_OK) != 0) {
      throw host::UsageError("Sem permissão de leitura: " + name + ".");
    }
  }
}

// Throws at the first rule that is broken. A loopback address may go without token and
// certificate; another address needs both, and a public URL needs the token even on loopback,
// since requests then come from elsewhere. The files are looked at last, once the settings agree
// with each other.
void CheckSecurity(const ListenAddress& address, const ServeOptions& options,
                   const std::string& token) {
  const SettingNames names = ServeSettingNames(options.Cert, options.Key);
  // True when exactly one of the two is given; both or neither is fine.
  if (options.Cert.empty() != options.Key.empty()) throw host::UsageError(names.TlsTogether);
  if (!address.IsLoopback() && (token.empty() || options.Cert.empty())) {
    throw host::UsageError("Para escutar em " + options.Listen + ", " +
                           names.ToListenOn(!token.empty()) + " (HTTPS).");
  }
  if (!options.PublicUrl.empty() && token.empty()) {
    throw host::UsageError("Com --public-url, " + names.SetToken + ".");
  }
  if (!token.empty() && token.size() < kMinTokenLength) {
    throw host::UsageError(names.Token + " deve ter ao menos 16 caracteres.");
  }
  if (!token.empty() && !StrongToken(token)) {
    throw host::UsageError(names.Token +
                           " é fraco: use ao menos 8 caracteres diferentes, sem espaços, por "
                           "exemplo 48 dígitos hexadecimais aleatórios.");
  }
  CheckTlsFiles(options, names);
}

// The runs' environment: the server's own, without the sign-in token.
std::vector<std::string> RunEnvironment() {
  std::vector<std::string> environment;
  // The equals sign belongs to the prefix, so a variable whose name merely begins with the token
  // variable's name is kept.
  const std::string prefix = std::string(kServeTokenVariable) + "=";
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with(prefix)) environment.emplace_back(*variable);
  }
  return environment;
}

// The port is that of the opened socket. A public URL replaces the local names altogether; without
// one, a loopback server lists its own address and the usual loopback names, because a browser on
// the machine may use any of these, and another address gives an empty list.
std::vector<std::string> Authorities(const ListenAddress& address, int port,
                                     const std::optional<PublicUrl>& publicUrl) {
  if (publicUrl) return {publicUrl->Authority};
  if (!address.IsLoopback()) return {};
  return {address.Authority(port), ListenAddress{"localhost", port}.Authority(port),
          ListenAddress{"127.0.0.1", port}.Authority(port),
          ListenAddress{"::1", port}.Authority(port)};
}

// Works on the text and the current folder only: the file need not exist and symbolic links are
// not resolved.
std::string Absolute(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// SIGINT and SIGTERM are taken by one thread that stops the server; the others never see them.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

std::string ReadPem(const std::string& path) {
  // A file that cannot be read gives an empty text here, not an error. CheckTlsFiles has tested it
  // earlier, and StartDaemon reports what the daemon refuses.
  return host::ReadWholeFile(path).value_or(std::string());
}

// The daemon's handler keeps a reference to web, so web must outlive the returned daemon.
std::unique_ptr<HttpDaemon> StartDaemon(const ServeOptions& options, ListenSocket socket,
                                        WebServer& web, ServeLog& log) {
  const HttpTls tls =
      options.Cert.empty() ? HttpTls{} : HttpTls{ReadPem(options.Cert), ReadPem(options.Key)};
  HttpLimits limits;
  limits.Proxy = options.Proxy;
  try {
    return std::make_unique<HttpDaemon>(
        socket, limits, tls,
        [&web](const HttpRequest& request, HttpResponse& response) {
          web.Handle(request, response);
        },
        log);
  } catch (const Exception&) {
    // Without a certificate the failure cannot concern one and goes on as it is. With one, an
    // Exception raised here is reported as a bad certificate or key.
    if (options.Cert.empty()) throw;
    const SettingNames names = ServeSettingNames(options.Cert, options.Key);
    throw host::UsageError("Certificado ou chave inválidos: " + names.Cert + ", " + names.Key +
                           ".");
  }
}

// The listening socket; a failure names, under the service, the setting to correct.
ListenSocket ListenOn(const ServeOptions& options, const ListenAddress& address) {
  try {
    return OpenListenSocket(address, options.Listen);
  } catch (const Exception& error) {
    const SettingNames names = ServeSettingNames(options.Cert, options.Key);
    throw Exception(names.ToCorrect(error.Message(), "RETIDOS_LISTEN"));
  }
}

// Runs the server until SIGINT or SIGTERM and returns 0. The objects are destroyed in reverse
// order, so the server folder outlives the queue whose runs keep their folders in it.
int Serve(const ServeOptions& options, const ListenAddress& address, const std::string& token) {
  const sigset_t signals = StopSignals();
  // Must come before the first thread starts: threads inherit the mask, and sigwait below needs
  // the signals blocked in all of them. A thread that left them unblocked could take the signal,
  // and its default action would end the process without the shutdown steps.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the browser has closed then returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::optional<PublicUrl>& publicUrl = options.Public;
  const TLocale locale = ParseLocale(options.Locale);
  ReportScreens screens(options.Database, locale, options.PluginPath);
  const PageAssets assets(PageFolder());
  const ServerFolder folder;
  ServeLog log(std::cerr);
  RunQueue queue(options.Parallel);
  SessionStore sessions(screens, SessionLimits{});
  // Opened before the web server is built, because the accepted authorities contain the actual
  // port.
  const ListenSocket socket = ListenOn(options, address);
  WebServer web(WebSettings{options.Database, options.Locale, ProgramPath(), RunEnvironment(),
                            folder.Path(), token, !options.Cert.empty() || publicUrl.has_value(),
                            Authorities(address, socket.Port, publicUrl),
                            publicUrl ? publicUrl->Origin() : "", options.Proxy},
                screens, sessions, queue, assets, locale, log);
  {
    // The block ends the daemon and the periodic task before the queue stops and the sessions are
    // cleared. Within it the task goes first, as it was declared last.
    const std::unique_ptr<HttpDaemon> daemon = StartDaemon(options, socket, web, log);
    std::cout << "Servindo em " << (options.Cert.empty() ? "http://" : "https://")
              << address.Authority(socket.Port) << "/" << std::endl;
    // Under systemd (Type=notify) the start succeeds only now; elsewhere this does nothing.
    sd_notify(0, "READY=1");
    // Ends expired sessions and results now and then.
    const PeriodicTask expiry(kExpiryInterval, [&sessions] { sessions.Expire(); });
    int signal = 0;
    sigwait(&signals, &signal);
    sd_notify(0, "STOPPING=1");
  }
  // Cancels the runs and joins the workers first, so that no run is executing when the sessions
  // are cleared.
  queue.Stop();
  sessions.Clear();
  std::cout << "Servidor encerrado." << std::endl;
  return 0;
}

// Parses the text of a setting; under the service a refusal also says which setting of the
// settings file to correct.
template <class Parse>
auto ParseSetting(const std::string& setting, Parse parse) {
  try {
    return parse();
  } catch (const host::UsageError& error) {
    const SettingNames names = ServeSettingNames("", "");
    // On the command line the original refusal goes on unchanged, since the user sees the option
    // just typed.
    if (!names.Service) throw;
    throw host::UsageError(names.ToCorrect(error.Message(), setting));
  }
}

// Connects the options to CLI11 and runs the command. The parser writes straight into options_
// through the references given in the constructor, so this object must stay alive and in place
// until parsing is over.
class ServeCommand : public Command {
 public:
  explicit ServeCommand(CLI::App& app) {
    Subcommand =
        app.add_subcommand("serve", "Mostra a tela de parâmetros numa página web e imprime");
    AddDatabaseOption(options_.Database);
    Subcommand
        ->add_option("--listen", options_.Listen, "Endereço de escuta (padrão: 127.0.0.1:8080)")
        ->type_name("HOST:PORTA");
    Subcommand->add_option("--plugin", options_.PluginPath, "Outro arquivo de plug-in")
        ->type_name("ARQUIVO");
    Subcommand->add_option("--locale", options_.Locale, "Idioma: pt_BR (padrão) ou en_US")
        ->type_name("IDIOMA");
    Subcommand->add_option("--cert", options_.Cert, "Certificado para HTTPS (PEM)")
        ->type_name("ARQUIVO");
    Subcommand->add_option("--key", options_.Key, "Chave do certificado (PEM)")
        ->type_name("ARQUIVO");
    Subcommand
        ->add_option("--public-url", options_.PublicUrl,
                     "Endereço público (HTTPS próprio ou proxy reverso); exige o token")
        ->type_name("URL");
    Subcommand
        ->add_option("--proxy", options_.Proxy,
                     "Endereço IP do proxy reverso cujo X-Forwarded-For identifica o cliente")
        ->type_name("IP");
    Subcommand
        ->add_option("--jobs", options_.Parallel,
                     "Impressões ao mesmo tempo (padrão: metade dos núcleos)")
        ->type_name("N");
  }

  // Checks in order of dependence: the address is parsed first because CheckSecurity asks whether
  // it is loopback, and the public URL is parsed after that check has made sure of a token. Serve
  // is called only when no setting was refused.
  int Execute() override {
    RequireOption(options_.Database, "--db");
    if (options_.Database.find('\n') != std::string::npos) {
      throw host::UsageError("Banco de dados inválido: quebra de linha no nome.");
    }
    const ListenAddress address =
        ParseSetting("RETIDOS_LISTEN", [this] { return ParseListenAddress(options_.Listen); });
    const std::string token = Token();
    CheckSecurity(address, options_, token);
    if (!options_.PublicUrl.empty()) {
      options_.Public =
          ParseSetting("RETIDOS_PUBLIC_URL", [this] { return ParsePublicUrl(options_.PublicUrl); });
    }
    if (!options_.Proxy.empty()) {
      const SettingNames names = ServeSettingNames("", "");
      // From here on the option holds the parsed form, the one passed both to the daemon's limits
      // and to the web settings.
      options_.Proxy = ParseNumericAddress(options_.Proxy, names.Of("--proxy", "RETIDOS_PROXY"));
    }
    // A server URI is not a path: making it absolute would put the current folder before it and
    // collapse its double slash.
    if (!host::IsServerUri(options_.Database)) options_.Database = Absolute(options_.Database);
    if (!options_.PluginPath.empty()) options_.PluginPath = Absolute(options_.PluginPath);
    // The count tells an explicit "--jobs 0", which is refused, from the option left out, which
    // also leaves 0 but takes the default below.
    if (Subcommand->count("--jobs") > 0 && options_.Parallel < 1) {
      throw host::UsageError("Valor inválido na opção --jobs: " +
                             std::to_string(options_.Parallel) + " (use 1 ou mais).");
    }
    if (options_.Parallel == 0) {
      // With 8 hardware threads this gives 4. With 1, or with 0 when the number is unknown, the
      // division gives 0 and max raises it to 1.
      options_.Parallel = std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));
    }
    return Serve(options_, address, token);
  }

 private:
  ServeOptions options_;
};

}  // namespace

// The caller owns the command and must keep it through parsing and Execute, as the registered
// options refer to its fields.
std::unique_ptr<Command> AddServeCommand(CLI::App& app) {
  return std::make_unique<ServeCommand>(app);
}

}  // namespace retidos::app
