// What the two databases share when they fill a dataset from a result: the fields of a dataset
// being refreshed, and a value given as text stored in a field of any type.
#pragma once

#include <string_view>
#include <vector>

#include "host/dataset/dataset_loader.h"
#include "retidos/plugin/dataset.h"

namespace retidos::host {

// The field definitions of an open dataset (the result refills it and must have as many
// columns); an empty list for an inactive one, whose fields the result defines.
std::vector<TFieldDef> FieldsToRefill(TzClientDataSet& dataset, int resultColumns);

// Stores the text in the column as a value of its type: a whole number, a number with "." for
// decimals, an ISO date or date-time, or the text itself. Raises naming the column when the
// text is not a value of that type.
void LoadTextCell(DataSetLoader& loader, int column, const TFieldDef& field, std::string_view text);

// Stores bytes (a BLOB) in a text column as its text. Raises naming the column, the bytes shown
// as a BLOB, for a column of any other type, which no bytes are a value of.
void LoadBytesCell(DataSetLoader& loader, int column, const TFieldDef& field,
                   std::string_view bytes);

}  // namespace retidos::host
