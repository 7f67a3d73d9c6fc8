// Waiting for a PostgreSQL server, with a bound. libpq's own reads wait without end, so a server
// that stops answering (a stopped backend, a network gone quiet that keepalives have not told
// yet) would hold a run forever. Here every result is awaited on the connection's socket for at
// most the bound, counted from the last bytes the server sent; a server silent that long stops
// the work with a message, and the connection is shut down so that nothing else waits on it.
#pragma once

#include <libpq-fe.h>

#include "host/sql/postgres/pg_result.h"
#include "retidos/command/pg_uri.h"

namespace retidos::host::postgres {

// The bound in seconds: RETIDOS_PG_TIMEOUT_S (a whole number, 1 or more), else 180.
int ServerSilenceSeconds();

// The next result of the command sent (null once all of it is read). Raises Exception naming the
// server when it stays silent for the bound.
PgResult NextResult(PGconn* conn, const PgUri& uri);

// Reads every result of the command sent; returns the first failed one, else the last (as
// PQexec does).
PgResult LastResult(PGconn* conn, const PgUri& uri);

}  // namespace retidos::host::postgres
