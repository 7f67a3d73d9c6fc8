#include "retidos/command/schema.h"

namespace retidos::host {

// Generated at configure time from schema.sql and schema_imports.sql, the one text of each.
const std::string& ReportSchemaScript() {
  static const std::string kScript =
#include "schema_sql.inc"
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

}  // namespace

const std::string& SchemaScript() {
  static const std::string kScript = ReportSchemaScript() + "\n" + ImportsTableScript();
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

SchemaUpgrade UpgradeSchema(TzSQLConnection& connection, bool server) {
  SchemaUpgrade upgrade;
  upgrade.ImportsTableAdded =
      !QueryWorks(connection, "select CHAVEACESSO from NFSEIMPORTADA where 1 = 0");
  upgrade.ImportsColumnsAdded = !upgrade.ImportsTableAdded && !HasImportedNotesTable(connection);
  upgrade.ColumnsWidened = server;
  InTransaction(connection, [&] {
    if (upgrade.ColumnsWidened) connection.ExecuteScript(kWidenColumns);
    if (upgrade.ImportsTableAdded) connection.ExecuteScript(ImportsTableScript());
    if (upgrade.ImportsColumnsAdded) connection.ExecuteScript(kImportsPostingColumns);
  });
  return upgrade;
}

}  // namespace retidos::host
