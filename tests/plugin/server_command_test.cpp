// The command on the PostgreSQL test server: init-db with the demo data, then the demo report,
// which must come out the same as on a SQLite file; and the command's errors on the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/demo_data.h"
#include "retidos/command/pg_uri.h"
#include "tests/app/command_runner.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::impostos_retidos {

namespace {

// The options of a run of the demo's whole period, as text on standard output.
std::string DemoRun() {
  std::string options = " --quiet --output -";
  for (const std::string& edit : retidos::app::DemoPeriodEdits()) options += " --param " + edit;
  return options;
}

class ComandoNoServidor : public testing::Test {
 protected:
  void SetUp() override {
    if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
    esquema_ = std::make_unique<fixture::EsquemaNoServidor>(
        testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // The schema's URI, quoted for the shell.
  std::string Db() const { return " --db '" + esquema_->Uri() + "'"; }
  std::string Publica() const { return retidos::host::PgUri(esquema_->Uri()).Public(); }

  TempFolder pasta_;
  std::unique_ptr<fixture::EsquemaNoServidor> esquema_;
};

// Neither the URI with its password nor the password itself.
void ExpectSemSenha(const retidos::app::CommandResult& resultado) {
  EXPECT_FALSE(fixture::MostraSenha(resultado.Out)) << resultado.Out;
  EXPECT_FALSE(fixture::MostraSenha(resultado.Err)) << resultado.Err;
}

TEST_F(ComandoNoServidor, DemoReportIsTheSameAsOnSQLite) {
  const retidos::app::CommandResult criado =
      retidos::app::RunRetidos(pasta_, "init-db --demo" + Db());
  ASSERT_EQ(criado.Status, 0) << criado.Err;
  EXPECT_EQ(criado.Out, "Banco de dados criado: " + Publica() + " (com dados de demonstração).\n");
  ExpectSemSenha(criado);
  ASSERT_EQ(retidos::app::RunRetidos(pasta_, "init-db --demo --db demo.db").Status, 0);

  const retidos::app::CommandResult servidor =
      retidos::app::RunRetidos(pasta_, "run" + Db() + DemoRun());
  const retidos::app::CommandResult arquivo =
      retidos::app::RunRetidos(pasta_, "run --db demo.db" + DemoRun());
  ASSERT_EQ(servidor.Status, 0) << servidor.Err;
  ASSERT_EQ(arquivo.Status, 0) << arquivo.Err;
  EXPECT_NE(arquivo.Out.find("Relação de Impostos Retidos"), std::string::npos);
  EXPECT_EQ(servidor.Out, arquivo.Out);
  EXPECT_EQ(servidor.Err, "");
}

// The server's URI with another password, or at a port where nothing listens.
std::string ComSenhaErrada(const std::string& uri) {
  const size_t senha = uri.find(':', uri.find("://") + 3) + 1;
  return uri.substr(0, senha) + "Errada" + uri.substr(senha);
}

std::string SemServidorOuvindo(const std::string& uri) {
  const size_t senha = uri.find(':', uri.find("://") + 3) + 1;
  const size_t arroba = uri.find('@');
  return "postgresql://u:" + uri.substr(senha, arroba - senha) + "@127.0.0.1:1/retidos_test";
}

struct CasoDeErro {
  const char* Nome;
  bool CriarAntes;  // init-db on the schema first
  std::string Comando;
  std::string Banco;  // empty: the test's schema
  int Status;
  std::string Inicio;  // what standard error starts with
  std::string Contem;  // the server's or libpq's own text
};

TEST_F(ComandoNoServidor, ErrorsCarryTheServerTextAndNoPassword) {
  const std::string uri = fixture::UriDoServidor();
  const CasoDeErro casos[] = {
      {"TablesAlreadyThere", true, "init-db", "", 1, "O banco de dados já contém tabelas.\n", ""},
      {"NoTables", false, "run --quiet --output x.txt", "", 1, "O banco de dados postgresql://",
       " não tem as tabelas do relatório (crie-as com retidos init-db).\n"},
      {"WrongPassword", false, "run --quiet --output x.txt", ComSenhaErrada(uri), 1,
       "Não foi possível conectar ao banco de dados postgresql://",
       "password authentication failed"},
      {"Refused", false, "init-db", SemServidorOuvindo(uri), 1,
       "Não foi possível conectar ao banco de dados postgresql://u@127.0.0.1:1/retidos_test: ",
       "Connection refused"},
  };
  for (const CasoDeErro& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    const fixture::EsquemaNoServidor esquema(caso.Nome);
    const std::string banco = caso.Banco.empty() ? esquema.Uri() : caso.Banco;
    if (caso.CriarAntes) {
      ASSERT_EQ(retidos::app::RunRetidos(pasta_, "init-db --db '" + banco + "'").Status, 0);
    }
    const retidos::app::CommandResult resultado =
        retidos::app::RunRetidos(pasta_, caso.Comando + " --db '" + banco + "'");
    EXPECT_EQ(resultado.Status, caso.Status);
    EXPECT_EQ(resultado.Err.rfind(caso.Inicio, 0), 0u) << resultado.Err;
    EXPECT_NE(resultado.Err.find(caso.Contem), std::string::npos) << resultado.Err;
    EXPECT_EQ(resultado.Out, "");
    EXPECT_FALSE(fixture::MostraSenha(resultado.Err)) << resultado.Err;
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "x.txt"));
  }
}

}  // namespace

}  // namespace retidos::impostos_retidos
