// A connection busy handing over the rows of one statement one at a time: the code that takes the
// rows must not run another statement on it meanwhile (SQLite steps the statement on a thread of
// its own; libpq reads the rows of one query in single-row mode), so one raises instead.
#pragma once

#include "retidos/plugin/rtl.h"

namespace retidos::host {

class RowReading {
 public:
  explicit RowReading(bool& busy) : busy_(busy) { busy_ = true; }
  ~RowReading() { busy_ = false; }
  RowReading(const RowReading&) = delete;
  RowReading& operator=(const RowReading&) = delete;

  // Raises when the connection is busy reading rows.
  static void RequireIdle(bool busy) {
    if (busy) {
      throw Exception(
          "Nenhum outro comando SQL pode ser executado enquanto as linhas de um comando são "
          "lidas uma a uma.");
    }
  }

 private:
  bool& busy_;
};

}  // namespace retidos::host
