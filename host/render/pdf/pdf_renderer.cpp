#include "host/render/pdf/pdf_renderer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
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
#include "host/render/spill_file.h"
#include "host/rtl/fault_injection.h"
#include "host/rtl/scratch_folder.h"
#include "host/rtl/source_date.h"

namespace retidos::host::pdf {

// The document's fonts: one program per font file, shared by the sizes set in it.
struct PdfFonts {
  std::vector<std::unique_ptr<FontProgram>> Programs;
  std::vector<PdfFontUse> Uses;  // per document font
};

std::shared_ptr<const PdfFonts> LoadPdfFonts(const Document& document) {
  auto fonts = std::make_shared<PdfFonts>();
  std::map<std::string, size_t> programOfFile;
  const std::vector<FontRequest> fallback(1);
  for (const FontRequest& request : document.Fonts.empty() ? fallback : document.Fonts) {
    const std::string file = FontProgram::FileOf(request);
    auto [entry, added] = programOfFile.try_emplace(file, fonts->Programs.size());
    if (added) fonts->Programs.push_back(std::make_unique<FontProgram>(file, request.Family));
    fonts->Uses.push_back({entry->second, request.Size});
  }
  return fonts;
}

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

// The page count "{PAGES}" stands for on a page.
using PageCount = std::function<size_t(const Page& page)>;

// The document's fonts and the tools of every thread that drew its pages, whose glyphs the
// embedded subsets hold. A thread's tools go back to the idle ones when it ends, for the next
// thread to take: a run of many numbering groups draws with as many tools as threads at once.
class PageDrawing {
 public:
  explicit PageDrawing(const Document& document, std::shared_ptr<const PdfFonts> fonts = nullptr)
      : document_(document), fonts_(fonts ? std::move(fonts) : LoadPdfFonts(document)) {}

  const Document& Drawn() const { return document_; }
  const PdfFonts& DocumentFonts() const { return *fonts_; }

  // A producer of batches of the pages from first to end: batch b holds pages first + b *
  // kPagesPerBatch on, each as the length of its compressed content (8 bytes) and the content.
  BlockProducer MakeProducer(size_t first, size_t end, PageCount pageCount) {
    const std::shared_ptr<Worker> tools = Take();
    return [this, tools, first, end, pageCount = std::move(pageCount)](size_t batch,
                                                                       std::string& out) {
      const size_t from = first + batch * kPagesPerBatch;
      for (size_t i = from; i < std::min(from + kPagesPerBatch, end); ++i) {
        const Page page = document_.Pages.Load(i);
        tools->Content.Write(page, pageCount(page), tools->Text);
        tools->Compressor.Compress(tools->Text, tools->Compressed);
        const uint64_t length = tools->Compressed.size();
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out += tools->Compressed;
      }
    };
  }

  // The glyphs every thread drew, per font program. REQUIRES: no thread draws.
  std::vector<GlyphTexts> UsedGlyphs() const {
    std::vector<GlyphTexts> used(fonts_->Programs.size());
    for (const auto& worker : workers_) {
      const std::vector<GlyphTexts> own = worker->Content.UsedGlyphs();
      for (size_t p = 0; p < own.size(); ++p) used[p].Merge(own[p]);
    }
    return used;
  }

 private:
  // Idle tools, or new ones; they go back to the idle ones when the last producer holding them
  // is gone.
  std::shared_ptr<Worker> Take() {
    const std::lock_guard lock(made_);
    if (idle_.empty()) {
      workers_.push_back(std::make_unique<Worker>(document_, fonts_->Programs, fonts_->Uses));
      idle_.push_back(workers_.back().get());
    }
    Worker* tools = idle_.back();
    idle_.pop_back();
    return {tools, [this](Worker* done) {
              const std::lock_guard lock(made_);
              idle_.push_back(done);
            }};
  }

