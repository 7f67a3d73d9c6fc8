/*
 * Turns a payments file into PaymentLine records. FileText loads the bytes within the size limit,
 * CsvRecords feeds them to libcsv and gathers the records, and ReadPaymentFile finds the columns
 * by name in the first record and picks those fields from the others. Problems with the file as a
 * whole raise an exception, while the contents of the fields pass through unchecked for the
 * planning to judge.
 */
#include "app/payments/payment_file.h"

#include <csv.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr unsigned char kSemicolon = ';';
const char* const kByteOrderMark = "\xEF\xBB\xBF";

// The records of the CSV text, each with the line where it ends.
class CsvRecords {
 public:
  explicit CsvRecords(const std::string& shownName) : shownName_(shownName) {
    // CSV_STRICT makes misplaced quotes an error, and CSV_STRICT_FINI does the same for a quoted
    // field still open at the end of the text; without them libcsv would accept both.
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
      throw Exception("Não foi possível ler o arquivo de pagamentos " + host::Echoed(shownName_) +
                      ": sem memória.");
    }
    csv_set_delim(&parser_, kSemicolon);
  }
  ~CsvRecords() { csv_free(&parser_); }
  // The parser owns a buffer that the destructor frees, so a copy would free it twice.
  CsvRecords(const CsvRecords&) = delete;
  CsvRecords& operator=(const CsvRecords&) = delete;

  // Reads the text a line at a time, so that each record knows its line.
  void Read(std::string_view text) {
    for (size_t start = 0; start < text.size();) {
      // The end is one past the line feed, or the end of the text when the last line has none. For
      // "a;b\nc", of size 5, the passes cover 0 to 4 and 4 to 5.
      const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
      ++line_;
      if (csv_parse(&parser_, text.data() + start, end - start, &Field, &Row, this) !=
          end - start) {
        Fail();
      }
      start = end;
    }
    // Delivers the last record when the text does not end in a line feed; without this call it
    // would be lost.
    if (csv_fini(&parser_, &Field, &Row, this) != 0) Fail();
  }

  std::vector<std::pair<int, std::vector<std::string>>> Records;

 private:
  // libcsv calls plain C functions, so Field and Row are static and get the object back through
  // the last argument.
  static void Field(void* text, size_t size, void* self) {
    static_cast<CsvRecords*>(self)->fields_.emplace_back(
        Trim(std::string_view(static_cast<const char*>(text), size)));
  }
  static void Row(int /*terminator*/, void* self) {
    auto* records = static_cast<CsvRecords*>(self);
    records->Records.emplace_back(records->line_, std::move(records->fields_));
    // A moved-from vector has unspecified contents, so it is emptied before the next record's
    // fields arrive.
    records->fields_.clear();
  }
  [[noreturn]] void Fail() {
    throw host::UsageError("O arquivo de pagamentos " + host::Echoed(shownName_) +
                           " não é um CSV válido (linha " + std::to_string(line_) +
                           "): " + csv_strerror(csv_error(&parser_)) + ".");
  }

  csv_parser parser_{};
  std::string shownName_;
  std::vector<std::string> fields_;
  int line_ = 0;
};

std::string FileText(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw host::UsageError("Arquivo de pagamentos não encontrado: " + host::Echoed(path) + ".");
  }
  const auto size = std::filesystem::file_size(path, error);
  // Checked before the buffer is allocated, so the limit also bounds the memory taken for the
  // bytes.
  if (!error && size > kMaxPaymentFileBytes) {
    throw host::UsageError("O arquivo de pagamentos " + host::Echoed(path) + " tem " +
                           std::to_string(size / (1024 * 1024)) + " MB, mais que o limite de " +
                           std::to_string(kMaxPaymentFileBytes / (1024 * 1024)) + " MB.");
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(error ? 0 : size, '\0');
  if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw host::UsageError("Não foi possível ler o arquivo de pagamentos " + host::Echoed(path) +
                           ": " + (error ? error.message() : std::strerror(errno)) + ".");
  }
  // Left in place, the mark would become part of the first column's name, and ColumnOf would not
  // find it.
  if (bytes.starts_with(kByteOrderMark)) bytes.erase(0, 3);
  return bytes;
}

// The position of the named column in the header; empty when it is not there.
std::optional<size_t> ColumnOf(const std::vector<std::string>& header, const char* name) {
  // The name must match exactly, accents and case included; when a name is repeated, the first
  // column counts.
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return i;
  }
  return std::nullopt;
}

// A record may have fewer fields than the header; a missing one reads as empty instead of going
// past the end.
std::string FieldAt(const std::vector<std::string>& fields, size_t column) {
  return column < fields.size() ? fields[column] : std::string();
}

}  // namespace

std::vector<PaymentLine> ReadPaymentFile(const std::string& path) {
  CsvRecords csv(path);
  csv.Read(FileText(path));
  if (csv.Records.empty()) {
    throw host::UsageError("O arquivo de pagamentos " + host::Echoed(path) + " está vazio.");
  }
  const std::vector<std::string>& header = csv.Records.front().second;
  std::vector<size_t> columns;
  // This order fixes the indexes used below: 0 is the registration, 1 the number and 2 the date.
  for (const char* name : {"CNPJ/CPF", "NF", "Data do pagamento"}) {
    const std::optional<size_t> column = ColumnOf(header, name);
    if (!column) {
      throw host::UsageError("O arquivo de pagamentos " + host::Echoed(path) +
                             " não tem a coluna \"" + name +
                             "\" na primeira linha (colunas: CNPJ/CPF; NF; Série; Data do "
                             "pagamento, separadas por ponto e vírgula).");
    }
    columns.push_back(*column);
  }
  const std::optional<size_t> series = ColumnOf(header, "Série");
  std::vector<PaymentLine> lines;
  for (size_t i = 1; i < csv.Records.size(); ++i) {
    const auto& [number, fields] = csv.Records[i];
    // Skips a record of one empty field, such as a line holding just "". A line of separators
    // alone has several empty fields, so it is kept and later refused for its CNPJ/CPF.
    if (fields.size() == 1 && fields.front().empty()) continue;
    // An empty series becomes nullopt, which makes the matching ignore the series instead of
    // looking for a blank one.
    lines.push_back({number, FieldAt(fields, columns[0]), FieldAt(fields, columns[1]),
                     series && !FieldAt(fields, *series).empty()
                         ? std::optional(FieldAt(fields, *series))
                         : std::nullopt,
                     FieldAt(fields, columns[2])});
  }
  return lines;
}

}  // namespace retidos::app
