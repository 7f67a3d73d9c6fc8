// Reading the rows of a bound SQLite statement into a dataset, whole or one row at a time.
#pragma once

#include <sqlite3.h>

#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"

namespace retidos::host::sqlite {

// Steps the statement to its end and fills the dataset: an inactive one gets fields named as the
// statement names its columns, typed by their declared types (an expression by the storage class
// of its first non-NULL value, text when there is none); an active one keeps its fields and
// order and filter settings and gets the new rows. False when a step failed (the connection's
// last error says why); a value the dataset refuses raises.
bool FillFromStatement(sqlite3_stmt* statement, TzClientDataSet& into);

// Steps the statement to its end and hands each row to each through a dataset that holds that
// row alone, with the fields an inactive dataset would get from FillFromStatement. False when a
// step failed; a value the dataset refuses, or an exception of each, raises.
bool ReadRowsFromStatement(sqlite3_stmt* statement, const TSQLRowReader& each);

}  // namespace retidos::host::sqlite
