// The demo: its database is valid and always the same, and demo writes the report.
#include <gtest/gtest.h>

#include <map>

#include "command_runner.h"
#include "retidos/command/check_digits.h"
#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

// Builds a demo database by running the program, then reads it back with SQL to check that its
// rows agree with one another. The DemoDatabase tests share one database, created once for the
// suite in a temporary folder, and they only read it, so their order does not matter. Their
// queries name no connection: they depend on the current connection that the suite's set-up
// registers. The Demo tests use none of this; they run commands in folders of their own and
// compare exit status, messages and the files left behind.
class DemoDatabase : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    const CommandResult result = RunRetidos(*folder_, "init-db --db demo.db --demo");
    // A fatal assertion in a static void function only returns from it, so a failed init-db leaves
    // connection_ null and registers nothing.
    ASSERT_EQ(result.Status, 0) << result.Err;
    connection_ = host::OpenConnection((*folder_ / "demo.db").string());
    // ExecutarSQL is given no connection, so this registration has to come before the first query.
    host::SetCurrentConnection(connection_.get());
  }
  static void TearDownTestSuite() {
    // The order matters: the registered raw pointer is cleared before its object is destroyed, and
    // the connection closes before the folder holding its file goes.
    host::SetCurrentConnection(nullptr);
    connection_.reset();
    folder_.reset();
  }
  static std::unique_ptr<TzClientDataSet> Query(const std::string& sql) {
    return ExecutarSQL(sql, {});
  }

  static std::unique_ptr<TempFolder> folder_;
  static std::unique_ptr<TzSQLConnection> connection_;
};

std::unique_ptr<TempFolder> DemoDatabase::folder_;
std::unique_ptr<TzSQLConnection> DemoDatabase::connection_;

// TIPOINSCR 1 is a CNPJ, 2 a CPF.
bool ValidNumber(int kind, const std::string& number) {
  // A kind other than 1 or 2 gives false, so a row with an unknown TIPOINSCR fails the test
  // instead of being skipped.
  if (kind == 1) return IsValidCnpj(number);
  return kind == 2 && IsValidCpf(number);
}

TEST_F(DemoDatabase, EstablishmentsShareTheirCompanyRoot) {
  // The inner join drops an establishment whose company is missing; the counts compared at the end
  // would then fall short.
  auto rows = Query(
      "select E.CODIGOEMPRESA, E.CODIGOESTAB, E.INSCRFEDERAL, C.INSCRFEDERAL CNPJEMPRESA from "
      "ESTAB E join EMPRESA C on C.CODIGOEMPRESA = E.CODIGOEMPRESA");
  std::map<int, int> estabs;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const std::string number = rows->FieldByName("INSCRFEDERAL").AsString();
    const std::string company = rows->FieldByName("CNPJEMPRESA").AsString();
    // A CNPJ is an eight-character root, four characters for the establishment and two check
    // digits, so offset 8 holds the establishment number.
    EXPECT_EQ(company.substr(8, 4), "0001");
    const int estab = rows->FieldByName("CODIGOESTAB").AsInteger();
    EXPECT_TRUE(ValidNumber(1, number)) << number;
    EXPECT_EQ(number.substr(0, 8), company.substr(0, 8));
    // The fixed "000" suits one-digit establishments: 2 gives "0002", while 10 would give five
    // characters and never match.
    EXPECT_EQ(number.substr(8, 4), "000" + std::to_string(estab));
    ++estabs[rows->FieldByName("CODIGOEMPRESA").AsInteger()];
  }
  // Comparing the whole map fixes the companies as well as their counts: seven establishments in
  // all, and none under a fourth company.
  EXPECT_EQ(estabs, (std::map<int, int>{{1, 4}, {2, 2}, {3, 1}}));
}

TEST_F(DemoDatabase, PersonsHaveValidNumbersInSeveralStates) {
  auto rows = Query("select TIPOINSCR, INSCRFEDERAL, SIGLAESTADO from PESSOA");
  std::map<int, int> kinds;
  std::set<std::string> states;
  int alphanumeric = 0;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int kind = rows->FieldByName("TIPOINSCR").AsInteger();
    const std::string number = rows->FieldByName("INSCRFEDERAL").AsString();
    EXPECT_TRUE(ValidNumber(kind, number)) << number;
    // The comparison adds 1 for a number with a character other than a digit. Exactly one person
    // must have such a number, and it passes the check-digit test above too.
    alphanumeric += number.find_first_not_of("0123456789") != std::string::npos;
    ++kinds[kind];
    states.insert(rows->FieldByName("SIGLAESTADO").AsString());
  }
  // Other kinds have already failed in the loop, so these two make up the whole table.
  EXPECT_EQ(kinds[1] + kinds[2], 40);
  EXPECT_EQ(alphanumeric, 1);
  EXPECT_GE(kinds[2], 3);
  EXPECT_GE(states.size(), 8u);
}

