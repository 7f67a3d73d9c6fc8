#include "host/engine/folder_output.h"

#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "host/render/csv/csv_sink.h"
#include "host/render/output_file.h"
#include "host/render/pdf/pdf_renderer.h"
#include "host/rtl/file_error.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/report_run.h"

namespace retidos::host {

namespace {

constexpr std::string_view kIndexName = "indice.csv";
constexpr std::string_view kIndexQuotes = ";\"";

// A hidden folder beside the output where its files are written, closed one by one (a run may
// write tens of thousands), and removed with whatever it still holds however the run ends.
class StagingFolder {
 public:
  explicit StagingFolder(const std::filesystem::path& output) {
    const std::filesystem::path parent = output.parent_path().empty() ? "." : output.parent_path();
    std::string hidden(".");
    hidden.append(output.filename().string()).append("-XXXXXX");
    std::string name = (parent / hidden).string();
    if (mkdtemp(name.data()) == nullptr) {
      throw OutputError("Não foi possível gravar na pasta " + Echoed(parent.string()) + ": " +
                        FileErrorCause(errno) + ".");
    }
    path_ = name;
  }
  ~StagingFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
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
  FolderWriter(const TzrwReport::Impl& report, const std::filesystem::path& folder)
      : split_(*report.Definition().Split),
        whole_(report.Pages().Output()),
        fonts_(pdf::LoadPdfFonts(whole_)),
        groups_(report.Pages().GroupValues()),
        folder_(folder),
        staging_(folder),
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

  // Writes the index, then moves every file into the folder (made now when it is not there); a
  // folder standing where a file goes stops it before any is moved.
  void Commit() {
    WriteFile(std::string(kIndexName), [this](OutputFile& out) { out.Write(index_); });
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
      if (!std::filesystem::create_directory(folder_, error)) {
        throw OutputError("Não foi possível criar a pasta de saída " + Echoed(folder_.string()) +
                          ": " + FileErrorCause(error.value()) + ".");
      }
    }
    for (const std::string& name : names_) {
      if (std::filesystem::is_directory(folder_ / name, error)) {
        throw OutputError("O arquivo de saída " + Echoed((folder_ / name).string()) +
                          " é uma pasta.");
      }
    }
    for (const std::string& name : names_) {
      std::filesystem::rename(staging_.Path() / name, folder_ / name, error);
      if (error) {
        throw OutputError("Não foi possível gravar o arquivo de saída " +
                          Echoed((folder_ / name).string()) + ": " + FileErrorCause(error.value()) +
                          ".");
      }
    }
  }

 private:
  void WriteGroup(uint32_t group, const Document& part) {
    const std::vector<std::string> none;
    const std::vector<std::string>& values = group < groups_.size() ? groups_[group] : none;
    const std::string name = FileName(values, split_.NameFields.size(), taken_);
    // A statement is a page or two: threads of its own would cost more than they save.
    names_.push_back(name);
    pdf::WritePdf(part, (staging_.Path() / name).string(), 1, fonts_);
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

  template <class Escrever>
  void WriteFile(const std::string& name, Escrever&& escrever) {
    names_.push_back(name);
    OutputFile out((staging_.Path() / name).string());
    escrever(out);
    out.Close();
  }

  const SplitDeclaration& split_;
  const Document& whole_;
  // Every file is set in the whole document's fonts (EmptyLike): they are loaded once.
  const std::shared_ptr<const pdf::PdfFonts> fonts_;
  const std::vector<std::vector<std::string>>& groups_;
  std::filesystem::path folder_;
  StagingFolder staging_;
  std::string index_;
  std::set<std::string> taken_;
  std::vector<std::string> names_;  // the files written, in order
};

}  // namespace

void WriteFolder(const TzrwReport::Impl& report, const std::string& folder) {
  // "PASTA/" names the folder PASTA.
  FolderWriter writer(report, std::filesystem::path(folder).parent_path());
  writer.WriteGroups();
  writer.Commit();
}

}  // namespace retidos::host
