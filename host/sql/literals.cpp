// Literals of values: in SQL for the statements, in the dataset's filter language for the
// in-memory filters.
#include <array>
#include <charconv>
#include <string_view>

#include "host/rtl/fault_injection.h"
#include "retidos/plugin/data_services.h"

namespace fault = retidos::host::fault;

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// The filter language reads numbers without exponent: the shortest fixed notation that reads
// back as the same Double.
std::string NumberLiteral(double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// The filter literal of the field's current value, which is not NULL.
std::string FilterLiteral(const TField& field) {
  switch (field.DataType()) {
    case TFieldType::ftInteger:
      return std::to_string(field.AsLargeInt());
    case TFieldType::ftFloat:
      return NumberLiteral(field.AsFloat());
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      // A date compares with the number of its date-time value, exactly, time of day included.
      return NumberLiteral(field.AsDateTime());
    default:
      return Quoted(field.AsString());
  }
}

// A literal of the field's type, for the condition that keeps no row.
std::string AnyLiteral(const TField& field) {
  return field.DataType() == TFieldType::ftString ? "''" : "0";
}

void CheckOperator(const std::string& op) {
  static constexpr std::array<std::string_view, 6> kOperators = {"=", "<>", "<", ">", "<=", ">="};
  for (const std::string_view known : kOperators) {
    if (op == known) return;
  }
  throw Exception("Operador de filtro inválido: \"" + op + "\".");
}

}  // namespace

std::string ValorParaSQL(int64_t value, TFieldType type) {
  fault::Checkpoint("ValorParaSQL");
  if (type != TFieldType::ftInteger && type != TFieldType::ftFloat) {
    throw Exception("ValorParaSQL: tipo de campo não suportado.");
  }
  return std::to_string(value);
}

// A NULL value equals nothing, so its condition keeps no row: "X = 0 and X <> 0" is false for
// every row, NULL rows included, since a comparison with NULL is false.
std::string ValorParaFiltro(const TField& field, const std::string& op, bool) {
  fault::Checkpoint("ValorParaFiltro");
  CheckOperator(op);
  const std::string& name = field.FieldName();
  if (field.IsNull()) {
    const std::string literal = AnyLiteral(field);
    return "(" + name + " = " + literal + " and " + name + " <> " + literal + ")";
  }
  return name + " " + op + " " + FilterLiteral(field);
}