// No IRRF, and no PIS/COFINS/CSLL together, of R$ 10,00 or less.
TEST_F(DemoDatabase, NoWithholdingOfTenReaisOrLess) {
  for (const char* table : {"LCTOFISENTRETIDO", "LCTOFISSAIRETIDO"}) {
    // A null amount makes its comparison null, not true, so a posting without the tax is not
    // counted. The sum is null when one of its three parts is.
    auto rows = Query(std::string("select count(*) N from ") + table +
                      " where VALORIRRF <= 10 or VALORPIS + VALORCOFINS + VALORCSLL <= 10");
    EXPECT_EQ(rows->Fields(0).AsInteger(), 0) << table;
  }
}

int Count(const std::string& table, const std::string& condition) {
  // A count without grouping returns one row even when nothing matches, so field 0 can be read
  // without testing for the end.
  return ExecutarSQL("select count(*) N from " + table + " where " + condition, {})
      ->Fields(0)
      .AsInteger();
}

// Both movement tables hold postings in each of the three months and none outside them.
TEST_F(DemoDatabase, PostingsCoverThreeMonths) {
  for (const char* table : {"LCTOFISENTRETIDO", "LCTOFISSAIRETIDO"}) {
    // ISO dates sort as text in calendar order, which makes plain string comparison enough.
    EXPECT_EQ(Count(table, "DATALCTOFIS < '2026-07-01' or DATALCTOFIS > '2026-09-30'"), 0);
    for (const char* month : {"07", "08", "09"}) {
      // Day 28 exists in every month, so one pattern serves all three; a posting on a later day
      // does not count towards its month here.
      EXPECT_GT(Count(table, std::string("DATALCTOFIS between '2026-") + month + "-01' and '2026-" +
                                 month + "-28'"),
                0)
          << table << " " << month;
    }
  }
}

struct TaxPresence {
  const char* Table;
  const char* Condition;
};

// Every tax occurs, and some postings carry no withholding at all.
TEST_F(DemoDatabase, EveryTaxOccurs) {
  // Only the first element names its type, which is enough to deduce the list's type; the bare
  // braces after it convert to TaxPresence.
  for (const TaxPresence& row :
       {TaxPresence{"LCTOFISENTRETIDO", "ALIQINSS = 11"},
        {"LCTOFISENTRETIDO", "ALIQINSS = 3.5"},
        {"LCTOFISENTRETIDO", "CODIGOIMPOSTOIRRF = 8045"},
        {"LCTOFISENTRETIDO", "CODIGOIMPOSTOIRRF = 1708 and ALIQIRRF = 1"},
        {"LCTOFISENTRETIDO", "CODIGOIMPOSTOPIS = 5979"},
        {"LCTOFISENTRETIDO", "VALORISSQN is not null"},
        {"LCTOFISENTRETIDO",
         "VALORINSS is null and VALORIRRF is null and VALORISSQN is null and "
         "VALORPIS is null"},
        {"LCTOFISSAIRETIDO", "VALORIRPJ is not null and CODIGOIMPOSTOCSLL = 6190"},
        {"LCTOFISSAIRETIDO", "CODIGOIMPOSTOPIS = 5952"}}) {
    EXPECT_GT(Count(row.Table, row.Condition), 0) << row.Table << ": " << row.Condition;
  }
}

