// One column of an in-memory dataset, stored by type and kept small, since a movement holds
// millions of rows: integers in 32 bits while every value fits (in 64 from the first that does
// not), floats and date-times as doubles kept only for the rows that are not NULL (most postings
// carry two or three of the taxes), dates as int32 day numbers, and texts as the number of the
// row's text in a table of the column's distinct texts (a person's name and registrations repeat
// on each of its postings, a few species and series on all of them), whose bytes lie in one
// buffer. NULLs are a bitmap allocated on the first NULL. Rows are addressed by physical index.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "retidos/plugin/dataset.h"

namespace retidos::host {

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
  int64_t Integer(uint32_t row) const { return wide_ ? integers_[row] : narrow_[row]; }
  double Real(uint32_t row) const {
    if (nulls_.empty()) return reals_[row];
    const size_t word = row >> 6;
    const uint64_t values = ~nulls_[word];
    const uint64_t bit = uint64_t{1} << (row & 63);
    if ((values & bit) == 0) return 0;
    return reals_[ranks_[word] + static_cast<uint32_t>(__builtin_popcountll(values & (bit - 1)))];
  }
  int32_t Day(uint32_t row) const { return days_[row]; }
  std::string_view Text(uint32_t row) const {
    const TextRef ref = distinct_[textIds_[row]];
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

  // Adds row when it is new (and then says so): once a row was NULL, the NULL word of a new
  // 64 rows and, for reals, the number of values before it.
  bool AddRow(uint32_t row);
  void MarkValue(uint32_t row);
  void PutInteger(uint32_t row, int64_t value);
  void PutReal(uint32_t row, double value, bool isNull, bool added);
  // The number of value in distinct_, stored there first when new.
  uint32_t TextId(std::string_view value);
  void RehashTexts();

  std::string name_;
  TFieldType type_;
  Storage kind_;
  bool required_;
  uint32_t size_ = 0;
  bool wide_ = false;              // integers_ holds the integers, else narrow_
  std::vector<int32_t> narrow_;    // by row, while every integer fits in 32 bits
  std::vector<int64_t> integers_;  // by row
  // The values of the rows that are not NULL, in row order; by row while no row is NULL.
  std::vector<double> reals_;
  // For reals, once a row is NULL: per 64-row word of nulls_, the values before it.
  std::vector<uint32_t> ranks_;
  std::vector<int32_t> days_;
  std::vector<uint32_t> textIds_;  // by row, into distinct_
  std::vector<TextRef> distinct_;
  static constexpr uint32_t kNoText = std::numeric_limits<uint32_t>::max();
  uint32_t emptyText_ = kNoText;  // the empty text's number in distinct_, once it has one
  std::vector<char> chars_;
  // Hash slot of a text -> 1 + its number in distinct_ (0: free), while texts are added.
  std::vector<uint32_t> textSlots_;
  // NULL bits by row; once a row is NULL, one word for every 64 rows.
  std::vector<uint64_t> nulls_;
};

}  // namespace retidos::host
