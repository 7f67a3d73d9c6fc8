#include "host/render/xlsx/xlsx_sink.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/render/rows/report_rows.h"
#include "host/render/run_text.h"
#include "host/render/xlsx/workbook_readback.h"
#include "host/rtl/fault_injection.h"
#include "host/rtl/file_error.h"
#include "host/rtl/scratch_folder.h"
#include "host/rtl/source_date.h"
#include "host/rtl/temporary_file.h"
#include "retidos/command/code_points.h"
#include "retidos/command/errors.h"

namespace retidos::host::xlsx {

using retidos::host::FileErrorCause;
using retidos::host::OutputError;
using retidos::host::ScratchFolder;
using retidos::host::SourceDateEpoch;
using retidos::host::SystemTemporaryFolder;
using retidos::host::TemporaryFile;
namespace fault = retidos::host::fault;

namespace {

struct WorkbookFree {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

constexpr double kMaxWidth = 60;

// The library writes its own diagnostics, in English and naming its scratch paths, straight to
// standard error; while this lives they go nowhere, and the sink's message says what failed.
// Only the run's thread writes then, so no line of ours is lost.
class LibraryLinesHidden {
 public:
  LibraryLinesHidden() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~LibraryLinesHidden() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  LibraryLinesHidden(const LibraryLinesHidden&) = delete;
  LibraryLinesHidden& operator=(const LibraryLinesHidden&) = delete;

 private:
  int saved_;
};

// The column names and the total lines are bold.
struct Formats {
  lxw_format* Bold = nullptr;
  lxw_format* Amount = nullptr;
  lxw_format* BoldAmount = nullptr;
  lxw_format* Date = nullptr;
  lxw_format* BoldDate = nullptr;
};

lxw_format* NewFormat(lxw_workbook* workbook, bool bold, const char* numberFormat) {
  lxw_format* format = workbook_add_format(workbook);
  if (bold) format_set_bold(format);
  if (numberFormat != nullptr) format_set_num_format(format, numberFormat);
  return format;
}

// One sheet of rows and the widest text of each column so far.
struct Sheet {
  lxw_worksheet* Worksheet = nullptr;
  uint32_t Rows = 0;  // written, the column names' row included
  std::vector<size_t> Widths;
};

// A new sheet opens its scratch file, whose failure the library tells on standard error.
lxw_worksheet* AddWorksheet(lxw_workbook* workbook, const std::string& name) {
  const LibraryLinesHidden hidden;
  errno = 0;
  return workbook_add_worksheet(workbook, name.c_str());
}

class XlsxSink : public SectionSink {
 public:
  XlsxSink(const SinkContext& context, uint32_t rowsPerSheet);

  void Section(const PrintedSection& section) override;
  void Finish(const std::string& path) override;
  int64_t RowCount() const override { return rows_.Taken(); }

 private:
  void NewSheet();
  void WriteRow(const Row& row);
  void WriteText(lxw_worksheet* sheet, uint32_t row, uint16_t column, std::string_view text,
                 lxw_format* format);
  void WriteParameters();
  void SetProperties();
  std::map<std::string, int64_t> FlushRowData() const;
  void Check(lxw_error error) const;
  [[noreturn]] void Fail(int cause) const;
  [[noreturn]] void FailBecause(const std::string& cause) const;

