// The project's database schema: the tables the report reads, with their keys and indexes, and
// the table of the national NFS-e that retidos importar has read, and the fields of EFD-Reinf.
#pragma once

#include <string>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/plugin/export.h"

namespace retidos::host {

// The DDL script (host/sql/schema.sql, schema_imports.sql and schema_reinf.sql), valid on
// SQLite and PostgreSQL.
HOST_API const std::string& SchemaScript();

// The tables the report reads (host/sql/schema.sql) without the table of imported notes:
// what a database made by another program holds, and what `retidos check` compares it with.
HOST_API const std::string& ReportSchemaScript();

// The EFD-Reinf fields (host/sql/schema_reinf.sql): the columns it adds to the movement tables
// and the table REINFCONTRIBUINTE. Optional for the reports.
HOST_API const std::string& ReinfSchemaScript();

// Creates the tables in an empty database. Raises "O banco de dados já contém tabelas." when it
// holds any table already, and with the database's text when a statement fails.
HOST_API void CreateSchema(TzSQLConnection& connection);

// Whether the database has the table of imported notes (NFSEIMPORTADA) with every column this
// version writes. REQUIRES: no transaction
// open (a failed probe would end it on PostgreSQL).
HOST_API bool HasImportedNotesTable(TzSQLConnection& connection);

// Whether the database has every EFD-Reinf field. REQUIRES: no transaction open.
HOST_API bool HasReinfFields(TzSQLConnection& connection);

// What UpgradeSchema changed.
struct SchemaUpgrade {
  bool ColumnsWidened = false;       // NUMERONF to BIGINT and SERIENF to VARCHAR(5)
  bool ImportsTableAdded = false;    // NFSEIMPORTADA created
  bool ImportsColumnsAdded = false;  // NFSEIMPORTADA's NUMERONF and CODIGOPESSOA added
  // The EFD-Reinf fields added: "LCTOFISSAI.DATAEMISSAO", "REINFCONTRIBUINTE".
  std::vector<std::string> ReinfFieldsAdded;
};

// Brings a database made by an older version up to the schema, in one transaction: on a server
// (PostgreSQL) widens NUMERONF and SERIENF of LCTOFISENTRETIDO and LCTOFISSAI; on both creates
// NFSEIMPORTADA when it is missing (or adds the columns it lacks) and adds the EFD-Reinf columns
// and table that are missing. Data is kept. Raises with the database's text when a statement
// fails (then nothing is changed). REQUIRES: no transaction open.
HOST_API SchemaUpgrade UpgradeSchema(TzSQLConnection& connection, bool server);

}  // namespace retidos::host
