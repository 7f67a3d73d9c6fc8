// Any text given as a filter either compiles and filters, or raises Exception: never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "retidos/plugin/dataset.h"

namespace {

// Sets each input as the filter of one small dataset, walks the rows and traps if their number
// differs from RecordCount. The dataset is built on the first call and reused, so the filter is
// cleared after every input, also when an Exception was raised.
TzClientDataSet& Fixture() {
  static TzClientDataSet* dataset = [] {
    auto* ds = new TzClientDataSet();
    ds->FieldDefs().Add("CODIGOESTAB", TFieldType::ftInteger);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFloat);
    ds->FieldDefs().Add("NOME", TFieldType::ftString, 20);
    ds->FieldDefs().Add("DATA", TFieldType::ftDate);
    ds->CreateDataSet();
    for (int i = 0; i < 6; ++i) {
      ds->Append();
      ds->Fields(0).SetAsInteger(i % 3);
      // Row 2 leaves VALOR unset, so filters also meet a field without a value.
      if (i != 2) ds->Fields(1).SetAsFloat(i * 1.5);
      // The apostrophe gives filters a value that contains a quote character.
      ds->Fields(2).SetAsString(i % 2 ? "O'Brien" : "Ana");
      ds->Fields(3).SetAsDateTime(46000 + i);
      ds->Post();
    }
    ds->SetIndexFieldNames("CODIGOESTAB");
    return ds;
  }();
  return *dataset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TzClientDataSet& ds = Fixture();
  try {
    ds.SetFilter(std::string(reinterpret_cast<const char*>(data), size));
    ds.SetFiltered(true);
    int rows = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++rows;
    if (rows != ds.RecordCount()) __builtin_trap();
  } catch (const Exception&) {
  }
  ds.SetFiltered(false);
  ds.SetFilter("");
  return 0;
}
