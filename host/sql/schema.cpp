#include "retidos/command/schema.h"

#include <algorithm>

namespace retidos::host {

// Generated at configure time from schema.sql, schema_imports.sql and schema_reinf.sql, the one
// text of each.
const std::string& ReportSchemaScript() {
  static const std::string kScript =
#include "schema_sql.inc"
      ;
  return kScript;
}

const std::string& ReinfSchemaScript() {
  static const std::string kScript =
#include "schema_reinf_sql.inc"
      ;
  return kScript;
}

namespace {

const std::string& ImportsTableScript() {
  static const std::string kScript =
#include "schema_imports_sql.inc"
      ;
  return kScript;
}

// The columns that older schemas declared narrower: on PostgreSQL an INTEGER number and a
// series of 3 characters. (SQLite stores any integer in 64 bits and does not enforce a text's
// declared size, so its older files hold the wider values as they are.)
const char* const kWidenColumns =
    "alter table LCTOFISENTRETIDO alter column NUMERONF type BIGINT, "
    "alter column SERIENF type VARCHAR(5);"
    "alter table LCTOFISSAI alter column NUMERONF type BIGINT, "
    "alter column SERIENF type VARCHAR(5)";

// What NFSEIMPORTADA gained after its first version: the posting's document number and person.
const char* const kImportsPostingColumns =
    "alter table NFSEIMPORTADA add column NUMERONF BIGINT;"
    "alter table NFSEIMPORTADA add column CODIGOPESSOA INTEGER";

bool QueryWorks(TzSQLConnection& connection, const std::string& sql) {
  try {
    TzClientDataSet rows;
    connection.Query(sql, {}, rows);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

template <typename Step>
void InTransaction(TzSQLConnection& connection, Step step) {
  connection.Begin();
  try {
    step();
    connection.Commit();
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

// One statement of schema_reinf.sql, with what it adds ("LCTOFISSAI.DATAEMISSAO") and the query
// that works once it is there; an index has neither (its statement makes it only if missing).
struct ReinfStatement {
  std::string Sql;
  std::string Adds;
  std::string Probe;
};

// The name that follows the words in the statement ("LCTOFISSAI" after "alter table "), or
// nothing when the statement does not hold them.
std::string NameAfter(const std::string& sql, const std::string& words) {
  const size_t at = sql.find(words);
  if (at == std::string::npos) return {};
  const size_t start = at + words.size();
  return sql.substr(start, sql.find_first_of(" (;\n", start) - start);
}

// The file ends each statement with a ';' at the end of its line and holds no other ';'.
std::vector<ReinfStatement> ReinfStatements() {
  std::vector<ReinfStatement> statements;
  std::string sql;
  const std::string& script = ReinfSchemaScript();
  for (size_t start = 0; start < script.size();) {
    const size_t end = std::min(script.find('\n', start), script.size());
    const std::string line = script.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("--")) continue;
    sql += line + '\n';
    if (!line.ends_with(';')) continue;
    const std::string column = NameAfter(sql, " add column ");
    if (const std::string table = NameAfter(sql, "alter table "); !table.empty()) {
      statements.push_back(
          {sql, table + '.' + column, "select " + column + " from " + table + " where 1 = 0"});
    } else if (const std::string created = NameAfter(sql, "create table "); !created.empty()) {
      statements.push_back({sql, created, "select 1 from " + created + " where 1 = 0"});
    } else if (sql.find("create index if not exists ") != std::string::npos) {
      statements.push_back({sql, {}, {}});
    }
    sql.clear();
  }
  return statements;
}

// The statements whose column or table the database lacks, probed outside a transaction, and
// the indexes.
std::vector<ReinfStatement> MissingReinfFields(TzSQLConnection& connection) {
  std::vector<ReinfStatement> missing;
  for (ReinfStatement& statement : ReinfStatements()) {
    if (statement.Probe.empty() || !QueryWorks(connection, statement.Probe)) {
      missing.push_back(std::move(statement));
    }
  }
  return missing;
}

}  // namespace

const std::string& SchemaScript() {
  static const std::string kScript =
      ReportSchemaScript() + "\n" + ImportsTableScript() + "\n" + ReinfSchemaScript();
  return kScript;
}

void CreateSchema(TzSQLConnection& connection) {
  if (connection.HasTables()) throw Exception("O banco de dados já contém tabelas.");
  InTransaction(connection, [&] { connection.ExecuteScript(SchemaScript()); });
}

bool HasImportedNotesTable(TzSQLConnection& connection) {
  return QueryWorks(connection,
                    "select CHAVEACESSO, NUMERONF, CODIGOPESSOA from NFSEIMPORTADA where 1 = 0");
}

bool HasReinfFields(TzSQLConnection& connection) {
  const std::vector<ReinfStatement> missing = MissingReinfFields(connection);
  return std::all_of(missing.begin(), missing.end(),
                     [](const ReinfStatement& statement) { return statement.Adds.empty(); });
}

SchemaUpgrade UpgradeSchema(TzSQLConnection& connection, bool server) {
  SchemaUpgrade upgrade;
  upgrade.ImportsTableAdded =
      !QueryWorks(connection, "select CHAVEACESSO from NFSEIMPORTADA where 1 = 0");
  upgrade.ImportsColumnsAdded = !upgrade.ImportsTableAdded && !HasImportedNotesTable(connection);
  upgrade.ColumnsWidened = server;
  const std::vector<ReinfStatement> reinf = MissingReinfFields(connection);
  InTransaction(connection, [&] {
    if (upgrade.ColumnsWidened) connection.ExecuteScript(kWidenColumns);
    if (upgrade.ImportsTableAdded) connection.ExecuteScript(ImportsTableScript());
    if (upgrade.ImportsColumnsAdded) connection.ExecuteScript(kImportsPostingColumns);
    for (const ReinfStatement& statement : reinf) {
      connection.ExecuteScript(statement.Sql);
      if (!statement.Adds.empty()) upgrade.ReinfFieldsAdded.push_back(statement.Adds);
    }
  });
  return upgrade;
}

}  // namespace retidos::host