  SinkContext context_;
  uint32_t rowsPerSheet_;
  TemporaryFile scratch_;
  ScratchFolder tmpdir_;  // where the library keeps its row data until the workbook is written
  WorkbookPtr workbook_;
  Formats formats_;
  RowBuilder rows_;
  RunText sanitizer_{"{PAGES}"};
  std::string cellText_;  // a cell's text with its terminating NUL, for the library
  std::vector<Sheet> sheets_;
  std::vector<std::pair<int32_t, std::string>> companies_;  // in order of appearance
};

XlsxSink::XlsxSink(const SinkContext& context, uint32_t rowsPerSheet)
    : context_(context),
      rowsPerSheet_(rowsPerSheet),
      scratch_(context.OutputPath),
      rows_(context_) {
  // The library's own scratch files, one a sheet and some at the end, have names while it opens
  // them: they go to the run's folder, never beside the output.
  std::string tmpdir = tmpdir_.Path();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir.data();
  options.use_zip64 = LXW_TRUE;
  {
    const LibraryLinesHidden hidden;
    errno = 0;
    workbook_.reset(workbook_new_opt(scratch_.Path().c_str(), &options));
  }
  if (!workbook_) Fail(errno);
  lxw_workbook* workbook = workbook_.get();
  formats_ = {NewFormat(workbook, true, nullptr), NewFormat(workbook, false, "#,##0.00"),
              NewFormat(workbook, true, "#,##0.00"), NewFormat(workbook, false, "dd/mm/yyyy"),
              NewFormat(workbook, true, "dd/mm/yyyy")};
}

void XlsxSink::Section(const PrintedSection& section) {
  if (section.CompanyCode != 0 &&
      (companies_.empty() || companies_.back().first != section.CompanyCode)) {
    companies_.emplace_back(section.CompanyCode, std::string(section.CompanyName));
  }
  const Row* row = rows_.Take(section);
  if (row == nullptr) return;
  if (sheets_.empty() || sheets_.back().Rows >= rowsPerSheet_) NewSheet();
  WriteRow(*row);
}

void XlsxSink::NewSheet() {
  std::string name = "Relatório";
  if (!sheets_.empty()) name += " (" + std::to_string(sheets_.size() + 1) + ")";
  Sheet& sheet = sheets_.emplace_back();
  sheet.Worksheet = AddWorksheet(workbook_.get(), name);
  if (sheet.Worksheet == nullptr) Fail(errno);
  for (const SheetColumn& column : rows_.Columns()) {
    WriteText(sheet.Worksheet, 0, static_cast<uint16_t>(sheet.Widths.size()), column.Name,
              formats_.Bold);
    sheet.Widths.push_back(CodePointCount(column.Name));
  }
  worksheet_freeze_panes(sheet.Worksheet, 1, 0);
  sheet.Rows = 1;
}

void XlsxSink::WriteRow(const Row& row) {
  Sheet& sheet = sheets_.back();
  const uint32_t index = sheet.Rows++;
  const bool bold = row.Total;
  const std::vector<SheetColumn>& columns = rows_.Columns();
  for (size_t column = 0; column < columns.size(); ++column) {
    const Cell& cell = row.Cells[column];
    if (cell.Text.empty()) continue;
    sheet.Widths[column] = std::max(sheet.Widths[column], CodePointCount(cell.Text));
    const auto at = static_cast<uint16_t>(column);
    const ColumnType type = columns[column].Type;
    if (type == ColumnType::kText || !cell.HasValue) {
      WriteText(sheet.Worksheet, index, at, cell.Text, bold ? formats_.Bold : nullptr);
      continue;
    }
    lxw_format* format = bold ? formats_.Bold : nullptr;
    if (type == ColumnType::kAmount) format = bold ? formats_.BoldAmount : formats_.Amount;
    if (type == ColumnType::kDate) format = bold ? formats_.BoldDate : formats_.Date;
    Check(worksheet_write_number(sheet.Worksheet, index, at, cell.Value, format));
  }
}

void XlsxSink::WriteText(lxw_worksheet* sheet, uint32_t row, uint16_t column, std::string_view text,
                         lxw_format* format) {
  cellText_.assign(sanitizer_.Prepare(text));
  Check(worksheet_write_string(sheet, row, column, cellText_.c_str(), format));
}

void XlsxSink::Finish(const std::string&) {
  fault::Checkpoint("Render");
  if (sheets_.empty()) NewSheet();
  for (const Sheet& sheet : sheets_) {
    for (size_t column = 0; column < sheet.Widths.size(); ++column) {
      const double width = std::min(kMaxWidth, static_cast<double>(sheet.Widths[column]) + 2);
      const auto at = static_cast<uint16_t>(column);
      Check(worksheet_set_column(sheet.Worksheet, at, at, width, nullptr));
    }
    Check(worksheet_autofilter(sheet.Worksheet, 0, 0, sheet.Rows - 1,
                               static_cast<uint16_t>(sheet.Widths.size() - 1)));
  }
  WriteParameters();
  SetProperties();
  const std::map<std::string, int64_t> rowData = FlushRowData();
  // Closing writes the file and frees the workbook, whatever it returns.
  lxw_error closed = LXW_NO_ERROR;
  {
    const LibraryLinesHidden hidden;
    errno = 0;
    closed = workbook_close(workbook_.release());
  }
  Check(closed);
  // The library copied its scratch files into the zip without looking at how their writes went:
  // only the zip read back tells that every part is whole.
  if (IncompletePart(scratch_.Path(), rowData)) {
    FailBecause("a pasta temporária " + SystemTemporaryFolder() +
                " não comportou os arquivos de trabalho da planilha");
  }
  scratch_.Commit();
}

// Every sheet's row data, which the library keeps in a scratch file until it is closed, on the
// disk now; by the name of the sheet's part in the zip, how many bytes it holds. Raises
// OutputError when some of it could not be written.
std::map<std::string, int64_t> XlsxSink::FlushRowData() const {
  std::map<std::string, int64_t> sizes;
  int part = 0;  // the library names the worksheets' parts by their order, from 1
  lxw_worksheet* sheet = nullptr;
  LXW_FOREACH_WORKSHEET(sheet, workbook_.get()) {
    ++part;
    FILE* rows = sheet->optimize_tmpfile;
    if (rows == nullptr) continue;
    errno = 0;
    if (fflush(rows) != 0 || ferror(rows) != 0) {
      FailBecause(FileErrorCause(errno != 0 ? errno : EIO) + " na pasta temporária " +
                  SystemTemporaryFolder());
    }
    sizes["xl/worksheets/sheet" + std::to_string(part) + ".xml"] = ftello(rows);
  }
  return sizes;
}

void XlsxSink::WriteParameters() {
  lxw_worksheet* sheet = AddWorksheet(workbook_.get(), "Parâmetros");
  if (sheet == nullptr) Fail(errno);
  uint32_t row = 0;
  const auto line = [&](std::string_view a, std::string_view b, std::string_view c,
                        lxw_format* format) {
    WriteText(sheet, row, 0, a, format);
    WriteText(sheet, row, 1, b, format);
    if (!c.empty()) WriteText(sheet, row, 2, c, format);
    ++row;
  };
  line("Parâmetro", "Descrição", "Valor", formats_.Bold);
  for (const RunParameter& parameter : context_.Parameters) {
    line(parameter.Name, parameter.Caption, parameter.Value, nullptr);
  }
  line("Idioma", "Idioma dos números e datas", context_.Locale == TLocale::ptBR ? "pt_BR" : "en_US",
       nullptr);
  ++row;
  line("Empresa", "Nome", "", formats_.Bold);
  for (const auto& [code, name] : companies_) {
    Check(worksheet_write_number(sheet, row, 0, code, nullptr));
    WriteText(sheet, row, 1, name, nullptr);
    ++row;
  }
  Check(worksheet_set_column(sheet, 0, 0, 22, nullptr));
  Check(worksheet_set_column(sheet, 1, 1, 40, nullptr));
  Check(worksheet_set_column(sheet, 2, 2, 16, nullptr));
}

void XlsxSink::SetProperties() {
  std::string title = context_.Title;
  std::string comments = "Gerado por " + context_.ProgramVersion;
  lxw_doc_properties properties{};
  properties.title = title.data();
  properties.comments = comments.data();
  properties.created = SourceDateEpoch().value_or(std::time(nullptr));
  Check(workbook_set_properties(workbook_.get(), &properties));
  Check(workbook_set_custom_property_string(workbook_.get(), "Programa",
                                            context_.ProgramVersion.c_str()));
}

// Errors of files (the output, the scratch files, the zip written into the output) have their
// cause in errno; the others say nothing of the system.
void XlsxSink::Check(lxw_error error) const {
  if (error == LXW_NO_ERROR) return;
  const bool ofFiles = error >= LXW_ERROR_CREATING_XLSX_FILE && error <= LXW_ERROR_ZIP_CLOSE;
  Fail(ofFiles ? errno : 0);
}

// The library's codes are not for the user: the cause is the system's, when it left one.
void XlsxSink::Fail(int cause) const {
  FailBecause(cause != 0 ? FileErrorCause(cause) : "a planilha não pôde ser montada");
}

void XlsxSink::FailBecause(const std::string& cause) const {
  throw OutputError("Não foi possível gravar o arquivo de saída " + context_.OutputPath + ": " +
                    cause + ".");
}

}  // namespace

std::unique_ptr<SectionSink> MakeXlsxSink(const SinkContext& context, uint32_t rowsPerSheet) {
  return std::make_unique<XlsxSink>(context, rowsPerSheet);
}

}  // namespace retidos::host::xlsx
