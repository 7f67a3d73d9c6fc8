// The cells of a result that the report reads into typed fields: whether a stored text is a value
// of its field's type, and the error that names a cell that is not.
#pragma once

#include <string>
#include <string_view>

#include "retidos/command/errors.h"
#include "retidos/plugin/dataset.h"
#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

// The field type of a column of that declared type: INT... integer; CHAR, CLOB, TEXT text;
// TIMESTAMP, DATETIME date-time; DATE date; NUMERIC, DECIMAL, REAL, FLOAT, DOUBLE float (in that
// order of precedence, ignoring case); anything else, or no declared type, ftUnknown.
HOST_API TFieldType FieldTypeOfDeclared(std::string_view declared);

// Whether a cell, in the text form the database gives it, reads as a value of the field type:
// a whole number for ftInteger, a finite number with "." for decimals for ftFloat, an ISO date
// or date-time for ftDate and ftDateTime; any text for the other types.
HOST_API bool ReadsAsValue(TFieldType type, std::string_view text);

// A cell that does not read as a value of its field, as far as it is known: the result column,
// then the table and the real column it comes from, then the key of its row.
struct BadCell {
  TFieldType Type = TFieldType::ftUnknown;
  int ResultColumn = -1;
  std::string Column;  // the real column when Table is known, else the result's name
  std::string Text;
  std::string Table;
  std::string Key;     // "CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=5"
  bool Bytes = false;  // the cell is a BLOB, whose bytes Text holds
};

// "Data inválida na coluna DATAEMISSAO de LCTOFISENTRETIDO, CODIGOEMPRESA=1
// CHAVELCTOFISENTRETIDO=5: ''." (the text cut as messages echo it; a BLOB as x'00FF').
class HOST_API BadCellError : public InputDataError {
 public:
  explicit BadCellError(BadCell cell);
  const BadCell& Cell() const { return cell_; }

 private:
  BadCell cell_;
};

}  // namespace retidos::host
