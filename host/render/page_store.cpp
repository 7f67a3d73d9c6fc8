// The pages of a document: the page being filled in memory, the complete ones serialized into
// blocks of about 1 MiB that an unnamed temporary file takes on a thread of its own.
#include "host/render/page_store.h"

#include <utility>

#include "host/render/spill_file.h"
#include "host/rtl/scratch_folder.h"

namespace retidos::host {

namespace {

// Serialized pages go to the file once this many bytes wait.
constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

PageStore::PageStore() = default;
PageStore::~PageStore() = default;

PageStore::PageStore(PageStore&& other) noexcept {
  *this = std::move(other);
}

// The other store is left empty.
PageStore& PageStore::operator=(PageStore&& other) noexcept {
  if (this == &other) return *this;
  const std::scoped_lock lock(mutex_, other.mutex_);
  spilled_ = std::exchange(other.spilled_, {});
  last_ = std::exchange(other.last_, std::nullopt);
  file_ = std::move(other.file_);
  written_ = std::exchange(other.written_, 0);
  pending_ = std::exchange(other.pending_, {});
  return *this;
}

Page& PageStore::Add() {
  if (last_) Spill(*last_);
  return last_.emplace();
}

void PageStore::Spill(const Page& page) {
  const std::lock_guard lock(mutex_);
  if (!file_) file_ = std::make_unique<SpillFile>(SystemTemporaryFolder());
  const uint64_t offset = written_ + pending_.size();
  page.Serialize(pending_);
  spilled_.push_back({offset, written_ + pending_.size() - offset});
  if (pending_.size() >= kBlockSize) {
    const size_t bytes = pending_.size();
    std::string block;
    block.reserve(kBlockSize + kBlockSize / 4);
    block.swap(pending_);
    file_->Write(written_, std::move(block));
    written_ += bytes;
  }
}

Page PageStore::Load(size_t index) const {
  std::unique_lock lock(mutex_);
  if (index == spilled_.size()) return *last_;
  const Extent extent = spilled_.at(index);
  if (extent.Offset >= written_) {
    return Page::Deserialize(
        std::string_view(pending_).substr(extent.Offset - written_, extent.Bytes));
  }
  SpillFile& file = *file_;
  lock.unlock();
  std::string bytes(extent.Bytes, '\0');
  file.Read(extent.Offset, bytes.data(), bytes.size());
  return Page::Deserialize(bytes);
}

void PageStore::Clear() {
  const std::lock_guard lock(mutex_);
  file_.reset();
  spilled_.clear();
  last_.reset();
  written_ = 0;
  pending_.clear();
}

}  // namespace retidos::host
