#include "host/sql/result_fields.h"

#include <charconv>
#include <cmath>
#include <string>

#include "retidos/command/cell_value.h"
#include "retidos/command/iso_date.h"
#include "retidos/command/message_text.h"

namespace retidos::host {

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // The number must take up the whole text: "12" passes, while "12a", "1,5" and " 7" fail, as does
  // a value too large for the type. An empty text is refused too, not read as zero or null.
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool IsDate(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftDateTime;
}

[[noreturn]] void ThrowBadValue(int column, const TFieldDef& field, std::string_view text,
                                bool bytes = false) {
  throw BadCellError(BadCell{field.DataType, column, field.Name, std::string(text), {}, {}, bytes});
}

std::string CellMessage(const BadCell& cell) {
  std::string message = IsDate(cell.Type) ? "Data inválida" : "Valor não numérico";
  message += " na coluna " + cell.Column;
  if (!cell.Table.empty()) message += " de " + cell.Table;
  if (!cell.Key.empty()) message += ", " + cell.Key;
  message += ": ";
  message += cell.Bytes ? EchoedBytes(cell.Text) : '\'' + Echoed(cell.Text) + '\'';
  return message + ".";
}

}  // namespace

// The base class is initialised before cell_, so the message is built before the move empties the
// cell.
BadCellError::BadCellError(BadCell cell)
    : InputDataError(CellMessage(cell)), cell_(std::move(cell)) {}

bool ReadsAsValue(TFieldType type, std::string_view text) {
  switch (type) {
    case TFieldType::ftInteger: {
      int64_t value = 0;
      return ParseNumber(text, value);
    }
    case TFieldType::ftFloat: {
      double value = 0;
      return ParseNumber(text, value) && std::isfinite(value);
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
      TDateTime value = 0;
      return TryFromIso(text, value);
    }
    default:
      return true;
  }
}

std::vector<TFieldDef> FieldsToRefill(TzClientDataSet& dataset, int resultColumns) {
  std::vector<TFieldDef> fields;
  if (!dataset.Active()) return fields;
  // Fields are matched to result columns by position, so differing counts leave no usable pairing.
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
      if (!ParseNumber(text, value)) ThrowBadValue(column, field, text);
      loader.SetInteger(column, value);
      return;
    }
    case TFieldType::ftFloat: {
      double value = 0;
      if (!ParseNumber(text, value)) ThrowBadValue(column, field, text);
      loader.SetFloat(column, value);
      return;
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
      TDateTime value = 0;
      if (!TryFromIso(text, value)) ThrowBadValue(column, field, text);
      loader.SetDateTime(column, value);
      return;
    }
    default:
      loader.SetText(column, text);
  }
}

void LoadBytesCell(DataSetLoader& loader, int column, const TFieldDef& field,
                   std::string_view bytes) {
  if (field.DataType != TFieldType::ftString) ThrowBadValue(column, field, bytes, true);
  loader.SetText(column, bytes);
}

}  // namespace retidos::host
