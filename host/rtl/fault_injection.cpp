/*
 * Counts, reports or fails the checkpoints that a run passes. A counted run tells through Calls
 * how many there are; Arm(k) then makes the k-th one throw, and Fired tells whether it was
 * reached. The state is global, and both starting a count and arming reset it.
 */
#include "host/rtl/fault_injection.h"

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace fault {

namespace detail {
Mode g_mode = Mode::kOff;
}  // namespace detail

namespace {
std::function<void(const char*)> g_observer;
long g_calls = 0;
long g_target = 0;
bool g_fired = false;
}  // namespace

void detail::StartCounting() {
  detail::g_mode = Mode::kCounting;
  g_calls = 0;
  g_fired = false;
}

void detail::Arm(long k) {
  detail::g_mode = Mode::kArmed;
  g_calls = 0;
  g_target = k;
  g_fired = false;
}

void detail::Observe(std::function<void(const char*)> observer) {
  g_observer = std::move(observer);
  detail::g_mode = Mode::kObserving;
}

void detail::Off() {
  detail::g_mode = Mode::kOff;
  g_observer = nullptr;
}

long detail::Calls() {
  return g_calls;
}

bool detail::Fired() {
  return g_fired;
}

void detail::Hit(const char* operation) {
  if (g_mode == Mode::kObserving) {
    // Switched off during the call so that the observer's own checkpoints do not recurse into it.
    g_mode = Mode::kOff;
    g_observer(operation);
    g_mode = Mode::kObserving;
    return;
  }
  ++g_calls;
  if (g_mode == Mode::kArmed && g_calls == g_target) {
    // Disarmed before throwing, so cleanup and later calls pass their checkpoints normally.
    g_mode = Mode::kOff;
    g_fired = true;
    throw Exception("Falha simulada na chamada " + std::to_string(g_calls) + " (" + operation +
                    ").");
  }
}

}  // namespace fault

}  // namespace retidos::host
