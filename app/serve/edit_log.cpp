/*
 * Appends each edit to one text as name, "=", value and a NUL byte, and cuts it at those bytes
 * again to list the edits.
 */
#include "app/serve/edit_log.h"

namespace retidos::app {

void EditLog::Add(const std::string& name, const std::string& value) {
  text_.reserve(text_.size() + name.size() + value.size() + 2);
  text_.append(name).append(1, '=').append(value).append(1, '\0');
  ++count_;
  // The "=" and the NUL are not counted: A=12 adds 5 to the text and 3 here.
  bytes_ += name.size() + value.size();
}

std::vector<std::string> EditLog::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(count_);
  for (size_t at = 0; at < text_.size();) {
    const size_t end = text_.find('\0', at);
    entries.emplace_back(text_, at, end - at);
    at = end + 1;
  }
  return entries;
}

}  // namespace retidos::app
