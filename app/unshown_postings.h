// The postings that the report cannot show, because the statements join them to rows that are
// not there: what `retidos check` lists for a database that did not enforce the schema's keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "retidos/command/connection.h"

namespace retidos::app {

// Why the report cannot show a posting.
struct UnshownKind {
  std::string Title;   // "Estabelecimento vazio ou que não é da empresa"
  std::string Column;  // the column at fault, shown with its value
};

struct UnshownPosting {
  std::string Table;  // LCTOFISENTRETIDO or LCTOFISSAIRETIDO
  // The texts of the company, the key (CHAVELCTOFISENTRETIDO or CHAVELCTOFISSAI) and the kind's
  // column; empty when NULL.
  std::optional<std::string> Company;
  std::optional<std::string> Key;
  std::optional<std::string> Value;
};

struct UnshownGroup {
  UnshownKind Kind;
  std::vector<UnshownPosting> Postings;  // by table, company and key
};

// Every kind, in a fixed order (establishment, person, exit, company), with its postings,
// as the current transaction reads them.
std::vector<UnshownGroup> FindUnshownPostings(TzSQLConnection& connection);

}  // namespace retidos::app
