#include "platform/render/pdf/pdf_parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/output_file.h"
#include "platform/render/pdf/pdf_merge.h"
#include "platform/render/pdf/pdf_renderer.h"
#include "platform/rtl/fault_injection.h"
#include "platform/rtl/temporary_file.h"

namespace {

// Below this many pages per range, a thread's start and the merge cost more than they save.
constexpr size_t kPagesPerChunk = 400;

// The part files of one run: temporary files beside the target, gone when the run ends,
// however it ends.
class PartFiles {
 public:
  PartFiles(const std::string& path, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      files_.push_back(std::make_unique<TemporaryFile>(path));
      paths_.push_back(files_.back()->Path());
    }
  }

  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::unique_ptr<TemporaryFile>> files_;
  std::vector<std::string> paths_;
};

// The first failure among the threads of a run.
class FirstFailure {
 public:
  void Record(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
  }
  void RaiseIfAny() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
};

// Range index of count ranges over pageCount pages; their sizes differ by one page at most.
PageSpan ChunkSpan(size_t pageCount, size_t count, size_t index) {
  const size_t size = pageCount / count;
  const size_t longer = pageCount % count;  // the first ranges take one page more
  return {index * size + std::min(index, longer), size + (index < longer ? 1 : 0)};
}

// The cores this process may run on: its affinity mask, which taskset and container limits
// narrow, else all of the machine's.
size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// Draws one range per part file and loads the part for the merge, on as many threads as there
// are cores; each thread takes the next range when done with one, so that a thread slowed down
// by other work on its core holds the run back by one range at most. Waits for all of them.
std::vector<std::unique_ptr<PdfPart>> DrawChunks(const Document& document,
                                                 const std::vector<std::string>& parts) {
  std::vector<std::unique_ptr<PdfPart>> loaded(parts.size());
  std::atomic<size_t> next = 0;
  std::atomic<bool> failed = false;
  FirstFailure failure;
  const auto work = [&] {
    for (size_t i = next++; i < parts.size() && !failed; i = next++) {
      try {
        DrawPdfPages(document, ChunkSpan(document.Pages.size(), parts.size(), i), parts[i]);
        loaded[i] = std::make_unique<PdfPart>(parts[i]);
      } catch (...) {
        failure.Record(std::current_exception());
        failed = true;
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    const size_t count = std::min(UsableCores(), parts.size());
    for (size_t t = 0; t < count; ++t) threads.emplace_back(work);
  }
  failure.RaiseIfAny();
  return loaded;
}

}  // namespace

size_t PdfChunkCount(size_t pageCount) {
  if (UsableCores() <= 1) return 1;
  return std::max<size_t>(pageCount / kPagesPerChunk, 1);
}

void RenderPdfInChunks(const Document& document, const std::string& path, size_t chunks) {
  chunks = std::clamp<size_t>(chunks, 1, std::max<size_t>(document.Pages.size(), 1));
  if (chunks == 1) {
    DrawPdfPages(document, {0, document.Pages.size()}, path);
    return;
  }
  // The target is opened first, so that an unwritable path fails before any drawing.
  OutputFile out(path);
  const PartFiles parts(path, chunks);
  MergePdfParts(DrawChunks(document, parts.Paths()), out, path);
  out.Close();
}

void PdfRenderer::Render(const Document& document, const std::string& path) {
  fault::Checkpoint("Render");
  RenderPdfInChunks(document, path, PdfChunkCount(document.Pages.size()));
}
