// Statements on a real SQLite file: parameters, field types, refresh, errors and the schema.
#include <gtest/gtest.h>

#include <fstream>

#include "retidos/command/schema.h"
#include "retidos/plugin/data_services.h"
#include "tests/sql/temp_database.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {

namespace {

// Every test gets its own database with companies 1 and 2, each with establishments 1 to 3, so a
// test may change or add tables without affecting the others.
class SQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SQLite does not enforce the declared type, so the text 'ontem' is stored in a DATE column.
    // The error test reads it back to provoke the invalid date message.
    db_.Db().ExecuteScript("create table ERRADA (D DATE); insert into ERRADA values ('ontem');");
    for (int company : {1, 2}) {
      // An establishment belongs to a company of EMPRESA.
      db_.Db().Execute("insert into EMPRESA (CODIGOEMPRESA) values (:Empresa)", {int64_t{company}});
      // The codes go in out of order, so a test that expects them sorted has to ask for the order
      // itself.
      for (int estab : {3, 1, 2}) {
        // The letter comes from (company * 7 + estab) % 5. Establishments 1, 2, 3 are named d, e,
        // a in company 1 (8, 9, 10 leave 3, 4, 0) and a, b, c in company 2. Name order thus
        // differs from code order in company 1, and "Loja a" exists in both companies. The
        // expected texts below depend on these letters.
        db_.Db().Execute(
            "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) values "
            "(:Empresa, :Estab, :Nome, null)",
            {int64_t{company}, int64_t{estab},
             "Loja " + std::string(1, static_cast<char>('a' + (company * 7 + estab) % 5))});
      }
    }
  }
  TempDatabase db_;
};

// Values holds one entry per appearance of a parameter in Sql, and Codes is the CODIGOESTAB column
// as ColumnText joins it.
struct ParameterCase {
  const char* Name;
  const char* Sql;
  TSQLValues Values;
  const char* Codes;
};

TEST_F(SQLiteTest, NamedParametersBindByPositionInOrderOfAppearance) {
  // A name that appears twice takes two values: :E, :X, :X receive 1, 1, 3 and so find
  // establishments 1 and 3. A colon inside quotes or after -- must not count as a parameter, or
  // those statements would ask for one value more than they are given.
  const ParameterCase cases[] = {
      {"one",
       "select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :CodigoEmpresa order by 1",
       {int64_t{2}},
       "1,2,3"},
      {"repeated_name_takes_two_values",
       "select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :E and (CODIGOESTAB = :X or "
       "CODIGOESTAB = :X) order by 1",
       {int64_t{1}, int64_t{1}, int64_t{3}},
       "1,3"},
      {"quoted_colon_is_text",
       "select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :E and NOMEESTAB <> ':E' order by 1",
       {int64_t{1}},
       "1,2,3"},
      {"comment_left_alone",
       "select CODIGOESTAB from ESTAB -- :Nada\n where CODIGOEMPRESA = :E and CODIGOESTAB > :Min "
       "order by 1",
       {int64_t{1}, int64_t{1}},
       "2,3"},
      {"text_value",
       "select CODIGOESTAB from ESTAB where NOMEESTAB = :Nome and CODIGOEMPRESA = :E",
       {std::string("Loja d"), int64_t{1}},
       "1"},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto rows = ExecutarSQL(c.Sql, c.Values);
    EXPECT_EQ(ColumnText(*rows, "CODIGOESTAB"), c.Codes);
  }
}

TEST_F(SQLiteTest, DatesBindAsIsoText) {
  const TDateTime day = EncodeDate(2026, 1, 5);
  // :Dia appears twice, so three values are passed. 0.4375 of a day is 10.5 hours, hence 10:30:00,
  // while a date without a time part binds as the date alone. These columns are expressions with
  // no declared type, so AsString shows the bound text as it is.
  auto rows = ExecutarSQL("select :Dia as DIA, :Hora as HORA, typeof(:Dia) as TIPO",
                          {TSQLDate{day}, TSQLDate{day + 0.4375}, TSQLDate{day}});
  EXPECT_EQ(rows->FieldByName("DIA").AsString(), "2026-01-05");
  EXPECT_EQ(rows->FieldByName("HORA").AsString(), "2026-01-05 10:30:00");
  EXPECT_EQ(rows->FieldByName("TIPO").AsString(), "text");
}

