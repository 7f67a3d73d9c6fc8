// An unnamed temporary file that blocks are appended to on a thread of its own, so that the
// producer of the blocks does not wait for the system to take them; reads wait for the writes
// before them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace retidos::host {

class SpillFile {
 public:
  // Creates the file in folder: O_TMPFILE where the file system has it, else a named file removed
  // right away. Raises naming the folder and the cause.
  explicit SpillFile(std::string folder);
  // Stops the writing thread and closes the file, which the system then removes.
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Queues the block for writing at offset; waits while a few blocks are already queued. Raises
  // when an earlier write failed.
  void Write(uint64_t offset, std::string block);
  // Reads bytes at offset once every queued block is written; may run on several threads at once.
  // Raises when a write or the read failed.
  void Read(uint64_t offset, char* into, size_t bytes);

 private:
  void Run();
  // Raises the failure of an earlier write, if any. REQUIRES: mutex_ held.
  void RaiseIfFailed() const;
  [[noreturn]] void Fail(const char* what, int error) const;

  std::string folder_;
  int file_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, std::string>> queue_;
  bool writing_ = false;  // the thread holds a block taken from the queue
  bool stopping_ = false;
  int error_ = 0;  // errno of a failed write
  std::jthread thread_;
};

}  // namespace retidos::host
