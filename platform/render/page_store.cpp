// The pages of a document: the page being filled in memory, the complete ones in an unnamed
// temporary file written in large blocks and read back with pread.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/rtl.h"
#include "platform/render/output_file.h"
#include "platform/render/page_model.h"

namespace {

// Serialized pages are written once this many bytes wait.
constexpr size_t kBlockSize = size_t{1} << 20;

// An empty TMPDIR counts as unset.
std::string SpillFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/var/tmp";
}

[[noreturn]] void FailSpill(const std::string& folder, int error) {
  throw Exception("Não foi possível gravar o arquivo temporário das páginas em " + folder + ": " +
                  FileErrorCause(error) + ".");
}

// A file without a name in folder: O_TMPFILE where the file system has it, else a named file
// removed right away.
int OpenUnnamed(const std::string& folder) {
  int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors mean that O_TMPFILE is not available here, so the named file is tried. Any
  // other failure goes back with errno intact for the caller to report.
  if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return file;
  std::string name = folder + "/.retidos-pages-XXXXXX";
  file = mkostemp(name.data(), O_CLOEXEC);
  // The file loses its name while still open, so its space is released when the descriptor closes,
  // even if the process dies.
  if (file >= 0) unlink(name.c_str());
  return file;
}

}  // namespace

PageStore::PageStore() = default;

PageStore::~PageStore() {
  Close();
}

PageStore::PageStore(PageStore&& other) noexcept
    : spilled_(std::move(other.spilled_)),
      last_(std::move(other.last_)),
      file_(other.file_),
      written_(other.written_),
      pending_(std::move(other.pending_)),
      folder_(std::move(other.folder_)) {
  // The descriptor was copied, so it must be reset before Clear, which would otherwise close the
  // file that this object now owns.
  other.file_ = -1;
  other.Clear();
}

PageStore& PageStore::operator=(PageStore&& other) noexcept {
  if (this == &other) return *this;
  Close();
  spilled_ = std::move(other.spilled_);
  last_ = std::move(other.last_);
  file_ = other.file_;
  written_ = other.written_;
  pending_ = std::move(other.pending_);
  folder_ = std::move(other.folder_);
  other.file_ = -1;
  other.Clear();
  return *this;
}

// Spills the previous page before replacing it, so a reference from an earlier call must not be
// kept. A document of one page never reaches the temporary file.
Page& PageStore::Add() {
  if (last_) Spill(*last_);
  return last_.emplace();
}

void PageStore::Spill(const Page& page) {
  if (file_ < 0) {
    folder_ = SpillFolder();
    file_ = OpenUnnamed(folder_);
    if (file_ < 0) FailSpill(folder_, errno);
  }
  // The position the page will have in the file, counting bytes still waiting: 1000 written and
  // 200 pending give 1200.
  const uint64_t offset = written_ + pending_.size();
  page.Serialize(pending_);
  spilled_.push_back({offset, written_ + pending_.size() - offset});
  if (pending_.size() >= kBlockSize) Flush();
}

// pwrite may take fewer bytes than asked, so the loop goes on from done. written_ and pending_
// change only once everything is out, which keeps the recorded extents right if a write fails.
void PageStore::Flush() {
  for (size_t done = 0; done < pending_.size();) {
    const ssize_t wrote = pwrite(file_, pending_.data() + done, pending_.size() - done,
                                 static_cast<off_t>(written_ + done));
    if (wrote < 0 && errno == EINTR) continue;
    // A result of zero sets no errno, so it is reported as a full disk.
    if (wrote <= 0) FailSpill(folder_, wrote < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(wrote);
  }
  written_ += pending_.size();
  pending_.clear();
}

Page PageStore::Load(size_t index) const {
  // With three pages spilled, indexes 0 to 2 come from the extents and 3 is the page in memory.
  // The store must not be empty, as last_ then holds nothing.
  if (index == spilled_.size()) return *last_;
  const Extent& extent = spilled_.at(index);
  // Flush empties the whole buffer, so a page is either entirely on disk or entirely pending. With
  // written_ at 1000, an extent at 1200 begins at 200 in the buffer.
  if (extent.Offset >= written_) {
    return Page::Deserialize(
        std::string_view(pending_).substr(extent.Offset - written_, extent.Bytes));
  }
  std::string bytes(extent.Bytes, '\0');
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t got = pread(file_, bytes.data() + done, bytes.size() - done,
                              static_cast<off_t>(extent.Offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before the page did, which is reported as an I/O error.
    if (got <= 0) {
      throw Exception("Não foi possível ler o arquivo temporário das páginas em " + folder_ + ": " +
                      FileErrorCause(got < 0 ? errno : EIO) + ".");
    }
    done += static_cast<size_t>(got);
  }
  return Page::Deserialize(bytes);
}

void PageStore::Clear() {
  Close();
  spilled_.clear();
  last_.reset();
  // The next Spill opens a new, empty file, so offsets must start again from zero.
  written_ = 0;
  pending_.clear();
}

void PageStore::Close() {
  if (file_ >= 0) close(file_);
  // Makes a second Close harmless, as when the destructor follows Clear, and tells Spill to open a
  // new file.
  file_ = -1;
}
