/*
 * Stores the values of one dataset column and keeps its vectors in step. Each setter writes to the
 * vector of the column's storage type, then lets Grow count a new row and MarkValue drop an old
 * NULL mark; SetNull stores a filler value so that later rows keep their index. Text goes through
 * StoreText, which may point several rows at the same bytes. Permute moves values and NULL marks
 * together.
 */
#include "platform/dataset/column.h"

#include <algorithm>
#include <limits>

namespace {

Storage StorageOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftInteger:
      return Storage::kInteger;
    case TFieldType::ftFloat:
    case TFieldType::ftDateTime:
      return Storage::kReal;
    case TFieldType::ftDate:
      return Storage::kDay;
    case TFieldType::ftString:
    case TFieldType::ftUnknown:
      break;
  }
  return Storage::kText;
}

template <typename T>
void Put(std::vector<T>& values, uint32_t row, T value) {
  // A row beyond the next free one is not allowed: it would index past the end.
  if (row == values.size()) {
    values.push_back(value);
  } else {
    values[row] = value;
  }
}

}  // namespace

Column::Column(std::string name, TFieldType type, bool required)
    : name_(std::move(name)), type_(type), kind_(StorageOf(type)), required_(required) {}

void Column::Grow(uint32_t row) {
  if (row == size_) ++size_;
}

void Column::MarkValue(uint32_t row) {
  const size_t word = row >> 6;
  // With no word for this row it was never NULL, so a column without NULLs allocates no bitmap.
  if (word < nulls_.size()) nulls_[word] &= ~(uint64_t{1} << (row & 63));
}

void Column::SetNull(uint32_t row) {
  switch (kind_) {
    case Storage::kInteger:
      Put<int64_t>(integers_, row, 0);
      break;
    case Storage::kReal:
      Put<double>(reals_, row, 0);
      break;
    case Storage::kDay:
      Put<int32_t>(days_, row, 0);
      break;
    case Storage::kText:
      SetText(row, {});
      break;
  }
  Grow(row);
  // Marked last, because SetText above clears the mark. Row 70 is bit 6 of word 1.
  const size_t word = row >> 6;
  if (word >= nulls_.size()) nulls_.resize(word + 1, 0);
  nulls_[word] |= uint64_t{1} << (row & 63);
}

void Column::SetInteger(uint32_t row, int64_t value) {
  Put(integers_, row, value);
  Grow(row);
  MarkValue(row);
}

void Column::SetReal(uint32_t row, double value) {
  Put(reals_, row, value);
  Grow(row);
  MarkValue(row);
}

void Column::SetDay(uint32_t row, int32_t value) {
  Put(days_, row, value);
  Grow(row);
  MarkValue(row);
}

void Column::SetText(uint32_t row, std::string_view value) {
  Put(texts_, row, TextRef{StoreText(row, value), static_cast<uint32_t>(value.size())});
  Grow(row);
  MarkValue(row);
}

uint32_t Column::StoreText(uint32_t row, std::string_view value) {
  // Below this many rows sharing saves too little to pay for the table.
  constexpr uint32_t kShareFrom = 1024;
  constexpr size_t kSlots = size_t{1} << 16;
  uint32_t* slot = nullptr;
  if (size_ >= kShareFrom && !value.empty()) {
    if (recent_.empty()) recent_.assign(kSlots, 0);
    slot = &recent_[std::hash<std::string_view>{}(value) & (kSlots - 1)];
    const uint32_t seen = *slot;
    // The slot is only a hint: another text may share it, or its row may have been overwritten
    // since, so the bytes are compared before their start is reused.
    if (seen != 0 && seen - 1 < texts_.size() && Text(seen - 1) == value) {
      return texts_[seen - 1].Start;
    }
  }
  const size_t start = chars_.size();
  // Start is 32 bits wide and the buffer may not outgrow it: with start at 4294967290, only 5 more
  // bytes fit.
  if (value.size() > std::numeric_limits<uint32_t>::max() - start) {
    throw Exception("Os textos da coluna " + name_ + " excedem a capacidade do conjunto de dados.");
  }
  chars_.insert(chars_.end(), value.begin(), value.end());
  if (slot != nullptr) *slot = row + 1;
  return static_cast<uint32_t>(start);
}

template <typename T>
void Gather(std::vector<T>& values, const std::vector<uint32_t>& order) {
  std::vector<T> gathered;
  gathered.reserve(order.size());
  for (uint32_t row : order) gathered.push_back(values[row]);
  values.swap(gathered);
}

// Text rows move only their references; the bytes in chars_ stay put. With order {2, 0, 1}, a NULL
// in old row 2 becomes bit 0 of the new bitmap.
void Column::Permute(const std::vector<uint32_t>& order) {
  switch (kind_) {
    case Storage::kInteger:
      Gather(integers_, order);
      break;
    case Storage::kReal:
      Gather(reals_, order);
      break;
    case Storage::kDay:
      Gather(days_, order);
      break;
    case Storage::kText:
      Gather(texts_, order);
      recent_.clear();  // its rows moved
      break;
  }
  if (nulls_.empty()) return;
  std::vector<uint64_t> nulls((order.size() + 63) / 64, 0);
  for (size_t i = 0; i < order.size(); ++i) {
    if (IsNull(order[i])) nulls[i >> 6] |= uint64_t{1} << (i & 63);
  }
  nulls_.swap(nulls);
}

void Column::Clear() {
  size_ = 0;
  integers_.clear();
  reals_.clear();
  days_.clear();
  chars_.clear();
  texts_.clear();
  recent_.clear();
  nulls_.clear();
}

void Column::Reserve(size_t rows) {
  switch (kind_) {
    case Storage::kInteger:
      integers_.reserve(rows);
      break;
    case Storage::kReal:
      reals_.reserve(rows);
      break;
    case Storage::kDay:
      days_.reserve(rows);
      break;
    case Storage::kText:
      texts_.reserve(rows);
      break;
  }
}

// May move the buffers, so a string_view obtained from Text before this call can dangle.
void Column::Compact() {
  integers_.shrink_to_fit();
  reals_.shrink_to_fit();
  days_.shrink_to_fit();
  chars_.shrink_to_fit();
  texts_.shrink_to_fit();
  recent_ = {};
  nulls_.shrink_to_fit();
}
