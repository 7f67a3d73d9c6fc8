/*
 * Moves receipts between a CSV file, the table REINFRECIBO and memory. On import the file is read
 * and checked to its end before the database is opened, then each line replaces the row of its key
 * inside one transaction. For lookups, ReinfReceipts loads the table once into a map, so an object
 * that already exists does not see a later import. Both sides key a receipt by company, event name
 * as EventName writes it, period and group key, and the four must match exactly.
 */
#include "app/reinf/reinf_receipts.h"

#include <fstream>
#include <vector>

#include "app/database.h"
#include "app/reinf/month_books.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app::reinf {

namespace {

constexpr size_t kColumns = 5;

struct ReceiptLine {
  int64_t Company = 0;
  EventKind Kind = EventKind::R1000;
  std::string Period;
  std::string Key;
  std::string Receipt;
};

// A separator at the end gives a last empty cell, and an empty text gives one empty cell, so the
// callers' counts notice missing parts: "7; R-2010;" gives "7", "R-2010" and "".
std::vector<std::string> Cells(const std::string& line, char separator) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(separator, start);
    // For the last cell end is npos, and npos - start is still no less than what remains, so
    // substr takes the rest.
    cells.push_back(Trim(line.substr(start, end - start)));
    if (end == std::string::npos) return cells;
    start = end + 1;
  }
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// AAAA-MM of this century.
bool IsPeriod(const std::string& text) {
  if (text.size() != 7 || text[4] != '-' || !text.starts_with("20")) return false;
  const std::string month = text.substr(5);
  // The month is two digits by the time it is compared, so text order equals number order:
  // "2025-13" fails because "13" comes after "12".
  return AllDigits(text.substr(0, 4)) && AllDigits(month) && month >= "01" && month <= "12";
}

// The Receita's receipt: digit groups of 1-18, 2, 4, 4 and 1-18 digits joined by '-'.
bool IsReceipt(const std::string& text) {
  const std::vector<std::string> groups = Cells(text, '-');
  if (groups.size() != 5) return false;
  // Zero marks a group without a fixed length, held only to 18 digits at most and, through
  // AllDigits, to one at least. "12345-10-2501-0001-99" passes; with "250" as its third group it
  // fails.
  const size_t exact[] = {0, 2, 4, 4, 0};
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t size = groups[i].size();
    if (!AllDigits(groups[i]) || size > 18 || (exact[i] != 0 && size != exact[i])) return false;
  }
  return true;
}

[[noreturn]] void BadLine(const std::string& file, size_t number, const std::string& problem) {
  throw host::InputDataError("Arquivo de recibos " + host::Echoed(file) + ", linha " +
                             std::to_string(number) + ": " + problem + ".");
}

ReceiptLine ReadLine(const std::string& text, const std::string& file, size_t number) {
  const std::vector<std::string> cells = Cells(text, ';');
  if (cells.size() != kColumns) {
    BadLine(file, number, "esperadas 5 colunas (empresa;evento;periodo;chave;recibo)");
  }
  ReceiptLine line;
  int32_t company = 0;
  if (!TryStrToInt(cells[0], company) || company <= 0) {
    BadLine(file, number, "empresa inválida " + host::Echoed(cells[0]));
  }
  line.Company = company;
  const std::optional<EventKind> kind = EventKindNamed(cells[1]);
  if (!kind) BadLine(file, number, "evento desconhecido " + host::Echoed(cells[1]));
  line.Kind = *kind;
  // Only R-1000 may leave the period empty; when it gives one, that must be a valid month too.
  if (!(cells[2].empty() && line.Kind == EventKind::R1000) && !IsPeriod(cells[2])) {
    BadLine(file, number, "período inválido " + host::Echoed(cells[2]) + " (use AAAA-MM)");
  }
  if (!IsReceipt(cells[4])) {
    BadLine(file, number, "recibo inválido " + host::Echoed(cells[4]));
  }
  line.Period = cells[2];
  line.Key = cells[3];
  line.Receipt = cells[4];
  return line;
}

std::vector<ReceiptLine> ReadReceiptFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw host::UsageError("Arquivo de recibos não encontrado: " + host::Echoed(file) + ".");
  std::vector<ReceiptLine> lines;
  std::string text;
  for (size_t number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // The first line is dropped whatever it holds. Blank lines are skipped but still counted, so
    // an error names the line as an editor numbers it.
    if (number == 1 || Trim(text).empty()) continue;  // the header
    lines.push_back(ReadLine(text, file, number));
  }
  return lines;
}

}  // namespace

ReinfReceipts::ReinfReceipts(TzSQLConnection& connection) {
  TzClientDataSet rows;
  connection.Query("select CODIGOEMPRESA, EVENTO, PERIODO, CHAVEGRUPO, RECIBO from REINFRECIBO", {},
                   rows);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    receipts_[{rows.FieldByName("CODIGOEMPRESA").AsInteger(), rows.FieldByName("EVENTO").AsString(),
               rows.FieldByName("PERIODO").AsString(), rows.FieldByName("CHAVEGRUPO").AsString()}] =
        rows.FieldByName("RECIBO").AsString();
  }
}

std::optional<std::string> ReinfReceipts::Find(int company, EventKind kind,
                                               const std::string& period,
                                               const std::string& groupKey) const {
  const auto found = receipts_.find({company, EventName(kind), period, groupKey});
  if (found == receipts_.end()) return std::nullopt;
  return found->second;
}

size_t ImportReceiptFile(const std::string& database, const std::string& file) {
  const std::vector<ReceiptLine> lines = ReadReceiptFile(file);
  const auto connection = OpenExistingDatabase(database);
  RequireReinfFields(*connection);
  connection->Begin();
  try {
    for (const ReceiptLine& line : lines) {
      const TSQLValues key{line.Company, EventName(line.Kind), line.Period, line.Key};
      // Deleting first makes the insert a replacement. When the file repeats a key the last line
      // stays, while the returned count includes both.
      connection->Execute(
          "delete from REINFRECIBO where CODIGOEMPRESA = :c and EVENTO = :e and PERIODO = :p "
          "and CHAVEGRUPO = :k",
          key);
      TSQLValues row = key;
      row.emplace_back(line.Receipt);
      connection->Execute(
          "insert into REINFRECIBO (CODIGOEMPRESA, EVENTO, PERIODO, CHAVEGRUPO, RECIBO) values "
          "(:c, :e, :p, :k, :r)",
          row);
    }
    connection->Commit();
  } catch (...) {
    // Brings back the deleted rows as well as dropping the inserted ones, then passes on the
    // original error.
    connection->Rollback();
    throw;
  }
  return lines.size();
}

}  // namespace retidos::app::reinf
