// The payments file that an office's financial system exports, for retidos pagamentos: a CSV
// separated by ";" whose first line names the columns, among them "CNPJ/CPF" (masked or not),
// "NF", "Série" (optional) and "Data do pagamento" (dd/mm/aaaa); other columns are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace retidos::app {

// One line of the file, its fields as written (blanks around them removed).
struct PaymentLine {
  int Number = 0;  // the line of the file where the record ends, from 1 (the header)
  std::string Registration;
  std::string Note;
  std::optional<std::string> Series;  // empty when the file has no Série column or the line none
  std::string Date;
};

// The largest file read; a financial system's month is far smaller.
constexpr size_t kMaxPaymentFileBytes = 64 * 1024 * 1024;

// Reads the file's lines (a UTF-8 byte-order mark is skipped, blank lines too). Raises UsageError
// naming the file (as shown) when it cannot be read, is larger than kMaxPaymentFileBytes, is not
// CSV, or its first line lacks a column.
std::vector<PaymentLine> ReadPaymentFile(const std::string& path);

}  // namespace retidos::app
