// Statements on a PostgreSQL server (RETIDOS_PG_URI, set by scripts/pg-test-server.sh); skipped
// when no server is given.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "tests/sql/temp_database.h"
#include "tests/support/scoped_environment.h"

namespace retidos::host {

namespace {

std::string ServerUri() {
  const char* uri = std::getenv("RETIDOS_PG_URI");
  return uri == nullptr ? std::string() : uri;
}

// The password of a URI "postgresql://user:password@host...".
std::string PasswordOf(const std::string& uri) {
  const size_t colon = uri.find(':', uri.find("://") + 3);
  const size_t at = uri.find('@');
  return uri.substr(colon + 1, at - colon - 1);
}

std::string WithPassword(const std::string& uri, const std::string& password) {
  const size_t colon = uri.find(':', uri.find("://") + 3);
  return uri.substr(0, colon + 1) + password + uri.substr(uri.find('@'));
}

class PostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ServerUri().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
    db_ = OpenConnection(ServerUri());
    // Temporary tables belong to the test's own session: tests running side by side on the
    // same database do not see each other's.
    db_->ExecuteScript(
        "create temp table TIPOS (I2 SMALLINT, I4 INTEGER, I8 BIGINT, "
        "N NUMERIC(15,2), F4 REAL, F8 DOUBLE PRECISION, D DATE, S TIMESTAMP, X TEXT, "
        "V VARCHAR(7), C CHAR(2), \"Misto\" INTEGER);"
        "insert into TIPOS values (1, 2, 3, 1234.56, 1.5, 2.25, '2026-01-05', "
        "'2026-01-05 10:30:00', 'texto', 'v', 'c', 4), (null, 20, null, null, null, null, null, "
        "null, null, null, null, null);");
    SetCurrentConnection(db_.get());
  }
  void TearDown() override { SetCurrentConnection(nullptr); }
  std::unique_ptr<TzSQLConnection> db_;
};

struct TypeCase {
  const char* Column;
  TFieldType Type;
  int Size;
};

TEST_F(PostgresTest, FieldTypesFromColumnTypes) {
  auto rows = ExecutarSQL("select * from TIPOS where I4 = :I", {int64_t{2}});
  const TypeCase cases[] = {
      {"I2", TFieldType::ftInteger, 0}, {"I4", TFieldType::ftInteger, 0},
      {"I8", TFieldType::ftInteger, 0}, {"N", TFieldType::ftFloat, 0},
      {"F4", TFieldType::ftFloat, 0},   {"F8", TFieldType::ftFloat, 0},
      {"D", TFieldType::ftDate, 0},     {"S", TFieldType::ftDateTime, 0},
      {"X", TFieldType::ftString, 0},   {"V", TFieldType::ftString, 7},
      {"C", TFieldType::ftString, 2},   {"Misto", TFieldType::ftInteger, 0},
  };
  ASSERT_EQ(rows->RecordCount(), 1);
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.Column);
    const TField& field = rows->FieldByName(c.Column);  // the server names them in lower case
    EXPECT_EQ(field.DataType(), c.Type);
    EXPECT_EQ(field.Size(), c.Size);
  }
  EXPECT_EQ(rows->FieldByName("n").AsFloat(), 1234.56);
  EXPECT_EQ(rows->FieldByName("D").AsDateTime(), EncodeDate(2026, 1, 5));
  EXPECT_EQ(rows->FieldByName("S").AsDateTime(), EncodeDate(2026, 1, 5) + 0.4375);
  EXPECT_EQ(rows->FieldByName("C").AsString(), "c ");
  EXPECT_EQ(rows->FieldByName("X").AsString(), "texto");
}

TEST_F(PostgresTest, TypedValuesAndRewrittenParameters) {
  auto rows = ExecutarSQL(
      "select I4 /* :Nada */, ':Texto' as T, D::text as DT -- :Outro\n from TIPOS where D "
      "between :Inicio and :Fim and I8 = :Codigo and X = :Nome and N > :Valor",
      {TSQLDate{EncodeDate(2026, 1, 1)}, TSQLDate{EncodeDate(2026, 1, 31)}, int64_t{3},
       std::string("texto"), 1000.5});
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->FieldByName("T").AsString(), ":Texto");
  EXPECT_EQ(rows->FieldByName("DT").AsString(), "2026-01-05");
}

