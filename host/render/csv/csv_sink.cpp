/*
 * Turns printed sections into CSV lines, built in place in the output file's own buffer. The
 * constructor writes the byte-order mark and the column names, each Section call then adds at most
 * one line, and Finish must come last to close the scratch file and commit it. Numeric cells that
 * hold a value are formatted from that value; the others go out as sanitized text, quoted when
 * needed.
 */
#include "host/render/csv/csv_sink.h"

#include <charconv>
#include <string>

#include "host/render/output_file.h"
#include "host/render/rows/report_rows.h"
#include "host/render/run_text.h"
#include "host/rtl/fault_injection.h"
#include "host/rtl/temporary_file.h"

namespace retidos::host::csv {

namespace {

class CsvSink : public SectionSink {
 public:
  explicit CsvSink(const SinkContext& context);

  void Section(const PrintedSection& section) override;
  void Finish(const std::string& path) override;
  int64_t RowCount() const override { return rows_.Taken(); }

 private:
  void AppendField(std::string_view text);
  void AppendNumber(const Cell& cell, ColumnType type);

  char separator_;
  char decimal_;
  // Built from separator_, so it must stay declared after it: members initialize in declaration
  // order.
  std::string needsQuotes_;  // the characters that make a field quoted
  RowBuilder rows_;
  RunText sanitizer_{"{PAGES}"};
  TemporaryFile scratch_;  // before the file: the file is closed before it goes
  OutputFile file_;
};

CsvSink::CsvSink(const SinkContext& context)
    : separator_(context.Locale == TLocale::ptBR ? ';' : ','),
      decimal_(context.Locale == TLocale::ptBR ? ',' : '.'),
      needsQuotes_{separator_, '"'},
      rows_(context),
      scratch_(context.OutputPath),
      file_(scratch_.Path()) {
  std::string& out = file_.Buffer();
  out.append(kByteOrderMark);
  const std::vector<SheetColumn>& columns = rows_.Columns();
  for (size_t column = 0; column < columns.size(); ++column) {
    if (column > 0) out += separator_;
    AppendField(columns[column].Name);
  }
  out.append(kLineEnd);
}

void CsvSink::Section(const PrintedSection& section) {
  const Row* row = rows_.Take(section);
  // A null row means this section adds no line to the file.
  if (row == nullptr) return;
  std::string& out = file_.Buffer();
  const std::vector<SheetColumn>& columns = rows_.Columns();
  for (size_t column = 0; column < columns.size(); ++column) {
    if (column > 0) out += separator_;
    const Cell& cell = row->Cells[column];
    const ColumnType type = columns[column].Type;
    // Numbers skip the quoting check: the decimal mark differs from the separator in both locales,
    // so 1234,50 stays one field between semicolons.
    if (cell.HasValue && (type == ColumnType::kAmount || type == ColumnType::kInteger)) {
      AppendNumber(cell, type);
    } else {
      AppendField(cell.Text);
    }
  }
  out.append(kLineEnd);
  // Appending to the buffer directly bypasses Write's size check, so without this call the whole
  // report would pile up in memory.
  file_.FlushIfFull();
}

// The sanitized text holds no line break.
void CsvSink::AppendField(std::string_view text) {
  csv::AppendField(file_.Buffer(), sanitizer_.Prepare(text), needsQuotes_);
}

// The value read back from the printed text: two decimals for an amount, printed from the
// Double nearest to them, so the digits are the printed ones.
void CsvSink::AppendNumber(const Cell& cell, ColumnType type) {
  char buffer[40];
  const auto [end, error] =
      type == ColumnType::kAmount
          ? std::to_chars(buffer, buffer + sizeof buffer, cell.Value, std::chars_format::fixed, 2)
          : std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(cell.Value));
  // to_chars fails when the digits do not fit the 40 characters; the cell's text is then written
  // instead.
  if (error != std::errc()) {
    AppendField(cell.Text);
    return;
  }
  std::string& out = file_.Buffer();
  // to_chars ignores locale and writes a point: 1234.5 becomes 1234.50, then 1234,50 under pt_BR.
  for (const char* c = buffer; c != end; ++c) out += *c == '.' ? decimal_ : *c;
}

void CsvSink::Finish(const std::string&) {
  fault::Checkpoint("Render");
  // Close raises if any byte was not written, so an incomplete file never reaches Commit.
  file_.Close();
  scratch_.Commit();
}

}  // namespace

std::unique_ptr<SectionSink> MakeCsvSink(const SinkContext& context) {
  return std::make_unique<CsvSink>(context);
}

void AppendField(std::string& out, std::string_view text, std::string_view needsQuotes) {
  if (text.find_first_of(needsQuotes) == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (const char c : text) {
    // With a semicolon separator, a;"b" is written as "a;""b""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace retidos::host::csv
