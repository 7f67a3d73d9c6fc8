/*
 * Polls the socket and feeds libpq until a whole result has arrived, so the PQgetResult that
 * follows does not block. LastResult loops over NextResult, which waits in AwaitResult; the
 * command must already have been sent.
 */
#include "host/sql/postgres/pg_wait.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "retidos/command/errors.h"

namespace retidos::host::postgres {

namespace {

constexpr int kSilenceSeconds = 180;

// Reads what the server sends until a whole result is there.
void AwaitResult(PGconn* conn, const PgUri& uri) {
  while (PQisBusy(conn)) {
    pollfd socket{PQsocket(conn), POLLIN, 0};
    if (socket.fd < 0) return;  // a broken connection: PQgetResult says so
    const int ready = poll(&socket, 1, ServerSilenceSeconds() * 1000);
    // A signal cut the wait short: it starts again with the full bound.
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // Only shuts the socket down; the descriptor stays open because libpq still owns and closes
      // it.
      shutdown(socket.fd, SHUT_RDWR);
      throw DatabaseError("O banco de dados " + uri.Public() + " não respondeu em " +
                          std::to_string(ServerSilenceSeconds()) +
                          " s; a execução parou (RETIDOS_PG_TIMEOUT_S define outra espera).");
    }
    if (ready < 0 || !PQconsumeInput(conn)) return;
  }
}

}  // namespace

int ServerSilenceSeconds() {
  const char* setting = std::getenv("RETIDOS_PG_TIMEOUT_S");
  int32_t seconds = 0;
  if (setting == nullptr || !TryStrToInt(setting, seconds) || seconds < 1) return kSilenceSeconds;
  return seconds;
}

PgResult NextResult(PGconn* conn, const PgUri& uri) {
  AwaitResult(conn, uri);
  return PgResult(PQgetResult(conn));
}

PgResult LastResult(PGconn* conn, const PgUri& uri) {
  PgResult kept;
  while (PgResult result = NextResult(conn, uri)) {
    // Later results are still read, since libpq accepts no new command until PQgetResult has
    // returned null.
    if (kept && IsFailure(kept.get())) continue;
    kept = std::move(result);
  }
  return kept;
}

}  // namespace retidos::host::postgres
