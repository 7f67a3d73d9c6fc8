// Opening and creating the database that the command works on: a SQLite file or a
// "postgresql://" URI.
#pragma once

#include <memory>
#include <string>

#include "retidos/command/connection.h"

namespace retidos::app {

// Opens an existing database; raises UsageError when the SQLite file does not exist, Exception
// when the database holds no tables (an empty file: the report's tables were never made).
std::unique_ptr<TzSQLConnection> OpenExistingDatabase(const std::string& database);

// Raises Exception, with the hint to run init-db --atualizar, when the database lacks the
// EFD-Reinf fields or REINFRECIBO (books of an older version). REQUIRES: no transaction open.
void RequireReinfFields(TzSQLConnection& connection);

// Creates the schema in an empty database (a missing SQLite file is created) and, with
// withDemo, the demo data. A SQLite file that this call created is removed again when it fails.
// Returns the database's public text (a server URI without its password).
std::string InitializeDatabase(const std::string& database, bool withDemo);

// Brings an existing database made by an older version up to the schema (UpgradeSchema) and
// returns what was done, as the sentence init-db prints.
std::string UpgradeDatabase(const std::string& database);

}  // namespace retidos::app
