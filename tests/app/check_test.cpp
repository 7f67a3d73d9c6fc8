// retidos check on a database that an office made without the schema's keys: every posting that
// the report cannot show is listed under its kind, with its keys, and the status says so.
#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "host_command/connection.h"
#include "host_command/schema.h"
#include "small_database.h"
#include "tests/plugin/fixture_db.h"

namespace {

// The schema as another program would make it: the same tables and columns, no keys beyond
// the primary ones and nothing NOT NULL.
std::string SchemaWithoutKeys() {
  std::string script;
  for (size_t start = 0; start < SchemaScript().size();) {
    const size_t end = SchemaScript().find('\n', start);
    std::string line = SchemaScript().substr(start, end - start);
    start = end == std::string::npos ? SchemaScript().size() : end + 1;
    if (line.find("foreign key") != std::string::npos) continue;
    if (const size_t at = line.find(" NOT NULL"); at != std::string::npos) line.erase(at, 9);
    script += line + '\n';
  }
  return script;
}

// One posting of each kind the report cannot show, beside postings it shows.
void WriteDatabaseWithOrphans(const std::string& database) {
  const auto db = OpenConnection(database, true);
  db->ExecuteScript(SchemaWithoutKeys());
  db->ExecuteScript(
      "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa');"
      "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz');"
      "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (10, 'Fornecedor');"
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA) values (1, 1, 1, 10), (1, 2, null, 10), (1, 3, 9, 10), (1, 4, 1, 77), "
      "(1, 5, 1, null), (2, 1, 1, 10);"
      "insert into LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, CODIGOPESSOA) values "
      "(1, 1, 1, 10), (1, 3, 1, 88), (1, 4, 1, 10);"
      "insert into LCTOFISSAIRETIDO (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB) values "
      "(1, 1, 1), (1, 2, 1), (1, 3, 1), (1, 4, 5);");
}

const std::string kOrphansListed =
    "Estabelecimento vazio ou que não é da empresa: 4 lançamentos.\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=2 CODIGOESTAB=vazio\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=3 CODIGOESTAB=9\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=2 CHAVELCTOFISENTRETIDO=1 CODIGOESTAB=1\n"
    "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=4 CODIGOESTAB=5\n"
    "Pessoa que não está em PESSOA: 3 lançamentos.\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=4 CODIGOPESSOA=77\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=5 CODIGOPESSOA=vazio\n"
    "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=3 CODIGOPESSOA=88\n"
    "Retenção de saída sem a sua linha em LCTOFISSAI: 1 lançamento.\n"
    "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=2\n"
    "Empresa que não está em EMPRESA: 1 lançamento.\n"
    "  LCTOFISENTRETIDO CODIGOEMPRESA=2 CHAVELCTOFISENTRETIDO=1\n";

struct CheckCase {
  const char* Name;
  std::string Arguments;
  int Status;
  std::string Out;
  std::string Err;
};

class CheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, ListsThePostingsTheReportCannotShow) {
  const TempFolder folder;
  WriteDatabaseWithOrphans((folder / "escritorio.db").string());
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(folder, GetParam().Arguments);

  EXPECT_EQ(result.Status, GetParam().Status);
  EXPECT_EQ(result.Out, GetParam().Out);
  EXPECT_EQ(result.Err, GetParam().Err);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, CheckTest,
    testing::Values(CheckCase{"EveryKindOfOrphan", "check --db escritorio.db", 3, kOrphansListed,
                              ""},
                    CheckCase{"NoOrphans", "check --db small.db", 0,
                              "Nenhum lançamento que o relatório não possa mostrar.\n", ""},
                    CheckCase{"DatabaseMissing", "check --db falta.db", 2, "",
                              "Banco de dados não encontrado: falta.db.\n"},
                    CheckCase{"DatabaseOptionMissing", "check", 2, "",
                              "Opção obrigatória não informada: --db.\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckOnServer, ListsTheSamePostingsOnPostgreSQL) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("check-orphans");
  WriteDatabaseWithOrphans(schema.Uri());
  const TempFolder folder;

  const CommandResult result = RunRetidos(folder, "check --db '" + schema.Uri() + "'");

  EXPECT_EQ(result.Status, 3);
  EXPECT_EQ(result.Out, kOrphansListed);
  EXPECT_EQ(result.Err, "");
}

}  // namespace
