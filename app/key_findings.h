// Keys of the schema's tables in a database made without them: rows whose key is empty or the
// key of another row. Such a row prints a company twice, a posting without its number, or a
// posting once for each copy of the row it joins.
#pragma once

#include <string>
#include <vector>

#include "app/findings.h"
#include "app/schema_tables.h"
#include "retidos/command/connection.h"

namespace retidos::app {

// Whether the database enforces a table's key: a unique index, without a condition, on exactly
// its columns, and the columns NOT NULL.
struct KeyEnforcement {
  std::string Table;
  bool Unique = false;
  bool NotNull = false;
};

// For each of the tables, read from the catalogue in one statement.
std::vector<KeyEnforcement> EnforcedKeys(TzSQLConnection& connection,
                                         const std::vector<SchemaTable>& tables, bool server);

// The empty keys and the repeated keys of every table (two findings), in the current snapshot.
std::vector<Finding> FindKeyFaults(TzSQLConnection& connection);

// Stops the run (status 1) at the first table the report reads whose key is empty or repeated
// on a row, naming the table, the key and its value. Tables whose key the database enforces
// (a unique index and NOT NULL columns) are not read.
void RequireSoundKeys(TzSQLConnection& connection, bool server);

}  // namespace retidos::app
