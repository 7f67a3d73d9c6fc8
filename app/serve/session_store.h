// The browser sessions: each has its own key (its cookie), a key that every state-changing
// request must carry and one screen per browser tab (the screen, the edits it took and its runs).
// A session also has a number for the log, which tells nothing about its keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/serve/print_run.h"
#include "app/serve/report_screens.h"

namespace retidos::app {

// One browser tab's screen, of the report the tab picked: what its Imprimir prints is what this
// screen holds.
struct TabScreen {
  explicit TabScreen(const OfferedReport& report) : Report(report), Screen(*report.Screens) {}

  // Applies the edit to the screen and keeps it when taken; the screen's refusal otherwise.
  std::string Edit(const std::string& name, const std::string& value);

  const OfferedReport& Report;
  SessionScreen Screen;
  // The edits the screen took, "NOME=VALOR" in order: a run replays them.
  std::vector<std::string> Edits;
  size_t EditBytes = 0;  // the edits' names and values together
  std::map<std::string, std::shared_ptr<PrintRun>> Runs;
  uint64_t LastUsed = 0;  // the session's use count when the tab was last used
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

  static constexpr size_t kMaxTabs = 8;
  // Guards the tabs.
  std::mutex Mutex;
  std::chrono::steady_clock::time_point LastSeen;

 private:
  ReportScreens& reports_;
  std::map<std::string, std::unique_ptr<TabScreen>> tabs_;
  uint64_t uses_ = 0;
};

struct SessionLimits {
  size_t MaxSessions = 200;
  // Sessions made by visitors of one address (sign-in is throttled on its own).
  size_t MaxPerAddress = 20;
  std::chrono::steady_clock::duration Idle = std::chrono::minutes(30);
  std::chrono::steady_clock::duration KeepResult = std::chrono::minutes(10);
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
  // Ends the sessions idle for longer than Idle and drops the runs expired in the others.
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
