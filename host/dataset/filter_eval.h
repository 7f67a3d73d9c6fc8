// Third stage of the filter language: evaluation of a bound tree on rows, and the selection of
// the rows of an order that pass it.
//
// Logic is two-valued: a comparison with a NULL is false, so "not" of it is true.
#pragma once

#include <cstdint>
#include <vector>

#include "host/dataset/filter_binder.h"

namespace retidos::host {

namespace filter {

bool Matches(const BoundNode& node, uint32_t row);

// The rows of order that pass the filter, in that order. When the order is sorted with the
// column at leading_column first (-1: no such column) and the filter is an equality of that
// column with a literal, alone or as the first term of an "and", the equal rows are found by
// binary search and only they are tested against the other terms.
std::vector<uint32_t> Select(const BoundNode& root, const std::vector<uint32_t>& order,
                             int leadingColumn);

}  // namespace filter

}  // namespace retidos::host
