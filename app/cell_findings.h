// The schema's tables and columns in a database made by another program: what is missing, and
// the cells the report cannot read (a date, a whole number, a finite amount) or reads from a
// date that is not in the form yyyy-mm-dd.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/findings.h"
#include "retidos/command/connection.h"

namespace retidos::app {

// The missing tables and the missing columns of present tables (two findings).
std::vector<Finding> FindMissingParts(TzSQLConnection& connection, bool server);

// The cells that the report cannot read, and the dates it reads that are not in the canonical
// form (two findings). Every table and column must be there.
std::vector<Finding> FindCellFaults(TzSQLConnection& connection, bool server);

// The key of the first row of the table (of the company, when the table has one) whose column
// holds the text (or, a BLOB, those bytes), "CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=5"; empty
// when none is found.
std::string LocateCell(TzSQLConnection& connection, const std::string& table,
                       const std::string& column, const std::string& text,
                       std::optional<int64_t> company);

}  // namespace retidos::app
