// Runs wait here in the order they were asked for and go on in parallel up to a bound.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/serve/print_run.h"

namespace retidos::app {

class RunQueue {
 public:
  // Starts that many workers (at least one).
  explicit RunQueue(int parallel);
  // Stops.
  ~RunQueue();
  RunQueue(const RunQueue&) = delete;
  RunQueue& operator=(const RunQueue&) = delete;

  void Submit(std::shared_ptr<PrintRun> run);
  // The run's place among those waiting, from 1; 0 when it is not waiting.
  int Position(const PrintRun& run) const;
  // Cancels every run, waiting or running, and waits for the workers to end.
  void Stop();

 private:
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<PrintRun>> waiting_;
  std::vector<std::shared_ptr<PrintRun>> running_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace retidos::app
