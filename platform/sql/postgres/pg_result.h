// Ownership of libpq's results.
#pragma once

#include <libpq-fe.h>

#include <memory>

// Lets unique_ptr release a result with PQclear, as libpq requires.
struct ClearPgResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ClearPgResult>;
