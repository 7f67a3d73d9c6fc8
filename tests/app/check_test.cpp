// retidos check on a database that an office made without the schema's keys: every posting that
// the report cannot show, every empty or repeated key, every cell the report cannot read and
// every missing table or column is listed under its kind, and the status says so; a run on such
// a database stops before printing and names the row.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "app/key_findings.h"
#include "app/schema_tables.h"
#include "command_runner.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "small_database.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

namespace {

namespace fs = std::filesystem;

// The schema as another program would make it: the same tables and columns, no foreign keys
// and nothing NOT NULL; without the primary keys too, unless asked to keep them.
std::string SchemaWithoutKeys(bool primaryKeys = true) {
  // The schema is edited as text, one line at a time, so this relies on each key constraint
  // standing on a line of its own and on the spelling searched for: "foreign key" and "primary
  // key" in lower case, "NOT NULL" in capitals.
  std::string script;
  for (size_t start = 0; start < host::ReportSchemaScript().size();) {
    // On a last line without a line end, find gives npos; substr then takes the rest of the
    // script, and the next start is set to the script's size so that the loop ends.
    const size_t end = host::ReportSchemaScript().find('\n', start);
    std::string line = host::ReportSchemaScript().substr(start, end - start);
    start = end == std::string::npos ? host::ReportSchemaScript().size() : end + 1;
    if (line.find("foreign key") != std::string::npos) continue;
    // The comma to erase is the last one kept so far, so a column line must already be in script.
    // With no comma there, rfind would give npos and erase would throw.
    if (!primaryKeys && line.find("primary key") != std::string::npos) {
      script.erase(script.rfind(','), 1);  // the column before ends the list
      continue;
    }
    // 9 is the length of " NOT NULL" with its leading space, so "X INTEGER NOT NULL," becomes "X
    // INTEGER,". Only the first occurrence on the line is removed.
    if (const size_t at = line.find(" NOT NULL"); at != std::string::npos) line.erase(at, 9);
    // The line end was left out by substr and is put back here, which keeps the statements laid
    // out as in the schema.
    script += line + '\n';
  }
  return script;
}

// One posting of each kind the report cannot show, beside postings it shows.
void WriteDatabaseWithOrphans(const std::string& database) {
  const auto db = host::OpenConnection(database, true);
  // The primary keys stay, since this case is about dangling references only. Foreign keys and NOT
  // NULL have to go so that the null and unknown codes below can be inserted.
  db->ExecuteScript(SchemaWithoutKeys());
  // Entry 1 and exit 1 of company 1 are the sound ones. Entries 2 and 3 have a null and an unknown
  // establishment, entries 4 and 5 an unknown and a null person, and the last entry belongs to
  // company 2, which has no row. Exit 2 has no LCTOFISSAI row, exit 3 has an unknown person there,
  // and exit 4 names establishment 5 in its withholding row.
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

// Eight faulty postings give nine lines, because the entry of company 2 is listed twice: its
// company is missing, and so is its establishment within that company. The person of an exit is
// the one in LCTOFISSAI, which is why exit 3 shows 88 although the line names LCTOFISSAIRETIDO.
// Exit 2, having no such row, appears only under the kind for that and not as a missing person
// too.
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

// One command line with its exact status, output and error text. Name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct CheckCase {
  const char* Name;
  std::string Arguments;
  int Status;
  std::string Out;
  std::string Err;
};

class CheckTest : public testing::TestWithParam<CheckCase> {};

// Each case gets both databases in a fresh folder, and its arguments choose between them by file
// name. The three results are compared whole, so a change of wording, order or count in the
// command's messages has to be made here as well.
TEST_P(CheckTest, ListsThePostingsTheReportCannotShow) {
  const TempFolder folder;
  WriteDatabaseWithOrphans((folder / "escritorio.db").string());
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(folder, GetParam().Arguments);

  EXPECT_EQ(result.Status, GetParam().Status);
  EXPECT_EQ(result.Out, GetParam().Out);
  EXPECT_EQ(result.Err, GetParam().Err);
}

// The statuses keep three outcomes apart: 3 when something was listed, 0 when there was nothing to
// list, and 2 when the command could not start its work. In the last case the message goes to the
// error output and the normal output stays empty; falta.db is a file that the test does not
// create.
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

// The same rows must give the same text on the server, down to the order of the lines, so the
// expectation is shared with the SQLite case instead of being written again.
TEST(CheckOnServer, ListsTheSamePostingsOnPostgreSQL) {
  // Without a configured server the test is skipped, not failed, so the suite can run on a machine
  // that has only SQLite.
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("check-orphans");
  WriteDatabaseWithOrphans(schema.Uri());
  const TempFolder folder;

  // The quotes keep the URI a single argument of the command line.
  const CommandResult result = RunRetidos(folder, "check --db '" + schema.Uri() + "'");

  EXPECT_EQ(result.Status, 3);
  EXPECT_EQ(result.Out, kOrphansListed);
  EXPECT_EQ(result.Err, "");
}

// One company with one entry and one exit, each with a tax, in tables without any key; each
// case below spoils it in one way.
void WriteDatabaseWithoutKeys(const std::string& database, const std::string& spoiled) {
  const auto db = host::OpenConnection(database, true);
  // Passing false drops the primary keys as well; with them in place the cases that insert a
  // repeated key would be refused by the database before check could see them.
  db->ExecuteScript(SchemaWithoutKeys(false));
  // The amounts agree with each other: 11 percent of 100 is 11 on the entry, and 11 percent of 200
  // is 22 on the exit. Both postings are dated in July 2026, inside the period of kRunJuly. The
  // spoiling SQL is appended last because its updates need these rows to exist, and its inserts
  // repeat their keys.
  db->ExecuteScript(
      "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa');"
      "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz');"
      "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (10, 'Fornecedor');"
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, GRUPOIMPOSTO) values (1708, 1, "
      "'1.02');"
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA, NUMERONF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL, BASECALCULOINSS, "
      "ALIQINSS, VALORINSS) values (1, 1, 1, 10, 101, '2026-07-10', '2026-07-09', 100, 100, 11, "
      "11);"
      "insert into LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, CODIGOPESSOA, "
      "NUMERONF, DATALCTOFIS, VALORCONTABIL) values (1, 1, 1, 10, 501, '2026-07-15', 200);"
      "insert into LCTOFISSAIRETIDO (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, "
      "BASECALCULOINSS, ALIQINSS, VALORINSS) values (1, 1, 1, '2026-07-15', 200, 11, 22);" +
      spoiled);
}

// The text ends right after "--db " so that a test can append the quoted database name. The output
// name r.txt is the one whose existence is tested after the run.
constexpr const char* kRunJuly =
    "run --output r.txt --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --db ";

// Where a case can be: PostgreSQL's typed columns hold no text in a date or number column.
enum class Where { Both, SQLite, Server };

// Each case is used by two tests, one for check and one for a run. Listed and RunError are
// independent: a fault can be listed by check and still let the run print, as with the repeated
// tax code.
struct SpoiledCase {
  const char* Name;
  std::string Spoiled;  // the SQL that spoils the database
  std::string Listed;   // what check prints (status 3; 0 when empty)
  // What a run of July says (status 1; it prints when empty); a text without its line end is the
  // start of the message, which goes on with the database's own text.
  std::string RunError;
  // On the other database the case is skipped by SetUp.
  Where Databases;
};

// Longer than the 200 characters that the messages show before the ellipsis. It must stand above
// kSpoiled, which copies from it while the globals are initialised in the order they are written.
const std::string kLong(300, 'x');

// Sound is the control case: it shows that the unspoiled tables, even without keys, are neither
// listed nor refused. TextAsAmount and NotANumberAmount run the same SQL but expect different
// text, since SQLite keeps 'NaN' as a quoted string while PostgreSQL turns it into a number. In
// InfiniteAmount the literal 9e999 is beyond the range of a double and becomes infinity. The run
// here is given no tax code, and neither a repeated nor a missing IMPOSTO stops it.
// PaymentDateAsText and TextAsWorkIndicator first add the column that they then spoil.
const SpoiledCase kSpoiled[] = {
    {"Sound", "", "", "", Where::Both},
    {"EmptyDate", "update LCTOFISENTRETIDO set DATAEMISSAO = '';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 DATAEMISSAO=''\n",
     "Data inválida na coluna DATAEMISSAO de LCTOFISENTRETIDO, CODIGOEMPRESA=1 "
     "CHAVELCTOFISENTRETIDO=1: ''.\n",
     Where::SQLite},
    {"ImpossibleDate", "update LCTOFISENTRETIDO set DATAEMISSAO = '2026-02-30';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 DATAEMISSAO='2026-02-30'\n",
     "Data inválida na coluna DATAEMISSAO de LCTOFISENTRETIDO, CODIGOEMPRESA=1 "
     "CHAVELCTOFISENTRETIDO=1: '2026-02-30'.\n",
     Where::SQLite},
    {"DateOfAnotherForm", "update LCTOFISSAI set DATALCTOFIS = '15/07/2026';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAI CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 DATALCTOFIS='15/07/2026'\n",
     "Data inválida na coluna DATALCTOFIS de LCTOFISSAI, CODIGOEMPRESA=1 CHAVELCTOFISSAI=1: "
     "'15/07/2026'.\n",
     Where::SQLite},
    {"NumberAsDate", "update LCTOFISENTRETIDO set DATAEMISSAO = 20260709;",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 DATAEMISSAO=20260709\n",
     "Data inválida na coluna DATAEMISSAO de LCTOFISENTRETIDO, CODIGOEMPRESA=1 "
     "CHAVELCTOFISENTRETIDO=1: '20260709'.\n",
     Where::SQLite},
    {"TextAsNumber", "update LCTOFISSAI set NUMERONF = 'x1';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAI CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 NUMERONF='x1'\n",
     "Valor não numérico na coluna NUMERONF de LCTOFISSAI, CODIGOEMPRESA=1 CHAVELCTOFISSAI=1: "
     "'x1'.\n",
     Where::SQLite},
    {"LongValueIsCut", "update LCTOFISENTRETIDO set DATAEMISSAO = '" + kLong + "';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 DATAEMISSAO='" +
         kLong.substr(0, 200) + "…'\n",
     "Data inválida na coluna DATAEMISSAO de LCTOFISENTRETIDO, CODIGOEMPRESA=1 "
     "CHAVELCTOFISENTRETIDO=1: '" +
         kLong.substr(0, 200) + "…'.\n",
     Where::SQLite},
    {"InfiniteAmount", "update LCTOFISSAIRETIDO set VALORINSS = 9e999;",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 VALORINSS=Inf\n",
     "", Where::SQLite},
    {"TextAsAmount", "update LCTOFISSAIRETIDO set VALORINSS = 'NaN';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 VALORINSS='NaN'\n",
     "", Where::SQLite},
    {"BlobAsAmount", "update LCTOFISENTRETIDO set VALORINSS = x'00ff';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 VALORINSS=x'00FF'\n",
     "Valor não numérico na coluna VALORINSS de LCTOFISENTRETIDO, CODIGOEMPRESA=1 "
     "CHAVELCTOFISENTRETIDO=1: x'00FF'.\n",
     Where::SQLite},
    {"InvalidUtf8InNumber", "update LCTOFISSAI set NUMERONF = 'x' || cast(x'ff' as text);",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAI CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 NUMERONF='x\\xff'\n",
     "Valor não numérico na coluna NUMERONF de LCTOFISSAI, CODIGOEMPRESA=1 CHAVELCTOFISSAI=1: "
     "'x\\xff'.\n",
     Where::SQLite},
    {"NotANumberAmount", "update LCTOFISSAIRETIDO set VALORINSS = 'NaN';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 VALORINSS=NaN\n",
     "", Where::Server},
    {"DateWithATime", "update LCTOFISSAIRETIDO set DATALCTOFIS = '2026-07-15 10:00:00';",
     "Data fora da forma aaaa-mm-dd: 1 célula.\n"
     "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 DATALCTOFIS='2026-07-15 10:00:00'\n",
     "", Where::SQLite},
    {"PaymentDateAsText",
     "alter table LCTOFISENTRETIDO add column DATAPAGAMENTO DATE;"
     "update LCTOFISENTRETIDO set DATAPAGAMENTO = '05/07/2026';",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=1 DATAPAGAMENTO='05/07/2026'\n",
     "", Where::SQLite},
    {"TextAsWorkIndicator",
     "alter table LCTOFISSAIRETIDO add column INDOBRA SMALLINT;"
     "update LCTOFISSAIRETIDO set INDOBRA = 'sim' where CHAVELCTOFISSAI = 1;",
     "Valor que o relatório não lê: 1 célula.\n"
     "  LCTOFISSAIRETIDO CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 INDOBRA='sim'\n",
     "", Where::SQLite},
    {"RepeatedCompany", "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Beta');",
     "Chave repetida: 1 chave.\n  EMPRESA CODIGOEMPRESA=1 (2 linhas)\n",
     "Chave repetida em EMPRESA CODIGOEMPRESA=1 (2 linhas); veja retidos check.\n", Where::Both},
    {"RepeatedEstablishment",
     "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Filial');",
     "Chave repetida: 1 chave.\n  ESTAB CODIGOEMPRESA=1 CODIGOESTAB=1 (2 linhas)\n",
     "Chave repetida em ESTAB CODIGOEMPRESA=1 CODIGOESTAB=1 (2 linhas); veja retidos check.\n",
     Where::Both},
    {"RepeatedPerson", "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (10, 'Outro');",
     "Chave repetida: 1 chave.\n  PESSOA CODIGOPESSOA=10 (2 linhas)\n",
     "Chave repetida em PESSOA CODIGOPESSOA=10 (2 linhas); veja retidos check.\n", Where::Both},
    {"RepeatedTaxCode",
     "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, GRUPOIMPOSTO) values (1708, 1, "
     "'1.02');",
     "Chave repetida: 1 chave.\n  IMPOSTO CODIGOIMPOSTO=1708 VARIACAOIMPOSTO=1 (2 linhas)\n", "",
     Where::Both},
    {"RepeatedExit",
     "insert into LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, CODIGOPESSOA, "
     "NUMERONF, DATALCTOFIS, VALORCONTABIL) values (1, 1, 1, 10, 502, '2026-07-16', 300);",
     "Chave repetida: 1 chave.\n  LCTOFISSAI CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 (2 linhas)\n",
     "Chave repetida em LCTOFISSAI CODIGOEMPRESA=1 CHAVELCTOFISSAI=1 (2 linhas); veja retidos "
     "check.\n",
     Where::Both},
    {"EmptyPostingKey",
     "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
     "CODIGOPESSOA, DATALCTOFIS, DATAEMISSAO) values (1, null, 1, 10, '2026-07-11', "
     "'2026-07-11');",
     "Chave vazia: 1 linha.\n  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=vazio\n",
     "Chave vazia em LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=vazio; veja retidos "
     "check.\n",
     Where::Both},
    {"MissingTable", "drop table IMPOSTO;", "Tabela que falta: 1 tabela.\n  IMPOSTO\n", "",
     Where::Both},
    {"MissingColumn", "alter table PESSOA drop column INSCRESTAD;",
     "Coluna que falta: 1 coluna.\n  PESSOA.INSCRESTAD\n", "Não foi possível ler o banco de dados ",
     Where::Both},
};

// Builds a new spoiled database for each test, so that the check and the run of the same case do
// not share one. The parameter pairs a case with the kind of database it is tried on.
class SpoiledTest : public testing::TestWithParam<std::tuple<SpoiledCase, fixture::Destino>> {
 protected:
  // The two skips come before anything is created. A skip in SetUp also keeps the test body from
  // running, so the bodies can rely on database_ being set.
  void SetUp() override {
    const auto& [spoiled, destino] = GetParam();
    const bool server = destino == fixture::Destino::PostgreSQL;
    // A case for one database is skipped when that is not the current one. With Where::SQLite on
    // PostgreSQL the comparison is false != true, which skips; with Where::Server it is true !=
    // true, which goes on.
    if (spoiled.Databases != Where::Both && (spoiled.Databases == Where::Server) != server) {
      GTEST_SKIP() << "not a case of this database";
    }
    if (server && fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
    // Held by pointer because it can be made only here, once the parameter is known and the skips
    // are passed.
    place_ = std::make_unique<TestDatabase>(folder_, destino, "spoiled");
    // The command gets the quoted Name, while the direct connection that fills the database uses
    // Path.
    database_ = "'" + place_->Name() + "'";
    WriteDatabaseWithoutKeys(place_->Path(), spoiled.Spoiled);
  }

  // Declared before place_ and therefore destroyed after it, so the folder is still there when the
  // database object made from it goes.
  TempFolder folder_;
  std::unique_ptr<TestDatabase> place_;
  std::string database_;
};

// Looks at the check command alone: a fault must be listed under its kind with the key of its row,
// whether or not it would stop a run.
TEST_P(SpoiledTest, CheckListsIt) {
  const SpoiledCase& spoiled = std::get<0>(GetParam());
  const CommandResult result = RunRetidos(folder_, "check --db " + database_);

  // An empty Listed stands for a sound database: status 0 and the fixed sentence compared below.
  // The error text is added to a failure because it tells why the command ended otherwise.
  EXPECT_EQ(result.Status, spoiled.Listed.empty() ? 0 : 3) << result.Err;
  EXPECT_EQ(result.Out, spoiled.Listed.empty()
                            ? "Nenhum lançamento que o relatório não possa mostrar.\n"
                            : spoiled.Listed);
}

// The counterpart of CheckListsIt: the same database is given to a run of July, which must either
// print or stop with a message about the fault.
TEST_P(SpoiledTest, RunStopsNamingTheRowOrPrints) {
  const SpoiledCase& spoiled = std::get<0>(GetParam());
  const CommandResult result = RunRetidos(folder_, kRunJuly + database_);

  EXPECT_EQ(result.Status, spoiled.RunError.empty() ? 0 : 1) << result.Err;
  // A complete message ends with a line end and is compared whole. MissingColumn's has none,
  // because the database's own words follow it, so only its start is compared. The empty text
  // needs the exact comparison: every string starts with an empty one, and an unexpected message
  // would pass.
  if (spoiled.RunError.ends_with('\n') || spoiled.RunError.empty()) {
    EXPECT_EQ(result.Err, spoiled.RunError);
  } else {
    EXPECT_TRUE(result.Err.starts_with(spoiled.RunError)) << result.Err;
  }
  // The output file must exist exactly when no error is expected; a run that stops may not leave a
  // partial listing behind.
  EXPECT_EQ(fs::exists(folder_ / "r.txt"), spoiled.RunError.empty());
}

// Every case is paired with both databases, and the pairs that make no sense are skipped in SetUp.
// A row added to kSpoiled is picked up here without further change.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledTest,
    testing::Combine(testing::ValuesIn(kSpoiled),
                     testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL)),
    [](const auto& info) {
      // The database is part of the name, as in EmptyDateSQLite, because each case occurs twice
      // and GoogleTest requires distinct names.
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL");
    });

