/*
 * Scans a text first and copies it into the buffer only when something must change. NeedsRewrite
 * and Rewrite have to test for the same cases, since one known only to Rewrite could be skipped.
 * ElisionEnd is independent of both and only ever moves the cut left.
 */
#include "host/render/run_text.h"

#include "host/rtl/utf8.h"

namespace retidos::host {

namespace {

constexpr std::string_view kPageCountMark = "{PAGES}";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool NeedsRewrite(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    // Most of a report's text is printable ASCII, drawn as it stands.
    if (c >= 0x20 && c < 0x7F && c != '{') {
      ++pos;
      continue;
    }
    if (c == '{' && text.substr(pos, kPageCountMark.size()) == kPageCountMark) return true;
    if (IsControl(c)) return true;
    const size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return true;
    pos += length;
  }
  return false;
}

}  // namespace

std::string_view RunText::Prepare(std::string_view text) {
  // PageWriter::Place compares data pointers to detect an unchanged text, so the view must be
  // returned as it came.
  if (!NeedsRewrite(text)) return text;
  Rewrite(text);
  return buffer_;
}

void RunText::Rewrite(std::string_view text) {
  buffer_.clear();
  for (size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c == '{' && text.substr(pos, kPageCountMark.size()) == kPageCountMark) {
      buffer_ += pageCount_;
      pos += kPageCountMark.size();
    } else if (IsControl(c)) {
      buffer_ += ' ';
      ++pos;
    } else if (const size_t length = Utf8SequenceLength(text, pos); length == 0) {
      buffer_ += kReplacement;
      // Advancing a single byte lets decoding resume at the very next one.
      ++pos;
    } else {
      buffer_.append(text.substr(pos, length));
      pos += length;
    }
  }
}

size_t ElisionEnd(std::string_view text, size_t keep) {
  const auto blank = [](char c) { return c == ' '; };
  if (keep > 0 && keep < text.size() && !blank(text[keep]) && !blank(text[keep - 1])) {
    size_t start = keep;
    while (start > 0 && !blank(text[start - 1])) --start;
    size_t end = keep;
    while (end < text.size() && !blank(text[end])) ++end;
    // The whole word is searched, past the cut too: "Total 12345" with keep 8 has start 6 and end
    // 11, so keep becomes 6, then 5 without the blank. A text that is one long number gives 0.
    for (size_t i = start; i < end; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        keep = start;
        break;
      }
    }
  }
  while (keep > 0 && blank(text[keep - 1])) --keep;
  return keep;
}

}  // namespace retidos::host
