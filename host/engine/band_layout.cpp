#include "host/engine/band_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/render/rows/row_declarations.h"
#include "host/render/run_text.h"
#include "retidos/command/code_points.h"

namespace retidos::host {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The widest glyph of the report fonts, as a share of the font size (bold capitals).
constexpr double kWidestGlyph = 0.8;

}  // namespace

BandMeasures MeasuresOf(const Layout& layout) {
  return {layout.Fonts, layout.TextCellWidth,
          static_cast<int>(layout.PageWidth - layout.MarginRight),
          static_cast<int>(std::ceil(layout.TextCellWidth))};
}

FieldTexts TextsByField(const Layout& layout) {
  FieldTexts byField(layout.Fields.size());
  if (layout.Rows == nullptr) return byField;
  std::vector<std::vector<int>> indexes(layout.Fields.size());
  for (const LineDeclaration& line : layout.Rows->Lines) {
    const int field = layout.FieldIndex(line.MatchField);
    if (field < 0) continue;
    std::vector<int>& texts = indexes[static_cast<size_t>(field)];
    texts.insert(texts.end(), line.MatchTexts.begin(), line.MatchTexts.end());
  }
  for (size_t field = 0; field < indexes.size(); ++field) {
    std::vector<int>& texts = indexes[field];
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (const int text : texts) {
      byField[field].push_back(&layout.Rows->Texts[static_cast<size_t>(text)]);
    }
  }
  return byField;
}

bool BandLayout::Collect(const LayoutSection& section, ReportFields& fields, bool noteShown) {
  items_.clear();
  shownCount_ = 0;
  ++collections_;
  bool hasContent = false;
  for (const LayoutItem& item : section.Items) {
    if (item.ItemKind == LayoutItem::Kind::kLabel) {
      const TzrwLabel::Impl& label = fields.LabelAt(item.Label);
      if (!label.Visible || label.Caption.empty()) continue;
      items_.push_back({label.Left,
                        label.Definition->Width,
                        label.Flag ? Align::kRight : Align::kLeft,
                        label.Definition->Font,
                        Overflow::kEllipsis,
                        false,
                        label.Caption,
                        {}});
      continue;
    }
    if (item.Once && !fields.TakeFresh(item.Field)) continue;
    const bool field = item.ItemKind == LayoutItem::Kind::kField;
    if (field && noteShown) NoteShown(fields, item.Field);
    const std::string& text = field ? fields.Value(item.Field) : item.Text;
    if (text.empty()) continue;
    const int x = item.Label < 0 ? item.X : fields.LabelAt(item.Label).Left;
    const bool spills = field && item.Fit == Overflow::kEllipsis && item.Alignment == Align::kLeft;
    items_.push_back({x, item.Width, item.Alignment, item.Font, item.Fit, spills, text, {}});
    if (spills) KeepEndWhole(items_.back(), item.Field);
    hasContent = hasContent || (field && !IsBlank(text));
  }
  return hasContent;
}

// A composite text with a part that shortens (a person's name before the registrations): what
// follows that part is kept apart, to be printed whole.
void BandLayout::KeepEndWhole(DrawnItem& item, int field) const {
  for (const CompositeText* text : texts_[static_cast<size_t>(field)]) {
    const size_t end = text->EndOfShorteningPart(item.Text);
    if (end == std::string_view::npos) continue;
    item.Kept = item.Text.substr(end);
    item.Text = item.Text.substr(0, end);
    return;
  }
}

// The width no text of that many code points exceeds in that font, in either output: wider than
// any glyph of the report's fonts at its size, and than a cell of the text grid.
int BandLayout::WidestWidth(std::string_view text, uint8_t font) const {
  const double size = measures_.Fonts[font].Size;
  const double perCodePoint = std::max(kWidestGlyph * size, measures_.TextCellWidth);
  return static_cast<int>(std::ceil(perCodePoint * static_cast<double>(CodePointCount(text))));
}

void BandLayout::AddRuns(Page& page) const {
  for (const DrawnItem& item : items_) AddItemRuns(page, item, WidthOf(item));
}

// One run, or, when a kept end would not fit after the whole text, the text cut before it and
// the end whole at the end of the box.
void BandLayout::AddItemRuns(Page& page, const DrawnItem& item, int width) const {
  const int kept = item.Kept.empty() ? 0 : WidestWidth(item.Kept, item.Font);
  if (kept == 0 || WidestWidth(item.Text, item.Font) + kept <= width || kept >= width) {
    const std::string_view whole(item.Text.data(), item.Text.size() + item.Kept.size());
    page.AddRun(item.X, width, item.Alignment, item.Font, whole, item.Fit);
    return;
  }
  page.AddRun(item.X, width - kept, item.Alignment, item.Font, item.Text, item.Fit);
  page.AddRun(item.X + width - kept, kept, Align::kLeft, item.Font, item.Kept, item.Fit);
}

std::vector<LineRun> BandLayout::Runs() const {
  std::vector<LineRun> runs;
  for (const DrawnItem& item : items_) {
    runs.push_back({item.X, WidthOf(item), item.Alignment, item.Font,
                    std::string(item.Text.data(), item.Text.size() + item.Kept.size()), item.Fit});
  }
  return runs;
}

int BandLayout::SpillWidth(const DrawnItem& item) const {
  int limit = measures_.RightEdge;
  for (const DrawnItem& other : items_) {
    if (other.X > item.X && other.X - measures_.SpillGap < limit) {
      limit = other.X - measures_.SpillGap;
    }
  }
  return std::max(item.Width, limit - item.X);
}

void BandLayout::NoteShown(const ReportFields& fields, int field) {
  const auto index = static_cast<size_t>(field);
  if (notedIn_.size() <= index) notedIn_.resize(index + 1, 0);
  if (notedIn_[index] == collections_) return;
  notedIn_[index] = collections_;
  if (shownCount_ == shownFields_.size()) {
    shownFields_.emplace_back();
    shownIndexes_.push_back(-1);
  }
  if (shownIndexes_[shownCount_] != field) {
    shownFields_[shownCount_] = fields.Name(field);
    shownIndexes_[shownCount_] = field;
  }
  ++shownCount_;
}

}  // namespace retidos::host
