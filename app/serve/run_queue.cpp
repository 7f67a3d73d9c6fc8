/*
 * Hands submitted runs to a fixed set of worker threads, first come first served. One mutex guards
 * both lists and the stop flag, but Execute runs outside it so that other calls go on during a
 * print.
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

void RunQueue::Submit(std::shared_ptr<PrintRun> run) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      run->Cancel();
      return;
    }
    waiting_.push_back(std::move(run));
  }
  wake_.notify_one();
}

int RunQueue::Position(const PrintRun& run) const {
  const std::lock_guard lock(mutex_);
  int position = 0;
  for (const auto& waiting : waiting_) {
    // A cancelled run stays in the list until a worker takes it, so it is not counted: with A
    // cancelled, B is 1 and C is 2.
    if (waiting->State() != RunState::Queued) continue;
    ++position;
    if (waiting.get() == &run) return position;
  }
  return 0;
}

void RunQueue::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& run : waiting_) run->Cancel();
    for (const auto& run : running_) run->Cancel();
    waiting_.clear();
  }
  wake_.notify_all();
  // Joined without the lock, which workers need to leave running_.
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
      run = std::move(waiting_.front());
      waiting_.pop_front();
      // Both lists change under one lock, so Stop finds the run in one of them.
      running_.push_back(run);
    }
    run->Execute();
    const std::lock_guard lock(mutex_);
    running_.erase(std::find(running_.begin(), running_.end(), run));
  }
}

}  // namespace retidos::app
