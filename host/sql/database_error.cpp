/*
 * Builds the Portuguese message for a failed database operation, with a verb chosen by the kind of
 * work, and throws it as DatabaseError.
 */
#include "host/sql/database_error.h"

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::host {

namespace {

const char* Verb(DatabaseWork work) {
  switch (work) {
    case DatabaseWork::Open:
      return "abrir";
    case DatabaseWork::Read:
      return "ler";
    case DatabaseWork::Write:
      // Write shares the return after the switch, so every path yields a verb.
      break;
  }
  return "gravar";
}

}  // namespace

void RaiseDatabaseError(DatabaseWork work, const std::string& database, const std::string& text) {
  throw DatabaseError("Não foi possível " + std::string(Verb(work)) + " o banco de dados " +
                      Echoed(database) + ": " + Sentence(text));
}

}  // namespace retidos::host
