// The messages of a PostgreSQL connection's failures: the server's or libpq's own text on one
// line, with the password blanked out, and the lost connection said as such.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "host_command/pg_uri.h"

// Raises Exception with the primary message of the failed result or, when there is none, the
// connection's last error. When the connection is gone, the message says so and names the
// server by its public URI.
[[noreturn]] void RaiseServerError(PGconn* conn, const PGresult* result, const PgUri& uri);

// libpq's texts span lines ("...failed: Connection refused\n\tIs the server running..."); the
// command shows a message on one line.
std::string OneLine(std::string_view text);
