// Field types of SQLite result columns: from the column's declared type when it has one, else
// from the storage class of its values.
#pragma once

#include <string_view>

#include "retidos/command/cell_value.h"  // FieldTypeOfDeclared
#include "retidos/plugin/dataset.h"

namespace retidos::host::sqlite {

// The n of "VARCHAR(n)" or "CHAR(n)"; 0 when the declaration gives no size.
int TextSizeOfDeclared(std::string_view declared);
// The type of a value of that storage class (SQLITE_INTEGER ...); ftUnknown for NULL.
TFieldType FieldTypeOfStorage(int storageClass);

}  // namespace retidos::host::sqlite
