// The retention codes (IMPOSTO) an office needs from its first day: what init-db writes into a
// new database and init-db --atualizar adds where they are missing.
#pragma once

#include <vector>

#include "retidos/command/connection.h"
#include "retidos/command/schema_writer.h"

namespace retidos::app {

// IRRF withheld from legal entities and individuals (group 1.02), PIS, COFINS and CSLL withheld
// (1.11) and the public bodies' retentions (1.12), with their variations.
const std::vector<host::ImpostoRow>& StandardTaxCodes();

// Writes the standard codes whose code and variation IMPOSTO does not hold; a row already there
// (the office may have edited it) is left as it is. Returns how many it wrote. REQUIRES: a
// transaction open on the connection.
int AddMissingTaxCodes(TzSQLConnection& connection);

}  // namespace retidos::app
