#include "host/render/page.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace retidos::host {

namespace {

// Page buffers are indexed with 32 bits, a line counts its runs in 16 and a page its boxes in 16.
[[noreturn]] void FailOverflow() {
  throw std::logic_error("Page buffers overflow");
}

size_t SlotOf(uint64_t key, size_t slots) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
}

}  // namespace

uint64_t Page::KeyOf(const Box& box) {
  return uint64_t{static_cast<uint16_t>(box.X)} | uint64_t{static_cast<uint16_t>(box.Width)} << 16 |
         uint64_t{static_cast<uint8_t>(box.Alignment)} << 32 | uint64_t{box.Font} << 40 |
         uint64_t{static_cast<uint8_t>(box.Fit)} << 48;
}

size_t Page::AddLine(int y, int height, bool ruleAbove) {
  Line line;
  line.Y = static_cast<int16_t>(y);
  line.Height = static_cast<int16_t>(height);
  line.FirstRun = static_cast<uint32_t>(textStart_.size());
  line.RuleAbove = ruleAbove;
  lines_.push_back(line);
  return lines_.size() - 1;
}

void Page::AddRun(int x, int width, Align alignment, uint8_t font, std::string_view text,
                  Overflow fit) {
  if (text.empty()) return;
  if (lines_.empty()) throw std::logic_error("Page::AddRun called before Page::AddLine");
  Line& line = lines_.back();
  if (line.RunCount == std::numeric_limits<uint16_t>::max() ||
      text_.size() + text.size() > std::numeric_limits<uint32_t>::max()) {
    FailOverflow();
  }
  const Box drawn{static_cast<int16_t>(x), static_cast<int16_t>(width), alignment, font, fit};
  uint16_t& recent = recentBoxes_[line.RunCount % recentBoxes_.size()];
  if (recent == 0 || KeyOf(boxes_[recent - 1]) != KeyOf(drawn)) {
    recent = static_cast<uint16_t>(BoxIndex(drawn) + 1);
  }
  const auto box = static_cast<uint16_t>(recent - 1);
  textStart_.push_back(static_cast<uint32_t>(text_.size()));
  boxOfRun_.push_back(box);
  text_.append(text);
  ++line.RunCount;
}

uint16_t Page::BoxIndex(const Box& box) {
  if (boxSlots_.size() < 4 * (boxes_.size() + 1)) RehashBoxes();
  const uint64_t key = KeyOf(box);
  const size_t mask = boxSlots_.size() - 1;
  size_t slot = SlotOf(key, boxSlots_.size());
  for (; boxSlots_[slot] != 0; slot = (slot + 1) & mask) {
    const auto held = static_cast<uint16_t>(boxSlots_[slot] - 1);
    if (KeyOf(boxes_[held]) == key) return held;
  }
  if (boxes_.size() == std::numeric_limits<uint16_t>::max()) FailOverflow();
  boxes_.push_back(box);
  boxSlots_[slot] = static_cast<uint16_t>(boxes_.size());
  return static_cast<uint16_t>(boxes_.size() - 1);
}

// Sizes the table to a power of two of at least four times the boxes and places every box again.
void Page::RehashBoxes() {
  size_t slots = 64;
  while (slots < 4 * (boxes_.size() + 1)) slots *= 2;
  boxSlots_.assign(slots, 0);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Box& box = boxes_[i];
    size_t slot = SlotOf(KeyOf(box), slots);
    while (boxSlots_[slot] != 0) slot = (slot + 1) & (slots - 1);
    boxSlots_[slot] = static_cast<uint16_t>(i + 1);
  }
}

void Page::Compact() {
  lines_.shrink_to_fit();
  textStart_.shrink_to_fit();
  boxOfRun_.shrink_to_fit();
  boxes_.shrink_to_fit();
  boxSlots_ = {};
  text_.shrink_to_fit();
}

size_t Page::MemoryUse() const {
  return sizeof(Page) + lines_.capacity() * sizeof(Line) +
         textStart_.capacity() * sizeof(uint32_t) + boxOfRun_.capacity() * sizeof(uint16_t) +
         boxes_.capacity() * sizeof(Box) + boxSlots_.capacity() * sizeof(uint16_t) +
         text_.capacity();
}

namespace {

// A page's members as the spill file holds them: a number as its bytes, a container as its
// element count and the raw bytes of its elements (every element type is trivially copyable).
void PutRaw(std::string& out, uint32_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void GetRaw(std::string_view& in, uint32_t& value) {
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
}

template <typename Container>
void PutRaw(std::string& out, const Container& values) {
  static_assert(std::is_trivially_copyable_v<typename Container::value_type>);
  const uint64_t count = values.size();
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  if (values.empty()) return;
  out.append(reinterpret_cast<const char*>(values.data()),
             values.size() * sizeof(typename Container::value_type));
}

template <typename Container>
void GetRaw(std::string_view& in, Container& values) {
  uint64_t count = 0;
  std::memcpy(&count, in.data(), sizeof count);
  in.remove_prefix(sizeof count);
  values.resize(count);
  const size_t bytes = count * sizeof(typename Container::value_type);
  if (bytes > 0) std::memcpy(values.data(), in.data(), bytes);
  in.remove_prefix(bytes);
}

}  // namespace

// The members Serialize writes (all but the box table and the recent boxes, which serve only while
// runs are added and are rebuilt when needed); a new member changes the size and must be written
// too.
static_assert(sizeof(void*) != 8 || sizeof(Page) == 5 * sizeof(std::vector<int>) +
                                                        sizeof(std::array<uint16_t, 32>) +
                                                        sizeof(std::string) + 2 * sizeof(uint32_t),
              "Page gained a member: write it in Page::Serialize and read it in Page::Deserialize");

void Page::Serialize(std::string& out) const {
  PutRaw(out, lines_);
  PutRaw(out, textStart_);
  PutRaw(out, boxOfRun_);
  PutRaw(out, boxes_);
  PutRaw(out, text_);
  PutRaw(out, group_);
  PutRaw(out, number_);
}

Page Page::Deserialize(std::string_view bytes) {
  Page page;
  GetRaw(bytes, page.lines_);
  GetRaw(bytes, page.textStart_);
  GetRaw(bytes, page.boxOfRun_);
  GetRaw(bytes, page.boxes_);
  GetRaw(bytes, page.text_);
  GetRaw(bytes, page.group_);
  GetRaw(bytes, page.number_);
  return page;
}

}  // namespace retidos::host
