/*
 * Runs one print job as a child process and keeps its state, progress and result file for other
 * threads to ask about. Execute takes the run from Queued to Running, follows the child's output
 * through OnLine and settles the outcome in Finish; Refuse and Cancel can end it before it starts.
 * What these share is guarded by mutex_. The child's folder holds the result and is removed when
 * the run ends without one, is discarded or is destroyed.
 */
#include "app/serve/print_run.h"

#include <utility>

#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

const char* StateName(RunState state) {
  switch (state) {
    case RunState::Queued:
      return "queued";
    case RunState::Running:
      return "running";
    case RunState::Done:
      return "done";
    case RunState::Failed:
      return "failed";
    case RunState::Cancelled:
      return "cancelled";
  }
  return "failed";
}

}  // namespace

PrintRun::PrintRun(ChildSpec child, std::string resultName, Callbacks callbacks)
    : child_(std::move(child)),
      resultName_(std::move(resultName)),
      callbacks_(std::move(callbacks)) {}

PrintRun::~PrintRun() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(child_.Folder, ignored);
}

void PrintRun::Execute() {
  {
    const std::lock_guard lock(mutex_);
    // A run cancelled or refused while it waited is already over, so no child is started.
    if (state_ != RunState::Queued) return;
    state_ = RunState::Running;
  }
  try {
    ChildProcess process(child_);
    {
      const std::lock_guard lock(mutex_);
      process_ = &process;
      // A Cancel that came after the state became Running but before process_ was set had nothing
      // to terminate; its flag is honoured here.
      if (cancelRequested_) process.Terminate();
    }
    const ChildEnd end = process.Follow([this](const std::string& line) { OnLine(line); });
    {
      const std::lock_guard lock(mutex_);
      process_ = nullptr;
    }
    Finish(end);
  } catch (const Exception& error) {
    Finish(RunState::Failed, error.Message());
  }
}

void PrintRun::Refuse(std::string message, std::string param) {
  {
    const std::lock_guard lock(mutex_);
    if (state_ != RunState::Queued) return;
    param_ = std::move(param);
  }
  // Called outside the block above because Finish takes mutex_ itself.
  Finish(RunState::Failed, std::move(message));
}

void PrintRun::Cancel() {
  const std::lock_guard lock(mutex_);
  cancelRequested_ = true;
  // A queued run has no child to wait for, so it ends here. For a running one, Terminate only
  // stops the child, and Execute records the end through Finish.
  if (state_ == RunState::Queued) {
    state_ = RunState::Cancelled;
    message_ = "Impressão cancelada.";
    settled_ = Clock::now();
    std::error_code ignored;
    std::filesystem::remove_all(child_.Folder, ignored);
    Ended();
  }
  if (process_ != nullptr) process_->Terminate();
}

void PrintRun::OnLine(const std::string& line) {
  // With exceptions off, a line that is not JSON gives a discarded value, which is_object rejects;
  // ordinary output is thus ignored.
  const auto progress = nlohmann::json::parse(line, nullptr, false);
  if (!progress.is_object() || !progress.contains("i") || !progress.contains("n")) return;
  const std::lock_guard lock(mutex_);
  step_ = progress.value("i", 0);
  steps_ = progress.value("n", 0);
}

void PrintRun::Finish(const ChildEnd& end) {
  bool cancelled = false;
  {
    const std::lock_guard lock(mutex_);
    cancelled = cancelRequested_;
  }
  const bool wrote = std::filesystem::exists(child_.Folder / resultName_);
  // Cancellation is tested first, so a cancelled run ends as Cancelled even if the child exited
  // with 0 and wrote its file.
  if (cancelled) {
    Finish(RunState::Cancelled, "Impressão cancelada.");
  } else if (!end.Exited) {
    Finish(RunState::Failed, "A impressão foi interrompida.");
  } else if (end.Status == 0 && wrote) {
    Finish(RunState::Done, "");
  } else {
    // Status 0 without a file still ends as Done, with the child's standard output as the message;
    // other statuses take the message from its standard error.
    std::string message = Trim(end.Status == 0 ? end.Out : end.Err);
    if (message.empty())
      message = "A impressão falhou (código " + std::to_string(end.Status) + ").";
    if (end.Status != 0 && callbacks_.ParamOf) {
      std::string param = callbacks_.ParamOf(message);
      const std::lock_guard lock(mutex_);
      param_ = std::move(param);
    }
    Finish(end.Status == 0 ? RunState::Done : RunState::Failed, message);
  }
}

void PrintRun::Finish(RunState state, std::string message) {
  const std::lock_guard lock(mutex_);
  state_ = state;
  message_ = std::move(message);
  ended_ = Clock::now();
  // Done with an empty message is what marks a run that has a result; Status, FetchResult, Kept
  // and Discard test the same pair.
  const bool hasResult = state == RunState::Done && message_.empty();
  if (hasResult) {
    std::error_code unknown;
    const uintmax_t bytes = std::filesystem::file_size(child_.Folder / resultName_, unknown);
    resultBytes_ = unknown ? 0 : bytes;
  } else {
    // Only a run without a result settles here. One with a result stays unsettled, and so cannot
    // expire, until it is fetched or discarded.
    settled_ = Clock::now();
    std::error_code ignored;
    std::filesystem::remove_all(child_.Folder, ignored);
  }
  Ended();
}

// Called with mutex_ held, so a slow OnEnd holds up other threads asking for the state.
void PrintRun::Ended() {
  if (callbacks_.OnEnd) callbacks_.OnEnd(StateName(state_), Clock::now() - created_);
}

RunState PrintRun::State() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

nlohmann::json PrintRun::Status() const {
  const std::lock_guard lock(mutex_);
  nlohmann::json status{{"state", StateName(state_)}, {"step", step_}, {"steps", steps_}};
  if (!message_.empty()) status["message"] = message_;
  if (!param_.empty()) status["param"] = param_;
  if (state_ == RunState::Done && message_.empty()) status["file"] = resultName_;
  return status;
}

std::filesystem::path PrintRun::FetchResult() {
  const std::lock_guard lock(mutex_);
  if (state_ != RunState::Done || !message_.empty()) return {};
  // Only the first fetch starts the clock; fetching again does not extend the time kept.
  if (!settled_) settled_ = Clock::now();
  return child_.Folder / resultName_;
}

bool PrintRun::Expired(Clock::time_point now, Clock::duration keep) const {
  const std::lock_guard lock(mutex_);
  // With keep at 10 minutes, a run settled at 12:00 expires just after 12:10, not at it.
  return settled_ && now - *settled_ > keep;
}

std::optional<PrintRun::KeptResult> PrintRun::Kept() const {
  const std::lock_guard lock(mutex_);
  if (state_ != RunState::Done || !message_.empty()) return std::nullopt;
  return KeptResult{resultBytes_, settled_.has_value(), ended_};
}

void PrintRun::Discard(std::string message) {
  const std::lock_guard lock(mutex_);
  if (state_ != RunState::Done || !message_.empty()) return;
  // The state stays Done; the message is what withdraws the result, so it must not be empty.
  message_ = std::move(message);
  resultBytes_ = 0;
  if (!settled_) settled_ = Clock::now();
  std::error_code ignored;
  std::filesystem::remove_all(child_.Folder, ignored);
}

}  // namespace retidos::app
