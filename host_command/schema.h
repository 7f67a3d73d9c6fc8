// The project's database schema: the tables the report reads, with their keys and indexes.
#pragma once

#include <string>

#include "host/export.h"
#include "host_command/connection.h"

// The DDL script (platform/sql/schema.sql), valid on SQLite and PostgreSQL.
HOST_API const std::string& SchemaScript();

// Creates the tables in an empty database. Raises "O banco de dados já contém tabelas." when it
// holds any table already, and with the database's text when a statement fails.
HOST_API void CreateSchema(TzSQLConnection& connection);
