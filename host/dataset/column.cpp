/*
 * Stores one dataset column in arrays chosen by its field type, with the NULLs in a bitmap that
 * exists only once there is one. The setters first let AddRow count a new row, then store the
 * value and correct the row's NULL bit, so rows have to arrive in order. A real column keeps no
 * entry for a NULL row and finds its values through ranks_, the number of values before each block
 * of 64 rows. A text column keeps each different text once and an id for each row. Permute
 * reorders the rows, and Compact trims the arrays after loading.
 */
#include "host/dataset/column.h"

#include <algorithm>
#include <limits>

namespace retidos::host {

namespace {

// A date is a whole number of days, while a date with time needs a real. An unknown type is kept
// as text.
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

// Appends when row is the next one and overwrites an earlier one otherwise; row must not be beyond
// the end.
template <typename T>
void Put(std::vector<T>& values, uint32_t row, T value) {
  if (row == values.size()) {
    values.push_back(value);
  } else {
    values[row] = value;
  }
}

}  // namespace

Column::Column(std::string name, TFieldType type, bool required)
    : name_(std::move(name)), type_(type), kind_(StorageOf(type)), required_(required) {}

// Returns true when the row is new. Once the bitmap exists, rows 64, 128 and so on open a new
// word, and the rank noted with it must count only earlier rows. So this runs before the row's own
// value is stored.
bool Column::AddRow(uint32_t row) {
  if (row != size_) return false;
  ++size_;
  if (!nulls_.empty() && (row & 63) == 0) {
    nulls_.push_back(0);
    if (kind_ == Storage::kReal) ranks_.push_back(static_cast<uint32_t>(reals_.size()));
  }
  return true;
}

// Without a bitmap, or a word for the row, there is no bit to clear. Row 70 is bit 6 of word 1.
void Column::MarkValue(uint32_t row) {
  const size_t word = row >> 6;
  if (word < nulls_.size()) nulls_[word] &= ~(uint64_t{1} << (row & 63));
}

void Column::SetNull(uint32_t row) {
  const bool added = AddRow(row);
  switch (kind_) {
    case Storage::kInteger:
      // A filler that keeps the array in step with the row numbers; the bitmap tells it from a
      // real 0. Days do the same, but reals store nothing.
      PutInteger(row, 0);
      break;
    case Storage::kReal:
      // Comes before the bit is set below, because PutReal reads the row's old state to know
      // whether there is a value to remove.
      PutReal(row, 0, true, added);
      break;
    case Storage::kDay:
      Put<int32_t>(days_, row, 0);
      break;
    case Storage::kText:
      // NULL texts are many (every column of an appended row starts as one): the empty text's
      // id is looked up once.
      if (emptyText_ == kNoText) emptyText_ = TextId({});
      // A NULL and an empty text share this id, and only the bitmap tells them apart.
      Put(textIds_, row, emptyText_);
      break;
  }
  if (nulls_.empty()) {
    // The first NULL: every row before it has a value.
    nulls_.assign((size_ + 63) / 64, 0);
    if (kind_ == Storage::kReal) {
      ranks_.resize(nulls_.size());
      for (size_t word = 0; word < ranks_.size(); ++word) {
        // Earlier rows all have values, so block 1 has 64 before it and block 2 has 128.
        ranks_[word] = static_cast<uint32_t>(64 * word);
      }
    }
  }
  nulls_[row >> 6] |= uint64_t{1} << (row & 63);
}

void Column::SetInteger(uint32_t row, int64_t value) {
  AddRow(row);
  PutInteger(row, value);
  MarkValue(row);
}

void Column::PutInteger(uint32_t row, int64_t value) {
  // The first value outside 32 bits, such as 2,147,483,648, moves the whole column to 64-bit
  // integers. It stays wide until Clear.
  if (!wide_ && (value < std::numeric_limits<int32_t>::min() ||
                 value > std::numeric_limits<int32_t>::max())) {
    integers_.assign(narrow_.begin(), narrow_.end());
    narrow_ = {};
    wide_ = true;
  }
  if (wide_) {
    Put(integers_, row, value);
  } else {
    Put(narrow_, row, static_cast<int32_t>(value));
  }
}

void Column::SetReal(uint32_t row, double value) {
  // AddRow runs while the arguments are evaluated, so a new block's rank is noted before the value
  // is added. The NULL bit is cleared last, since PutReal still needs the old one.
  PutReal(row, value, false, AddRow(row));
  MarkValue(row);
}

// reals_ holds the values of the rows that are not NULL in row order, and row is the last row:
// its value, when it has one, is the last of reals_.
void Column::PutReal(uint32_t row, double value, bool isNull, bool added) {
  // The added flag is needed because a new row's bit is still clear, as if it had a value.
  const bool hadValue = !added && !IsNull(row);
  if (hadValue && isNull) {
    reals_.pop_back();
  } else if (hadValue) {
    reals_.back() = value;
  } else if (!isNull) {
    reals_.push_back(value);
  }
}

void Column::SetDay(uint32_t row, int32_t value) {
  AddRow(row);
  Put(days_, row, value);
  MarkValue(row);
}

void Column::SetText(uint32_t row, std::string_view value) {
  AddRow(row);
  Put(textIds_, row, TextId(value));
  MarkValue(row);
}

// Returns the id of an equal text or adds it. The table is searched slot by slot from the hash; a
// slot holds the id plus one, and 0 means free.
uint32_t Column::TextId(std::string_view value) {
  // Keeps the table at most half full, so a search always meets a free slot. With 16 slots, the
  // call that finds 8 distinct texts enlarges it to 64. It also rebuilds a table emptied by
  // Compact or Clear.
  if (textSlots_.size() < 2 * (distinct_.size() + 1)) RehashTexts();
  const size_t mask = textSlots_.size() - 1;
  size_t slot = std::hash<std::string_view>{}(value)&mask;
  for (; textSlots_[slot] != 0; slot = (slot + 1) & mask) {
    const TextRef ref = distinct_[textSlots_[slot] - 1];
    if (std::string_view(chars_.data() + ref.Start, ref.Length) == value) {
      return textSlots_[slot] - 1;
    }
  }
  const size_t start = chars_.size();
  // Positions and ids are 32 bits wide. Subtracting start from the limit, instead of adding the
  // length to it, avoids an overflow in the test.
  if (value.size() > std::numeric_limits<uint32_t>::max() - start ||
      distinct_.size() == std::numeric_limits<uint32_t>::max() - 1) {
    throw Exception("Os textos da coluna " + name_ + " excedem a capacidade do conjunto de dados.");
  }
  chars_.insert(chars_.end(), value.begin(), value.end());
  distinct_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(value.size())});
  textSlots_[slot] = static_cast<uint32_t>(distinct_.size());
  return static_cast<uint32_t>(distinct_.size() - 1);
}

