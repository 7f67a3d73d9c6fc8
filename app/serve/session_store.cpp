/*
 * Keeps sessions by key and, inside each, tabs whose lasting state is the log of edits; a live
 * screen is only a cache rebuilt from that log. Two levels of lock are in play: the store's mutex_
 * guards the map and LastSeen, each session's Mutex guards its tabs. A thread may take mutex_
 * while it holds a session's Mutex, as MakeRoom does, so code holding mutex_ must never wait for a
 * session's Mutex. Ended sessions are moved out of the map and destroyed after mutex_ is released,
 * because their destructor cancels runs.
 */
#include "app/serve/session_store.h"

#include <algorithm>
#include <utility>

#include "app/serve/result_budget.h"

namespace retidos::app {

Session::Session(std::string key, std::string requestKey, int number, std::string address,
                 ReportScreens& reports)
    : Key(std::move(key)),
      RequestKey(std::move(requestKey)),
      Number(number),
      Address(std::move(address)),
      LastSeen(std::chrono::steady_clock::now()),
      reports_(reports) {}

// Needs no Mutex: it runs when the last shared_ptr goes, so no request still holds the session.
Session::~Session() {
  ForEachTab([](TabScreen& tab) {
    for (const auto& [id, run] : tab.Runs) run->Cancel();
  });
}

std::string TabScreen::Edit(const std::string& name, const std::string& value) {
  std::string refusal = Screen().Edit(name, value);
  // Only edits that were taken enter the log, so a replay meets the same states in the same order.
  // The caller must call Recount afterwards, as the log has grown.
  if (refusal.empty()) Edits.Add(name, value);
  return refusal;
}

SessionScreen& TabScreen::Screen() {
  if (screen_ == nullptr) {
    auto screen = std::make_unique<SessionScreen>(*Report.Screens);
    // Each was taken before, in this order.
    Edits.ForEach(
        [&](const std::string& name, const std::string& value) { screen->Edit(name, value); });
    // Stored only once the replay is complete: if an edit throws, screen_ stays null and the next
    // call starts again.
    screen_ = std::move(screen);
  }
  return *screen_;
}

bool HasActiveRun(const TabScreen& tab) {
  return std::any_of(tab.Runs.begin(), tab.Runs.end(), [](const auto& entry) {
    const RunState state = entry.second->State();
    return state == RunState::Queued || state == RunState::Running;
  });
}

TabScreen& Session::Tab(const std::string& id) {
  auto found = tabs_.find(id);
  if (found == tabs_.end()) {
    if (tabs_.size() >= kMaxTabs) {
      const auto older = [](const auto& a, const auto& b) {
        const bool aBusy = HasActiveRun(*a.second);
        const bool bBusy = HasActiveRun(*b.second);
        // Idle tabs sort before busy ones, and LastUsed decides within each group: an idle tab
        // last used at 9 is ended before a busy one last used at 3.
        return aBusy != bBusy ? bBusy : a.second->LastUsed < b.second->LastUsed;
      };
      const auto ended = std::min_element(tabs_.begin(), tabs_.end(), older);
      for (const auto& [runId, run] : ended->second->Runs) run->Cancel();
      tabs_.erase(ended);
    }
    found = tabs_.emplace(id, std::make_unique<TabScreen>(reports_.Default())).first;
    Recount();
  }
  // Stamped before ReleaseIdleScreens, so the tab being returned counts as the newest and keeps
  // its live screen.
  found->second->LastUsed = ++uses_;
  ReleaseIdleScreens();
  return *found->second;
}

TabScreen& Session::Pick(const std::string& id, const OfferedReport& report) {
  Tab(id);  // made as any tab is, within the bound
  std::unique_ptr<TabScreen>& tab = tabs_[id];
  for (const auto& [runId, run] : tab->Runs) run->Cancel();
  tab = std::make_unique<TabScreen>(report);
  tab->LastUsed = ++uses_;
  Recount();
  return *tab;
}

// Edits stay, so a released tab only pays for a replay at its next Screen call. With 8 tabs and
// kLiveScreens 2, the six least recently used are released.
void Session::ReleaseIdleScreens() {
  if (tabs_.size() <= kLiveScreens) return;
  std::vector<TabScreen*> byUse;
  for (const auto& [id, tab] : tabs_) byUse.push_back(tab.get());
  std::sort(byUse.begin(), byUse.end(),
            [](const TabScreen* a, const TabScreen* b) { return a->LastUsed > b->LastUsed; });
  for (size_t i = kLiveScreens; i < byUse.size(); ++i) byUse[i]->Release();
}

void Session::Recount() {
  // Counts the live screens a session may hold, whether or not they are made yet: 3 tabs with 1000
  // bytes of edits in all give 2 * 65536 + 2 * 1000 = 133072. The sum is stored in one go, as
  // MakeRoom reads Bytes of other sessions without their Mutex.
  size_t bytes = std::min(tabs_.size(), kLiveScreens) * kScreenCost;
  for (const auto& [id, tab] : tabs_) bytes += 2 * tab->Edits.Bytes();
  Bytes = bytes;
}

TabScreen& Session::CopyTab(const std::string& id, const std::string& original) {
  const auto from = tabs_.find(original);
  if (tabs_.contains(id) || from == tabs_.end() || id == original) return Tab(id);
  // Report is itself a reference, so this one binds to the offered report and not to the tab; it
  // outlives the original if Pick ends that tab.
  const OfferedReport& report = from->second->Report;
  // Read first: making the copy may end the original, the least recently used tab.
  const EditLog edits = from->second->Edits;
  TabScreen& tab = Pick(id, report);
  edits.ForEach([&](const std::string& name, const std::string& value) { tab.Edit(name, value); });
  // Pick counted the tab while its log was still empty; the replayed edits must be added.
  Recount();
  return tab;
}

SessionStore::SessionStore(ReportScreens& reports, SessionLimits limits)
    : reports_(reports), limits_(limits) {}

std::shared_ptr<Session> SessionStore::Create(const std::string& key, const std::string& requestKey,
                                              const std::string& address) {
  // The screen is made outside the lock, which every request's look-up takes.
  int number = 0;
  {
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(key);
    // An existing key is answered before the limits are checked, so a full store still serves the
    // sessions it has.
    if (found != sessions_.end()) return found->second;
    if (sessions_.size() >= limits_.MaxSessions) return nullptr;
    const auto same = std::count_if(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
      return entry.second->Address == address;
    });
    if (!address.empty() && static_cast<size_t>(same) >= limits_.MaxPerAddress) return nullptr;
    number = ++lastNumber_;
  }
  auto session = std::make_shared<Session>(key, requestKey, number, address, reports_);
  const std::lock_guard lock(mutex_);
  // The lock was released meanwhile, so another request may have added this key: emplace then
  // keeps the first session, and both callers get that one.
  return sessions_.emplace(key, session).first->second;
}

