/*
 * Runs numbered blocks through worker threads and hands the results to consume in order. Workers
 * claim block numbers from a ring, fill the slot each number maps to and mark it ready; the
 * calling thread waits for block 0, then 1 and so on, consumes the slot and frees it for a later
 * block. One mutex guards the ring's counters and flags, and one condition variable wakes both
 * sides. A failure on either side ends the waits of both.
 */
#include "host/render/ordered_blocks.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace retidos::host {

size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
  // May be 0 when the count is unknown; ProduceInOrder treats that like one thread.
  return std::thread::hardware_concurrency();
}

namespace {

// Blocks finished and not yet consumed wait in a ring of slots, two per thread.
class BlockRing {
 public:
  BlockRing(size_t count, size_t threads)
      : count_(count), slots_(2 * threads), ready_(2 * threads, false) {}

  // The next block to produce, or false when all are claimed or the work failed. Waits while the
  // ring is full.
  bool Claim(size_t& block) {
    std::unique_lock lock(mutex_);
    // With 4 threads there are 8 slots: block 8 shares slot 0 with block 0, so it can be claimed
    // only once block 0 is consumed.
    changed_.wait(lock,
                  [&] { return failed_ || next_ >= count_ || next_ < consumed_ + slots_.size(); });
    if (failed_ || next_ >= count_) return false;
    block = next_++;
    return true;
  }
  // Takes no lock: a slot belongs to its claimer until Produced, then to the consumer until
  // Consumed.
  std::string& Slot(size_t block) { return slots_[block % slots_.size()]; }
  void Produced(size_t block) {
    const std::lock_guard lock(mutex_);
    ready_[block % slots_.size()] = true;
    changed_.notify_all();
  }
  // Waits for the block; false when the work failed first.
  bool WaitFor(size_t block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || ready_[block % slots_.size()]; });
    return !failed_;
  }
  void Consumed(size_t block) {
    const std::lock_guard lock(mutex_);
    ready_[block % slots_.size()] = false;
    // Emptied under the lock, before a worker can claim the slot again, as producers expect an
    // empty string.
    Slot(block).clear();
    ++consumed_;
    changed_.notify_all();
  }
  void Fail(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
    failed_ = true;
    changed_.notify_all();
  }
  // Reads error_ without the lock, so call it only once the workers have been joined.
  void RaiseIfFailed() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const size_t count_;
  std::vector<std::string> slots_;
  std::vector<bool> ready_;
  size_t next_ = 0;
  size_t consumed_ = 0;
  bool failed_ = false;
  std::exception_ptr error_;
};

}  // namespace

void ProduceInOrder(size_t count, size_t threads,
                    const std::function<BlockProducer()>& makeProducer,
                    const std::function<void(std::string&)>& consume) {
  threads = std::min(threads, count);
  if (threads <= 1) {
    const BlockProducer produce = makeProducer();
    std::string out;
    for (size_t block = 0; block < count; ++block) {
      out.clear();
      produce(block, out);
      consume(out);
    }
    return;
  }
  BlockRing ring(count, threads);
  {
    const auto work = [&] {
      try {
        const BlockProducer produce = makeProducer();
        for (size_t block = 0; ring.Claim(block);) {
          produce(block, ring.Slot(block));
          ring.Produced(block);
        }
      } catch (...) {
        ring.Fail(std::current_exception());
      }
    };
    std::vector<std::jthread> workers;
    for (size_t t = 0; t < threads; ++t) workers.emplace_back(work);
    try {
      for (size_t block = 0; block < count && ring.WaitFor(block); ++block) {
        consume(ring.Slot(block));
        ring.Consumed(block);
      }
    } catch (...) {
      // Recorded rather than raised here: workers waiting for room must be woken, or the join at
      // the end of this scope would never finish.
      ring.Fail(std::current_exception());
    }
  }
  ring.RaiseIfFailed();
}

}  // namespace retidos::host
