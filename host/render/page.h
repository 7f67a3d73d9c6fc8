// The finished pages of a report, as the engine lays them out and the renderers draw them.
// Positions and sizes are in layout units: points (1/72 inch) from the page's top-left corner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace retidos::host {

enum class Align : uint8_t { kLeft, kRight, kCenter };

// What a renderer does with a text wider than its box. A text may be shortened, its end replaced
// by "…" (never inside a word that holds a digit); a number (an amount, a rate, a date, a document
// or registration number) is never shown in part: the PDF sets it whole in the smaller size that
// fills the box, the plain text fills the box with '#'.
enum class Overflow : uint8_t { kEllipsis, kNumber };

// One piece of text on a line, as the renderers read it. The text lives in the page's buffer.
struct TextRun {
  int16_t X = 0;      // left edge of the box
  int16_t Width = 0;  // box width; the text is aligned inside it and fitted to it by Fit
  Align Alignment = Align::kLeft;
  uint8_t Font = 0;  // index into Document::Fonts
  Overflow Fit = Overflow::kEllipsis;
  uint32_t TextOffset = 0;
  uint32_t TextLength = 0;
};

struct Line {
  int16_t Y = 0;       // top of the line
  int16_t Height = 0;  // the section's height
  uint32_t FirstRun = 0;
  uint16_t RunCount = 0;
  bool RuleAbove = false;  // draw a rule across the body width at Y
};

// One page. A page is kept compact: the texts of all runs in one buffer, each run as the offset of
// its text (its end is the next run's start) and the index of its box (position, width, alignment,
// font, fit) in a table of the page's distinct boxes, which repeat on every line of a section. The
// text "{PAGES}" in a run stands for the page count of the page's numbering group, filled in when
// drawing.
class Page {
 public:
  // Adds a line and returns its index; add its runs right after. Lines need not come in the
  // order of their Y.
  size_t AddLine(int y, int height, bool ruleAbove = false);
  // Adds a run to the last line; an empty text adds nothing.
  void AddRun(int x, int width, Align alignment, uint8_t font, std::string_view text,
              Overflow fit = Overflow::kEllipsis);
  // Gives back the room that growing left behind; call when the page is complete. Runs can
  // still be added afterwards.
  void Compact();

  const std::vector<Line>& Lines() const { return lines_; }
  TextRun Run(size_t index) const {
    const Box& box = boxes_[boxOfRun_[index]];
    const uint32_t start = textStart_[index];
    const uint32_t end =
        index + 1 < textStart_.size() ? textStart_[index + 1] : static_cast<uint32_t>(text_.size());
    return {box.X, box.Width, box.Alignment, box.Font, box.Fit, start, end - start};
  }
  std::string_view Text(const TextRun& run) const {
    return std::string_view(text_).substr(run.TextOffset, run.TextLength);
  }
  // Bytes the page holds, capacity included.
  size_t MemoryUse() const;

  // The page's place in the page numbering: the index of its numbering group in
  // Document::GroupPageCounts and its number within the group, from 1.
  void SetNumbering(uint32_t group, uint32_t number) {
    group_ = group;
    number_ = number;
  }
  uint32_t Group() const { return group_; }
  uint32_t NumberInGroup() const { return number_; }

  // The page as bytes, appended to out, and back. Every member of the page is written: a member
  // added to Page must be added to both (a size check in the source reminds of it).
  void Serialize(std::string& out) const;
  // REQUIRES: bytes were written by Serialize.
  static Page Deserialize(std::string_view bytes);

 private:
  struct Box {
    int16_t X = 0;
    int16_t Width = 0;
    Align Alignment = Align::kLeft;
    uint8_t Font = 0;
    Overflow Fit = Overflow::kEllipsis;
  };

  static uint64_t KeyOf(const Box& box);
  uint16_t BoxIndex(const Box& box);
  void RehashBoxes();

  std::vector<Line> lines_;
  std::vector<uint32_t> textStart_;  // per run
  std::vector<uint16_t> boxOfRun_;   // per run
  std::vector<Box> boxes_;
  // Open-addressing table over boxes_ (1 + index, 0 free), only while runs are added.
  std::vector<uint16_t> boxSlots_;
  // The box of the run last added at each place of a line (1 + index, 0 none): the lines of a
  // section repeat their boxes in order, so a run's box is most often its predecessor's there.
  std::array<uint16_t, 32> recentBoxes_{};
  std::string text_;
  uint32_t group_ = 0;
  uint32_t number_ = 0;
};

}  // namespace retidos::host