// Sizes the table to a power of two of at least four times the distinct texts and places every
// text again.
void Column::RehashTexts() {
  size_t slots = 16;
  while (slots < 4 * (distinct_.size() + 1)) slots *= 2;
  textSlots_.assign(slots, 0);
  // The texts are already distinct, so each takes the first free slot without being compared.
  for (size_t i = 0; i < distinct_.size(); ++i) {
    const std::string_view text(chars_.data() + distinct_[i].Start, distinct_[i].Length);
    size_t slot = std::hash<std::string_view>{}(text) & (slots - 1);
    while (textSlots_[slot] != 0) slot = (slot + 1) & (slots - 1);
    textSlots_[slot] = static_cast<uint32_t>(i + 1);
  }
}

// order[i] is the old row that moves to position i: {2, 0, 1} turns a, b, c into c, a, b.
template <typename T>
void Gather(std::vector<T>& values, const std::vector<uint32_t>& order) {
  std::vector<T> gathered;
  gathered.reserve(order.size());
  for (uint32_t row : order) gathered.push_back(values[row]);
  values.swap(gathered);
}

// order must name every row once, as the new bitmap keeps the old size.
void Column::Permute(const std::vector<uint32_t>& order) {
  switch (kind_) {
    case Storage::kInteger:
      if (wide_) {
        Gather(integers_, order);
      } else {
        Gather(narrow_, order);
      }
      break;
    case Storage::kReal:
      if (!nulls_.empty()) {
        // Values and ranks are built aside and swapped in after the loop, because IsNull and Real
        // read the old arrays. The bitmap is replaced last for the same reason.
        std::vector<double> values;
        std::vector<uint32_t> ranks(ranks_.size());
        values.reserve(reals_.size());
        for (size_t i = 0; i < order.size(); ++i) {
          if ((i & 63) == 0) ranks[i >> 6] = static_cast<uint32_t>(values.size());
          if (!IsNull(order[i])) values.push_back(Real(order[i]));
        }
        reals_.swap(values);
        ranks_.swap(ranks);
      } else {
        Gather(reals_, order);
      }
      break;
    case Storage::kDay:
      Gather(days_, order);
      break;
    case Storage::kText:
      Gather(textIds_, order);
      break;
  }
  if (nulls_.empty()) return;
  std::vector<uint64_t> nulls(nulls_.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    if (IsNull(order[i])) nulls[i >> 6] |= uint64_t{1} << (i & 63);
  }
  nulls_.swap(nulls);
}

void Column::Clear() {
  size_ = 0;
  wide_ = false;
  narrow_.clear();
  integers_.clear();
  reals_.clear();
  ranks_.clear();
  days_.clear();
  textIds_.clear();
  distinct_.clear();
  // Ids start again from 0, so the remembered one would point to some other text.
  emptyText_ = kNoText;
  chars_.clear();
  textSlots_.clear();
  nulls_.clear();
}

void Column::Reserve(size_t rows) {
  switch (kind_) {
    case Storage::kInteger:
      // A column starts narrow; if it widens later, this reservation does not carry over to
      // integers_.
      narrow_.reserve(rows);
      break;
    case Storage::kReal:
      reals_.reserve(rows);
      break;
    case Storage::kDay:
      days_.reserve(rows);
      break;
    case Storage::kText:
      textIds_.reserve(rows);
      break;
  }
}

void Column::Compact() {
  narrow_.shrink_to_fit();
  integers_.shrink_to_fit();
  reals_.shrink_to_fit();
  ranks_.shrink_to_fit();
  days_.shrink_to_fit();
  textIds_.shrink_to_fit();
  distinct_.shrink_to_fit();
  chars_.shrink_to_fit();
  // Only adding texts needs the table, and the next TextId builds it again from distinct_.
  textSlots_ = {};
  nulls_.shrink_to_fit();
}

}  // namespace retidos::host
