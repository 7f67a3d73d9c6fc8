#include "host/engine/folder_output.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "host/render/csv/csv_sink.h"
#include "host/render/output_file.h"
#include "host/render/pdf/pdf_renderer.h"
#include "host/rtl/temporary_file.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/report_run.h"

namespace retidos::host {

namespace {

constexpr std::string_view kIndexName = "indice.csv";
constexpr std::string_view kIndexQuotes = ";\"";

// A folder made for the output, removed again unless the output was put in place.
class MadeFolder {
 public:
  explicit MadeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    if (!std::filesystem::create_directory(folder, error)) {
      throw OutputError("Não foi possível criar a pasta de saída " + Echoed(folder.string()) +
                        ": " + error.message() + ".");
    }
    made_ = folder;
  }
  ~MadeFolder() {
    std::error_code ignored;
    if (!made_.empty()) std::filesystem::remove(made_, ignored);
  }
  MadeFolder(const MadeFolder&) = delete;
  MadeFolder& operator=(const MadeFolder&) = delete;

  void Keep() { made_.clear(); }

 private:
  std::filesystem::path made_;
};

// The file's name from its name values: their letters, digits and hyphens, joined by "_"; a
// name already taken gets "-2", "-3", ...
std::string FileName(const std::vector<std::string>& values, size_t count,
                     std::set<std::string>& taken) {
  std::string stem;
  for (size_t i = 0; i < count && i < values.size(); ++i) {
    if (i > 0) stem += '_';
    for (const char c : values[i]) {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-') stem += c;
    }
  }
  if (stem.empty()) stem = "documento";
  std::string name = stem + ".pdf";
  for (int n = 2; !taken.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + ".pdf";
  return name;
}

// A document with the whole one's properties and no page yet.
Document EmptyLike(const Document& whole) {
  Document part;
  part.Title = whole.Title;
  part.Subject = whole.Subject;
  part.PageWidth = whole.PageWidth;
  part.PageHeight = whole.PageHeight;
  part.MarginLeft = whole.MarginLeft;
  part.MarginRight = whole.MarginRight;
  part.Fonts = whole.Fonts;
  part.TextCellWidth = whole.TextCellWidth;
  part.TextRowHeight = whole.TextRowHeight;
  part.GroupPageCounts = {0};
  return part;
}

void AppendIndexLine(std::string& out, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ';';
    csv::AppendField(out, cells[i], kIndexQuotes);
  }
  out.append(csv::kLineEnd);
}

}  // namespace

bool IsFolderOutput(const std::string& path) {
  return path.size() > 1 && path.back() == '/';
}

void CloseNumberingGroup(TzrwReport::Impl& report) {
  const std::optional<SplitDeclaration>& split = report.Definition().Split;
  if (!split) return;
  std::vector<std::string> values;
  for (const std::string& field : split->NameFields) {
    values.emplace_back(report.Fields().Text(field));
  }
  for (const SplitDeclaration::IndexColumn& column : split->Index) {
    values.emplace_back(column.Field.empty() ? std::string_view()
                                             : report.Fields().Text(column.Field));
  }
  report.Pages().CloseNumberingGroup(std::move(values));
}

void CheckFolderReport(const Layout& layout) {
  if (layout.Split) return;
  throw OutputError("O relatório " + Echoed(layout.Report.Id) +
                    " não se divide em arquivos: use em --output um arquivo, não uma pasta.");
}

namespace {

// Writes the groups' files one after the other, each a temporary file until Commit.
class FolderWriter {
 public:
  FolderWriter(const TzrwReport::Impl& report, std::string folder)
      : split_(*report.Definition().Split),
        whole_(report.Pages().Output()),
        groups_(report.Pages().GroupValues()),
        folder_(std::move(folder)),
        index_(csv::kByteOrderMark) {
    std::vector<std::string> header;
    for (const SplitDeclaration::IndexColumn& column : split_.Index) {
      header.push_back(column.Caption);
    }
    AppendIndexLine(index_, header);
  }

  // Reads every page once: a page of another group ends the group before it.
  void WriteGroups() {
    std::optional<Document> part;
    uint32_t group = 0;
    for (size_t index = 0; index < whole_.Pages.Count(); ++index) {
      Page page = whole_.Pages.Load(index);
      if (!part || page.Group() != group) {
        if (part) WriteGroup(group, *part);
        part = EmptyLike(whole_);
        group = page.Group();
      }
      page.SetNumbering(0, ++part->GroupPageCounts[0]);
      part->Pages.Add() = std::move(page);
    }
    if (part) WriteGroup(group, *part);
  }

  // Writes the index, then puts every file in place; a folder standing where a file goes stops
  // it before any is.
  void Commit() {
    OutputFile out(Add(std::string(kIndexName)).Path());
    out.Write(index_);
    out.Close();
    for (const auto& [target, file] : files_) {
      std::error_code error;
      if (std::filesystem::is_directory(target, error)) {
        throw OutputError("O arquivo de saída " + Echoed(target) + " é uma pasta.");
      }
    }
    for (const auto& [target, file] : files_) file->Commit();
  }

 private:
  void WriteGroup(uint32_t group, const Document& part) {
    const std::vector<std::string> none;
    const std::vector<std::string>& values = group < groups_.size() ? groups_[group] : none;
    const std::string name = FileName(values, split_.NameFields.size(), taken_);
    pdf::PdfRenderer().Render(part, Add(name).Path());
    std::vector<std::string> cells;
    for (size_t i = 0; i < split_.Index.size(); ++i) {
      const size_t at = split_.NameFields.size() + i;
      if (split_.Index[i].Field.empty()) {
        cells.push_back(name);
      } else {
        cells.push_back(at < values.size() ? values[at] : std::string());
      }
    }
    AppendIndexLine(index_, cells);
  }

  TemporaryFile& Add(const std::string& name) {
    std::string target = folder_ + name;
    auto file = std::make_unique<TemporaryFile>(target);
    return *files_.emplace_back(std::move(target), std::move(file)).second;
  }

  const SplitDeclaration& split_;
  const Document& whole_;
  const std::vector<std::vector<std::string>>& groups_;
  std::string folder_;
  std::string index_;
  std::set<std::string> taken_;
  std::vector<std::pair<std::string, std::unique_ptr<TemporaryFile>>> files_;
};

}  // namespace

void WriteFolder(const TzrwReport::Impl& report, const std::string& folder) {
  MadeFolder made(folder);
  FolderWriter writer(report, folder);  // its files go before the folder
  writer.WriteGroups();
  writer.Commit();
  made.Keep();
}

}  // namespace retidos::host
