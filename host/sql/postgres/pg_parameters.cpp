/*
 * Turns each statement value into a type, a kind letter and a text, kept in parallel by position,
 * so that preparing uses the types and kinds while execution sends the texts.
 */
#include "host/sql/postgres/pg_parameters.h"

#include <charconv>
#include <cmath>

#include "host/sql/postgres/pg_types.h"
#include "retidos/command/iso_date.h"

namespace retidos::host::postgres {

namespace {

std::string FloatText(double value) {
  char buffer[32];
  // The shortest text that reads back as the same double, at most 24 characters; to_chars writes
  // no terminator, hence the explicit end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

struct Encoded {
  Oid Type;
  char Kind;
  std::string Text;
};

Encoded Encode(const TSQLValue& value) {
  struct Encoder {
    // Type 0 leaves the server to infer the parameter's type.
    Encoded operator()(std::monostate) const { return {0, 'n', {}}; }
    Encoded operator()(int64_t v) const { return {pg_oid::kInt8, 'i', std::to_string(v)}; }
    Encoded operator()(double v) const { return {pg_oid::kFloat8, 'f', FloatText(v)}; }
    Encoded operator()(const std::string& v) const { return {pg_oid::kText, 't', v}; }
    Encoded operator()(const TSQLDate& v) const {
      // 45000.0 goes as a date, 45000.5 as a timestamp, so the same SQL may be prepared once for
      // each.
      const bool hasTime = v.Value != std::floor(v.Value);
      return {hasTime ? pg_oid::kTimestamp : pg_oid::kDate, hasTime ? 's' : 'd', ToIso(v.Value)};
    }
  };
  return std::visit(Encoder{}, value);
}

}  // namespace

PgParameters::PgParameters(const TSQLValues& values) {
  types_.reserve(values.size());
  texts_.reserve(values.size());
  for (const TSQLValue& value : values) {
    Encoded encoded = Encode(value);
    types_.push_back(encoded.Type);
    kinds_ += encoded.Kind;
    texts_.push_back(std::move(encoded.Text));
  }
  // Pointers are taken only once texts_ is complete, since moving a short string would invalidate
  // its c_str(). A null pointer means NULL; an empty string keeps a valid pointer.
  for (size_t i = 0; i < values.size(); ++i) {
    const bool null = std::holds_alternative<std::monostate>(values[i]);
    pointers_.push_back(null ? nullptr : texts_[i].c_str());
  }
}

}  // namespace retidos::host::postgres
