/*
 * Turns a failed PostgreSQL call into an exception with a one-line text. RaiseServerError takes
 * the message from the result or else from the connection, then separates a lost connection from
 * an ordinary database error.
 */
#include "platform/sql/postgres/pg_errors.h"

#include <string_view>

#include "host/rtl.h"
#include "host_command/message_text.h"

std::string OneLine(std::string_view text) {
  std::string line;
  bool blank = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space) {
      // Blanks are only remembered here and written as one space before the next character, so
      // those at either end vanish: "a\n\tb\n" gives "a b".
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

namespace {

// A FATAL or PANIC error ends the server's session; libpq may not know yet that the connection
// is gone when the message arrives.
bool EndsSession(PGconn* conn, const PGresult* result) {
  if (PQstatus(conn) == CONNECTION_BAD) return true;
  // The ordinary severity field may be translated by the server, so the comparison needs the
  // nonlocalized one.
  const char* severity =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
  return severity != nullptr &&
         (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC");
}

}  // namespace

void RaiseServerError(PGconn* conn, const PGresult* result, const PgUri& uri, DatabaseWork work) {
  const char* primary =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const std::string text = OneLine(primary != nullptr ? primary : PQerrorMessage(conn));
  if (EndsSession(conn, result)) {
    throw Exception("Conexão com o banco de dados " + uri.Public() + " perdida: " + Sentence(text));
  }
  RaiseDatabaseError(work, uri.Public(), text);
}
