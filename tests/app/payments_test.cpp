// retidos pagamentos on a small database: a payments file applied in one transaction, again
// without change; refused as a whole for a line that matches no entry or several, or that would
// change a date without --substituir; a line repeated.
#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "retidos/command/connection.h"
#include "small_database.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

namespace {

const char* const kHeader = "CNPJ/CPF;NF;Série;Data do pagamento;Valor\n";
// The entries of the small database: 101 and 103 of the supplier 00.000.000/0001-91 (series A),
// 102 of the person 111.444.777-35.
const char* const kPaid =
    "select NUMERONF, DATAPAGAMENTO from LCTOFISENTRETIDO order by CHAVELCTOFISENTRETIDO";
// The rows as kPaid returns them before any payment: a space parts the columns, so an entry
// without a date keeps the space after its number.
const char* const kUnpaid = "101 \n102 \n103 \n";

// One payments file and its whole outcome. Err is compared in full, so a case that expects success
// also expects nothing on standard error.
struct PaymentsCase {
  const char* Name;
  std::string Before;  // SQL run on the database first
  std::string Lines;   // after the header
  // Goes on the command line before the file name. Left empty on a case of status 0, it also asks
  // for the second run.
  std::string Options;
  // 0 when the file is accepted, simulated or not; 3 when one of its lines refuses it.
  int Status;
  std::string Err;
  std::string Paid;  // kPaid's rows afterwards
};

const PaymentsCase kCases[] = {
    {"Applied", "",
     "00.000.000/0001-91;101;A;05/07/2026;1.000,00\n111.444.777-35;102;;03/08/2026;2\n"
     "00000000000191;103;A;20/07/2026;3\n",
     "", 0, "", "101 05/07/2026\n102 03/08/2026\n103 20/07/2026\n"},
    {"Simulated", "", "00.000.000/0001-91;101;A;05/07/2026;1\n", "--simular", 0, "", kUnpaid},
    {"UnknownLine", "",
     "00.000.000/0001-91;101;A;05/07/2026;1\n00.000.000/0001-91;999;A;05/07/2026;1\n", "", 3,
     "pagamentos.csv, linha 3 (CNPJ/CPF 00.000.000/0001-91, NF 999, série A, data 05/07/2026): "
     "nenhum lançamento de entrada com esse CNPJ/CPF, NF e série.\n",
     kUnpaid},
    {"BadDate", "", "111.444.777-35;102;;31/02/2026;2\n", "", 3,
     "pagamentos.csv, linha 2 (CNPJ/CPF 111.444.777-35, NF 102, data 31/02/2026): data do "
     "pagamento deve ser uma data dd/mm/aaaa.\n",
     kUnpaid},
    {"RepeatedLine", "", "111.444.777-35;102;;03/08/2026;2\n111.444.777-35;102;;03/08/2026;2\n", "",
     0, "", "101 \n102 03/08/2026\n103 \n"},
    {"RepeatedWithAnotherDate", "",
     "111.444.777-35;102;;03/08/2026;2\n111.444.777-35;102;;04/08/2026;2\n", "", 3,
     "pagamentos.csv, linha 3 (CNPJ/CPF 111.444.777-35, NF 102, data 04/08/2026): a linha 2 dá "
     "outra data ao mesmo lançamento (empresa 7, lançamento 2).\n",
     kUnpaid},
    {"SeveralWithoutSeries",
     "update LCTOFISENTRETIDO set NUMERONF = 101, SERIENF = 'B' where CHAVELCTOFISENTRETIDO = 3",
     "00000000000191;101;;05/07/2026;1\n", "", 3,
     "pagamentos.csv, linha 2 (CNPJ/CPF 00000000000191, NF 101, data 05/07/2026): 2 lançamentos "
     "de entrada com esse CNPJ/CPF e NF (empresa 7, lançamento 1; empresa 7, lançamento 3); "
     "informe a série.\n",
     "101 \n102 \n101 \n"},
    {"SeriesTellsThemApart",
     "update LCTOFISENTRETIDO set NUMERONF = 101, SERIENF = 'B' where CHAVELCTOFISENTRETIDO = 3",
     "00000000000191;101;B;05/07/2026;1\n", "", 0, "", "101 \n102 \n101 05/07/2026\n"},
    {"OtherDateRefused",
     "update LCTOFISENTRETIDO set DATAPAGAMENTO = '2026-07-06' where CHAVELCTOFISENTRETIDO = 1",
     "00.000.000/0001-91;101;A;05/07/2026;1\n", "", 3,
     "pagamentos.csv, linha 2 (CNPJ/CPF 00.000.000/0001-91, NF 101, série A, data 05/07/2026): o "
     "lançamento (empresa 7, lançamento 1) já tem a data de pagamento 06/07/2026; use "
     "--substituir para trocá-la.\n",
     "101 06/07/2026\n102 \n103 \n"},
    {"OtherDateReplaced",
     "update LCTOFISENTRETIDO set DATAPAGAMENTO = '2026-07-06' where CHAVELCTOFISENTRETIDO = 1",
     "00.000.000/0001-91;101;A;05/07/2026;1\n", "--substituir", 0, "",
     "101 05/07/2026\n102 \n103 \n"},
    {"OtherCompany", "", "00.000.000/0001-91;101;A;05/07/2026;1\n", "--empresas 1-6", 3,
     "pagamentos.csv, linha 2 (CNPJ/CPF 00.000.000/0001-91, NF 101, série A, data 05/07/2026): "
     "nenhum lançamento de entrada com esse CNPJ/CPF, NF e série.\n",
     kUnpaid},
};

// Each case runs once per kind of database, so both must give the same messages and the same rows.
class PaymentsTest : public testing::TestWithParam<std::tuple<PaymentsCase, fixture::Destino>> {};

TEST_P(PaymentsTest, AppliesTheWholeFileOrNothing) {
  const auto& [c, destino] = GetParam();
  // Without a server's address only the PostgreSQL half is skipped; the SQLite half still runs.
  if (destino == fixture::Destino::PostgreSQL && fixture::UriDoServidor().empty()) {
    GTEST_SKIP() << "RETIDOS_PG_URI not set";
  }
  const TempFolder folder;
  const TestDatabase place(folder, destino, "payments");
  MakeSmallDatabase(folder, place.Name());
  // Runs after the small database is made, since it changes that database's rows, and before the
  // command reads them.
  if (!c.Before.empty()) host::OpenConnection(place.Path())->ExecuteScript(c.Before);
  folder.Write("pagamentos.csv", kHeader + c.Lines);

  const CommandResult result =
      RunRetidos(folder, "pagamentos --db '" + place.Name() + "' " + c.Options + " pagamentos.csv");

  EXPECT_EQ(result.Status, c.Status) << result.Err;
  EXPECT_EQ(result.Err, c.Err);
  // Read from the database itself, also after a refusal or a simulation, where the exit status
  // alone would not show a date left behind.
  EXPECT_EQ(fixture::Rows(place.Path(), kPaid), c.Paid);
  // A simulated case is left out because it wrote nothing: a plain run after it would record its
  // date, and the counts would not be 0.
  if (c.Status == 0 && c.Options.empty()) {
    const CommandResult again =
        RunRetidos(folder, "pagamentos --db '" + place.Name() + "' pagamentos.csv");
    EXPECT_EQ(again.Status, 0) << again.Err;
    // A date equal to the one recorded counts neither as written nor as replaced, so no
    // --substituir is needed to repeat a file.
    EXPECT_NE(again.Out.find("Datas gravadas: 0\nDatas trocadas: 0\n"), std::string::npos)
        << again.Out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PaymentsTest,
    testing::Combine(testing::ValuesIn(kCases),
                     testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL)),
    [](const auto& info) {
      // Test names must be unique within the suite, hence the suffix: AppliedSQLite and
      // AppliedPostgreSQL.
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL");
    });

// A header without a needed column ends with status 2, as wrong use, and not with the 3 of a
// refused line. This one lacks both NF and Série, and the message names NF.
TEST(Payments, FileWithoutAColumnIsWrongUse) {
  const TempFolder folder;
  MakeSmallDatabase(folder);
  folder.Write("pagamentos.csv",
               "CNPJ/CPF;Numero;Data do pagamento\n00000000000191;101;05/07/2026\n");

  const CommandResult result = RunRetidos(folder, "pagamentos --db small.db pagamentos.csv");

  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err,
            "O arquivo de pagamentos pagamentos.csv não tem a coluna \"NF\" na primeira linha "
            "(colunas: CNPJ/CPF; NF; Série; Data do pagamento, separadas por ponto e vírgula).\n");
}

}  // namespace

}  // namespace retidos::app
