#include "host/render/text/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/render/document.h"
#include "host/render/ordered_blocks.h"
#include "host/render/output_file.h"
#include "host/render/run_text.h"
#include "host/rtl/fault_injection.h"
#include "retidos/command/code_points.h"

namespace retidos::host::text {

namespace {

// A run placed on the grid. Its text is the page's own when drawn as it stands, else it lives in
// the page writer's arena (a text rewritten or shortened for drawing).
struct Placement {
  int Column = 0;
  int Length = 0;                  // code points
  const char* PageText = nullptr;  // the text in the page; nullptr: at Offset in the arena
  size_t Offset = 0;
  size_t Bytes = 0;
  bool Borrows = false;  // a number wider than its box, taking cells on its left
};

// The widest amount the schema holds, "-9.999.999.999.999,99": a number up to this long is always
// printed whole; a longer one (from outside the schema) fills its box with '#', visibly not a
// value.
constexpr int kWidestAmount = 21;

// Pages laid out on one thread take about a tenth of a long run; blocks of this many pages are
// laid out side by side.
constexpr size_t kPagesPerBlock = 32;

// The column of each whole x from 0 to past the page's right edge, so that laying out a run's box
// looks its edges up instead of dividing and rounding (a box's x and width are whole points).
class ColumnTable {
 public:
  explicit ColumnTable(const Document& document)
      : marginLeft_(document.MarginLeft), cellWidth_(document.TextCellWidth) {
    columns_.resize(static_cast<size_t>(std::max(0.0, std::ceil(2 * document.PageWidth))) + 1);
    for (size_t x = 0; x < columns_.size(); ++x) columns_[x] = Compute(static_cast<double>(x));
  }

  int operator()(int x) const {
    const auto at = static_cast<size_t>(x);
    return at < columns_.size() ? columns_[at] : Compute(x);
  }
  int Compute(double x) const {
    return static_cast<int>(std::lround((x - marginLeft_) / cellWidth_));
  }

 private:
  double marginLeft_;
  double cellWidth_;
  std::vector<int> columns_;
};

// Lays out one page at a time, appending its text to a buffer.
class PageWriter {
 public:
  explicit PageWriter(const Document& document)
      : document_(document),
        columns_(document),
        ruleWidth_(columns_.Compute(document.PageWidth - document.MarginRight)) {}

  void Write(const Page& page, std::string& out);

 private:
  int RowOf(const Line& line) const {
    return std::max(0, static_cast<int>(std::floor(line.Y / document_.TextRowHeight)));
  }
  void SortLines(const Page& page);
  void CollectRules(const Page& page);
  void Place(const Page& page, const Line& line);
  std::string_view Fitted(const TextRun& run, std::string_view text, int box);
  std::string_view TextOf(const Placement& p) const {
    return {p.PageText != nullptr ? p.PageText : arena_.data() + p.Offset, p.Bytes};
  }
  void EmitRow();
  void EmitOverlapping();
  void EndRow();
  void EmitBlankRows(int row);

