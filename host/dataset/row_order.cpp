#include "host/dataset/row_order.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

namespace retidos::host {

namespace row_order {

namespace {

template <typename T>
int Compare(T a, T b) {
  return (a > b) - (a < b);
}

int CompareKey(const Column& column, uint32_t a, uint32_t b) {
  if (column.HasNulls()) {
    const bool nullA = column.IsNull(a);
    const bool nullB = column.IsNull(b);
    if (nullA || nullB) return static_cast<int>(nullB) - static_cast<int>(nullA);
  }
  switch (column.Kind()) {
    case Storage::kInteger:
      return Compare(column.Integer(a), column.Integer(b));
    case Storage::kReal:
      return Compare(column.Real(a), column.Real(b));
    case Storage::kDay:
      return Compare(column.Day(a), column.Day(b));
    case Storage::kText:
      return column.Text(a).compare(column.Text(b));
  }
  return 0;
}

// Strict order on rows: the keys, then the arrival rank.
struct KeyLess {
  const std::vector<const Column*>& Keys;
  const std::vector<uint32_t>& Arrival;
  bool operator()(uint32_t a, uint32_t b) const {
    for (const Column* key : Keys) {
      const int c = CompareKey(*key, a, b);
      if (c != 0) return c < 0;
    }
    return Arrival[a] < Arrival[b];
  }
};

// An order-preserving 64-bit image of a key value: a < b gives Image(a) <= Image(b) and equal
// values give equal images. NULL is 0, below every value.
uint64_t Image(const Column& column, uint32_t row) {
  constexpr uint64_t kSign = uint64_t{1} << 63;
  if (column.IsNull(row)) return 0;
  switch (column.Kind()) {
    case Storage::kInteger:
      return static_cast<uint64_t>(column.Integer(row)) ^ kSign;
    case Storage::kReal: {
      const double value = column.Real(row) == 0 ? 0.0 : column.Real(row);  // -0 equals 0
      const uint64_t bits = std::bit_cast<uint64_t>(value);
      return (bits & kSign) != 0 ? ~bits : bits | kSign;
    }
    case Storage::kDay:
      return static_cast<uint64_t>(int64_t{column.Day(row)} - INT32_MIN) + 1;
    case Storage::kText: {
      const std::string_view text = column.Text(row);
      uint64_t image = 0;
      for (size_t i = 0; i < 8; ++i) {
        image = (image << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
      }
      return image;
    }
  }
  return 0;
}

// Whether equal images mean equal values (text images hold a prefix only; an integer column with
// NULLs has one value whose image is that of NULL).
bool ImageIsExact(const Column& column, uint32_t rows) {
  if (column.Kind() == Storage::kText) return false;
  if (column.Kind() != Storage::kInteger || !column.HasNulls()) return true;
  for (uint32_t row = 0; row < rows; ++row) {
    if (!column.IsNull(row) && column.Integer(row) == INT64_MIN) return false;
  }
  return true;
}

// A row with the images of its first two keys, so that most comparisons of the sort read
// neighbouring memory instead of the columns.
struct Entry {
  uint64_t First;
  uint64_t Second;
  uint32_t Row;
};

}  // namespace

std::vector<uint32_t> Sorted(const std::vector<const Column*>& keys,
                             const std::vector<uint32_t>& arrival) {
  const auto rows = static_cast<uint32_t>(arrival.size());
  std::vector<uint32_t> order(rows);
  if (keys.empty()) {
    for (uint32_t row = 0; row < rows; ++row) order[arrival[row]] = row;
    return order;
  }
  const Column* secondKey = keys.size() > 1 && ImageIsExact(*keys[0], rows) ? keys[1] : nullptr;
  std::vector<Entry> entries(rows);
  for (uint32_t row = 0; row < rows; ++row) {
    entries[row] = {Image(*keys[0], row), secondKey ? Image(*secondKey, row) : 0, row};
  }
  const KeyLess full{keys, arrival};
  std::sort(entries.begin(), entries.end(), [&full](const Entry& a, const Entry& b) {
    if (a.First != b.First) return a.First < b.First;
    if (a.Second != b.Second) return a.Second < b.Second;
    return full(a.Row, b.Row);
  });
  for (uint32_t i = 0; i < rows; ++i) order[i] = entries[i].Row;
  return order;
}

size_t InsertPosition(const std::vector<const Column*>& keys, const std::vector<uint32_t>& arrival,
                      const std::vector<uint32_t>& order, uint32_t row) {
  if (keys.empty()) return order.size();
  return static_cast<size_t>(
      std::upper_bound(order.begin(), order.end(), row, KeyLess{keys, arrival}) - order.begin());
}

}  // namespace row_order

}  // namespace retidos::host
