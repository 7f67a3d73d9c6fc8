// Ownership of libpq's results.
#pragma once

#include <libpq-fe.h>

#include <memory>

namespace retidos::host::postgres {

struct ClearPgResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ClearPgResult>;

// A result that tells of a failure (the server's error, or an answer libpq could not read).
inline bool IsFailure(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE;
}

}  // namespace retidos::host::postgres
