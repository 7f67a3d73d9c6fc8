/*
 * Builds the open-addressed table that Find probes; at least half of its slots stay empty, so a
 * search for an absent name ends.
 */
#include "host/engine/name_index.h"

namespace retidos::host {

NameIndex::NameIndex(const std::vector<std::string>& names) {
  size_t size = 8;
  while (size < names.size() * 2) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    size_t slot = Hash(names[i]) & mask_;
    while (slots_[slot].Index >= 0) slot = (slot + 1) & mask_;
    slots_[slot] = Slot{names[i], static_cast<int>(i)};
  }
}

}  // namespace retidos::host
