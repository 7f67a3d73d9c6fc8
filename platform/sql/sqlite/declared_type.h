// Field types of SQLite result columns: from the column's declared type when it has one, else
// from the storage class of its values.
#pragma once

#include <string_view>

#include "host/dataset.h"

// INT... integer; CHAR, CLOB, TEXT text; TIMESTAMP, DATETIME date-time; DATE date; NUMERIC,
// DECIMAL, REAL, FLOAT, DOUBLE float (in that order of precedence, ignoring case); anything
// else, or no declared type, ftUnknown.
TFieldType FieldTypeOfDeclared(std::string_view declared);
// The n of "VARCHAR(n)" or "CHAR(n)"; 0 when the declaration gives no size.
int TextSizeOfDeclared(std::string_view declared);
// The type of a value of that storage class (SQLITE_INTEGER ...); ftUnknown for NULL.
TFieldType FieldTypeOfStorage(int storageClass);