TEST_F(PostgresTest, NullsAndRefresh) {
  auto rows = ExecutarSQL("select I4, N from TIPOS where I4 >= :Minimo", {int64_t{0}});
  rows->SetIndexFieldNames("I4");
  EXPECT_EQ(ColumnText(*rows, "I4"), "2,20");
  RefreshSQL(*rows, {int64_t{10}});
  EXPECT_EQ(ColumnText(*rows, "I4"), "20");
  EXPECT_TRUE(rows->FieldByName("N").IsNull());
}

TEST_F(PostgresTest, MissingTableRaisesWithTheServerText) {
  try {
    ExecutarSQL("select * from NADA", {});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Não foi possível ler o banco de dados " + db_->PublicText() +
                               ": relation \"nada\" does not exist.");
  }
  auto after = ExecutarSQL("select 1 as UM", {});  // the connection is still usable
  EXPECT_EQ(after->FieldByName("UM").AsInteger(), 1);
}

TEST_F(PostgresTest, ConnectionErrorsNeverShowThePassword) {
  const std::string uri = ServerUri();
  const std::string password = PasswordOf(uri);
  const std::string wrong = "Errada" + password;
  struct {
    const char* Name;
    std::string Uri;
    const char* Expected;
  } cases[] = {
      {"wrong_password", WithPassword(uri, wrong), "password authentication failed"},
      {"refused", "postgresql://u:" + password + "@127.0.0.1:1/retidos_test", "Connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      OpenConnection(c.Uri);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      const std::string message = e.Message();
      EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
      EXPECT_EQ(message.find(password), std::string::npos) << message;
      EXPECT_EQ(message.find("Não foi possível conectar ao banco de dados postgresql://"), 0u)
          << message;
    }
  }
  EXPECT_EQ(db_->PublicText().find(password), std::string::npos);
}

// Inserts inside a transaction are queued without waiting for the server; a failure among them
// still raises with the server's text, at the latest at Commit, and nothing is kept.
struct QueuedCase {
  const char* Name;
  int Rows;
  int DuplicateAt;  // the row that repeats key 1; 0: none
  bool QueryBeforeCommit;
  const char* Expected;  // the message raised; "": none
  int64_t Kept;
};

class QueuedInsertTest : public PostgresTest, public ::testing::WithParamInterface<QueuedCase> {};

int64_t CountOf(const std::string& table) {
  return ExecutarSQL("select count(*) as N from " + table, {})->FieldByName("N").AsLargeInt();
}

TEST_P(QueuedInsertTest, FailuresSurfaceWithTheServerText) {
  const QueuedCase& c = GetParam();
  db_->ExecuteScript("create temp table FILA (K integer primary key, D date, V numeric(15,2))");
  std::string message;
  db_->Begin();
  try {
    for (int row = 1; row <= c.Rows; ++row) {
      db_->Execute(
          "insert into FILA (K, D, V) values (:K, :D, :V)",
          {int64_t{row == c.DuplicateAt ? 1 : row}, TSQLDate{EncodeDate(2026, 1, 5)}, row * 0.01});
    }
    if (c.QueryBeforeCommit) {
      EXPECT_EQ(CountOf("FILA"), c.Rows);
    }
    db_->Commit();
  } catch (const Exception& e) {
    message = e.Message();
    db_->Rollback();
  }
  // A failed insert is said as a write on the server, with the server's text.
  const std::string expected = *c.Expected == '\0'
                                   ? std::string()
                                   : "Não foi possível gravar o banco de dados " +
                                         db_->PublicText() + ": " + c.Expected + ".";
  EXPECT_EQ(message, expected);
  EXPECT_EQ(CountOf("FILA"), c.Kept);
}

const char kDuplicate[] = "duplicate key value violates unique constraint \"fila_pkey\"";

INSTANTIATE_TEST_SUITE_P(
    Transaction, QueuedInsertTest,
    ::testing::Values(QueuedCase{"ManyBatches", 2500, 0, false, "", 2500},
                      QueuedCase{"QueryReadsQueuedRows", 2500, 0, true, "", 2500},
                      QueuedCase{"FailureRaisedAtCommit", 10, 5, false, kDuplicate, 0},
                      QueuedCase{"FailureInLaterBatch", 2500, 1500, false, kDuplicate, 0},
                      QueuedCase{"FailureRaisedAtNextQuery", 10, 5, true, kDuplicate, 0}),
    [](const ::testing::TestParamInfo<QueuedCase>& info) { return info.param.Name; });

