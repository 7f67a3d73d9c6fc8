/*
 * Hands runs to a fixed set of worker threads in the order they arrive. Submit puts a run in
 * waiting_ and wakes a worker; Work moves it to running_, executes it without the lock and then
 * removes it. One mutex guards both lists and the stop flag.
 */
#include "app/serve/run_queue.h"

#include <algorithm>

namespace retidos::app {

RunQueue::RunQueue(int parallel) {
  for (int i = 0; i < std::max(1, parallel); ++i) workers_.emplace_back([this] { Work(); });
}

RunQueue::~RunQueue() {
  Stop();
}

bool RunQueue::Submit(std::shared_ptr<PrintRun> run, const std::string& client) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      // After Stop the run counts as accepted but ends cancelled, since no worker would take it.
      run->Cancel();
      return true;
    }
    if (Held(client) >= kPerClient) return false;
    waiting_.push_back(Entry{std::move(run), client});
  }
  wake_.notify_one();
  return true;
}

size_t RunQueue::Held(const std::string& client) const {
  const auto queued = std::count_if(waiting_.begin(), waiting_.end(), [&](const Entry& entry) {
    return entry.Client == client && entry.Run->State() == RunState::Queued;
  });
  const auto running = std::count_if(running_.begin(), running_.end(),
                                     [&](const Entry& entry) { return entry.Client == client; });
  return static_cast<size_t>(queued + running);
}

int RunQueue::Position(const PrintRun& run) const {
  const std::lock_guard lock(mutex_);
  int position = 0;
  for (const Entry& waiting : waiting_) {
    // A cancelled run stays in the list until a worker takes it, but holds no place: with A
    // cancelled, then B and C waiting, C is at 2.
    if (waiting.Run->State() != RunState::Queued) continue;
    ++position;
    if (waiting.Run.get() == &run) return position;
  }
  return 0;
}

void RunQueue::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const Entry& entry : waiting_) entry.Run->Cancel();
    for (const Entry& entry : running_) entry.Run->Cancel();
    waiting_.clear();
  }
  wake_.notify_all();
  // Joined without the lock, which a worker needs to remove its finished run. A second Stop, as
  // from the destructor, finds nothing left to join.
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void RunQueue::Work() {
  for (;;) {
    std::shared_ptr<PrintRun> run;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      // Moved between the lists under one lock, so Held and Stop find the run in one of them.
      running_.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
      run = running_.back().Run;
    }
    run->Execute();
    const std::lock_guard lock(mutex_);
    std::erase_if(running_, [&](const Entry& entry) { return entry.Run == run; });
  }
}

}  // namespace retidos::app
