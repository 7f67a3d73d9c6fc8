// The rows of a SQLite statement stepped on a thread of its own and handed over in batches, so
// that SQLite's work and the filling of the dataset run side by side.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "retidos/plugin/dataset.h"

namespace retidos::host::sqlite {

// A cell as the dataset takes it: the field's type decides, as SQLite gives the value, whether it
// is read as an integer, a float or a text (see FillFromStatement); a BLOB keeps its bytes, which
// a text field takes as its text and no other field takes at all.
struct BatchCell {
  enum Kind : uint8_t { kNull, kInteger, kFloat, kText, kBlob } Kind = kNull;
  int64_t Integer = 0;
  double Float = 0;
  uint32_t TextOffset = 0;
  uint32_t TextLength = 0;
};

struct RowBatch {
  size_t Rows = 0;
  std::vector<BatchCell> Cells;  // row by row
  std::string Texts;

  std::string_view Text(const BatchCell& cell) const {
    return std::string_view(Texts).substr(cell.TextOffset, cell.TextLength);
  }
};

// Steps the statement to its end on a thread of its own. REQUIRES: nothing else uses the
// connection until the reader is destroyed.
class RowBatches {
 public:
  RowBatches(sqlite3_stmt* statement, const std::vector<TFieldDef>& fields);
  // Stops the thread (the statement is left part-way when the reader was not drained).
  ~RowBatches();
  RowBatches(const RowBatches&) = delete;
  RowBatches& operator=(const RowBatches&) = delete;

  // The next batch, or nullptr at the end; hand it back with Recycle when done.
  std::unique_ptr<RowBatch> Next();
  void Recycle(std::unique_ptr<RowBatch> batch);
  // SQLITE_DONE, or the error code of the step that failed. REQUIRES: Next gave nullptr.
  int Result() const { return result_; }

 private:
  void Run();
  void Read(RowBatch& batch) const;
  std::unique_ptr<RowBatch> TakeFree();

  sqlite3_stmt* statement_;
  const std::vector<TFieldDef>& fields_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<RowBatch>> full_;
  std::vector<std::unique_ptr<RowBatch>> free_;
  bool ended_ = false;
  bool stopping_ = false;
  int result_ = SQLITE_ROW;
  std::jthread thread_;  // last: starts when everything else is ready
};

}  // namespace retidos::host::sqlite