// Size is the declared length of a text column, 7 for VARCHAR(7), and 0 where no length applies,
// even for NUMERIC(15,2).
struct TypeCase {
  const char* Column;  // as the result names it
  TFieldType Type;
  int Size;
};

TEST_F(SQLiteTest, FieldTypesFollowDeclaredTypes) {
  db_.Db().ExecuteScript(
      "create table T (I INTEGER, B BIGINT, V VARCHAR(7), C CHAR(2), X TEXT, L CLOB, D DATE, "
      "S TIMESTAMP, N NUMERIC(15,2), M DECIMAL(7,4), R REAL, F FLOAT, P DOUBLE PRECISION);"
      "insert into T values (1, 2, 'v', 'c', 'x', 'l', '2026-01-05', '2026-01-05 10:30:00', "
      "1.5, 2.25, 3.5, 4.5, 5.5);");
  // An alias of a plain column keeps the column's declared type, but an expression has none and
  // takes its type from its values. NADA is the max of no rows, so it is NULL throughout and falls
  // back to ftString.
  auto rows = ExecutarSQL(
      "select T.*, I as APELIDO, I + 1 as SOMA, R * 2 as DOBRO, V || 'w' as JUNTO, "
      "(select max(I) from T where I > 5) as NADA from T",
      {});
  const TypeCase cases[] = {
      {"I", TFieldType::ftInteger, 0},    {"B", TFieldType::ftInteger, 0},
      {"V", TFieldType::ftString, 7},     {"C", TFieldType::ftString, 2},
      {"X", TFieldType::ftString, 0},     {"L", TFieldType::ftString, 0},
      {"D", TFieldType::ftDate, 0},       {"S", TFieldType::ftDateTime, 0},
      {"N", TFieldType::ftFloat, 0},      {"M", TFieldType::ftFloat, 0},
      {"R", TFieldType::ftFloat, 0},      {"F", TFieldType::ftFloat, 0},
      {"P", TFieldType::ftFloat, 0},      {"APELIDO", TFieldType::ftInteger, 0},
      {"SOMA", TFieldType::ftInteger, 0}, {"DOBRO", TFieldType::ftFloat, 0},
      {"JUNTO", TFieldType::ftString, 0}, {"NADA", TFieldType::ftString, 0},
  };
  // The count must match exactly, so a column added to the query without a case fails here.
  ASSERT_EQ(rows->FieldCount(), static_cast<int>(std::size(cases)));
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.Column);
    const TField& field = rows->FieldByName(c.Column);
    EXPECT_EQ(field.FieldName(), c.Column);
    EXPECT_EQ(field.DataType(), c.Type);
    EXPECT_EQ(field.Size(), c.Size);
  }
  EXPECT_EQ(rows->FieldByName("D").AsDateTime(), EncodeDate(2026, 1, 5));
  // The stored text comes back as a day number with a fraction. 10:30 is 0.4375, which a double
  // holds exactly, so comparing for equality works.
  EXPECT_EQ(rows->FieldByName("S").AsDateTime(), EncodeDate(2026, 1, 5) + 0.4375);
  EXPECT_EQ(rows->FieldByName("N").AsFloat(), 1.5);
  EXPECT_TRUE(rows->FieldByName("NADA").IsNull());
}

TEST_F(SQLiteTest, ExpressionTakesTheTypeOfItsFirstValueThatIsNotNull) {
  // Ordered by code, the first row is NULL and the second is 2 * 1.5 = 3.0. The float type can
  // therefore only come from looking past the first row.
  auto rows = ExecutarSQL(
      "select case when CODIGOESTAB = 1 then null else CODIGOESTAB * 1.5 end as V from ESTAB "
      "where CODIGOEMPRESA = 1 order by CODIGOESTAB",
      {});
  EXPECT_EQ(rows->FieldByName("V").DataType(), TFieldType::ftFloat);
  EXPECT_EQ(rows->RecordCount(), 3);
}

