// PostgreSQL type identifiers and the field types of result columns.
#pragma once

#include <libpq-fe.h>

#include "retidos/plugin/dataset.h"

namespace retidos::host::postgres {

namespace pg_oid {
constexpr Oid kName = 19;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kBpchar = 1042;
constexpr Oid kVarchar = 1043;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;
constexpr Oid kNumeric = 1700;
}  // namespace pg_oid

// int2/int4/int8 integer; numeric/float4/float8 float; date date; timestamp date-time; every
// other type (text, varchar, bpchar, name ...) text, read as the server writes it.
TFieldDef FieldOfResultColumn(const PGresult* result, int column);

}  // namespace retidos::host::postgres
