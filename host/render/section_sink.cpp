/*
 * Tells whether a printed section drew a given field, by a linear search of its names.
 */
#include "host/render/section_sink.h"

#include <algorithm>

namespace retidos::host {

bool PrintedSection::Shows(std::string_view name) const {
  return std::find(FieldNames.begin(), FieldNames.end(), name) != FieldNames.end();
}

SectionSink::~SectionSink() = default;

}  // namespace retidos::host
