/*
 * Describes a result column as a dataset field, from the type identifier and modifier that libpq
 * reports with the result; no row is read, so an empty result has its fields too.
 */
#include "host/sql/postgres/pg_types.h"

namespace retidos::host::postgres {

namespace {

TFieldType FieldType(Oid type) {
  switch (type) {
    case pg_oid::kInt2:
    case pg_oid::kInt4:
    case pg_oid::kInt8:
      return TFieldType::ftInteger;
    case pg_oid::kNumeric:
    case pg_oid::kFloat4:
    case pg_oid::kFloat8:
      return TFieldType::ftFloat;
    case pg_oid::kDate:
      return TFieldType::ftDate;
    case pg_oid::kTimestamp:
      return TFieldType::ftDateTime;
    default:
      return TFieldType::ftString;
  }
}

// varchar(n) and char(n) carry n + 4 as their type modifier; -1 when there is no size.
int TextSize(Oid type, int modifier) {
  // Other types use the modifier differently (numeric packs precision and scale in it), so it is
  // read for these two only.
  const bool sized = type == pg_oid::kVarchar || type == pg_oid::kBpchar;
  // varchar(40) reports 44 and gives 40; an unsized varchar reports -1 and gives 0.
  return sized && modifier > 4 ? modifier - 4 : 0;
}

}  // namespace

TFieldDef FieldOfResultColumn(const PGresult* result, int column) {
  const Oid type = PQftype(result, column);
  TFieldDef field;
  field.Name = PQfname(result, column);
  field.DataType = FieldType(type);
  field.Size = TextSize(type, PQfmod(result, column));
  return field;
}

}  // namespace retidos::host::postgres
