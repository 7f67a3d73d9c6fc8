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
  // What the run tells its owner and asks of it; each may be empty.
  struct Callbacks {
    // Told the state a run ended in ("done", "failed", "cancelled") and how long it took.
    std::function<void(const std::string& state, Clock::duration took)> OnEnd;
    // The parameter the message of a failed run concerns; empty for none.
    std::function<std::string(const std::string& message)> ParamOf;
  };
  // A run's messages name a server by its public description, never with the password.
  PrintRun(ChildSpec child, std::string resultName, Callbacks callbacks = {});
  // Removes the run's folder with everything in it.
  ~PrintRun();
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;

  // Starts the child and follows it to its end (on a worker of the queue).
  void Execute();
  // A run the screen refused to start: it ends Failed with the message about that parameter,
  // and no child is started.
  void Refuse(std::string message, std::string param);
  // A waiting run does not start; a running one gets SIGTERM; either ends Cancelled and
  // leaves no file.
  void Cancel();

  RunState State() const;
  // {"state", "step", "steps", "message", "param", "file"}, "param" the parameter a failure's
  // message concerns; "position" is the queue's to add.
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
  const Callbacks callbacks_;
  const Clock::time_point created_ = Clock::now();
  mutable std::mutex mutex_;
  RunState state_ = RunState::Queued;
  int step_ = 0;
  int steps_ = 0;
  std::string message_;
  std::string param_;  // the parameter a failure's message concerns
  bool cancelRequested_ = false;
  ChildProcess* process_ = nullptr;
  std::optional<Clock::time_point> settled_;  // fetched, or ended without a result
  Clock::time_point ended_;
  uintmax_t resultBytes_ = 0;
};

}  // namespace retidos::app
