/*
 * Holds the current field values and label states of a report, and finds fields, labels and
 * sections for printing and tracing. Names go through hash indexes to positions shared by the
 * parallel vectors of values and flags, while section numbers index a table directly. Reset
 * readies the same object for another run.
 */
#include "host/engine/report_fields.h"

#include <algorithm>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

ReportFields::ReportFields(const Layout& layout)
    : layout_(layout),
      values_(layout.Fields.size()),
      set_(layout.Fields.size(), 0),
      fresh_(layout.Fields.size(), 0),
      fieldIndex_(layout.Fields),
      labelIndex_(NamesOf(layout.Labels)) {
  for (const LayoutLabel& label : layout.Labels) {
    // Each slot is allocated on its own, so references given out by Label stay valid when the
    // vector grows.
    labels_.push_back(std::make_unique<LabelSlot>(label));
  }
  for (const LayoutSection& section : layout.Sections) {
    const auto number = static_cast<size_t>(section.Number);
    // Gaps stay null: sections 1 and 5 give six entries, with 0 and 2 to 4 empty. The pointers
    // lead into the given layout, which must outlive this object.
    if (sections_.size() <= number) sections_.resize(number + 1, nullptr);
    sections_[number] = &section;
  }
}

int ReportFields::FieldIndex(std::string_view name) const {
  const int index = fieldIndex_.Find(name);
  // An empty name is refused like an unknown one, since Find gives -1 for both.
  if (index < 0) {
    throw Exception("Campo " + std::string(name) + " não encontrado no layout " + layout_.Path +
                    ".");
  }
  return index;
}

std::string_view ReportFields::Text(std::string_view name) const {
  const int index = fieldIndex_.Find(name);
  // An unknown name reads as empty text here, where FieldIndex throws.
  if (index < 0) return {};
  return values_[static_cast<size_t>(index)];
}

LabelSlot& ReportFields::Label(std::string_view name) const {
  const int index = labelIndex_.Find(name);
  if (index < 0) {
    throw Exception("Etiqueta " + std::string(name) + " não encontrada no layout " + layout_.Path +
                    ".");
  }
  return *labels_[static_cast<size_t>(index)];
}

const LayoutSection& ReportFields::Section(int number) const {
  const auto index = static_cast<size_t>(number);
  if (number <= 0 || index >= sections_.size() || sections_[index] == nullptr) {
    throw Exception("Seção " + std::to_string(number) + " não encontrada no layout " +
                    layout_.Path + ".");
  }
  return *sections_[index];
}

Trace::Event ReportFields::SetFields() const {
  Trace::Event fields = Trace::Event::object();
  for (size_t i = 0; i < values_.size(); ++i) {
    // Tests the flag and not the text, so a field set to an empty string is still recorded.
    if (set_[i] != 0) fields[layout_.Fields[i]] = values_[i];
  }
  return fields;
}

Trace::Event ReportFields::WrittenLabels() const {
  Trace::Event written = Trace::Event::object();
  for (const auto& slot : labels_) {
    const TzrwLabel::Impl& label = slot->State;
    // Labels nobody wrote to are left out, and the others list only the attributes written.
    if (label.Written == 0) continue;
    Trace::Event attributes = Trace::Event::object();
    if (label.Written & kWroteVisible) attributes["visible"] = label.Visible;
    if (label.Written & kWroteLeft) attributes["left"] = label.Left;
    if (label.Written & kWroteFlag) attributes["flag"] = label.Flag;
    if (label.Written & kWroteCaption) attributes["caption"] = label.Caption;
    written[label.Definition->Name] = std::move(attributes);
  }
  return written;
}

void ReportFields::Reset() {
  for (std::string& value : values_) value.clear();
  std::fill(set_.begin(), set_.end(), 0);
  std::fill(fresh_.begin(), fresh_.end(), 0);
  for (const auto& label : labels_) label->State.Reset();
}

}  // namespace retidos::host