  const Document& document_;
  std::shared_ptr<const PdfFonts> fonts_;
  std::mutex made_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Worker*> idle_;
};

size_t BatchesOf(size_t first, size_t end) {
  return (end - first + kPagesPerBatch - 1) / kPagesPerBatch;
}

}  // namespace

// Pages drawn while the run goes, on threads beside it, as the run completes numbering groups:
// their batches wait in an unnamed temporary file, in page order, until the file is written. A
// failure here only leaves the pages to Render, which raises it where it always did.
class EarlyPages {
 public:
  EarlyPages(const Document& document, size_t threads)
      : drawing_(document), threads_(threads), thread_([this] { Run(); }) {}
  ~EarlyPages() { Stop(); }
  EarlyPages(const EarlyPages&) = delete;
  EarlyPages& operator=(const EarlyPages&) = delete;

  PageDrawing& Drawing() { return drawing_; }
  size_t DrawnSoFar() const { return drawnSoFar_; }

  // The first `pages` pages are complete, with the page counts of their groups.
  void Final(size_t pages, std::vector<uint32_t> groupCounts) {
    {
      const std::lock_guard lock(mutex_);
      if (pages <= final_) return;
      final_ = pages;
      groupCounts_ = std::move(groupCounts);
    }
    changed_.notify_all();
  }

  // Ends the drawing: the pages drawn so far are kept, the others are left to Render, which
  // draws them on every core. Returns the number of pages drawn (none when the drawing failed:
  // Render then draws them all).
  size_t Finish() {
    Stop();
    return failed_ ? 0 : drawn_;
  }
  // The batches the pages drawn fill, in page order. REQUIRES: Finish was called.
  size_t Batches() const { return failed_ ? 0 : batches_.size(); }
  // Reads a batch back into out; may run on several threads at once.
  void ReadBatch(size_t index, std::string& out) const {
    const Extent& extent = batches_[index];
    out.resize(extent.Bytes);
    spill_->Read(extent.Offset, out.data(), out.size());
  }

 private:
  struct Extent {
    uint64_t Offset = 0;
    uint64_t Bytes = 0;
  };

  // A batch drawn after this is not kept: the drawing of a range stops at it.
  struct Stopped {};

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Run() {
    try {
      for (;;) {
        std::vector<uint32_t> counts;
        size_t end = 0;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [this] { return stopping_ || final_ > drawn_; });
          if (stopping_) return;
          end = final_;
          counts = groupCounts_;
        }
        Draw(end, counts);
      }
    } catch (const Stopped&) {
      // Render draws the rest.
    } catch (...) {
      failed_ = true;
    }
  }

  // Draws the pages from the first not drawn to end.
  void Draw(size_t end, const std::vector<uint32_t>& counts) {
    const size_t first = drawn_;
    const auto makeProducer = [&]() -> BlockProducer {
      return drawing_.MakeProducer(first, end, [&counts](const Page& page) -> size_t {
        if (page.Group() >= counts.size()) throw std::logic_error("A final page in no group");
        return counts[page.Group()];
      });
    };
    const auto consume = [this, end](std::string& batch) {
      if (StopAsked()) throw Stopped{};
      if (!spill_) spill_ = std::make_unique<SpillFile>(SystemTemporaryFolder());
      batches_.push_back({written_, batch.size()});
      written_ += batch.size();
      spill_->Write(batches_.back().Offset, std::move(batch));
      drawn_ = std::min(drawn_ + kPagesPerBatch, end);
      drawnSoFar_ = drawn_;
    };
    ProduceInOrder(BatchesOf(first, end), threads_, makeProducer, consume);
  }

  bool StopAsked() {
    const std::lock_guard lock(mutex_);
    return stopping_;
  }

  PageDrawing drawing_;
  const size_t threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t final_ = 0;                   // pages complete
  std::vector<uint32_t> groupCounts_;  // of the groups of those pages
  bool stopping_ = false;
  // The drawing thread's own until it ends: the pages drawn, and kept in batches_.
  size_t drawn_ = 0;
  std::atomic<size_t> drawnSoFar_ = 0;  // drawn_, for other threads to read
  std::atomic<bool> failed_ = false;
  std::unique_ptr<SpillFile> spill_;
  std::vector<Extent> batches_;
  uint64_t written_ = 0;
  std::jthread thread_;
};

