// The edits a tab's screen took, in order, kept as one text rather than a string each: a run
// replays them, and a server with many tabs holds little more than their characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace retidos::app {

class EditLog {
 public:
  // REQUIRES: neither has a NUL byte (the requests refuse one).
  void Add(const std::string& name, const std::string& value);
  size_t Count() const { return count_; }
  // The names' and values' characters together.
  size_t Bytes() const { return bytes_; }
  // "NOME=VALOR" in order, as a run takes them.
  std::vector<std::string> Entries() const;
  // Calls each(name, value) for every entry, in order: a screen replays them so.
  template <typename Each>
  void ForEach(const Each& each) const {
    for (size_t at = 0; at < text_.size();) {
      const size_t end = text_.find('\0', at);
      const size_t equals = text_.find('=', at);
      each(text_.substr(at, equals - at), text_.substr(equals + 1, end - equals - 1));
      at = end + 1;
    }
  }

 private:
  std::string text_;  // the entries, each "NOME=VALOR" and a NUL byte
  size_t count_ = 0;
  size_t bytes_ = 0;
};

}  // namespace retidos::app
