// The text of a run as both renderers draw it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace retidos::host {

// Prepares run texts for drawing: substitutes the page count for "{PAGES}", replaces each
// malformed UTF-8 sequence with U+FFFD and each control character with a blank, so that a run
// never breaks a line or a page of the output.
class RunText {
 public:
  explicit RunText(std::string pageCount = std::string()) : pageCount_(std::move(pageCount)) {}

  // The page count that "{PAGES}" stands for from now on.
  void SetPageCount(size_t pageCount) { pageCount_ = std::to_string(pageCount); }

  // The drawable form of text: text itself when it needs no change, else a view of an internal
  // buffer that stays valid until the next call.
  std::string_view Prepare(std::string_view text);

 private:
  void Rewrite(std::string_view text);

  std::string pageCount_;
  std::string buffer_;
};

// Where a shortened text ends: keep is the byte length that would fit before the "…"; when that
// cuts a word holding a digit (a number, a date, a registration), the word goes as a whole, so that
// a text never shows part of a number; blanks before the "…" go too. Returns the byte length to
// keep.
// REQUIRES: text is well-formed UTF-8 and keep falls on a code point boundary.
size_t ElisionEnd(std::string_view text, size_t keep);

}  // namespace retidos::host
