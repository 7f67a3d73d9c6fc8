#include "host_command/schema.h"

const std::string& SchemaScript() {
  // Generated at configure time from schema.sql, the one text of the schema.
  static const std::string kScript =
#include "schema_sql.inc"
      ;
  return kScript;
}

void CreateSchema(TzSQLConnection& connection) {
  if (connection.HasTables()) throw Exception("O banco de dados já contém tabelas.");
  connection.Begin();
  try {
    connection.ExecuteScript(SchemaScript());
    connection.Commit();
  } catch (...) {
    connection.Rollback();
    throw;
  }
}
