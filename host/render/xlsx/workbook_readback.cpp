/*
 * Walks the parts of a zip through minizip and stops at the first one that fails. IncompletePart
 * drives the walk and crosses each part it meets off a copy of the size list; CurrentPartWhole
 * decompresses one part, keeping only its head and tail, and EndsItsRoot judges XML from those two
 * pieces. One chunk buffer serves the whole walk, so memory does not grow with the size of a part.
 */
#include "host/render/xlsx/workbook_readback.h"

#include <unzip.h>

#include <memory>
#include <string_view>
#include <vector>

namespace retidos::host::xlsx {

namespace {

// Lets the early returns of IncompletePart close the zip without code of their own.
struct ZipClose {
  void operator()(void* zip) const { unzClose(zip); }
};
using ZipPtr = std::unique_ptr<void, ZipClose>;

constexpr size_t kHeadBytes = 4096;  // where a part's root element starts
constexpr size_t kTailBytes = 256;   // where it ends
constexpr size_t kChunkBytes = size_t{1} << 18;

bool IsXmlPart(std::string_view name) {
  return name.ends_with(".xml") || name.ends_with(".rels");
}

std::string_view TrimmedEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Whether an XML text whose first kHeadBytes are head and last kTailBytes are tail ends with the
// end of its root element: "</root>", or the root's own "/>" when it is the only element.
bool EndsItsRoot(std::string_view head, std::string_view tail, int64_t size) {
  size_t at = 0;
  // Steps past each '<' that is followed by '?' or '!': in "<?xml?><a>" the search goes on to the
  // '<' of "<a>".
  while ((at = head.find('<', at)) != std::string_view::npos && at + 1 < head.size() &&
         (head[at + 1] == '?' || head[at + 1] == '!')) {
    ++at;
  }
  if (at == std::string_view::npos || at + 1 >= head.size()) return false;
  const size_t nameEnd = head.find_first_of(" \t\r\n/>", at + 1);
  if (nameEnd == std::string_view::npos) return false;
  const std::string_view root = head.substr(at + 1, nameEnd - at - 1);
  const std::string_view end = TrimmedEnd(tail);
  if (end.ends_with("</" + std::string(root) + ">")) return true;
  const size_t close = head.find('>', at);
  // A lone "<a/>" has no closing tag, so it passes only when head holds the whole part and nothing
  // but blanks follows the "/>".
  return static_cast<int64_t>(head.size()) == size && close != std::string_view::npos &&
         close > 0 && head[close - 1] == '/' && TrimmedEnd(head).size() == close + 1;
}

// Reads the zip's current part through; whether it came back whole.
bool CurrentPartWhole(void* zip, const std::string& name, int64_t minimumSize,
                      std::vector<char>& chunk) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::string head;
  std::string tail;
  int64_t size = 0;
  int read = 0;
  // The result is 0 at the end of the part and negative on an error, so read still tells the two
  // apart after the loop.
  while ((read = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    const std::string_view piece(chunk.data(), static_cast<size_t>(read));
    if (head.size() < kHeadBytes) head.append(piece.substr(0, kHeadBytes - head.size()));
    // A read may return less than a tail, so the last bytes are gathered across reads: with 200
    // kept and 100 new, the oldest 44 are dropped.
    tail.append(piece.substr(piece.size() > kTailBytes ? piece.size() - kTailBytes : 0));
    if (tail.size() > kTailBytes) tail.erase(0, tail.size() - kTailBytes);
    size += read;
  }
  // Closing checks the part's checksum against what was read.
  const bool readWell = read == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
  if (!readWell || size < minimumSize) return false;
  return !IsXmlPart(name) || EndsItsRoot(head, tail, size);
}

}  // namespace

std::optional<std::string> IncompletePart(const std::string& path,
                                          const std::map<std::string, int64_t>& minimumSizes) {
  const ZipPtr zip(unzOpen64(path.c_str()));
  if (!zip) return path;
  std::vector<char> chunk(kChunkBytes);
  std::map<std::string, int64_t> missing = minimumSizes;
  int at = unzGoToFirstFile(zip.get());
  for (; at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
    std::vector<char> name(1024);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), name.size(), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      return path;
    }
    const std::string part(name.data());
    const auto wanted = missing.find(part);
    const int64_t minimumSize = wanted == missing.end() ? 0 : wanted->second;
    // The size is copied out beforehand because erasing invalidates wanted.
    if (wanted != missing.end()) missing.erase(wanted);
    if (!CurrentPartWhole(zip.get(), part, minimumSize, chunk)) return part;
  }
  // Another code here means that the walk broke off before the end of the zip's list.
  if (at != UNZ_END_OF_LIST_OF_FILE) return path;
  // Names still in the map never turned up in the zip.
  if (!missing.empty()) return missing.begin()->first;
  return std::nullopt;
}

}  // namespace retidos::host::xlsx
