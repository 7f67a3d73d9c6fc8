// The EFD-Reinf fields of the books: `init-db --atualizar` adds them to a database of the earlier
// schema keeping every row and amount, on SQLite and on PostgreSQL; the reports and
// `retidos check` work on a database with or without them.
#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "small_database.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

namespace {

// Eleven columns, two tables and the count of added tax codes. The upgrade test compares this with
// the end of the output, so order, punctuation and the final line break all count.
const char* const kAdded =
    "campos da EFD-Reinf criados: LCTOFISENTRETIDO.DATAPAGAMENTO, "
    "LCTOFISENTRETIDO.NATUREZARENDIMENTO, LCTOFISENTRETIDO.TIPOSERVICOINSS, "
    "LCTOFISENTRETIDO.INDOBRA, LCTOFISENTRETIDO.CNO, LCTOFISENTRETIDO.INDCPRB, "
    "LCTOFISSAI.DATAEMISSAO, LCTOFISSAIRETIDO.TIPOSERVICOINSS, LCTOFISSAIRETIDO.INDOBRA, "
    "LCTOFISSAIRETIDO.CNO, LCTOFISSAIRETIDO.INDCPRB, REINFCONTRIBUINTE, REINFRECIBO; 15 códigos "
    "de retenção acrescentados em IMPOSTO).\n";

// The tables of the earlier version, with the amounts the books hold.
void WriteEarlierBooks(const std::string& database) {
  const auto db = host::OpenConnection(database, true);
  db->ExecuteScript(host::ReportSchemaScript());
  // The two entries cover opposite cases: the first has a document number too large for 32 bits
  // and a full set of IRRF amounts, the second has the smallest amount, 0.01, and nulls for base,
  // rate and tax. A conversion that rounds, truncates or turns null into zero would show in the
  // rows read back.
  db->ExecuteScript(
      "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa');"
      "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz');"
      "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (10, 'Limpeza Ltda');"
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA, NUMERONF, DATALCTOFIS, VALORCONTABIL, BASECALCULOIRRF, ALIQIRRF, "
      "VALORIRRF) values (1, 1, 1, 10, 2600000000196, '2026-07-10', 12345.67, 12345.67, 1, "
      "123.46), (1, 2, 1, 10, 77, '2026-07-20', 0.01, null, null, null);"
      "insert into LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, CODIGOPESSOA, "
      "NUMERONF, DATALCTOFIS, VALORCONTABIL) values (1, 1, 1, 10, 501, '2026-07-15', 50000);"
      "insert into LCTOFISSAIRETIDO (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, "
      "VALORINSS) values (1, 1, 1, '2026-07-15', 5500);");
}

// The order by keeps the text the same from run to run, since the test compares the rows from
// before and after the upgrade as one string.
const char* const kEntries =
    "select CHAVELCTOFISENTRETIDO, NUMERONF, VALORCONTABIL, VALORIRRF from LCTOFISENTRETIDO "
    "order by CHAVELCTOFISENTRETIDO";
// The inner join returns a row only while the exit and its withholding still share company and
// key, so a lost link shows as well as a lost amount. The books hold one such pair, hence no
// ordering.
const char* const kExits =
    "select s.CHAVELCTOFISSAI, s.VALORCONTABIL, r.VALORINSS from LCTOFISSAI s join "
    "LCTOFISSAIRETIDO r on r.CODIGOEMPRESA = s.CODIGOEMPRESA and r.CHAVELCTOFISSAI = "
    "s.CHAVELCTOFISSAI";

class ReinfFieldsTest : public testing::TestWithParam<fixture::Destino> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body doesn't run, so place_ stays null without
    // harm when no server is configured.
    if (GetParam() == fixture::Destino::PostgreSQL && fixture::UriDoServidor().empty()) {
      GTEST_SKIP() << "RETIDOS_PG_URI not set";
    }
    place_ = std::make_unique<TestDatabase>(folder_, GetParam(), "reinf-fields");
    // The quotes keep the name a single argument when it is joined into the command strings below.
    database_ = "'" + place_->Name() + "'";
  }

  // Declared before place_ and so destroyed after it: the folder outlives the database object that
  // was built with it.
  TempFolder folder_;
  std::unique_ptr<TestDatabase> place_;
  std::string database_;
};

