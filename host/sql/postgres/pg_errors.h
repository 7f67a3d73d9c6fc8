// The messages of a PostgreSQL connection's failures: the server's or libpq's own text on one
// line, unchanged, after the server's public description (never the password), and the lost
// connection said as such.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "host/sql/database_error.h"
#include "retidos/command/pg_uri.h"

namespace retidos::host::postgres {

// Raises Exception with the primary message of the failed result or, when there is none, the
// connection's last error, after the work and the server's public description. When the
// connection is gone, the message says so instead.
[[noreturn]] void RaiseServerError(PGconn* conn, const PGresult* result, const PgUri& uri,
                                   DatabaseWork work);

// libpq's texts span lines ("...failed: Connection refused\n\tIs the server running...", one
// message after another when a connection drops); the command shows a message on one line, its
// sentences and messages kept apart: "...failed: Connection refused. Is the server running...".
std::string OneLine(std::string_view text);

}  // namespace retidos::host::postgres
