// The report's fields, labels and sections as a run sets and prints them: each field's current
// text, whether the plug-in set it in the run and whether a "once" item still has to show it;
// the labels' state; the sections by number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/label_state.h"
#include "host/engine/layout.h"
#include "host/engine/name_index.h"
#include "host/engine/trace.h"

namespace retidos::host {

class ReportFields {
 public:
  // REQUIRES: layout outlives the object.
  explicit ReportFields(const Layout& layout);

  // The index of a field; raises naming the layout when it has no such field.
  int FieldIndex(std::string_view name) const;
  // The index of a field, or -1.
  int Find(std::string_view name) const { return fieldIndex_.Find(name); }
  const std::string& Name(int index) const { return layout_.Fields[static_cast<size_t>(index)]; }
  const std::string& Value(int index) const { return values_[static_cast<size_t>(index)]; }
  // The current text of a field, empty when the layout has no such field.
  std::string_view Text(std::string_view name) const;
  // The plug-in sets the field: a "once" item shows it again.
  void Set(int index, std::string_view value) {
    const auto at = static_cast<size_t>(index);
    values_[at].assign(value);  // reuses the field's buffer
    set_[at] = 1;
    fresh_[at] = 1;
  }
  // A "once" item shows its field only on the first section printed after the field was set.
  bool TakeFresh(int index) {
    const auto at = static_cast<size_t>(index);
    const bool fresh = fresh_[at] != 0;
    fresh_[at] = 0;
    return fresh;
  }
  // Which fields a "once" item would still show, to be put back after a look ahead.
  const std::vector<uint8_t>& Freshness() const { return fresh_; }
  void RestoreFreshness(const std::vector<uint8_t>& fresh) { fresh_ = fresh; }

  // A label by name; raises naming the layout when it has no such label.
  LabelSlot& Label(std::string_view name) const;
  const TzrwLabel::Impl& LabelAt(int index) const {
    return labels_[static_cast<size_t>(index)]->State;
  }
  // A section by number; raises naming the layout when it has no such section.
  const LayoutSection& Section(int number) const;

  // The fields the plug-in set in the run, and the attributes of the labels it wrote, as the
  // trace's print event shows them.
  Trace::Event SetFields() const;
  Trace::Event WrittenLabels() const;

  // No field set, every label at the layout's values: a new run.
  void Reset();

 private:
  const Layout& layout_;
  std::vector<std::string> values_;  // by field index
  std::vector<uint8_t> set_;         // whether the plug-in set the field in this run
  std::vector<uint8_t> fresh_;       // set since a "once" item last showed it
  NameIndex fieldIndex_;
  NameIndex labelIndex_;
  std::vector<std::unique_ptr<LabelSlot>> labels_;  // layout order
  std::vector<const LayoutSection*> sections_;      // by section number; nullptr where none
};

}  // namespace retidos::host