// The backend of the test's connection is ended from another connection, as when the server
// stops or restarts in the middle of a run; the call waits until the backend has ended.
void EndBackendOf(TzSQLConnection& victim) {
  TzClientDataSet pid;
  victim.Query("select pg_backend_pid() as PID", {}, pid);
  const auto other = OpenConnection(ServerUri());
  TzClientDataSet ended;
  other->Query("select pg_terminate_backend(cast(:Pid as integer), 5000) as OK",
               {pid.Fields(0).AsLargeInt()}, ended);
  ASSERT_EQ(ended.Fields(0).AsString(), "t");
}

struct GoneCase {
  const char* Name;
  void (*Work)(TzSQLConnection& db);
};

class ServerGoneTest : public PostgresTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ServerGoneTest, SaysTheConnectionIsLost) {
  EndBackendOf(*db_);
  try {
    GetParam().Work(*db_);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    const std::string message = e.Message();
    EXPECT_EQ(message.find("Conexão com o banco de dados " + db_->PublicText() + " perdida: "), 0u)
        << message;
    EXPECT_NE(message.find("terminating connection due to administrator command"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find(PasswordOf(ServerUri())), std::string::npos) << message;
  }
  db_->Rollback();  // harmless on a lost connection
}

INSTANTIATE_TEST_SUITE_P(
    DuringRun, ServerGoneTest,
    ::testing::Values(GoneCase{"Query", [](TzSQLConnection&) { ExecutarSQL("select 1", {}); }},
                      GoneCase{"QueuedInserts",
                               [](TzSQLConnection& db) {
                                 db.Begin();
                                 db.Execute("insert into TIPOS (I4) values (:I)", {int64_t{7}});
                                 db.Commit();
                               }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return info.param.Name; });

// A backend stopped with SIGSTOP, as a server that hangs: resumed when this goes, and by a
// watchdog after 60 s at the latest, so that a wait without bound still ends the test.
class StoppedBackend {
 public:
  explicit StoppedBackend(int64_t pid) : pid_(static_cast<pid_t>(pid)) {
    kill(pid_, SIGSTOP);
    watchdog_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      done_.wait_for(lock, std::chrono::seconds(60), [this] { return resumed_; });
      kill(pid_, SIGCONT);
    });
  }
  ~StoppedBackend() {
    {
      const std::lock_guard lock(mutex_);
      resumed_ = true;
    }
    done_.notify_one();
    watchdog_.join();
  }
  StoppedBackend(const StoppedBackend&) = delete;
  StoppedBackend& operator=(const StoppedBackend&) = delete;

 private:
  pid_t pid_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool resumed_ = false;
  std::thread watchdog_;
};

struct SilentCase {
  const char* Name;
  bool InTransaction;  // begun before the server goes silent
  void (*Work)(TzSQLConnection& db);
};

class SilentServerTest : public PostgresTest, public ::testing::WithParamInterface<SilentCase> {};

// Whatever the connection waits for, a server silent for RETIDOS_PG_TIMEOUT_S stops the work
// with a message; the connection is closed then, and nothing else waits on it.
TEST_P(SilentServerTest, StopsTheWorkAfterTheBound) {
  const ScopedEnvironment bound("RETIDOS_PG_TIMEOUT_S", "2");
  TzClientDataSet pid;
  db_->Query("select pg_backend_pid() as PID", {}, pid);
  if (GetParam().InTransaction) db_->Begin();
  const auto start = std::chrono::steady_clock::now();
  std::string message = "no exception";
  {
    const StoppedBackend stopped(pid.Fields(0).AsLargeInt());
    try {
      GetParam().Work(*db_);
    } catch (const Exception& e) {
      message = e.Message();
    }
    db_->Rollback();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
  EXPECT_EQ(message, "O banco de dados " + db_->PublicText() +
                         " não respondeu em 2 s; a execução parou (RETIDOS_PG_TIMEOUT_S define "
                         "outra espera).");
  EXPECT_THROW(ExecutarSQL("select 1", {}), Exception);
}

INSTANTIATE_TEST_SUITE_P(
    DuringRun, SilentServerTest,
    ::testing::Values(
        SilentCase{"Query", false, [](TzSQLConnection&) { ExecutarSQL("select 1", {}); }},
        SilentCase{"Script", false,
                   [](TzSQLConnection& db) { db.ExecuteScript("select 1; select 2"); }},
        SilentCase{"Snapshot", false, [](TzSQLConnection& db) { db.BeginSnapshot(); }},
        SilentCase{"QueuedInserts", true,
                   [](TzSQLConnection& db) {
                     db.Execute("insert into TIPOS (I4) values (:I)", {int64_t{7}});
                     db.Commit();
                   }}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return info.param.Name; });

}  // namespace

}  // namespace retidos::host