// Rows arrive in batches from a thread of their own: many batches keep their order, their NULLs
// and their types, and a failure in the middle of the rows raises with SQLite's text.
TEST_F(SQLiteTest, ManyRowsArriveInOrderWithTheirValues) {
  constexpr int kRows = 10000;
  // F is NULL on multiples of 3 and T on multiples of 5, so row 15 has both NULL. S repeats 17
  // different texts while T differs in every row that has one, which would expose values mixed up
  // between rows.
  auto rows = ExecutarSQL(
      "with recursive N(I) as (select 1 union all select I + 1 from N where I < :Ate) "
      "select I, case when I % 3 = 0 then null else I * 0.5 end as F, 'P' || (I % 17) as S, "
      "case when I % 5 = 0 then null else 'D' || I end as T from N",
      {int64_t{kRows}});
  // Asserted rather than expected, since walking rows of the wrong count would only repeat the
  // failure.
  ASSERT_EQ(rows->RecordCount(), kRows);
  int expected = 1;
  for (rows->First(); !rows->Eof(); rows->Next(), ++expected) {
    ASSERT_EQ(rows->FieldByName("I").AsLargeInt(), expected);
    ASSERT_EQ(rows->FieldByName("F").IsNull(), expected % 3 == 0);
    // A NULL reads as 0.0 through AsFloat and as empty text through AsString, so IsNull is the
    // only way to tell it from a real zero.
    ASSERT_EQ(rows->FieldByName("F").AsFloat(), expected % 3 == 0 ? 0.0 : expected * 0.5);
    std::string shared = "P";
    shared += std::to_string(expected % 17);
    ASSERT_EQ(rows->FieldByName("S").AsString(), shared);
    std::string own;
    if (expected % 5 != 0) own = 'D' + std::to_string(expected);
    ASSERT_EQ(rows->FieldByName("T").AsString(), own);
  }
  // expected starts at 1 and advances with each row, so it ends one past the last number when the
  // loop has visited them all.
  EXPECT_EQ(expected, kRows + 1);
  try {
    ExecutarSQL(
        "with recursive N(I) as (select 1 union all select I + 1 from N where I < 9000) "
        "select case when I < 8000 then I else abs(-9223372036854775807 - 1 + 0 * I) end from N",
        {});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Não foi possível ler o banco de dados " + db_.Path() + ": integer overflow.");
  }
}

TEST_F(SQLiteTest, RefreshRefillsTheSameObjectAndKeepsItsOrderAndFilter) {
  std::unique_ptr<TzClientDataSet> rows =
      ExecutarSQL("select CODIGOESTAB, NOMEESTAB from ESTAB where CODIGOEMPRESA = :CodigoEmpresa",
                  {int64_t{1}});
  // The raw pointer is kept to show that the refresh refills this object instead of replacing it,
  // so references held elsewhere stay valid.
  TzClientDataSet* const original = rows.get();
  rows->SetIndexFieldNames("NOMEESTAB;CODIGOESTAB");
  EXPECT_EQ(ColumnText(*rows, "NOMEESTAB"), "Loja a,Loja d,Loja e");
  // Setting the filter text and switching it on are separate calls, and both settings have to
  // outlive the refresh.
  rows->SetFilter("CODIGOESTAB <> 2");
  rows->SetFiltered(true);

  // Only new values are passed, as the dataset keeps its own statement. Company 2 has Loja a, b
  // and c under codes 1, 2 and 3; the filter drops code 2, leaving a and c.
  RefreshSQL(*rows, {int64_t{2}});
  EXPECT_EQ(rows.get(), original);
  EXPECT_EQ(rows->IndexFieldNames(), "NOMEESTAB;CODIGOESTAB");
  EXPECT_EQ(ColumnText(*rows, "NOMEESTAB"), "Loja a,Loja c");
  EXPECT_EQ(ColumnText(*rows, "CODIGOESTAB"), "1,3");

  // The variable is taken by reference and left null, which is what makes the second call below
  // possible.
  DestruirSQL(rows);
  EXPECT_EQ(rows, nullptr);
  DestruirSQL(rows);  // an empty variable is accepted
}

struct ErrorCase {
  const char* Name;
  const char* Sql;
  TSQLValues Values;
  std::string Message;  // "%s" stands for the database's path
};

