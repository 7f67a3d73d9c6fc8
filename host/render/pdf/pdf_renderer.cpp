/*
 * Turns a document into a PDF file, making page content in parallel and writing it in page order.
 * Object numbers are worked out up front, so pages can refer to fonts and resources that are
 * written later. Pages must go first, because drawing them records which glyphs each worker used;
 * the fonts are then embedded from the merged records, followed by the page tree, properties and
 * catalog. Workers share the document and the font programs but keep their own content writer,
 * compressor and buffers.
 */
#include "host/render/pdf/pdf_renderer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/render/document.h"
#include "host/render/ordered_blocks.h"
#include "host/render/output_file.h"
#include "host/render/pdf/deflater.h"
#include "host/render/pdf/embedded_font.h"
#include "host/render/pdf/font_program.h"
#include "host/render/pdf/page_content.h"
#include "host/render/pdf/pdf_file.h"
#include "host/render/pdf/pdf_syntax.h"
#include "host/render/run_text.h"
#include "host/rtl/fault_injection.h"
#include "host/rtl/source_date.h"

namespace retidos::host::pdf {

namespace {

// Object numbers: the fixed objects first, then each font's objects, then each page and its
// content stream, so that every number is known before anything is written.
constexpr uint32_t kCatalog = 1;
constexpr uint32_t kPageTree = 2;
constexpr uint32_t kResources = 3;
constexpr uint32_t kInfo = 4;
constexpr uint32_t kFirstFont = 5;

// Pages a thread makes at a time.
constexpr size_t kPagesPerBatch = 16;

// The document's fonts: one program per font file, shared by the sizes set in it.
struct Fonts {
  std::vector<std::unique_ptr<FontProgram>> Programs;
  std::vector<PdfFontUse> Uses;  // per document font
};

// Gives each request a use but loads a file once: requests resolving to files A, A, B yield two
// programs and the program indexes 0, 0, 1. The size passed to try_emplace is the index the new
// program is about to take. A document without fonts gets one default request, so that font 0
// exists.
Fonts LoadFonts(const Document& document) {
  Fonts fonts;
  std::map<std::string, size_t> programOfFile;
  const std::vector<FontRequest> fallback(1);
  for (const FontRequest& request : document.Fonts.empty() ? fallback : document.Fonts) {
    const std::string file = FontProgram::FileOf(request);
    auto [entry, added] = programOfFile.try_emplace(file, fonts.Programs.size());
    if (added) fonts.Programs.push_back(std::make_unique<FontProgram>(file, request.Family));
    fonts.Uses.push_back({entry->second, request.Size});
  }
  return fonts;
}

// The creation date: SOURCE_DATE_EPOCH when set, so that output can be reproduced, else now.
std::string CreationDate() {
  const std::time_t seconds = SourceDateEpoch().value_or(std::time(nullptr));
  std::tm utc{};
  // Stands if the time cannot be split into calendar fields.
  char date[32] = "D:19700101000000Z";
  if (gmtime_r(&seconds, &utc) != nullptr) {
    std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &utc);
  }
  return date;
}

std::string Properties(const Document& document) {
  std::string info = "<<";
  RunText clean("");
  for (const auto& [key, value] :
       {std::pair<const char*, const std::string&>{"Title", document.Title},
        {"Subject", document.Subject}}) {
    if (value.empty()) continue;
    info += " /";
    info += key;
    info += ' ';
    AppendTextString(info, clean.Prepare(value));
  }
  // Taken once, so that both dates agree even if the clock ticks over.
  const std::string date = CreationDate();
  return info + " /Creator (retidos) /Producer (retidos) /CreationDate (" + date + ") /ModDate (" +
         date + ") >>";
}

// One worker thread's tools.
struct Worker {
  template <typename... Args>
  explicit Worker(Args&&... args) : Content(std::forward<Args>(args)...) {}

  PageContent Content;
  Deflater Compressor;
  std::string Text;
  std::string Compressed;
};

class DocumentWriter {
 public:
  DocumentWriter(const Document& document, const std::string& path)
      : document_(document), fonts_(LoadFonts(document)), out_(path), file_(out_) {
    firstPage_ = kFirstFont + kObjectsPerFont * static_cast<uint32_t>(fonts_.Programs.size());
  }

  void Write(size_t threads) {
    WritePages(threads);
    WriteFonts();
    WriteDocument();
    out_.Close();
  }

 private:
  // Pages take two numbers each: the page itself, then its content stream. With firstPage_ at 11,
  // page index 3 is object 17 and its content 18.
  uint32_t PageObject(size_t index) const { return firstPage_ + 2 * static_cast<uint32_t>(index); }