  const Document& document_;
  ColumnTable columns_;
  std::string* out_ = nullptr;  // the buffer of the page being written
  RunText runText_;
  int ruleWidth_;
  int nextRow_ = 0;            // the first row of the page not yet written
  std::vector<size_t> order_;  // line indices by row
  std::vector<int> ruleRows_;
  std::vector<Placement> placements_;
  std::string arena_;
  std::string fitted_;
  std::u32string cells_;
};

void PageWriter::Write(const Page& page, std::string& out) {
  out_ = &out;
  nextRow_ = 0;
  runText_.SetPageCount(document_.PageCountOf(page));
  SortLines(page);
  CollectRules(page);
  auto rule = ruleRows_.begin();
  const auto& lines = page.Lines();
  for (size_t i = 0; i < order_.size();) {
    const int row = RowOf(lines[order_[i]]);
    placements_.clear();
    arena_.clear();
    for (; i < order_.size() && RowOf(lines[order_[i]]) == row; ++i) Place(page, lines[order_[i]]);
    if (placements_.empty()) continue;
    for (; rule != ruleRows_.end() && *rule <= row; ++rule) {
      if (*rule < row) {
        EmitBlankRows(*rule);
        out_->append(static_cast<size_t>(ruleWidth_), '-');
        EndRow();
      }
    }
    EmitBlankRows(row);
    EmitRow();
  }
  for (; rule != ruleRows_.end(); ++rule) {
    EmitBlankRows(*rule);
    out_->append(static_cast<size_t>(ruleWidth_), '-');
    EndRow();
  }
}

void PageWriter::SortLines(const Page& page) {
  const auto& lines = page.Lines();
  order_.resize(lines.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  const auto byRow = [&](size_t a, size_t b) { return RowOf(lines[a]) < RowOf(lines[b]); };
  if (!std::is_sorted(order_.begin(), order_.end(), byRow)) {
    std::stable_sort(order_.begin(), order_.end(), byRow);
  }
}

// Rule rows, ascending and distinct. A rule on a row that gets text is dropped when emitting.
void PageWriter::CollectRules(const Page& page) {
  ruleRows_.clear();
  if (ruleWidth_ <= 0) return;
  for (const Line& line : page.Lines()) {
    if (!line.RuleAbove) continue;
    const int row = line.RunCount == 0 ? RowOf(line) : RowOf(line) - 1;
    if (row >= 0) ruleRows_.push_back(row);
  }
  std::sort(ruleRows_.begin(), ruleRows_.end());
  ruleRows_.erase(std::unique(ruleRows_.begin(), ruleRows_.end()), ruleRows_.end());
}

void PageWriter::Place(const Page& page, const Line& line) {
  for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r) {
    const TextRun& run = page.Run(r);
    const int first = std::max(0, columns_(run.X));
    const int box = columns_(run.X + run.Width) - first;
    if (box <= 0) continue;
    const std::string_view own = page.Text(run);
    std::string_view text = runText_.Prepare(own);
    int length = static_cast<int>(CodePointCount(text));
    const bool borrows = length > box && run.Fit == Overflow::kNumber && length <= kWidestAmount;
    if (length > box && !borrows) {
      text = Fitted(run, text, box);
      length = static_cast<int>(CodePointCount(text));
    }
    int column = first;
    if (run.Alignment == Align::kCenter) column += (box - length) / 2;
    if (run.Alignment == Align::kRight || borrows) column = std::max(0, first + box - length);
    if (text.data() == own.data()) {
      placements_.push_back({column, length, text.data(), 0, text.size(), borrows});
      continue;
    }
    placements_.push_back({column, length, nullptr, arena_.size(), text.size(), borrows});
    arena_.append(text);
  }
}

// A text too long for its box of that many cells keeps what fits before a closing "…", never
// part of a number in it; a number too long for any amount becomes a box of '#'.
std::string_view PageWriter::Fitted(const TextRun& run, std::string_view text, int box) {
  if (run.Fit == Overflow::kNumber) return fitted_.assign(static_cast<size_t>(box), '#');
  fitted_.assign(text.substr(0, ElisionEnd(text, PrefixBytes(text, static_cast<size_t>(box - 1)))));
  fitted_ += "\xE2\x80\xA6";  // U+2026
  return fitted_;
}

void PageWriter::EmitRow() {
  const auto byColumn = [](const Placement& a, const Placement& b) { return a.Column < b.Column; };
  if (!std::is_sorted(placements_.begin(), placements_.end(), byColumn)) {
    std::stable_sort(placements_.begin(), placements_.end(), byColumn);
  }
  std::string& buffer = *out_;
  const size_t rowStart = buffer.size();
  int cursor = 0;
  int shift = 0;
  bool widened = false;
  for (Placement& p : placements_) {
    p.Column += shift;
    // A number wider than its box takes the blank cells on its left; where it still meets a
    // neighbour, the rest of the row moves right, one blank after it: every digit stays.
    if ((p.Borrows || widened) && cursor > 0 && p.Column <= cursor) {
      shift += cursor + 1 - p.Column;
      p.Column = cursor + 1;
    }
    widened = p.Borrows;
    if (p.Column < cursor) {
      buffer.resize(rowStart);
      EmitOverlapping();
      return;
    }
    buffer.append(static_cast<size_t>(p.Column - cursor), ' ');
    buffer.append(TextOf(p));
    cursor = p.Column + p.Length;
  }
  EndRow();
}

// The slow path for runs that overlap: a row of cells that later runs overwrite.
void PageWriter::EmitOverlapping() {
  cells_.clear();
  for (const Placement& p : placements_) {
    const size_t end = static_cast<size_t>(p.Column + p.Length);
    if (cells_.size() < end) cells_.resize(end, U' ');
    const std::string_view text = TextOf(p);
    size_t cell = static_cast<size_t>(p.Column);
    for (size_t pos = 0; pos < text.size();) cells_[cell++] = NextCodePoint(text, pos);
  }
  std::string& buffer = *out_;
  for (const char32_t cp : cells_) {
    if (cp < 0x80) {
      buffer += static_cast<char>(cp);
    } else if (cp < 0x800) {
      buffer += static_cast<char>(0xC0 | (cp >> 6));
      buffer += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      buffer += static_cast<char>(0xE0 | (cp >> 12));
      buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buffer += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      buffer += static_cast<char>(0xF0 | (cp >> 18));
      buffer += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buffer += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  EndRow();
}

void PageWriter::EndRow() {
  std::string& buffer = *out_;
  while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
  buffer += '\n';
  ++nextRow_;
}

void PageWriter::EmitBlankRows(int row) {
  if (row > nextRow_) out_->append(static_cast<size_t>(row - nextRow_), '\n');
  nextRow_ = std::max(nextRow_, row);
}

}  // namespace

void TextRenderer::Render(const Document& document, const std::string& path) {
  fault::Checkpoint("Render");
  if (!(document.TextCellWidth > 0) || !(document.TextRowHeight > 0)) {
    throw std::logic_error("The text grid needs a positive cell width and row height");
  }
  OutputFile out(path);
  const size_t pages = document.Pages.Count();
  const size_t blocks = (pages + kPagesPerBlock - 1) / kPagesPerBlock;
  const auto makeWriter = [&document, pages]() -> BlockProducer {
    return [&document, pages, writer = std::make_shared<PageWriter>(document)](size_t block,
                                                                               std::string& text) {
      const size_t end = std::min(pages, (block + 1) * kPagesPerBlock);
      for (size_t i = block * kPagesPerBlock; i < end; ++i) {
        if (i > 0) text += '\f';
        writer->Write(document.Pages.Load(i), text);
      }
    };
  };
  ProduceInOrder(blocks, UsableCores(), makeWriter, [&out](std::string& text) { out.Write(text); });
  out.Close();
}

}  // namespace retidos::host::text
