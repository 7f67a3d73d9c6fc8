// The receipts of events the Receita accepted (REINFRECIBO: company, event, period, key of the
// group, receipt), which the office records from the transmission program's answers and which
// a rectifying event names as nrRecibo; and their import from a CSV file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "app/reinf/reinf_events.h"
#include "retidos/command/connection.h"

namespace retidos::app::reinf {

class ReinfReceipts {
 public:
  // Reads every receipt of the table. REQUIRES: the table REINFRECIBO.
  explicit ReinfReceipts(TzSQLConnection& connection);

  // The receipt of the company's event of the period (empty for R-1000) and group key
  // (establishment or work, "-", counterpart; empty for R-1000 and the closings).
  std::optional<std::string> Find(int company, EventKind kind, const std::string& period,
                                  const std::string& groupKey) const;

 private:
  std::map<std::tuple<int, std::string, std::string, std::string>, std::string> receipts_;
};

// Records the receipts of a CSV file (a header line, then "empresa;evento;periodo;chave;recibo"
// a line, periodo AAAA-MM) in REINFRECIBO, replacing those of the same event and group; all or
// none. Raises InputDataError naming the file and line of a value it cannot take. Returns how
// many it recorded.
size_t ImportReceiptFile(const std::string& database, const std::string& file);

}  // namespace retidos::app::reinf
