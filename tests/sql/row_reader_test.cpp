// PercorrerSQL on a real SQLite file and on the private PostgreSQL server (RETIDOS_PG_URI, set by
// scripts/pg-test-server.sh; skipped when none is given): the rows one at a time, each as the
// dataset of ExecutarSQL would show it, the database's errors, and a connection left usable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "tests/sql/temp_database.h"

namespace retidos::host {

namespace {

enum class Database { kSQLite, kPostgres };

class RowReaderTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    if (GetParam() == Database::kPostgres) {
      const char* uri = std::getenv("RETIDOS_PG_URI");
      if (uri == nullptr) GTEST_SKIP() << "RETIDOS_PG_URI not set";
      server_ = OpenConnection(uri);
      SetCurrentConnection(server_.get());
    }
  }
  void TearDown() override {
    if (server_) SetCurrentConnection(nullptr);
  }
  TzSQLConnection& Db() { return server_ ? *server_ : sqlite_.Db(); }

 private:
  TempDatabase sqlite_;
  std::unique_ptr<TzSQLConnection> server_;
};

// Rows with NULLs, repeated and distinct texts, integers and decimals, in many of the
// batches the rows are read in.
constexpr const char* kRows =
    "with recursive N(I) as (select 1 union all select I + 1 from N where I < :Ate) "
    "select I, case when I % 3 = 0 then null else I * 0.5 end as F, 'P' || (I % 17) as S, "
    "case when I % 5 = 0 then null else 'D' || I end as T from N order by I";

// Every field of the current row as text, with its name and type.
std::string RowText(TzClientDataSet& row) {
  std::string text;
  for (int i = 0; i < row.FieldCount(); ++i) {
    const TField& field = row.Fields(i);
    text += field.FieldName() + ":" + std::to_string(static_cast<int>(field.DataType())) + "=" +
            (field.IsNull() ? "NULL" : field.AsString()) + ";";
  }
  return text;
}

TEST_P(RowReaderTest, EachRowAloneAsTheDatasetOfTheStatementShowsIt) {
  constexpr int64_t kCount = 10000;
  std::unique_ptr<TzClientDataSet> whole = ExecutarSQL(kRows, {kCount});
  std::vector<std::string> expected;
  for (whole->First(); !whole->Eof(); whole->Next()) expected.push_back(RowText(*whole));

  std::vector<std::string> read;
  PercorrerSQL(kRows, {kCount}, [&](TzClientDataSet& row) {
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.FieldByName("I").AsLargeInt(), static_cast<int64_t>(read.size()) + 1);
    read.push_back(RowText(row));
  });
  ASSERT_EQ(read.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(read, expected);

  int none = 0;
  PercorrerSQL(kRows, {int64_t{0}}, [&](TzClientDataSet&) { ++none; });
  EXPECT_EQ(none, 1);  // the recursion's first row: the bound is checked after it
}

TEST_P(RowReaderTest, DatabaseErrorsRaiseWithTheDatabaseTextAsTheDatasetsDo) {
  // The second fails after 8,000 rows were handed over: SQLite on an integer overflow (it takes
  // a division by zero for NULL), the server on a division by zero.
  const std::string failsLate =
      "with recursive N(I) as (select 1 union all select I + 1 from N where I < 9000) select " +
      std::string(GetParam() == Database::kSQLite
                      ? "case when I <= 8000 then I else abs(-9223372036854775807 - 1 + 0 * I) end"
                      : "I / (8001 - I)") +
      " as V from N";
  for (const std::string& sql : {std::string("select * from NADA"), failsLate}) {
    SCOPED_TRACE(sql);
    std::string datasetMessage;
    try {
      ExecutarSQL(sql, {});
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      datasetMessage = e.Message();
    }
    EXPECT_NE(datasetMessage.find(Db().PublicText() + ": "), std::string::npos);
    int rows = 0;
    try {
      PercorrerSQL(sql, {}, [&](TzClientDataSet&) { ++rows; });
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), datasetMessage);
    }
    EXPECT_EQ(rows, sql == failsLate ? 8000 : 0);
  }
  EXPECT_EQ(ExecutarSQL("select 1 as UM", {})->FieldByName("UM").AsInteger(), 1);
}

TEST_P(RowReaderTest, AStatementRunWhileRowsAreReadRaisesAndTheReadingStops) {
  const std::string kBusy =
      "Nenhum outro comando SQL pode ser executado enquanto as linhas de um comando são lidas "
      "uma a uma.";
  int rows = 0;
  try {
    PercorrerSQL(kRows, {int64_t{5000}}, [&](TzClientDataSet&) {
      ++rows;
      ExecutarSQL("select 1 as UM", {});
    });
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kBusy);
  }
  EXPECT_EQ(rows, 1);
  // An exception of the reader's own stops the reading too; the connection is ready afterwards.
  rows = 0;
  EXPECT_THROW(PercorrerSQL(kRows, {int64_t{5000}},
                            [&](TzClientDataSet&) {
                              if (++rows == 3000) throw Exception("parou");
                            }),
               Exception);
  EXPECT_EQ(rows, 3000);
  int again = 0;
  PercorrerSQL(kRows, {int64_t{4}}, [&](TzClientDataSet&) { ++again; });
  EXPECT_EQ(again, 4);
  Db().Execute("create temp table DEPOIS (X integer)");
}

INSTANTIATE_TEST_SUITE_P(Databases, RowReaderTest,
                         ::testing::Values(Database::kSQLite, Database::kPostgres),
                         [](const auto& info) {
                           return info.param == Database::kSQLite ? "SQLite" : "Postgres";
                         });

int64_t Setting(const std::string& pragma) {
  return ExecutarSQL("pragma " + pragma, {})->Fields(0).AsLargeInt();
}

// A reading of SQLite rows runs with a small page cache and no memory map; the connection's own
// come back after it, whether it ended, the database failed, the reader raised or the statement
// did not compile.
TEST(RowReaderSQLiteTest, TheConnectionsCacheAndMapComeBackAfterEveryReading) {
  const TempDatabase database;
  const int64_t cache = Setting("cache_size");
  const int64_t map = Setting("mmap_size");
  ASSERT_EQ(cache, -65536);
  ASSERT_EQ(map, 67108864);
  struct Case {
    const char* Name;
    std::string Sql;
    TSQLValues Values;
    int RaiseAtRow;  // the reader raises at this row; 0: it does not
    bool Raises;
  };
  const std::vector<Case> cases = {
      {"ends", kRows, {int64_t{3000}}, 0, false},
      {"database fails", "select abs(-9223372036854775807 - 1) as V", {}, 0, true},
      {"reader raises", kRows, {int64_t{3000}}, 2000, true},
      {"does not compile", "select * from NADA", {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool raised = false;
    int rows = 0;
    try {
      PercorrerSQL(c.Sql, c.Values, [&](TzClientDataSet&) {
        if (++rows == c.RaiseAtRow) throw Exception("parou");
      });
    } catch (const Exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_EQ(Setting("cache_size"), cache);
    EXPECT_EQ(Setting("mmap_size"), map);
  }
}

}  // namespace

}  // namespace retidos::host
