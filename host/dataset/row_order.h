// The dataset's order: a permutation of the physical rows sorted on a list of key columns,
// ascending, NULL before any value, text by bytes, numbers and dates by value. Equal keys keep
// the arrival (physical) order, which makes the sort stable.
#pragma once

#include <cstdint>
#include <vector>

#include "host/dataset/column.h"

namespace retidos::host {

namespace row_order {

// arrival[r] is the arrival rank of physical row r; equal keys keep that order.

// The rows 0..rows-1 in key order, or in arrival order when keys is empty.
std::vector<uint32_t> Sorted(const std::vector<const Column*>& keys,
                             const std::vector<uint32_t>& arrival);
// Where a row that arrived last goes in a sorted order: after its equals.
size_t InsertPosition(const std::vector<const Column*>& keys, const std::vector<uint32_t>& arrival,
                      const std::vector<uint32_t>& order, uint32_t row);

}  // namespace row_order

}  // namespace retidos::host