TEST_F(SQLiteTest, DatabaseErrorsRaiseWithTheDatabaseText) {
  const std::string kRead = "Não foi possível ler o banco de dados %s: ";
  // Errors from SQLite carry the path prefix and SQLite's own words with a full stop added. Wrong
  // value counts, a second statement and a bad date have messages of their own without the path.
  // The two-statement message quotes the whole command.
  const ErrorCase cases[] = {
      {"missing_table", "select * from NADA", {}, kRead + "no such table: NADA."},
      {"missing_column", "select NADA from ESTAB", {}, kRead + "no such column: NADA."},
      {"syntax", "select from where", {}, kRead + "near \"from\": syntax error."},
      {"too_few_values",
       "select :A, :B",
       {int64_t{1}},
       "O comando SQL tem 2 parâmetros e recebeu 1 valores."},
      {"too_many_values",
       "select 1",
       {int64_t{1}},
       "O comando SQL tem 0 parâmetros e recebeu 1 valores."},
      {"two_statements",
       "select 1; select 2",
       {},
       "Apenas um comando SQL por vez: select 1; select 2."},
      {"date_column_not_a_date",
       "select D from ERRADA",
       {},
       "Data inválida na coluna D de ERRADA: 'ontem'."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ExecutarSQL(c.Sql, c.Values);
      // ADD_FAILURE does not leave the test, so the remaining cases still run when one fails to
      // raise.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      std::string expected = c.Message;
      // The path differs on every run, so it is filled in here; a message without the marker is
      // compared as it stands.
      if (const size_t at = expected.find("%s"); at != std::string::npos) {
        expected.replace(at, 2, db_.Path());
      }
      EXPECT_EQ(e.Message(), expected);
    }
  }
}

TEST_F(SQLiteTest, RefreshOfADatasetNotMadeByAStatementRaises) {
  // A dataset built directly has no statement behind it to run again, so the refresh has to raise
  // instead of leaving it silently empty.
  TzClientDataSet dataset;
  try {
    RefreshSQL(dataset, {});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "O conjunto de dados não foi criado por ExecutarSQL.");
  }
}

TEST_F(SQLiteTest, CreateSchemaRefusesADatabaseWithTables) {
  try {
    // TempDatabase has already created the schema in this file, so a second creation must be
    // refused.
    CreateSchema(db_.Db());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "O banco de dados já contém tabelas.");
  }
}

// The column counts are exact, so adding or removing a column in either table means updating them
// here.
TEST_F(SQLiteTest, SchemaDeclaresTheMovementColumns) {
  auto rows = ExecutarSQL("select * from LCTOFISSAIRETIDO", {});
  EXPECT_EQ(rows->FieldCount(), 37);  // with the four INSS service fields of EFD-Reinf
  EXPECT_EQ(rows->FieldByName("DATALCTOFIS").DataType(), TFieldType::ftDate);
  EXPECT_EQ(rows->FieldByName("ALIQIRPJ").DataType(), TFieldType::ftFloat);
  EXPECT_EQ(rows->FieldByName("VARIACAOIMPOSTOCOFINS").DataType(), TFieldType::ftInteger);
  auto entries = ExecutarSQL("select * from LCTOFISENTRETIDO", {});
  EXPECT_EQ(entries->FieldCount(), 42);  // with the six fields of EFD-Reinf
  EXPECT_EQ(entries->FieldByName("SERIENF").Size(), 5);
  EXPECT_EQ(entries->FieldByName("DATAPAGAMENTO").DataType(), TFieldType::ftDate);
  EXPECT_EQ(entries->FieldByName("CNO").Size(), 14);
}

struct OpenCase {
  const char* Name;
  const char* File;
  const char* Content;  // nullptr: the file does not exist
  const char* Message;  // "%s" stands for the file's path
};

// These cases open files themselves, so they use a plain folder rather than the fixture. Both
// share it, and their different file names keep them apart.
TEST(SQLiteOpenTest, BadFilesRaiseClearly) {
  const OpenCase cases[] = {
      {"missing_file", "nada.db", nullptr, "Banco de dados não encontrado: %s."},
      {"not_a_database", "texto.db", "isto não é um banco de dados, só texto comum......",
       "Não foi possível abrir o banco de dados %s: file is not a database."},
  };
  TempFolder folder;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (folder / c.File).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened below.
    if (c.Content != nullptr) std::ofstream(path) << c.Content;
    std::string expected = c.Message;
    if (const size_t at = expected.find("%s"); at != std::string::npos) {
      expected.replace(at, 2, path);
    }
    try {
      // SQLite reads a file's header only when it first needs it, so an error already at this call
      // means OpenConnection touches the content and does not leave the failure to the first
      // statement.
      OpenConnection(path);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), expected);
    }
  }
}

TEST(SQLiteOpenTest, StatementsWithoutAConnectionRaise) {
  // The current connection is shared by the whole process, so it is cleared explicitly instead of
  // relying on which test ran before.
  SetCurrentConnection(nullptr);
  try {
    ExecutarSQL("select 1", {});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Nenhum banco de dados conectado.");
  }
}

}  // namespace

}  // namespace retidos::host