TEST_P(ReinfFieldsTest, UpgradeAddsThemKeepingEveryRow) {
  WriteEarlierBooks(place_->Path());
  // Both snapshots must be read before the upgrade, as they are the reference for the comparisons
  // after it.
  const std::string entries = fixture::Rows(place_->Path(), kEntries);
  const std::string exits = fixture::Rows(place_->Path(), kExits);
  // Pins the snapshot itself, so that two equally wrong readings can't pass as equal. The space
  // before the last line break is followed by the null VALORIRRF of entry 2, which prints as
  // nothing.
  EXPECT_EQ(entries, "1 2600000000196 12345,67 123,46\n2 77 0,01 \n");

  const CommandResult upgrade = RunRetidos(folder_, "init-db --atualizar --db " + database_);

  EXPECT_EQ(upgrade.Status, 0) << upgrade.Err;
  // Only the ending is compared, so other messages may come before the list of added fields.
  EXPECT_TRUE(upgrade.Out.ends_with(kAdded)) << upgrade.Out;
  EXPECT_EQ(fixture::Rows(place_->Path(), kEntries), entries);
  EXPECT_EQ(fixture::Rows(place_->Path(), kExits), exits);
  // Both entries must count: existing rows get null in each new column, not a default that would
  // look like something the user had entered.
  EXPECT_EQ(fixture::Rows(place_->Path(),
                          "select count(*) from LCTOFISENTRETIDO where DATAPAGAMENTO is null and "
                          "NATUREZARENDIMENTO is null and TIPOSERVICOINSS is null and INDOBRA is "
                          "null and CNO is null and INDCPRB is null"),
            "2\n");
  // The insert throws or fails the later steps unless the upgrade really created the table, and it
  // gives check a contributor row to read.
  host::OpenConnection(place_->Path())
      ->ExecuteScript(
          "insert into REINFCONTRIBUINTE (CODIGOEMPRESA, CLASSTRIB, INICIOVALIDADE) values (1, "
          "'99', '2026-07')");
  EXPECT_EQ(RunRetidos(folder_, "check --db " + database_).Status, 0);
  // Repeating the upgrade must find nothing to add, so the message about the fields does not
  // appear a second time.
  const CommandResult again = RunRetidos(folder_, "init-db --atualizar --db " + database_);
  EXPECT_EQ(again.Out.find("EFD-Reinf"), std::string::npos) << again.Out;
}

// The contract's tables alone still print, and check does not ask for the optional fields;
// pagamentos asks for them.
TEST_P(ReinfFieldsTest, EarlierBooksStillPrintAndCheck) {
  WriteEarlierBooks(place_->Path());
  // Each report has to succeed and also print IRRF, since a status of 0 alone would also fit a run
  // that found nothing to print.
  for (const char* report : {"impostos-retidos", "conferencia"}) {
    const CommandResult run = RunRetidos(
        folder_, std::string("run --relatorio ") + report + " --db " + database_ +
                     " --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --output -");
    EXPECT_EQ(run.Status, 0) << report << ": " << run.Err;
    EXPECT_NE(run.Out.find("IRRF"), std::string::npos) << report;
  }
  const CommandResult check = RunRetidos(folder_, "check --db " + database_);
  EXPECT_EQ(check.Status, 0) << check.Out;
  // Payment dates need the fields.
  folder_.Write("pagamentos.csv", "CNPJ/CPF;NF;Data do pagamento\n;77;20/07/2026\n");
  // The file names document 77, which is entry 2 of the books, yet the command must stop because
  // the payment date has no column to go to. The error has to tell the user which command adds it.
  const CommandResult payments =
      RunRetidos(folder_, "pagamentos --db " + database_ + " pagamentos.csv");
  EXPECT_EQ(payments.Status, 1);
  EXPECT_TRUE(
      payments.Err.ends_with(" não tem os campos da EFD-Reinf (atualize-o com retidos "
                             "init-db --atualizar).\n"))
      << payments.Err;
}

INSTANTIATE_TEST_SUITE_P(Databases, ReinfFieldsTest,
                         testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL),
                         [](const auto& info) {
                           // The name becomes the last part of the test's full name, so a failure
                           // or a filter can tell the two databases apart.
                           return info.param == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

}  // namespace retidos::app