bool SessionStore::MakeRoom(const Session& session, size_t bytes) {
  // Declared before the lock so that it is destroyed after it.
  std::vector<std::shared_ptr<Session>> ended;  // ended once the lock is released
  const std::lock_guard lock(mutex_);
  // The total starts with the bytes asked for and also includes this session's own: 47 MiB held
  // plus 2 MiB asked against a 48 MiB budget means ending others until 1 MiB is freed.
  size_t total = bytes;
  std::vector<std::shared_ptr<Session>> others;
  for (const auto& [key, other] : sessions_) {
    total += other->Bytes;
    if (other.get() != &session) others.push_back(other);
  }
  std::sort(others.begin(), others.end(),
            [](const auto& a, const auto& b) { return a->LastSeen < b->LastSeen; });
  for (auto other = others.begin(); other != others.end() && total > limits_.TotalBudget; ++other) {
    // A session busy in a request now is not idle; nor is one with a run going.
    std::unique_lock busy((*other)->Mutex, std::try_to_lock);
    bool running = !busy.owns_lock();
    if (!running) (*other)->ForEachTab([&](const TabScreen& tab) { running |= HasActiveRun(tab); });
    if (running) continue;
    busy.unlock();
    total -= (*other)->Bytes;
    sessions_.erase((*other)->Key);
    ended.push_back(std::move(*other));
  }
  return total <= limits_.TotalBudget;
}

std::shared_ptr<Session> SessionStore::Find(const std::string& key) {
  const std::lock_guard lock(mutex_);
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return nullptr;
  // Written under mutex_, not the session's Mutex, because Expire and MakeRoom compare it under
  // mutex_.
  found->second->LastSeen = std::chrono::steady_clock::now();
  return found->second;
}

void SessionStore::Expire() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::shared_ptr<Session>> ended;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (now - it->second->LastSeen > limits_.Idle) {
        ended.push_back(std::move(it->second));
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  ended.clear();
  std::vector<std::shared_ptr<Session>> live;
  {
    const std::lock_guard lock(mutex_);
    // Copies the pointers so that mutex_ is free before any session's Mutex is waited for below;
    // the copies keep the sessions alive meanwhile.
    for (const auto& [key, session] : sessions_) live.push_back(session);
  }
  std::vector<std::shared_ptr<PrintRun>> runs;
  for (const auto& session : live) {
    const std::lock_guard lock(session->Mutex);
    session->ForEachTab([&](TabScreen& tab) {
      std::erase_if(tab.Runs, [&](const auto& entry) {
        return entry.second->Expired(now, limits_.KeepResult);
      });
      for (const auto& [id, run] : tab.Runs) runs.push_back(run);
    });
  }
  // Called with no lock held, on the runs of all live sessions together, since the budget is
  // shared.
  KeepResultsWithin(runs, limits_.ResultBudget);
}

void SessionStore::Clear() {
  std::map<std::string, std::shared_ptr<Session>> ended;
  {
    const std::lock_guard lock(mutex_);
    // The swap empties the store at once; the sessions are released when the function returns,
    // after the lock.
    ended.swap(sessions_);
  }
}

}  // namespace retidos::app
