/*
 * Raises DatabaseError with a Portuguese message made of the failed work's verb, the database and
 * the error text.
 */
#include "platform/sql/database_error.h"

#include "host_command/errors.h"
#include "host_command/message_text.h"

namespace {

const char* Verb(DatabaseWork work) {
  switch (work) {
    case DatabaseWork::Open:
      return "abrir";
    case DatabaseWork::Read:
      return "ler";
    case DatabaseWork::Write:
      // Shares the final return, which also covers a value outside the enumerators.
      break;
  }
  return "gravar";
}

}  // namespace

void RaiseDatabaseError(DatabaseWork work, const std::string& database, const std::string& text) {
  throw DatabaseError("Não foi possível " + std::string(Verb(work)) + " o banco de dados " +
                      Echoed(database) + ": " + Sentence(text));
}
