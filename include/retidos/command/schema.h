// The project's database schema: the tables the report reads, with their keys and indexes, and
// the table of the national NFS-e that retidos importar has read.
#pragma once

#include <string>

#include "retidos/command/connection.h"
#include "retidos/plugin/export.h"

namespace retidos::host {

// The DDL script (host/sql/schema.sql and schema_imports.sql), valid on SQLite and
// PostgreSQL.
HOST_API const std::string& SchemaScript();

// The tables the report reads (host/sql/schema.sql) without the table of imported notes:
// what a database made by another program holds, and what `retidos check` compares it with.
HOST_API const std::string& ReportSchemaScript();

// Creates the tables in an empty database. Raises "O banco de dados já contém tabelas." when it
// holds any table already, and with the database's text when a statement fails.
HOST_API void CreateSchema(TzSQLConnection& connection);

// Whether the database has the table of imported notes (NFSEIMPORTADA) with every column this
// version writes. REQUIRES: no transaction
// open (a failed probe would end it on PostgreSQL).
HOST_API bool HasImportedNotesTable(TzSQLConnection& connection);

// What UpgradeSchema changed.
struct SchemaUpgrade {
  bool ColumnsWidened = false;       // NUMERONF to BIGINT and SERIENF to VARCHAR(5)
  bool ImportsTableAdded = false;    // NFSEIMPORTADA created
  bool ImportsColumnsAdded = false;  // NFSEIMPORTADA's NUMERONF and CODIGOPESSOA added
};

// Brings a database made by an older version up to the schema, in one transaction: on a server
// (PostgreSQL) widens NUMERONF and SERIENF of LCTOFISENTRETIDO and LCTOFISSAI; on both creates
// NFSEIMPORTADA when it is missing, or adds the columns it lacks. Data is kept. Raises with the
// database's text when a statement fails (then nothing is changed). REQUIRES: no transaction open.
HOST_API SchemaUpgrade UpgradeSchema(TzSQLConnection& connection, bool server);

}  // namespace retidos::host
