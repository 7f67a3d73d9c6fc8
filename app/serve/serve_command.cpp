#include "app/serve/serve_command.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/command_run.h"
#include "app/database.h"
#include "app/program_paths.h"
#include "app/serve/listen_address.h"
#include "app/serve/page_assets.h"
#include "app/serve/run_queue.h"
#include "app/serve/screen_service.h"
#include "app/serve/server_folder.h"
#include "app/serve/session_store.h"
#include "app/serve/web_server.h"
#include "app/usage_error.h"

extern char** environ;

namespace {

constexpr const char* kTokenVariable = "RETIDOS_SERVE_TOKEN";
constexpr size_t kMinTokenLength = 16;
constexpr size_t kMaxBody = 64 * 1024;
constexpr auto kExpiryInterval = std::chrono::seconds(30);

struct ServeOptions {
  std::string Database;
  std::string Listen = "127.0.0.1:8080";
  std::string PluginPath;
  std::string Locale = "pt_BR";
  std::string Cert;
  std::string Key;
  int Parallel = 0;
};

std::string Token() {
  const char* token = std::getenv(kTokenVariable);
  return token == nullptr ? std::string() : std::string(token);
}

void CheckSecurity(const ListenAddress& address, const ServeOptions& options,
                   const std::string& token) {
  if (options.Cert.empty() != options.Key.empty()) {
    throw UsageError("Informe --cert e --key juntos.");
  }
  if (!address.IsLoopback() && (token.empty() || options.Cert.empty())) {
    throw UsageError("Para escutar em " + options.Listen + ", defina " + kTokenVariable +
                     " e informe --cert e --key (HTTPS).");
  }
  if (!token.empty() && token.size() < kMinTokenLength) {
    throw UsageError(std::string(kTokenVariable) + " deve ter ao menos 16 caracteres.");
  }
  for (const std::string& file : {options.Cert, options.Key}) {
    if (!file.empty() && !std::filesystem::exists(file)) {
      throw UsageError("Arquivo não encontrado: " + file + ".");
    }
  }
}

// The runs' environment: the server's own, without the sign-in token.
std::vector<std::string> RunEnvironment() {
  std::vector<std::string> environment;
  const std::string prefix = std::string(kTokenVariable) + "=";
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with(prefix)) environment.emplace_back(*variable);
  }
  return environment;
}

std::vector<std::string> Authorities(const ListenAddress& address, int port) {
  if (!address.IsLoopback()) return {};
  return {address.Authority(port), ListenAddress{"localhost", port}.Authority(port),
          ListenAddress{"127.0.0.1", port}.Authority(port),
          ListenAddress{"::1", port}.Authority(port)};
}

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

std::unique_ptr<httplib::Server> NewServer(const ServeOptions& options) {
  if (options.Cert.empty()) return std::make_unique<httplib::Server>();
  auto server = std::make_unique<httplib::SSLServer>(options.Cert.c_str(), options.Key.c_str());
  if (!server->is_valid()) {
    throw UsageError("Certificado ou chave inválidos: " + options.Cert + ", " + options.Key + ".");
  }
  return server;
}

int Bind(httplib::Server& server, const ListenAddress& address, const std::string& text) {
  const int port = address.Port == 0
                       ? server.bind_to_any_port(address.Host)
                       : (server.bind_to_port(address.Host, address.Port) ? address.Port : -1);
  if (port <= 0) throw Exception("Não foi possível escutar em " + text + ".");
  return port;
}

// Ends expired sessions and results now and then, until told to stop.
class Expiry {
 public:
  explicit Expiry(SessionStore& sessions)
      : thread_([this, &sessions] {
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, kExpiryInterval, [this] { return stop_; })) {
            lock.unlock();
            sessions.Expire();
            lock.lock();
          }
        }) {}
  ~Expiry() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Expiry(const Expiry&) = delete;
  Expiry& operator=(const Expiry&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// Stops the server on the first of the signals, taken by a thread of its own; when the server
// stopped otherwise, the thread is woken and ends.
class StopOnSignal {
 public:
  StopOnSignal(httplib::Server& server, const sigset_t& signals)
      : thread_([this, &server, signals] {
          int signal = 0;
          sigwait(&signals, &signal);
          // A signal that comes before the server listens waits for it to listen.
          while (listening_ && !server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          server.stop();
        }) {}
  ~StopOnSignal() {
    listening_ = false;
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  std::atomic<bool> listening_{true};
  std::thread thread_;
};

int Serve(const ServeOptions& options, const ListenAddress& address, const std::string& token) {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  const TLocale locale = ParseLocale(options.Locale);
  ScreenService screens(SessionOptions{options.Database, locale, options.PluginPath, LayoutPath()});
  const PageAssets assets(PageFolder());
  const ServerFolder folder;
  RunQueue queue(options.Parallel);
  SessionStore sessions(screens, SessionLimits{});
  const std::unique_ptr<httplib::Server> server = NewServer(options);
  server->set_payload_max_length(kMaxBody);
  const int port = Bind(*server, address, options.Listen);
  WebServer web(WebSettings{options.Database, options.Locale, options.PluginPath, ProgramPath(),
                            RunEnvironment(), folder.Path(), token, !options.Cert.empty(),
                            Authorities(address, port)},
                screens, sessions, queue, assets, locale);
  web.Install(*server);
  std::cout << "Servindo em " << (options.Cert.empty() ? "http://" : "https://")
            << address.Authority(port) << "/" << std::endl;
  bool listened = false;
  {
    const StopOnSignal stopper(*server, signals);
    const Expiry expiry(sessions);
    listened = server->listen_after_bind();
  }
  queue.Stop();
  sessions.Clear();
  if (!listened) throw Exception("Não foi possível escutar em " + options.Listen + ".");
  std::cout << "Servidor encerrado." << std::endl;
  return 0;
}

class ServeCommand : public Command {
 public:
  explicit ServeCommand(CLI::App& app) {
    Subcommand =
        app.add_subcommand("serve", "Mostra a tela de parâmetros numa página web e imprime");
    Subcommand
        ->add_option("--db", options_.Database, "Arquivo SQLite ou URI postgresql:// (obrigatória)")
        ->type_name("BANCO");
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
        ->add_option("--jobs", options_.Parallel,
                     "Impressões ao mesmo tempo (padrão: metade dos núcleos)")
        ->type_name("N");
  }

  int Execute() override {
    if (options_.Database.empty()) throw UsageError("Opção obrigatória não informada: --db.");
    if (options_.Database.find('\n') != std::string::npos) {
      throw UsageError("Banco de dados inválido: quebra de linha no nome.");
    }
    const ListenAddress address = ParseListenAddress(options_.Listen);
    const std::string token = Token();
    CheckSecurity(address, options_, token);
    if (!IsServerUri(options_.Database)) options_.Database = Absolute(options_.Database);
    options_.PluginPath =
        options_.PluginPath.empty() ? DefaultPluginPath() : Absolute(options_.PluginPath);
    if (Subcommand->count("--jobs") > 0 && options_.Parallel < 1) {
      throw UsageError("Valor inválido na opção --jobs: " + std::to_string(options_.Parallel) +
                       " (use 1 ou mais).");
    }
    if (options_.Parallel == 0) {
      options_.Parallel = std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));
    }
    return Serve(options_, address, token);
  }

 private:
  ServeOptions options_;
};

}  // namespace

std::unique_ptr<Command> AddServeCommand(CLI::App& app) {
  return std::make_unique<ServeCommand>(app);
}
