// Runs wait here in the order they were asked for and go on in parallel up to a bound. A client
// address holds at most kPerClient runs queued or running, so that another client's run is at
// most that many places behind each of the others.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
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

  static constexpr size_t kPerClient = 2;

  // Queues the run of that client address; false, the run not queued, when the client holds
  // kPerClient already.
  bool Submit(std::shared_ptr<PrintRun> run, const std::string& client);
  // The run's place among those waiting, from 1; 0 when it is not waiting.
  int Position(const PrintRun& run) const;
  // Cancels every run, waiting or running, and waits for the workers to end.
  void Stop();

 private:
  struct Entry {
    std::shared_ptr<PrintRun> Run;
    std::string Client;
  };

  void Work();
  // The client's runs queued (not cancelled) or running; called with mutex_ held.
  size_t Held(const std::string& client) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> waiting_;
  std::vector<Entry> running_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace retidos::app
