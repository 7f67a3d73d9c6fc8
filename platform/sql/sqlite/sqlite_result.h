// Reading the rows of a bound SQLite statement into a dataset.
#pragma once

#include <sqlite3.h>

#include "host/dataset.h"

// Steps the statement to its end and fills the dataset: an inactive one gets fields named as the
// statement names its columns, typed by their declared types (an expression by the storage class
// of its first non-NULL value, text when there is none); an active one keeps its fields and
// order and filter settings and gets the new rows. Raises with SQLite's text on an error.
void FillFromStatement(sqlite3* db, sqlite3_stmt* statement, TzClientDataSet& into);
