/*
 * Finds report fields by name and reads them by index, with -1 for a name not in FieldNames.
 */
#include "platform/render/section_sink.h"

#include <algorithm>

int SinkContext::FieldIndex(std::string_view name) const {
  const auto found = std::find(FieldNames.begin(), FieldNames.end(), name);
  return found == FieldNames.end() ? -1 : static_cast<int>(found - FieldNames.begin());
}

bool PrintedSection::Shows(int field) const {
  return std::find(ShownFields.begin(), ShownFields.end(), field) != ShownFields.end();
}

std::string_view PrintedSection::Text(int field) const {
  // Accepts FieldIndex's -1 and answers any index out of range with empty text.
  if (field < 0 || static_cast<size_t>(field) >= FieldValues.size()) return {};
  return FieldValues[static_cast<size_t>(field)];
}

SectionSink::~SectionSink() = default;
