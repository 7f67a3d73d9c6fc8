// A function called at an interval on a thread of its own, until the task goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace retidos::app {

class PeriodicTask {
 public:
  PeriodicTask(std::chrono::steady_clock::duration interval, std::function<void()> task);
  // Stops, after the call under way if there is one.
  ~PeriodicTask();
  PeriodicTask(const PeriodicTask&) = delete;
  PeriodicTask& operator=(const PeriodicTask&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace retidos::app
