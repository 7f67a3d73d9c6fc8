/*
 * Words each event as one finished line and appends it to a shared stream. Request, Run and
 * Connection only phrase their event; Write adds the time, the session and the duration. Client
 * text passes through OneLine first, so a newline in it cannot split a record.
 */
#include "app/serve/serve_log.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

// "2026-12-25T22:40:01.123Z".
std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // put_time prints whole seconds, so the rest is kept apart: 5123 ms gives 123, and 7 is padded
  // to 007.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Now runs before Write takes its lock, so the result goes to a local struct, not to gmtime's
  // shared one.
  gmtime_r(&seconds, &utc);
  std::ostringstream text;
  text << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0')
       << millis << 'Z';
  return text.str();
}

// What a client wrote (a path, a method) as one line of the log: cut as messages echo user
// text, and control characters become "?".
std::string OneLine(const std::string& text) {
  std::string line = host::Echoed(text);
  for (char& c : line) {
    // Without the cast, a signed char would make the bytes of accented UTF-8 letters negative, and
    // so "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return line;
}

}  // namespace

void ServeLog::Request(int session, const std::string& route, int status, Clock::duration took,
                       const std::string& client) {
  const std::string from = client.empty() ? "" : " cliente " + OneLine(client);
  Write(session, OneLine(route) + " " + std::to_string(status) + from, took);
}

void ServeLog::Run(int session, const std::string& format, const std::string& state,
                   Clock::duration took) {
  Write(session, "impressão " + format + " " + state, took);
}

void ServeLog::Connection(const std::string& address, const std::string& why,
                          Clock::duration took) {
  Write(0, "conexão de " + OneLine(address) + " " + why, took);
}

void ServeLog::Write(int session, const std::string& what, Clock::duration took) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  std::ostringstream line;
  line << Now() << " sessão " << (session > 0 ? std::to_string(session) : "-") << ' ' << what << ' '
       << millis << " ms\n";
  // Locked only for the single insertion of a complete line, so parallel requests do not mix
  // theirs.
  const std::lock_guard lock(mutex_);
  out_ << line.str() << std::flush;
}

}  // namespace retidos::app