// What the run reads of the catalogue to know which keys it must search itself: "U" when a
// unique index holds the key, "N" when its columns are NOT NULL, per table in schema order.
std::string Enforcement(TzSQLConnection& db, bool server) {
  std::string text;
  // Gives one word per table, each followed by a space: a key with a unique index but nullable
  // columns reads "ESTAB:U- ". A single string lets one comparison cover all tables and their
  // order.
  for (const KeyEnforcement& key : EnforcedKeys(db, SchemaTables(), server)) {
    text += key.Table + ':' + (key.Unique ? "U" : "-") + (key.NotNull ? "N" : "-") + ' ';
  }
  return text;
}

// The expectation is kept per database because the same declarations do not enforce the same
// things on both.
struct EnforcementCase {
  const char* Name;
  int Keys;  // 2: the schema's own; 1: primary keys without NOT NULL; 0: none
  std::string SQLite;
  std::string Server;
};

class KeyEnforcementTest
    : public testing::TestWithParam<std::tuple<EnforcementCase, fixture::Destino>> {};

// Only the tables are created and no row is written, so the result can come from nothing but the
// declarations.
TEST_P(KeyEnforcementTest, ReadFromTheCatalogue) {
  const auto& [keys, destino] = GetParam();
  const bool server = destino == fixture::Destino::PostgreSQL;
  if (server && fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const TempFolder folder;
  const TestDatabase place(folder, destino, "key-enforcement");
  const auto db = host::OpenConnection(place.Path(), true);
  // Keys 2 takes the schema untouched, 1 calls SchemaWithoutKeys(true) and 0 calls
  // SchemaWithoutKeys(false).
  db->ExecuteScript(keys.Keys == 2 ? host::ReportSchemaScript()
                                   : SchemaWithoutKeys(keys.Keys == 1));

  EXPECT_EQ(Enforcement(*db, server), server ? keys.Server : keys.SQLite);
}

// The space after the last table is needed, since Enforcement puts one after each word.
const std::string kAllEnforced =
    "EMPRESA:UN ESTAB:UN PESSOA:UN IMPOSTO:UN LCTOFISENTRETIDO:UN LCTOFISSAI:UN "
    "LCTOFISSAIRETIDO:UN ";

// The middle case is where the databases part. In PostgreSQL a primary key makes its columns NOT
// NULL by itself, so everything is still enforced. SQLite accepts NULL in the other primary keys,
// such as ESTAB's pair of columns, and those must read "U-": the index does not rule out an empty
// key there.
INSTANTIATE_TEST_SUITE_P(
    Schemas, KeyEnforcementTest,
    testing::Combine(
        testing::Values(
            EnforcementCase{"Declared", 2, kAllEnforced, kAllEnforced},
            // On SQLite a single INTEGER PRIMARY KEY is the row's number, never NULL.
            EnforcementCase{"PrimaryKeysOnly", 1,
                            "EMPRESA:UN ESTAB:U- PESSOA:UN IMPOSTO:U- LCTOFISENTRETIDO:U- "
                            "LCTOFISSAI:U- LCTOFISSAIRETIDO:U- ",
                            kAllEnforced},
            EnforcementCase{"None", 0,
                            "EMPRESA:-- ESTAB:-- PESSOA:-- IMPOSTO:-- LCTOFISENTRETIDO:-- "
                            "LCTOFISSAI:-- LCTOFISSAIRETIDO:-- ",
                            "EMPRESA:-- ESTAB:-- PESSOA:-- IMPOSTO:-- LCTOFISENTRETIDO:-- "
                            "LCTOFISSAI:-- LCTOFISSAIRETIDO:-- "}),
        testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL)),
    [](const auto& info) {
      // Gives names such as DeclaredSQLite and NonePostgreSQL, distinct for each pair.
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL");
    });

}  // namespace

}  // namespace retidos::app
