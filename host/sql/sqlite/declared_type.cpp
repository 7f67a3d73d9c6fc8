/*
 * Derives field types by searching the declaration for known words, ignoring case, so
 * "varchar(60)" and "VARCHAR" give the same type. The tests run in order and the first match wins.
 */
#include "host/sql/sqlite/declared_type.h"

#include <sqlite3.h>

#include <charconv>
#include <string>

namespace retidos::host {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Changes ASCII letters only, so the result does not depend on the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

TFieldType FieldTypeOfDeclared(std::string_view declared) {
  const std::string type = Upper(declared);
  if (ContainsAny(type, {"INT"})) return TFieldType::ftInteger;
  if (ContainsAny(type, {"CHAR", "CLOB", "TEXT"})) return TFieldType::ftString;
  // Must come before the DATE test, because "DATETIME" contains "DATE" and would lose its time
  // part.
  if (ContainsAny(type, {"TIMESTAMP", "DATETIME"})) return TFieldType::ftDateTime;
  if (ContainsAny(type, {"DATE"})) return TFieldType::ftDate;
  if (ContainsAny(type, {"NUMERIC", "DECIMAL", "REAL", "FLOA", "DOUB"})) return TFieldType::ftFloat;
  return TFieldType::ftUnknown;
}

namespace sqlite {

int TextSizeOfDeclared(std::string_view declared) {
  const size_t open = declared.find('(');
  if (open == std::string_view::npos) return 0;
  int size = 0;
  const char* first = declared.data() + open + 1;
  // Reading stops at the first non-digit: "VARCHAR(60)" gives 60 and "NUMERIC(15,2)" gives 15. A
  // blank after the parenthesis gives 0.
  const auto [end, error] = std::from_chars(first, declared.data() + declared.size(), size);
  if (error != std::errc() || end == first || size < 0) return 0;
  return size;
}

TFieldType FieldTypeOfStorage(int storageClass) {
  switch (storageClass) {
    case SQLITE_INTEGER:
      return TFieldType::ftInteger;
    case SQLITE_FLOAT:
      return TFieldType::ftFloat;
    case SQLITE_NULL:
      return TFieldType::ftUnknown;
    default:
      // Text and blob values both end up here.
      return TFieldType::ftString;
  }
}

}  // namespace sqlite

}  // namespace retidos::host
