// The browser sessions: each has its own key (its cookie), a key that every state-changing
// request must carry and one screen per browser tab (the screen, the edits it took and its runs).
// A session also has a number for the log, which tells nothing about its keys.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/serve/edit_log.h"
#include "app/serve/print_run.h"
#include "app/serve/report_screens.h"

namespace retidos::app {

// One browser tab's screen, of the report the tab picked: what its Imprimir prints is what this
// screen holds. The screen is the edits it took; the plug-in's live screen, which takes far more
// memory, is kept for the tabs in use only and made again from the edits when asked for.
struct TabScreen {
  explicit TabScreen(const OfferedReport& report) : Report(report) {}

  // Applies the edit to the screen and keeps it when taken; the screen's refusal otherwise.
  std::string Edit(const std::string& name, const std::string& value);
  // The live screen, made again from the edits when it was let go.
  SessionScreen& Screen();
  void Release() { screen_.reset(); }

  const OfferedReport& Report;
  // The edits the screen took: a run replays them.
  EditLog Edits;
  std::map<std::string, std::shared_ptr<PrintRun>> Runs;
  uint64_t LastUsed = 0;  // the session's use count when the tab was last used

 private:
  std::unique_ptr<SessionScreen> screen_;
};

// Whether a run of the tab is queued or running.
bool HasActiveRun(const TabScreen& tab);

struct Session {
  Session(std::string key, std::string requestKey, int number, std::string address,
          ReportScreens& reports);
  // Cancels the runs that are still going; their files go with them.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string Key;
  const std::string RequestKey;
  const int Number;
  // The client address that made it; empty for a session made by signing in.
  const std::string Address;
  // The screen of that tab, made now when there is none. A session holds at most kMaxTabs: a new
  // one ends the least recently used tab that has no run going (or, when all have, the least
  // recently used). Called with Mutex held.
  TabScreen& Tab(const std::string& id);
  // The tab's screen made anew for that report, its runs cancelled. Called with Mutex held.
  TabScreen& Pick(const std::string& id, const OfferedReport& report);
  // The screen of a tab copied from another (a duplicated browser tab): when it has none yet, it
  // is made of the original's report with the original's edits, and no runs. Tab(id) when the
  // original is not one of this session's tabs. Called with Mutex held.
  TabScreen& CopyTab(const std::string& id, const std::string& original);
  // Calls the action on every tab's screen; called with Mutex held.
  template <class Action>
  void ForEachTab(Action action) {
    for (auto& [id, tab] : tabs_) action(*tab);
  }

  // Counts the tabs' screens and edits in Bytes again; called with Mutex held after a change.
  void Recount();

  static constexpr size_t kMaxTabs = 8;
  // The tabs that keep a live screen: the most recently used.
  static constexpr size_t kLiveScreens = 2;
  // What a live screen costs in the memory budgets: the plug-in's report and its parameter
  // screen, 64 KiB measured (bench/serve-hostile-results.md), and the values it holds, at most
  // its edits once more.
  static constexpr size_t kScreenCost = 64 * 1024;
  // Guards the tabs.
  std::mutex Mutex;
  std::chrono::steady_clock::time_point LastSeen;
  // The memory the tabs take in the budgets: their edits, twice (the log and a live screen's
  // values), and kScreenCost for each live screen.
  std::atomic<size_t> Bytes = 0;

 private:
  ReportScreens& reports_;
  // Lets the live screens go but those of the kLiveScreens most recently used tabs.
  void ReleaseIdleScreens();

  std::map<std::string, std::unique_ptr<TabScreen>> tabs_;
  uint64_t uses_ = 0;
};

struct SessionLimits {
  size_t MaxSessions = 200;
  // Sessions made by visitors of one address (sign-in is throttled on its own).
  size_t MaxPerAddress = 20;
  std::chrono::steady_clock::duration Idle = std::chrono::minutes(30);
  std::chrono::steady_clock::duration KeepResult = std::chrono::minutes(10);
  // The disk every run's result takes together (KeepResultsWithin).
  uintmax_t ResultBudget = uintmax_t{512} * 1024 * 1024;
  // The memory budgets of the sessions' screens and edits (Session::Bytes): one session's, and
  // every session's together.
  size_t SessionBudget = 1024 * 1024;
  size_t TotalBudget = 48 * 1024 * 1024;
};

class SessionStore {
 public:
  SessionStore(ReportScreens& reports, SessionLimits limits);

  // The session of that key, made now with that request key when there is none; nullptr when
  // there are MaxSessions already, or MaxPerAddress made from that address (an empty address is
  // not counted).
  std::shared_ptr<Session> Create(const std::string& key, const std::string& requestKey,
                                  const std::string& address);
  // The session of that key, marked as seen now; nullptr when there is none.
  std::shared_ptr<Session> Find(const std::string& key);
  // Whether the session may take that many bytes more within the total budget; ends the least
  // recently seen other sessions with no run going until it may. Called with that session's
  // Mutex held.
  bool MakeRoom(const Session& session, size_t bytes);
  const SessionLimits& Limits() const { return limits_; }
  // Ends the sessions idle for longer than Idle, drops the runs expired in the others and keeps
  // the results left within ResultBudget.
  void Expire();
  // Ends every session.
  void Clear();

 private:
  ReportScreens& reports_;
  const SessionLimits limits_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
  int lastNumber_ = 0;
};

}  // namespace retidos::app
