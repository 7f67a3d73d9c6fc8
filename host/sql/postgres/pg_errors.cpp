#include "host/sql/postgres/pg_errors.h"

#include <algorithm>
#include <string_view>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::host::postgres {

namespace {

// A FATAL or PANIC error ends the server's session; libpq may not know yet that the connection
// is gone when the message arrives.
bool EndsSession(PGconn* conn, const PGresult* result) {
  if (PQstatus(conn) == CONNECTION_BAD) return true;
  const char* severity =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
  return severity != nullptr &&
         (std::string_view(severity) == "FATAL" || std::string_view(severity) == "PANIC");
}

bool IsBlank(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// How a line of libpq's text joins the one before it: an indented line that starts in lower case
// goes on with the sentence; an indented one in upper case is a new sentence of the same message
// ("...failed: Connection refused\n\tIs the server running..."); a line at the margin is another
// message ("FATAL: ...\nserver closed the connection unexpectedly").
std::string Joint(const std::string& before, bool indented, char first) {
  const bool ended = before.ends_with('.') || before.ends_with('?') || before.ends_with('!') ||
                     before.ends_with(':') || before.ends_with(';');
  if (indented && !(first >= 'A' && first <= 'Z')) return " ";
  if (ended) return " ";
  return indented ? ". " : "; ";
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view part = text.substr(at, end - at);
    at = end + 1;
    const bool indented = !part.empty() && IsBlank(part.front());
    while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
    if (part.empty()) continue;
    if (!line.empty()) line += Joint(line, indented, part.front());
    for (const char c : part) {
      if (IsBlank(c) && (line.empty() || line.back() == ' ')) continue;
      line += IsBlank(c) ? ' ' : c;
    }
  }
  return line;
}

void RaiseServerError(PGconn* conn, const PGresult* result, const PgUri& uri, DatabaseWork work) {
  const char* primary =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const std::string text = OneLine(primary != nullptr ? primary : PQerrorMessage(conn));
  if (EndsSession(conn, result)) {
    throw DatabaseError("Conexão com o banco de dados " + uri.Public() +
                        " perdida: " + Sentence(text));
  }
  RaiseDatabaseError(work, uri.Public(), text);
}

}  // namespace retidos::host::postgres
