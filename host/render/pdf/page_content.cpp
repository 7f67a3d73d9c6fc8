#include "host/render/pdf/page_content.h"

#include <stdexcept>
#include <utility>

#include "host/render/pdf/pdf_syntax.h"

namespace retidos::host::pdf {

namespace {

constexpr std::string_view kRuleWidth = "0.5";

}  // namespace

PageContent::PageContent(const Document& document,
                         const std::vector<std::unique_ptr<FontProgram>>& programs,
                         std::vector<PdfFontUse> uses)
    : document_(document), uses_(std::move(uses)) {
  shapers_.reserve(programs.size());
  for (const auto& program : programs) shapers_.emplace_back(*program);
  for (const PdfFontUse& use : uses_) byFont_.push_back({use.Program, use.Size, {}});
}

void PageContent::Write(const Page& page, size_t pageCount, std::string& out) {
  runText_.SetPageCount(pageCount);
  for (Shown& shown : byFont_) shown.Glyphs.clear();
  onTheirOwnCount_ = 0;
  for (const Line& line : page.Lines()) {
    for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r) {
      const TextRun run = page.Run(r);
      if (run.Font >= uses_.size()) throw std::logic_error("Run font index out of range");
      if (run.Width > 0) PlaceRun(line, run, runText_.Prepare(page.Text(run)));
    }
  }
  // The y axis points down the page, as the layout's does.
  out = "1 0 0 -1 0 ";
  AppendNumber(out, document_.PageHeight);
  out += " cm\n";
  TextOperators text(out);
  for (size_t i = 0; i < onTheirOwnCount_; ++i) {
    text.Show(onTheirOwn_[i].Program, onTheirOwn_[i].Size, onTheirOwn_[i].Glyphs);
  }
  for (const Shown& shown : byFont_) text.Show(shown.Program, shown.Size, shown.Glyphs);
  text.End();
  WriteRules(page, out);
}

// The next entry of the texts shown on their own, emptied for reuse.
PageContent::Shown& PageContent::OnItsOwn(size_t program, double size) {
  if (onTheirOwnCount_ == onTheirOwn_.size()) onTheirOwn_.emplace_back();
  Shown& shown = onTheirOwn_[onTheirOwnCount_++];
  shown.Program = program;
  shown.Size = size;
  shown.Glyphs.clear();
  return shown;
}

void PageContent::PlaceRun(const Line& line, const TextRun& run, std::string_view text) {
  const PdfFontUse& use = uses_[run.Font];
  TextShaper& shaper = shapers_[use.Program];
  const FontProgram& program = shaper.Program();
  double size = use.Size;
  double scale = size / program.UnitsPerEm();  // points per font unit
  // The text is centred on the line's height by its ascent and descent.
  const double baseline =
      line.Y + (line.Height + (program.Ascent() - program.Descent()) * scale) / 2;
  const ShapedText& shaped = shaper.Shape(text);
  const size_t glyphs = shaped.Glyphs.size();
  pen_.clear();
  double width = 0;
  for (const ShapedGlyph& glyph : shaped.Glyphs) {
    pen_.push_back(width);
    width += glyph.Advance * scale;
  }
  size_t count = glyphs;
  bool cut = false;
  double x = run.X;
  if (width > run.Width && run.Fit == Overflow::kNumber) {
    // A number never loses a digit: it is set small enough to fill the box.
    size *= run.Width / width;
    scale = size / program.UnitsPerEm();
    for (double& pen : pen_) pen *= run.Width / width;
  } else if (width > run.Width) {
    const double ellipsis = shaper.EllipsisAdvance() * scale;
    if (ellipsis > run.Width) return;  // not even the ellipsis fits
    count = KeptGlyphs(shaped, text, width, ellipsis, run.Width);
    cut = true;
  } else if (run.Alignment == Align::kRight) {
    x += run.Width - width;
  } else if (run.Alignment == Align::kCenter) {
    x += (run.Width - width) / 2;
  }
  // A text that needed full shaping or a number set smaller is shown on its own, as it is drawn.
  Shown& shown =
      !shaped.Nominal || size != use.Size ? OnItsOwn(use.Program, size) : byFont_[run.Font];
  for (size_t i = 0; i < count; ++i) {
    const ShapedGlyph& glyph = shaped.Glyphs[i];
    shown.Glyphs.push_back({glyph.Glyph, x + pen_[i] + glyph.XOffset * scale,
                            baseline - glyph.YOffset * scale, glyph.Advance * scale});
  }
  if (cut) {
    shown.Glyphs.push_back(
        {shaper.EllipsisGlyph(), x + pen_[count], baseline, shaper.EllipsisAdvance() * scale});
  }
}

// The glyphs that fit before the ellipsis: whole clusters, no part of a number (a word that
// holds a digit goes whole), no blanks before the ellipsis.
size_t PageContent::KeptGlyphs(const ShapedText& shaped, std::string_view text, double textWidth,
                               double ellipsis, double room) const {
  const size_t glyphs = shaped.Glyphs.size();
  const auto glyphEnd = [&](size_t i) { return i + 1 < glyphs ? pen_[i + 1] : textWidth; };
  size_t count = 0;
  while (count < glyphs && glyphEnd(count) + ellipsis <= room) ++count;
  const size_t fits = count < glyphs ? shaped.Glyphs[count].Cluster : text.size();
  const size_t keep = ElisionEnd(text, fits);
  count = 0;
  while (count < glyphs && shaped.Glyphs[count].Cluster < keep) ++count;
  while (count > 0 && count < glyphs && !shaped.Glyphs[count].ClusterStart) --count;
  return count;
}

// The rules of the page as one path, stroked once.
void PageContent::WriteRules(const Page& page, std::string& out) const {
  bool any = false;
  for (const Line& line : page.Lines()) {
    if (!line.RuleAbove) continue;
    if (!any) {
      out += kRuleWidth;
      out += " w\n";
    }
    AppendNumber(out, document_.MarginLeft);
    out += ' ';
    AppendInteger(out, line.Y);
    out += " m ";
    AppendNumber(out, document_.PageWidth - document_.MarginRight);
    out += ' ';
    AppendInteger(out, line.Y);
    out += " l\n";
    any = true;
  }
  if (any) out += "S\n";
}

std::vector<GlyphTexts> PageContent::UsedGlyphs() const {
  std::vector<GlyphTexts> used;
  for (const TextShaper& shaper : shapers_) used.push_back(shaper.UsedGlyphs());
  return used;
}

}  // namespace retidos::host::pdf
