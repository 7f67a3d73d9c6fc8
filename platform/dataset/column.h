// One column of an in-memory dataset, stored by type: integers as int64, floats and date-times as
// double, dates as int32 day numbers, text as one contiguous buffer with a (start, length)
// reference per row. Texts repeat a lot (a person's name and registrations on each of its
// postings, a few species and series), so a bounded table of recent texts lets equal values share
// their bytes. NULLs are a bitmap allocated on the first NULL. Rows are addressed by physical
// index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"

enum class Storage { kInteger, kReal, kDay, kText };

class Column {
 public:
  // REQUIRES: type is not ftUnknown.
  Column(std::string name, TFieldType type, bool required);

  const std::string& Name() const { return name_; }
  TFieldType Type() const { return type_; }
  Storage Kind() const { return kind_; }
  bool Required() const { return required_; }
  uint32_t Size() const { return size_; }
  // False when no row was ever NULL, which lets the sort skip the NULL tests.
  bool HasNulls() const { return !nulls_.empty(); }

  bool IsNull(uint32_t row) const {
    const size_t word = row >> 6;
    return word < nulls_.size() && ((nulls_[word] >> (row & 63)) & 1) != 0;
  }
  int64_t Integer(uint32_t row) const { return integers_[row]; }
  double Real(uint32_t row) const { return reals_[row]; }
  int32_t Day(uint32_t row) const { return days_[row]; }
  std::string_view Text(uint32_t row) const {
    const TextRef ref = texts_[row];
    return {chars_.data() + ref.Start, ref.Length};
  }

  // Setters of the storage type. row is either Size() (a new row is added) or Size() - 1 (the
  // last row is overwritten); a value clears the row's NULL mark.
  void SetNull(uint32_t row);
  void SetInteger(uint32_t row, int64_t value);
  void SetReal(uint32_t row, double value);
  void SetDay(uint32_t row, int32_t value);
  void SetText(uint32_t row, std::string_view value);

  // Rearranges the rows: new row i is old row order[i]. REQUIRES: order is a permutation of
  // the rows.
  void Permute(const std::vector<uint32_t>& order);
  // Removes every row.
  void Clear();
  void Reserve(size_t rows);
  // Gives back the spare capacity that growing left behind.
  void Compact();

 private:
  struct TextRef {
    uint32_t Start;
    uint32_t Length;
  };

  void MarkValue(uint32_t row);
  void Grow(uint32_t row);
  // Where the bytes of value start in chars_: a stored equal text, or a new copy.
  uint32_t StoreText(uint32_t row, std::string_view value);

  std::string name_;
  TFieldType type_;
  Storage kind_;
  bool required_;
  uint32_t size_ = 0;
  std::vector<int64_t> integers_;
  std::vector<double> reals_;
  std::vector<int32_t> days_;
  std::vector<char> chars_;
  std::vector<TextRef> texts_;
  // Hash slot of a text -> 1 + a row that held it lately (0: none). Only for larger columns.
  std::vector<uint32_t> recent_;
  std::vector<uint64_t> nulls_;
};