namespace {

class DocumentWriter {
 public:
  DocumentWriter(PageDrawing& drawing, EarlyPages* early, const std::string& path)
      : document_(drawing.Drawn()),
        drawing_(drawing),
        early_(early),
        fonts_(drawing.DocumentFonts()),
        out_(path),
        file_(out_) {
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
    const auto consume = [&](std::string& batch) {
      for (size_t at = 0; at < batch.size(); ++next) {
        uint64_t length = 0;
        std::memcpy(&length, batch.data() + at, sizeof length);
        at += sizeof length;
        const uint32_t number = PageObject(next);
        object = page;
        AppendReference(object, number + 1);
        object += " >>";
        file_.Object(number, object);
        file_.CompressedStream(number + 1, std::string_view(batch).substr(at, length));
        at += length;
      }
    };
    // The batches drawn beside the run are read back on the threads that draw the rest.
    const size_t first = early_ == nullptr ? 0 : early_->Finish();
    const size_t drawnEarly = early_ == nullptr ? 0 : early_->Batches();
    const size_t pages = document_.Pages.Count();
    const auto makeProducer = [&]() -> BlockProducer {
      BlockProducer draw = drawing_.MakeProducer(
          first, pages, [this](const Page& p) { return document_.PageCountOf(p); });
      return [this, drawnEarly, draw = std::move(draw)](size_t block, std::string& out) {
        if (block < drawnEarly) {
          early_->ReadBatch(block, out);
        } else {
          draw(block - drawnEarly, out);
        }
      };
    };
    ProduceInOrder(drawnEarly + BatchesOf(first, pages), threads, makeProducer, consume);
  }

  void WriteFonts() {
    const std::vector<GlyphTexts> used = drawing_.UsedGlyphs();
    std::string resources = "<< /Font <<";
    Deflater compressor;
    for (size_t p = 0; p < fonts_.Programs.size(); ++p) {
      const uint32_t first = kFirstFont + kObjectsPerFont * static_cast<uint32_t>(p);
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
  PageDrawing& drawing_;
  EarlyPages* early_;  // nullptr: every page is drawn here
  const PdfFonts& fonts_;
  OutputFile out_;
  PdfFile file_;
  uint32_t firstPage_ = 0;
};

}  // namespace

void WritePdf(const Document& document, const std::string& path, size_t threads,
              std::shared_ptr<const PdfFonts> fonts) {
  PageDrawing drawing(document, std::move(fonts));
  DocumentWriter(drawing, nullptr, path).Write(threads);
}

PdfRenderer::PdfRenderer() = default;
PdfRenderer::~PdfRenderer() = default;

// The run's thread and the SQL reading leave cores idle; the pages drawn beside them take all
// cores but one.
void PdfRenderer::PagesFinal(const Document& document, size_t pages) {
  try {
    if (!early_)
      early_ = std::make_unique<EarlyPages>(document, std::max<size_t>(1, UsableCores() - 1));
  } catch (...) {
    return;  // the fonts or a thread could not be had: Render draws every page
  }
  if (&early_->Drawing().Drawn() == &document) early_->Final(pages, document.GroupPageCounts);
}

size_t PdfRenderer::PagesDrawnBeside() const {
  return early_ ? early_->DrawnSoFar() : 0;
}

void PdfRenderer::Render(const Document& document, const std::string& path) {
  fault::Checkpoint("Render");
  if (!early_ || &early_->Drawing().Drawn() != &document) {
    early_.reset();
    WritePdf(document, path, UsableCores());
    return;
  }
  DocumentWriter(early_->Drawing(), early_.get(), path).Write(UsableCores());
}

}  // namespace retidos::host::pdf