  void WritePages(size_t threads) {
    const size_t pages = document_.Pages.Count();
    // Rounded up: 33 pages make (33 + 15) / 16 = 3 batches, the last holding one page; no pages
    // make none.
    const size_t batches = (pages + kPagesPerBatch - 1) / kPagesPerBatch;
    std::mutex made;
    // Each thread's tools, kept for the glyphs they used.
    const auto makeProducer = [&]() -> BlockProducer {
      Worker* tools = nullptr;
      {
        // Producers may be set up on several threads at once, and growing the list needs the lock;
        // the drawing itself uses the thread's own tools.
        const std::lock_guard lock(made);
        workers_.push_back(std::make_unique<Worker>(document_, fonts_.Programs, fonts_.Uses));
        tools = workers_.back().get();
      }
      // A batch: for each page, the length of its compressed content (8 bytes) and the content.
      return [this, tools, pages](size_t batch, std::string& out) {
        const size_t first = batch * kPagesPerBatch;
        for (size_t i = first; i < std::min(first + kPagesPerBatch, pages); ++i) {
          tools->Content.Write(document_.Pages.Load(i), tools->Text);
          tools->Compressor.Compress(tools->Text, tools->Compressed);
          const uint64_t length = tools->Compressed.size();
          // In the machine's own byte order, as consume reads it back in the same process.
          out.append(reinterpret_cast<const char*>(&length), sizeof length);
          out += tools->Compressed;
        }
      };
    };
    std::string page = "<< /Type /Page /Parent ";
    AppendReference(page, kPageTree);
    page += " /MediaBox [0 0 ";
    AppendNumber(page, document_.PageWidth);
    page += ' ';
    AppendNumber(page, document_.PageHeight);
    page += "] /Resources ";
    AppendReference(page, kResources);
    page += " /Contents ";
    std::string object;
    size_t next = 0;  // the next page to write
    // Splits a batch back into pages. The page index carries on from batch to batch, so this
    // relies on batches arriving in order.
    const auto consume = [&](std::string& batch) {
      for (size_t at = 0; at < batch.size(); ++next) {
        uint64_t length = 0;
        std::memcpy(&length, batch.data() + at, sizeof length);
        at += sizeof length;
        const uint32_t number = PageObject(next);
        // The shared start is copied anew, as only the content reference differs between pages.
        object = page;
        AppendReference(object, number + 1);
        object += " >>";
        file_.Object(number, object);
        file_.CompressedStream(number + 1, std::string_view(batch).substr(at, length));
        at += length;
      }
    };
    ProduceInOrder(batches, threads, makeProducer, consume);
  }

  void WriteFonts() {
    // Read once ProduceInOrder has returned. Merging gives the same map whichever worker drew
    // which page.
    std::vector<GlyphTexts> used(fonts_.Programs.size());
    for (const auto& worker : workers_) {
      const std::vector<GlyphTexts> own = worker->Content.UsedGlyphs();
      for (size_t p = 0; p < own.size(); ++p) used[p].Merge(own[p]);
    }
    std::string resources = "<< /Font <<";
    Deflater compressor;
    for (size_t p = 0; p < fonts_.Programs.size(); ++p) {
      const uint32_t first = kFirstFont + kObjectsPerFont * static_cast<uint32_t>(p);
      // Called for undrawn programs too: their numbers are reserved below the pages', and Finish
      // needs them filled.
      WriteEmbeddedFont(file_, compressor, *fonts_.Programs[p], used[p], first);
      if (used[p].Map().empty()) continue;  // drawn nowhere: left out of the pages' resources
      resources += " /F";
      AppendInteger(resources, static_cast<int64_t>(p));
      resources += ' ';
      AppendReference(resources, first);
    }
    file_.Object(kResources, resources + " >> /ProcSet [/PDF /Text] >>");
  }

  void WriteDocument() {
    const size_t pages = document_.Pages.Count();
    std::string tree = "<< /Type /Pages /Count ";
    AppendInteger(tree, static_cast<int64_t>(pages));
    tree += " /Kids [";
    for (size_t i = 0; i < pages; ++i) {
      // A line break before every tenth reference keeps the lines short.
      tree += i % 10 == 0 ? '\n' : ' ';
      AppendReference(tree, PageObject(i));
    }
    file_.Object(kPageTree, tree + "\n] >>");
    file_.Object(kInfo, Properties(document_));
    std::string catalog = "<< /Type /Catalog /Pages ";
    AppendReference(catalog, kPageTree);
    file_.Object(kCatalog, catalog + " >>");
    file_.Finish(kCatalog, kInfo);
  }

  const Document& document_;
  Fonts fonts_;
  OutputFile out_;
  // Declared after out_, which it refers to and writes the header into while being constructed.
  PdfFile file_;
  uint32_t firstPage_ = 0;
  // Declared after fonts_, so that the workers are destroyed before the programs they refer to.
  // Each sits behind its own pointer, so growing the list leaves the addresses held by the
  // producers valid.
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace

void WritePdf(const Document& document, const std::string& path, size_t threads) {
  DocumentWriter(document, path).Write(threads);
}

void PdfRenderer::Render(const Document& document, const std::string& path) {
  fault::Checkpoint("Render");
  WritePdf(document, path, UsableCores());
}

}  // namespace retidos::host::pdf
