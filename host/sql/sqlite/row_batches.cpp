#include "host/sql/sqlite/row_batches.h"

namespace retidos::host::sqlite {

namespace {

// Rows per batch, and batches read ahead of the dataset at most.
constexpr size_t kBatchRows = 2048;
// At most 4 x 2048 = 8192 rows wait in the queue.
constexpr size_t kBatchesAhead = 4;

}  // namespace

// The field list is kept by reference and read by the thread, so it must outlive the reader.
RowBatches::RowBatches(sqlite3_stmt* statement, const std::vector<TFieldDef>& fields)
    : statement_(statement), fields_(fields), thread_([this] { Run(); }) {}

RowBatches::~RowBatches() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Wakes a thread waiting in TakeFree; thread_ is then destroyed first and joins while the other
  // members still exist.
  changed_.notify_all();
}

std::unique_ptr<RowBatch> RowBatches::TakeFree() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || full_.size() < kBatchesAhead; });
  if (stopping_) return nullptr;
  if (free_.empty()) return std::make_unique<RowBatch>();
  std::unique_ptr<RowBatch> batch = std::move(free_.back());
  free_.pop_back();
  return batch;
}

void RowBatches::Run() {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) {
    std::unique_ptr<RowBatch> batch = TakeFree();
    if (!batch) return;
    batch->Rows = 0;
    batch->Cells.clear();
    batch->Texts.clear();
    // The count is tested before stepping, otherwise a row would be fetched and lost when the
    // batch is full. 5000 rows give batches of 2048, 2048 and 904.
    while (batch->Rows < kBatchRows && (rc = sqlite3_step(statement_)) == SQLITE_ROW) {
      Read(*batch);
    }
    const std::lock_guard lock(mutex_);
    if (batch->Rows > 0) full_.push_back(std::move(batch));
    if (rc != SQLITE_ROW) {
      result_ = rc;
      ended_ = true;
    }
    changed_.notify_all();
  }
}

// The current row's cells, read as FillFromStatement stores them.
void RowBatches::Read(RowBatch& batch) const {
  const int count = static_cast<int>(fields_.size());
  for (int i = 0; i < count; ++i) {
    BatchCell& cell = batch.Cells.emplace_back();
    const int storage = sqlite3_column_type(statement_, i);
    if (storage == SQLITE_NULL) continue;
    const TFieldType type = fields_[static_cast<size_t>(i)].DataType;
    if (type == TFieldType::ftInteger && storage == SQLITE_INTEGER) {
      cell.Kind = BatchCell::kInteger;
      cell.Integer = sqlite3_column_int64(statement_, i);
    } else if (type == TFieldType::ftFloat &&
               (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)) {
      cell.Kind = BatchCell::kFloat;
      cell.Float = sqlite3_column_double(statement_, i);
    } else {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
      cell.Kind = storage == SQLITE_BLOB ? BatchCell::kBlob : BatchCell::kText;
      cell.TextOffset = static_cast<uint32_t>(batch.Texts.size());
      cell.TextLength = static_cast<uint32_t>(sqlite3_column_bytes(statement_, i));
      if (text != nullptr) batch.Texts.append(text, cell.TextLength);
    }
  }
  ++batch.Rows;
}

std::unique_ptr<RowBatch> RowBatches::Next() {
  std::unique_lock lock(mutex_);
  // Batches queued before the end are still handed out after ended_ is set.
  changed_.wait(lock, [&] { return ended_ || !full_.empty(); });
  if (full_.empty()) return nullptr;
  std::unique_ptr<RowBatch> batch = std::move(full_.front());
  full_.pop_front();
  changed_.notify_all();
  return batch;
}

void RowBatches::Recycle(std::unique_ptr<RowBatch> batch) {
  const std::lock_guard lock(mutex_);
  free_.push_back(std::move(batch));
}

}  // namespace retidos::host::sqlite
