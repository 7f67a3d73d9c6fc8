// The demo database's content, generated and always the same: three client companies with their
// establishments, about forty suppliers and customers, the tax codes, and three months of entries
// and exits with the withholdings an accountant meets.
#pragma once

#include <string>
#include <vector>

#include "retidos/command/connection.h"

namespace retidos::app {

// Writes the demo data in one transaction. REQUIRES: the schema, with empty tables.
void WriteDemoData(TzSQLConnection& connection);

// The screen edits that select the demo's whole period, in the pt_BR date format.
std::vector<std::string> DemoPeriodEdits();

}  // namespace retidos::app
