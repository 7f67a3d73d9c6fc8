// Statements sent to the server without waiting for each one's result (libpq's pipeline mode):
// a transaction's run of inserts costs one round trip per batch instead of one per statement.
// The results are read when a batch is full and whenever the connection is wanted for anything
// else; the first failure among them is raised then, with the server's text.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "host/sql/postgres/pg_parameters.h"
#include "host/sql/postgres/pg_result.h"
#include "retidos/command/pg_uri.h"

namespace retidos::host::postgres {

class PgPipeline {
 public:
  PgPipeline(PGconn* conn, const PgUri& uri) : conn_(conn), uri_(uri) {}
  PgPipeline(const PgPipeline&) = delete;
  PgPipeline& operator=(const PgPipeline&) = delete;

  // Queues a run of the prepared statement; when the batch is full, reads its results.
  void Send(const std::string& name, const PgParameters& parameters);
  // Reads the results of everything queued and leaves pipeline mode, so that the connection
  // takes ordinary commands again. Raises the first failure; does nothing when nothing is queued.
  void Finish();
  // Finish without raising, for a transaction that is being rolled back.
  void Discard() noexcept;

 private:
  // Statements queued between two reads of their results.
  static constexpr int kBatch = 1000;

  void Enter();
  // Sends a synchronisation point and reads every result up to it; returns the first failure
  // (nullptr when none). Raises when the connection breaks on the way.
  PgResult ReadBatch();
  void Leave();

  PGconn* conn_;
  const PgUri& uri_;
  bool active_ = false;
  int queued_ = 0;
};

}  // namespace retidos::host::postgres
