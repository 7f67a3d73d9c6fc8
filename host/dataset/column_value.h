// A column's values read and written in any of the field types, with the conversions of the
// dataset's fields: a NULL reads as 0 or the empty text; text that is no number (or date) raises
// when read as one; the text form is that of TField::AsString.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dataset/column.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace column_value {

int64_t ReadInteger(const Column& column, uint32_t row);
double ReadFloat(const Column& column, uint32_t row);
TDateTime ReadDateTime(const Column& column, uint32_t row);
std::string ReadText(const Column& column, uint32_t row);

// Writers for a row that is being added or is the last one (see Column's setters).
void WriteInteger(Column& column, uint32_t row, int64_t value);
void WriteFloat(Column& column, uint32_t row, double value);
void WriteDateTime(Column& column, uint32_t row, TDateTime value);
void WriteText(Column& column, uint32_t row, std::string_view value);

}  // namespace column_value

}  // namespace retidos::host
