// The store of a report's finished pages.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/render/page.h"

namespace retidos::host {

class SpillFile;

// The pages of a document, in order. A long report has tens of thousands of pages, so only the
// page being filled stays in memory: a page is complete when the next one is added, and then
// goes to an unnamed temporary file (in $TMPDIR, else /var/tmp; the system removes it when the
// process ends, however it ends). Renderers read every page through Count and Load, and may call
// Load from several threads at once, also for a complete page while the run adds others.
class PageStore {
 public:
  PageStore();
  ~PageStore();
  PageStore(PageStore&& other) noexcept;
  PageStore& operator=(PageStore&& other) noexcept;
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Completes the last page, if any, and opens a new empty one. Raises when the temporary file
  // cannot be created or written (naming the folder and the cause).
  Page& Add();
  // The page being filled. REQUIRES: Count() > 0.
  Page& Last() { return *last_; }
  const Page& Last() const { return *last_; }
  size_t Count() const { return spilled_.size() + (last_ ? 1 : 0); }
  // A copy of the page at index. REQUIRES: index < Count().
  Page Load(size_t index) const;
  // Removes every page.
  void Clear();

 private:
  struct Extent {
    uint64_t Offset = 0;
    uint64_t Bytes = 0;
  };

  void Spill(const Page& page);

  std::vector<Extent> spilled_;  // the complete pages, by index
  std::optional<Page> last_;
  std::unique_ptr<SpillFile> file_;  // made with the first complete page
  uint64_t written_ = 0;             // bytes handed to the file; later pages wait in pending_
  std::string pending_;              // serialized pages not yet handed over
  // Guards spilled_, written_ and pending_ between the run adding pages and renderers loading
  // complete ones; a store that is moved keeps its own.
  mutable std::mutex mutex_;
};

}  // namespace retidos::host
