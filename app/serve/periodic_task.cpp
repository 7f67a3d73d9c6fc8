/*
 * Runs a function repeatedly on its own thread, first after one full interval, with a wait that
 * destruction can cut short.
 */
#include "app/serve/periodic_task.h"

#include <utility>

namespace retidos::app {

PeriodicTask::PeriodicTask(std::chrono::steady_clock::duration interval, std::function<void()> task)
    : thread_([this, interval, task = std::move(task)] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [this] { return stop_; })) {
          // Unlocked during the call, so the destructor can set stop_ meanwhile.
          lock.unlock();
          task();
          lock.lock();
        }
      }) {}

PeriodicTask::~PeriodicTask() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace retidos::app
