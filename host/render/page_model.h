// The finished pages of a report, as the engine lays them out and the renderers draw them.
// Positions and sizes are in layout units: points (1/72 inch) from the page's top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SpillFile;

enum class Align : uint8_t { kLeft, kRight, kCenter };

// What a renderer does with a text wider than its box. A text may be shortened, its end replaced
// by "…" (never inside a word that holds a digit); a number (an amount, a rate, a date, a document
// or registration number) is never shown in part: the PDF sets it whole in the smaller size that
// fills the box, the plain text fills the box with '#'.
enum class Overflow : uint8_t { kEllipsis, kNumber };

struct FontSpec {
  std::string Family = "DejaVu Sans";
  double Size = 8;  // points
  bool Bold = false;
};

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

// A horizontal rule across a line's box (header and totals block separators).
struct Rule {
  int16_t X = 0;
  int16_t Width = 0;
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
  std::string text_;
  uint32_t group_ = 0;
  uint32_t number_ = 0;
};

// The pages of a document, in order. A long report has tens of thousands of pages, so only the
// page being filled stays in memory: a page is complete when the next one is added, and then
// goes to an unnamed temporary file (in $TMPDIR, else /var/tmp; the system removes it when the
// process ends, however it ends). Renderers read every page through Count and Load, and may call
// Load from several threads at once while no page is added.
class PageStore {
 public:
  PageStore();
  ~PageStore();
  PageStore(PageStore&& other) noexcept;
  PageStore& operator=(PageStore&& other) noexcept;
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Completes the last page, if any, and opens a new empty one. Raises when the temporary file
  // cannot be created or written (naming the folder and the cause).
  Page& Add();
  // The page being filled. REQUIRES: Count() > 0.
  Page& Last() { return *last_; }
  const Page& Last() const { return *last_; }
  size_t Count() const { return spilled_.size() + (last_ ? 1 : 0); }
  // A copy of the page at index. REQUIRES: index < Count().
  Page Load(size_t index) const;
  // Removes every page.
  void Clear();

 private:
  struct Extent {
    uint64_t Offset = 0;
    uint64_t Bytes = 0;
  };

  void Spill(const Page& page);

  std::vector<Extent> spilled_;  // the complete pages, by index
  std::optional<Page> last_;
  std::unique_ptr<SpillFile> file_;  // made with the first complete page
  uint64_t written_ = 0;             // bytes handed to the file; later pages wait in pending_
  std::string pending_;              // serialized pages not yet handed over
};

struct Document {
  std::string Title;          // the PDF's title, when not empty
  std::string Subject;        // the PDF's subject, when not empty
  double PageWidth = 595.28;  // A4 portrait, points
  double PageHeight = 841.89;
  double MarginLeft = 28;
  double MarginRight = 28;
  std::vector<FontSpec> Fonts;  // at least one
  PageStore Pages;
  // The page count of each numbering group: pages are numbered "n de m" within their group (a
  // company of its own, or the whole run as one group).
  std::vector<uint32_t> GroupPageCounts;
  // Text columns of the plain-text rendering: one character cell is this many points wide.
  double TextCellWidth = 4.2;
  // Text rows: one row is this many points high.
  double TextRowHeight = 10;

  // The page count that "{PAGES}" stands for on the page: its group's, or the document's when
  // the page belongs to no recorded group.
  size_t PageCountOf(const Page& page) const {
    return page.Group() < GroupPageCounts.size() ? GroupPageCounts[page.Group()] : Pages.Count();
  }
};

// Draws finished pages. Implementations: PDF and plain text.
class Renderer {
 public:
  virtual ~Renderer();
  // Writes the document to the stream-like sink at path ("-" is standard output for text).
  // REQUIRES: path is writable; the caller handles temporary names and renaming.
  virtual void Render(const Document& document, const std::string& path) = 0;
};