// The EFD-Reinf fields: a natureza de rendimento and a payment date (most in the posting's
// month, a few in the next) for every posting with IRRF or CSRF, the INSS service type of a
// cession of labour, and one taxpayer profile per company.
TEST_F(DemoDatabase, FillsTheReinfFields) {
  const std::string federal =
      "(VALORIRRF is not null or VALORPIS is not null or VALORCSLL is not null)";
  // Year before month keeps the order across a year's end: 202612 is less than 202701. A null
  // payment date gives null and matches neither this nor its negation.
  const std::string paidLater = "strftime('%Y%m', DATAPAGAMENTO) > strftime('%Y%m', DATALCTOFIS)";
  EXPECT_EQ(Count("LCTOFISENTRETIDO",
                  federal + " and (NATUREZARENDIMENTO is null or DATAPAGAMENTO is null)"),
            0);
  // The converse of the check above: a posting without these taxes has no payment date.
  EXPECT_EQ(Count("LCTOFISENTRETIDO", "not " + federal + " and DATAPAGAMENTO is not null"), 0);
  EXPECT_EQ(Count("LCTOFISENTRETIDO", "DATAPAGAMENTO < DATALCTOFIS"), 0);
  EXPECT_GT(Count("LCTOFISENTRETIDO", paidLater), 0);
  // With 3 postings paid in a later month, at least 13 must be paid within their own month.
  EXPECT_GT(Count("LCTOFISENTRETIDO", federal + " and not " + paidLater),
            4 * Count("LCTOFISENTRETIDO", paidLater));
  EXPECT_GT(Count("LCTOFISENTRETIDO",
                  "NATUREZARENDIMENTO = 15043 and TIPOSERVICOINSS = "
                  "100000001 and INDOBRA = 0 and INDCPRB = 0"),
            0);
  EXPECT_GT(Count("LCTOFISENTRETIDO",
                  "ALIQINSS = 3.5 and TIPOSERVICOINSS = 100000003 and "
                  "INDOBRA = 1 and length(CNO) = 12 and INDCPRB = 1"),
            0);
  // Only persons with a CNPJ are held to this; an 11% posting for a CPF may lack the service type.
  EXPECT_EQ(Count("LCTOFISENTRETIDO",
                  "ALIQINSS = 11 and TIPOSERVICOINSS is null and "
                  "CODIGOPESSOA in (select CODIGOPESSOA from PESSOA where "
                  "TIPOINSCR = 1)"),
            0);
  EXPECT_EQ(Count("LCTOFISSAIRETIDO", "VALORINSS is not null and TIPOSERVICOINSS is null"), 0);
  EXPECT_EQ(Count("LCTOFISSAI", "DATAEMISSAO is null"), 0);
  // Counts the companies without a matching profile, so zero means that none was left out.
  EXPECT_EQ(Count("EMPRESA",
                  "CODIGOEMPRESA not in (select CODIGOEMPRESA from REINFCONTRIBUINTE "
                  "where CLASSTRIB = '99' and INICIOVALIDADE = '2026-07')"),
            0);
}

TEST_F(DemoDatabase, TaxCodesSpreadOverTheGroups) {
  auto rows = Query(
      "select GRUPOIMPOSTO, count(*) N from IMPOSTO group by GRUPOIMPOSTO order by GRUPOIMPOSTO");
  std::map<std::string, int> groups;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    groups[rows->Fields(0).AsString()] = rows->Fields(1).AsInteger();
  }
  // The size is checked before the loop because indexing the map with an absent group would insert
  // it with a count of 0.
  EXPECT_EQ(groups.size(), 4u);
  for (const char* group : {"1.02", "1.11", "1.12"}) EXPECT_GT(groups[group], 0) << group;
}

TEST(Demo, SameDataEveryTime) {
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db a.db --demo").Status, 0);
  ASSERT_EQ(RunRetidos(folder, "init-db --db b.db --demo").Status, 0);
  // Text dumps are compared, not the database files themselves. Each name fills both places, so
  // a.db is dumped to a.db.sql; the sqlite3 command must be on the path.
  const std::string dump =
      "sqlite3 '" + folder.Path().string() + "/%s' .dump > '" + folder.Path().string() + "/%s.sql'";
  for (const char* name : {"a.db", "b.db"}) {
    char command[1024];
    std::snprintf(command, sizeof command, dump.c_str(), name, name);
    ASSERT_EQ(std::system(command), 0);
  }
  EXPECT_EQ(ReadFile(folder / "a.db.sql"), ReadFile(folder / "b.db.sql"));
}

TEST(Demo, WritesTheReport) {
  TempFolder folder;

  const CommandResult result = RunRetidos(folder, "demo");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.starts_with("Relatório gravado em " +
                                     (folder / "relatorio-demo.pdf").string() + " ("))
      << result.Out;
  // The exact set also shows that demo keeps its database beside the report and leaves no other
  // file.
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"relatorio-demo.pdf", "retidos-demo.db"}));
  EXPECT_EQ(ReadFile(folder / "relatorio-demo.pdf").substr(0, 5), "%PDF-");
}

// A database that has tables already is left as it was.
TEST(Demo, InitDbRefusesDatabaseWithTables) {
  TempFolder folder;
  // Created without --demo, so tables without demo data are already enough for the refusal.
  ASSERT_EQ(RunRetidos(folder, "init-db --db a.db").Status, 0);
  const std::string before = ReadFile(folder / "a.db");

  const CommandResult again = RunRetidos(folder, "init-db --db a.db --demo");

  EXPECT_EQ(again.Status, 1);
  EXPECT_EQ(again.Err, "O banco de dados já contém tabelas.\n");
  EXPECT_EQ(ReadFile(folder / "a.db"), before);
}

// A failed init-db removes the file it created.
TEST(Demo, InitDbLeavesNoFileOnFailure) {
  TempFolder folder;

  // The parent folder does not exist, so the database cannot be created; the empty set below also
  // shows that the folder was not made.
  const CommandResult result = RunRetidos(folder, "init-db --db pasta-que-falta/a.db");

  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err, "");
  EXPECT_EQ(folder.Files(), std::set<std::string>{});
}

}  // namespace

}  // namespace retidos::app
