// serve on the PostgreSQL test server: the runs get the URI on a pipe, never on their command
// line or in their environment, and no answer of the server carries the password.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "retidos/command/connection.h"
#include "retidos/command/pg_uri.h"
#include "tests/app/command_runner.h"
#include "tests/app/serve/serve_process.h"
#include "tests/app/serve/web_session.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

namespace {

std::string ReadProc(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The runs the server started, found through its threads: the children that are already
// `retidos run` (a child just forked still shows the server's own command line).
std::vector<std::string> Runs(pid_t server) {
  std::vector<std::string> runs;
  const std::string tasks = "/proc/" + std::to_string(server) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::istringstream list(ReadProc(task.path() / "children"));
    for (std::string pid; list >> pid;) {
      if (ReadProc("/proc/" + pid + "/cmdline").find(std::string("\0run\0", 5)) !=
          std::string::npos) {
        runs.push_back(pid);
      }
    }
  }
  return runs;
}

// The server started without the test's own copy of the URI in its environment, so that only
// what serve hands on is seen in the runs'.
std::unique_ptr<ServeProcess> StartWithout(const char* variable, const TempFolder& folder,
                                           const std::vector<std::string>& arguments) {
  const std::string kept = std::getenv(variable);
  unsetenv(variable);
  auto server = std::make_unique<ServeProcess>(folder, arguments);
  setenv(variable, kept.c_str(), 1);
  return server;
}

class ServePostgres : public testing::Test {
 protected:
  void SetUp() override {
    if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
    schema_ = std::make_unique<fixture::EsquemaNoServidor>("serve_pg");
    ASSERT_EQ(RunRetidos(folder_, "init-db --demo --db '" + schema_->Uri() + "'").Status, 0);
  }

  TempFolder folder_;
  std::unique_ptr<fixture::EsquemaNoServidor> schema_;
};

TEST_F(ServePostgres, PasswordNeverOnARunsCommandLineNorInAnswers) {
  const host::PgUri uri(schema_->Uri());
  ASSERT_NE(uri.Public(), uri.Full());
  const auto started =
      StartWithout("RETIDOS_PG_URI", folder_, {"--db", schema_->Uri(), "--jobs", "1"});
  ServeProcess& server = *started;
  WebSession session(server.Url());
  const httplib::Result screen = session.Get("/api/tela");
  EXPECT_FALSE(fixture::MostraSenha(screen->body)) << screen->body;
  EXPECT_NE(screen->body.find("Alfa Serviços"), std::string::npos);
  session.Edit("pDataInicial", "01/07/2026");
  session.Edit("pDataFinal", "31/07/2026");

  {
    // The run waits on the companies' table while it is locked.
    const auto locker = host::OpenConnection(schema_->Uri());
    locker->Execute("begin");
    locker->Execute("lock table EMPRESA in access exclusive mode");
    const std::string waiting = session.Print({1}, "pdf");
    std::vector<std::string> children;
    while (children.empty()) children = Runs(server.Pid());
    for (const std::string& child : children) {
      const std::string command = ReadProc("/proc/" + child + "/cmdline");
      const std::string environment = ReadProc("/proc/" + child + "/environ");
      EXPECT_NE(command.find("--db-stdin"), std::string::npos);
      EXPECT_FALSE(fixture::MostraSenha(command)) << command;
      EXPECT_FALSE(fixture::MostraSenha(environment)) << environment;
    }
    session.Post("/api/execucoes/" + waiting + "/cancelar", nlohmann::json::object());
    EXPECT_EQ(session.WaitForEnd(waiting)["state"], "cancelled");
    locker->Execute("rollback");
  }

  const std::string run = session.Print({1}, "pdf");
  const nlohmann::json end = session.WaitForEnd(run);
  EXPECT_EQ(end["state"], "done") << end.dump();
  EXPECT_FALSE(fixture::MostraSenha(end.dump())) << end.dump();
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace

}  // namespace retidos::app
