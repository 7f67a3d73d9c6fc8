/*
 * Converts between the type a caller asks for and the form in which a column stores its values.
 * The readers choose the conversion by storage kind, except ReadText, which goes by field type.
 * The writers finish the conversion before they call the column's setter, so text that fails to
 * parse raises while the row still holds what it had. Both directions share the helpers that
 * round, cut to a day or parse.
 */
#include "host/dataset/column_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "host/rtl/number_parse.h"

namespace retidos::host {

namespace column_value {

namespace {

// what is the kind of value with its adjective ("um número válido").
[[noreturn]] void RaiseNotA(std::string_view what, std::string_view text, const Column& column) {
  throw Exception("'" + std::string(text) + "' não é " + std::string(what) + " para o campo " +
                  column.Name() + ".");
}

double TextToFloat(const Column& column, std::string_view text) {
  double value = 0;
  if (!number_parse::TryTextToFloat(text, value)) RaiseNotA("um número válido", text, column);
  return value;
}

TDateTime TextToDateTime(const Column& column, std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value)) RaiseNotA("uma data válida", text, column);
  return value;
}

// Whole numbers read from a Double round half away from zero, saturating at the int64 range.
int64_t RoundToInteger(double value) {
  // NaN has no whole value and llround leaves its result unspecified, so it becomes 0.
  if (std::isnan(value)) return 0;
  // llround needs a result that fits in int64, so values are cut just inside the limit of about
  // 9.223e18: 9.21e18 already gives the maximum.
  if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return std::llround(value);
}

int32_t ToDay(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e8) return 0;
  return static_cast<int32_t>(std::floor(value));
}

// Tries an exact integer parse first, since a double cannot hold every integer above 2^53:
// 9007199254740993 would come back as 9007199254740992. Text that is not consumed whole, or
// overflows int64, is read as a float and rounded, or raises there.
int64_t TextToInteger(const Column& column, std::string_view text) {
  int64_t value = 0;
  // from_chars does not accept a leading plus sign, so it is stepped over.
  const char* begin = text.data() + (!text.empty() && text.front() == '+');
  auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size() && begin != end) return value;
  return RoundToInteger(TextToFloat(column, text));
}

}  // namespace

int64_t ReadInteger(const Column& column, uint32_t row) {
  if (column.IsNull(row)) return 0;
  switch (column.Kind()) {
    case Storage::kInteger:
      return column.Integer(row);
    case Storage::kReal:
      // A date-time rounds to the nearest day here: 45000.75 reads as 45001, while ToDay would
      // give 45000.
      return RoundToInteger(column.Real(row));
    case Storage::kDay:
      return column.Day(row);
    case Storage::kText:
      break;
  }
  return TextToInteger(column, column.Text(row));
}

double ReadFloat(const Column& column, uint32_t row) {
  if (column.IsNull(row)) return 0;
  switch (column.Kind()) {
    case Storage::kInteger:
      return static_cast<double>(column.Integer(row));
    case Storage::kReal:
      return column.Real(row);
    case Storage::kDay:
      return column.Day(row);
    case Storage::kText:
      break;
  }
  return TextToFloat(column, column.Text(row));
}

// Only text needs its own parser; the other kinds already hold a number of days. A NULL text row
// falls through to ReadFloat, which returns 0.
TDateTime ReadDateTime(const Column& column, uint32_t row) {
  if (column.Kind() == Storage::kText && !column.IsNull(row)) {
    return TextToDateTime(column, column.Text(row));
  }
  return ReadFloat(column, row);
}

std::string ReadText(const Column& column, uint32_t row) {
  if (column.IsNull(row)) return {};
  // The storage kind is not enough here: ftFloat and ftDateTime are both kReal but print
  // differently.
  switch (column.Type()) {
    case TFieldType::ftInteger:
      return IntToStr(column.Integer(row));
    case TFieldType::ftFloat:
      return FloatToStr(column.Real(row));
    case TFieldType::ftDate:
      return DateToStr(column.Day(row));
    case TFieldType::ftDateTime:
      return DateTimeToStr(column.Real(row));
    case TFieldType::ftString:
    case TFieldType::ftUnknown:
      break;
  }
  return std::string(column.Text(row));
}

void WriteInteger(Column& column, uint32_t row, int64_t value) {
  switch (column.Kind()) {
    case Storage::kInteger:
      return column.SetInteger(row, value);
    case Storage::kReal:
      return column.SetReal(row, static_cast<double>(value));
    case Storage::kDay:
      return column.SetDay(row, ToDay(static_cast<double>(value)));
    case Storage::kText:
      return column.SetText(row, IntToStr(value));
  }
}

void WriteFloat(Column& column, uint32_t row, double value) {
  switch (column.Kind()) {
    case Storage::kInteger:
      return column.SetInteger(row, RoundToInteger(value));
    case Storage::kReal:
      return column.SetReal(row, value);
    case Storage::kDay:
      return column.SetDay(row, ToDay(value));
    case Storage::kText:
      return column.SetText(row, FloatToStr(value));
  }
}

void WriteDateTime(Column& column, uint32_t row, TDateTime value) {
  if (column.Kind() == Storage::kText) {
    return column.SetText(row, DateTimeToStr(value));
  }
  WriteFloat(column, row, value);
}

void WriteText(Column& column, uint32_t row, std::string_view value) {
  switch (column.Kind()) {
    case Storage::kInteger:
      return column.SetInteger(row, TextToInteger(column, value));
    case Storage::kReal:
      // kReal serves both floats and date-times, so the field type decides which parser reads the
      // text.
      return column.SetReal(row, column.Type() == TFieldType::ftDateTime
                                     ? TextToDateTime(column, value)
                                     : TextToFloat(column, value));
    case Storage::kDay:
      return column.SetDay(row, ToDay(TextToDateTime(column, value)));
    case Storage::kText:
      return column.SetText(row, value);
  }
}

}  // namespace column_value

}  // namespace retidos::host
