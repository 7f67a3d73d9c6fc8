/*
 * Turns the text of result cells into typed values and describes the fields a result is to fill.
 * FieldsToRefill lists the fields of a dataset that is already active; an empty answer leaves the
 * caller to work them out itself. LoadTextCell then parses one cell by its field's type and hands
 * the value to the loader, and text that does not parse raises an exception naming the column.
 */
#include "platform/sql/result_fields.h"

#include <charconv>
#include <string>

#include "platform/rtl/iso_date.h"

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and stops at the first character it cannot use, so the text
  // counts only when the stop is its end: "12abc" and "1,5" are refused, as is an integer too
  // large for int64_t.
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

[[noreturn]] void ThrowBadValue(const TFieldDef& field, std::string_view text) {
  const bool date =
      field.DataType == TFieldType::ftDate || field.DataType == TFieldType::ftDateTime;
  throw Exception(std::string(date ? "Data inválida" : "Valor não numérico") + " na coluna " +
                  field.Name + ": '" + std::string(text) + "'.");
}

}  // namespace

std::vector<TFieldDef> FieldsToRefill(TzClientDataSet& dataset, int resultColumns) {
  std::vector<TFieldDef> fields;
  if (!dataset.Active()) return fields;
  // Columns are matched to fields by position, so only the counts are compared, not the names.
  if (dataset.FieldCount() != resultColumns) {
    throw Exception("O resultado tem " + std::to_string(resultColumns) +
                    " colunas e o conjunto de dados tem " + std::to_string(dataset.FieldCount()) +
                    ".");
  }
  fields.reserve(static_cast<size_t>(resultColumns));
  for (int i = 0; i < resultColumns; ++i) {
    const TField& field = dataset.Fields(i);
    fields.push_back({field.FieldName(), field.DataType(), field.Size(), false});
  }
  return fields;
}

void LoadTextCell(DataSetLoader& loader, int column, const TFieldDef& field,
                  std::string_view text) {
  switch (field.DataType) {
    case TFieldType::ftInteger: {
      int64_t value = 0;
      if (!ParseNumber(text, value)) ThrowBadValue(field, text);
      loader.SetInteger(column, value);
      return;
    }
    case TFieldType::ftFloat: {
      double value = 0;
      if (!ParseNumber(text, value)) ThrowBadValue(field, text);
      loader.SetFloat(column, value);
      return;
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
      TDateTime value = 0;
      if (!iso_date::TryFromIso(text, value)) ThrowBadValue(field, text);
      loader.SetDateTime(column, value);
      return;
    }
    default:
      loader.SetText(column, text);
  }
}
