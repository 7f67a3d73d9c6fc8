/*
 * Runs numbered batches on worker threads and hands them to the calling thread in index order.
 * Workers loop through Claim, make and Made while the caller loops through Await, take and Taken,
 * both sides waiting on the counters and slot flags in Progress. A failure on either side wakes
 * all waiters and is rethrown once the workers are joined.
 */
#include "platform/render/pdf/ordered_batches.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
  // hardware_concurrency returns 0 when the count is unknown, hence the minimum of 1.
  return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

// What the threads of one run share, under one lock.
class Progress {
 public:
  Progress(size_t count, size_t window) : count_(count), window_(window), ready_(window, false) {}

  // The next batch to make, waiting until its slot is free; false when there is none left or
  // the work stopped.
  bool Claim(size_t& index) {
    std::unique_lock lock(mutex_);
    // With a window of 4 and nothing taken, batches 0 to 3 can be claimed; batch 4 shares slot 0
    // and waits until batch 0 is taken.
    changed_.wait(lock, [&] { return stopped_ || next_ >= count_ || next_ < taken_ + window_; });
    if (stopped_ || next_ >= count_) return false;
    index = next_++;
    return true;
  }
  void Made(size_t index) {
    const std::lock_guard lock(mutex_);
    ready_[index % window_] = true;
    changed_.notify_all();
  }
  // Waits until the batch is made; false when the work stopped.
  bool Await(size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || ready_[index % window_]; });
    return !stopped_;
  }
  void Taken(size_t index) {
    const std::lock_guard lock(mutex_);
    // Await(index + window_) reads this same slot, and a flag left set would pass this batch off
    // as that one.
    ready_[index % window_] = false;
    taken_ = index + 1;
    changed_.notify_all();
  }
  void Fail(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
    stopped_ = true;
    changed_.notify_all();
  }
  void RaiseIfFailed() const {
    // Read without the lock, so the workers must have ended before the call.
    if (error_) std::rethrow_exception(error_);
  }

 private:
  const size_t count_;
  const size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;
  size_t taken_ = 0;
  std::vector<bool> ready_;  // per slot
  bool stopped_ = false;
  std::exception_ptr error_;
};

}  // namespace

void MakeInOrder(size_t count, size_t threads, size_t window,
                 const std::function<void(size_t worker, size_t index)>& make,
                 const std::function<void(size_t index)>& take) {
  Progress progress(count, window);
  {
    // Leaving the block joins the workers, which use progress and make by reference.
    std::vector<std::jthread> workers;
    try {
      for (size_t worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&, worker] {
          for (size_t index = 0; progress.Claim(index);) {
            try {
              make(worker, index);
            } catch (...) {
              progress.Fail(std::current_exception());
              return;
            }
            progress.Made(index);
          }
        });
      }
    } catch (...) {
      progress.Fail(std::current_exception());  // a thread could not start
    }
    for (size_t index = 0; index < count && progress.Await(index); ++index) {
      try {
        take(index);
      } catch (...) {
        // Wakes workers waiting in Claim for a free slot; otherwise the join would never return.
        progress.Fail(std::current_exception());
        break;
      }
      progress.Taken(index);
    }
  }
  progress.RaiseIfFailed();
}
