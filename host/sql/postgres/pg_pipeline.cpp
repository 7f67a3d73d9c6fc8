/*
 * Keeps libpq's pipeline mode on from the first Send until Finish or Discard, counting what is
 * queued. ReadBatch closes a batch with a synchronisation point and reads up to it, which leaves
 * the connection ready for more statements or for leaving the mode.
 */
#include "host/sql/postgres/pg_pipeline.h"

#include "host/sql/postgres/pg_errors.h"
#include "host/sql/postgres/pg_wait.h"

namespace retidos::host::postgres {

void PgPipeline::Send(const std::string& name, const PgParameters& parameters) {
  Enter();
  if (!PQsendQueryPrepared(conn_, name.c_str(), parameters.Count(), parameters.Values(), nullptr,
                           nullptr, 0)) {
    RaiseServerError(conn_, nullptr, uri_, DatabaseWork::Write);
  }
  if (++queued_ < kBatch) return;
  const PgResult failure = ReadBatch();
  if (failure) RaiseServerError(conn_, failure.get(), uri_, DatabaseWork::Write);
}

void PgPipeline::Finish() {
  if (!active_) return;
  const PgResult failure = ReadBatch();
  // Leaves before raising, so that the connection takes a "rollback" after a failed statement.
  Leave();
  if (failure) RaiseServerError(conn_, failure.get(), uri_, DatabaseWork::Write);
}

void PgPipeline::Discard() noexcept {
  try {
    Finish();
  } catch (...) {
    // The transaction is being abandoned: its failures no longer matter.
  }
  // Does nothing when Finish has already left; needed when ReadBatch raised before Finish could.
  Leave();
}

void PgPipeline::Enter() {
  if (active_) return;
  if (!PQenterPipelineMode(conn_)) RaiseServerError(conn_, nullptr, uri_, DatabaseWork::Write);
  active_ = true;
}

PgResult PgPipeline::ReadBatch() {
  if (queued_ == 0) return nullptr;
  if (!PQpipelineSync(conn_)) RaiseServerError(conn_, nullptr, uri_, DatabaseWork::Write);
  queued_ = 0;
  PgResult failure;
  for (;;) {
    PgResult result = NextResult(conn_, uri_);
    if (!result) {
      // Each statement's results end with a null; a broken connection gives nothing but nulls.
      if (PQstatus(conn_) == CONNECTION_BAD)
        RaiseServerError(conn_, failure.get(), uri_, DatabaseWork::Write);
      continue;
    }
    // After a failure the server skips the batch's remaining statements; their aborted results are
    // not failures to IsFailure, so the original error is the one returned.
    if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) return failure;
    if (!failure && IsFailure(result.get())) failure = std::move(result);
  }
}

void PgPipeline::Leave() {
  if (!active_) return;
  PQexitPipelineMode(conn_);
  active_ = false;
}

}  // namespace retidos::host::postgres
