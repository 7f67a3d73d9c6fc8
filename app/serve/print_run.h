// One run started from the page: a `retidos run` child process of its own, in a folder of its
// own under the server's folder, which holds its result until the run goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/serve/child_process.h"

namespace retidos::app {

enum class RunState { Queued, Running, Done, Failed, Cancelled };

class PrintRun {
 public:
  using Clock = std::chrono::steady_clock;
  // Told the state a run ended in ("done", "failed", "cancelled") and how long it took.
  using EndCallback = std::function<void(const std::string& state, Clock::duration took)>;
  // A run's messages name a server by its public description, never with the password.
  PrintRun(ChildSpec child, std::string resultName, EndCallback onEnd = nullptr);
  // Removes the run's folder with everything in it.
  ~PrintRun();
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;

  // Starts the child and follows it to its end (on a worker of the queue).
  void Execute();
  // A waiting run does not start; a running one gets SIGTERM; either ends Cancelled and
  // leaves no file.
  void Cancel();

  RunState State() const;
  // {"state", "step", "steps", "message", "file"}; "position" is the queue's to add.
  nlohmann::json Status() const;
  // The result's path once the run is Done, marked as fetched now; empty otherwise.
  std::filesystem::path FetchResult();
  // Whether the run is over and was fetched (or ended without a result) longer ago than keep.
  bool Expired(Clock::time_point now, Clock::duration keep) const;

  // A result the run's folder holds: its size, whether it was fetched and when the run ended.
  struct KeptResult {
    uintmax_t Bytes = 0;
    bool Fetched = false;
    Clock::time_point Ended;
  };
  // The result the run holds; nothing while it runs or when it ended without one.
  std::optional<KeptResult> Kept() const;
  // Removes the result to free the disk; the run then answers with that message and no file.
  void Discard(std::string message);

 private:
  void OnLine(const std::string& line);
  void Finish(const ChildEnd& end);
  void Finish(RunState state, std::string message);
  // Under the lock: the run is over.
  void Ended();

  const ChildSpec child_;
  const std::string resultName_;
  const EndCallback onEnd_;
  const Clock::time_point created_ = Clock::now();
  mutable std::mutex mutex_;
  RunState state_ = RunState::Queued;
  int step_ = 0;
  int steps_ = 0;
  std::string message_;
  bool cancelRequested_ = false;
  ChildProcess* process_ = nullptr;
  std::optional<Clock::time_point> settled_;  // fetched, or ended without a result
  Clock::time_point ended_;
  uintmax_t resultBytes_ = 0;
};

}  // namespace retidos::app
