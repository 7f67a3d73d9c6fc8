// Positions of a fixed set of names, looked up by std::string_view without building a string.
// Report fields are looked up millions of times in a big run, so the hash reads only the
// length and three characters and the table is probed linearly; a hit is confirmed by a full
// comparison.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace retidos::host {

class NameIndex {
 public:
  NameIndex() = default;
  // REQUIRES: the names are distinct.
  explicit NameIndex(const std::vector<std::string>& names);

  // The position of the name in the list given, or -1.
  int Find(std::string_view name) const {
    if (slots_.empty() || name.empty()) return -1;
    for (size_t slot = Hash(name) & mask_;; slot = (slot + 1) & mask_) {
      const Slot& entry = slots_[slot];
      if (entry.Index < 0) return -1;
      if (entry.Name == name) return entry.Index;
    }
  }

 private:
  struct Slot {
    std::string Name;
    int Index = -1;
  };

  static size_t Hash(std::string_view name) {
    const auto at = [&name](size_t i) { return static_cast<unsigned char>(name[i]); };
    return name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1);
  }

  std::vector<Slot> slots_;  // a power of two, at least twice the names: probes stay short
  size_t mask_ = 0;
};

// The names of a list of named things (fields, labels, parameters), in order, for a NameIndex.
template <typename Item>
std::vector<std::string> NamesOf(const std::vector<Item>& items) {
  std::vector<std::string> names;
  for (const Item& item : items) names.push_back(item.Name);
  return names;
}

}  // namespace retidos::host
