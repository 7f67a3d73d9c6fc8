/*
 * Words database failures for the user and throws them as DatabaseError. Echoed shortens a long
 * database name, and Sentence closes the database's own text with a period only if it lacks one.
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
      // Leaves the switch for the final return, which also covers a value outside the enum.
      break;
  }
  return "gravar";
}

}  // namespace

void RaiseDatabaseError(DatabaseWork work, const std::string& database, const std::string& text) {
  throw DatabaseError("Não foi possível " + std::string(Verb(work)) + " o banco de dados " +
                      Echoed(database) + ": " + Sentence(text));
}

void RaiseWriterBusy(const std::string& database, std::chrono::milliseconds limit) {
  // Rounded up, so 1500 ms reads as 2 s and a short positive limit never as 0 s.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
  throw DatabaseError("O banco de dados " + Echoed(database) +
                      " continua ocupado por outro programa que grava nele (outra importação?) "
                      "após " +
                      std::to_string(seconds) +
                      " s de espera: nada foi gravado; tente de novo quando ele terminar.");
}

}  // namespace retidos::host
