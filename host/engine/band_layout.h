// The band layout: how the items of a section become the runs of one line. A label shows its
// caption where its Left is; a left-aligned text field runs on over the items to its right that
// show nothing; in a field the rows match against a composite text whose declared part shortens,
// what follows that part stays whole at the end of its box when the line is full.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/layout.h"
#include "host/engine/line_run.h"
#include "host/engine/report_fields.h"
#include "host/render/font_request.h"
#include "host/render/page.h"
#include "host/render/rows/composite_text.h"

namespace retidos::host {

// An item of a section as it is drawn on one line: its box and its text.
struct DrawnItem {
  int X = 0;
  int Width = 0;
  Align Alignment = Align::kLeft;
  uint8_t Font = 0;
  Overflow Fit = Overflow::kEllipsis;
  bool Spills = false;  // a left-aligned text field: may run on over empty items to its right
  std::string_view Text;
  // Of a composite text whose declared part shortens: the text after that part, printed whole at
  // the end of the box when the line is full (Text is then cut instead).
  std::string_view Kept;
};

// What the band layout knows of the page and the fonts.
struct BandMeasures {
  std::vector<FontRequest> Fonts;  // the layout's, by index
  double TextCellWidth = 0;        // a cell of the plain-text grid
  int RightEdge = 0;  // the body's right edge: where a spilling text stops at the latest
  int SpillGap = 0;   // room a spilling text leaves before the next item: a text cell, rounded up
};

// The composite texts a field may hold, by field index: those the rows match the field against,
// in declaration order.
using FieldTexts = std::vector<std::vector<const CompositeText*>>;

BandMeasures MeasuresOf(const Layout& layout);
// REQUIRES: layout outlives the result (it points into the layout's rows).
FieldTexts TextsByField(const Layout& layout);

class BandLayout {
 public:
  BandLayout(BandMeasures measures, FieldTexts texts)
      : measures_(std::move(measures)), texts_(std::move(texts)) {}

  // Lays out what the section shows now, from the fields' values and the labels' state; true
  // when it has content: a report field with a text that is not blank. A "once" item takes its
  // field's freshness. With noteShown, notes the fields it drew (ShownFields).
  bool Collect(const LayoutSection& section, ReportFields& fields, bool noteShown);

  // The items of the section collected last, and the fields they showed, each once, in the
  // order its first item drew.
  const std::vector<DrawnItem>& Items() const { return items_; }
  std::span<const std::string> ShownFields() const { return {shownFields_.data(), shownCount_}; }

  // Adds the runs of the items collected last to the page's current line.
  void AddRuns(Page& page) const;
  // The runs of the items collected last, each text whole in its box.
  std::vector<LineRun> Runs() const;

 private:
  int WidthOf(const DrawnItem& item) const { return item.Spills ? SpillWidth(item) : item.Width; }
  // The width of a spilling item: up to the next item to its right that shows something, a
  // text cell short of it, or the body's right edge.
  int SpillWidth(const DrawnItem& item) const;
  void KeepEndWhole(DrawnItem& item, int field) const;
  int WidestWidth(std::string_view text, uint8_t font) const;
  void AddItemRuns(Page& page, const DrawnItem& item, int width) const;
  void NoteShown(const ReportFields& fields, int field);

  BandMeasures measures_;
  FieldTexts texts_;
  std::vector<DrawnItem> items_;  // of the section collected last
  // The names of the fields shown, the first shownCount_ of them, and their indexes. Both are
  // kept from one section to the next: the lines of a section show the same fields, so a name is
  // copied only where another field stood before.
  std::vector<std::string> shownFields_;
  std::vector<int> shownIndexes_;
  size_t shownCount_ = 0;
  // By field index, the number of the collection that last noted it (collections_ counts them).
  std::vector<uint64_t> notedIn_;
  uint64_t collections_ = 0;
};

}  // namespace retidos::host
