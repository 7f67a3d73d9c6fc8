/*
 * Passes blocks from a producer to one writing thread through a bounded queue, and reads them back
 * by offset. One mutex guards the queue, the flags and the error, and one condition variable
 * serves every wait. The first write error stays: later blocks are dropped unwritten, and Write
 * and Read raise it from then on.
 */
#include "host/render/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/rtl/file_error.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

// Blocks queued at most: the producer waits beyond them, so that memory stays bounded when the
// disk is slow.
constexpr size_t kQueuedBlocks = 8;

int OpenUnnamed(const std::string& folder) {
  int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only errors that can mean O_TMPFILE is unsupported lead to the named file; others return with
  // errno intact for the constructor's message.
  if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return file;
  std::string name = folder + "/.retidos-pages-XXXXXX";
  file = mkostemp(name.data(), O_CLOEXEC);
  if (file >= 0) unlink(name.c_str());
  return file;
}

// Writes all of data at offset; 0, or the errno of the failure.
int WriteAll(int file, const std::string& data, uint64_t offset) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t wrote =
        pwrite(file, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (wrote < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno and would loop forever, so it counts as a full disk.
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace

SpillFile::SpillFile(std::string folder) : folder_(std::move(folder)) {
  file_ = OpenUnnamed(folder_);
  if (file_ < 0) Fail("gravar", errno);
  // The destructor does not run when the constructor throws, so the descriptor is closed here.
  try {
    thread_ = std::jthread([this] { Run(); });
  } catch (...) {
    close(file_);
    throw;
  }
}

SpillFile::~SpillFile() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Joined before the close, as the thread may still be writing to the descriptor.
  thread_.join();
  close(file_);
}

void SpillFile::Write(uint64_t offset, std::string block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return error_ != 0 || queue_.size() < kQueuedBlocks; });
  RaiseIfFailed();
  queue_.emplace_back(offset, std::move(block));
  changed_.notify_all();
}

void SpillFile::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;  // the file goes away: what is queued need not be written
    auto [offset, block] = std::move(queue_.front());
    queue_.pop_front();
    // Set before unlocking, so that Read does not take an empty queue for a finished write.
    writing_ = true;
    lock.unlock();
    // Only this thread changes error_, so it can read it here without the lock.
    const int error = error_ == 0 ? WriteAll(file_, block, offset) : 0;
    lock.lock();
    writing_ = false;
    if (error != 0) error_ = error;
    changed_.notify_all();
  }
}

void SpillFile::Read(uint64_t offset, char* into, size_t bytes) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ != 0 || (queue_.empty() && !writing_); });
    RaiseIfFailed();
  }
  // Needs no lock: pread takes its own offset and leaves the shared file position alone.
  for (size_t done = 0; done < bytes;) {
    const ssize_t got = pread(file_, into + done, bytes - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Fail("ler", got < 0 ? errno : EIO);
    done += static_cast<size_t>(got);
  }
}

void SpillFile::RaiseIfFailed() const {
  if (error_ != 0) Fail("gravar", error_);
}

void SpillFile::Fail(const char* what, int error) const {
  throw Exception("Não foi possível " + std::string(what) +
                  " o arquivo temporário das páginas em " + folder_ + ": " + FileErrorCause(error) +
                  ".");
}

}  // namespace retidos::host
