/*
 * Turns events into compact JSON lines and sends each to a file, to a list in memory, to both or
 * to neither. Write reports no failure of the file; Close raises it.
 */
#include "host/engine/trace.h"

#include "retidos/command/errors.h"

namespace retidos::host {

Trace::Trace(const std::string& path, bool inMemory) : path_(path), inMemory_(inMemory) {
  if (path.empty()) return;
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) throw OutputError("Não foi possível gravar o rastro em " + path + ".");
}

void Trace::Write(const Event& event) {
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (file_) {
    // One fwrite carries the text and its newline; the copy kept in memory goes without the
    // newline.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), file_.get());
    line.pop_back();
  }
  if (inMemory_) lines_.push_back(std::move(line));
}

void Trace::Flush() {
  if (file_) std::fflush(file_.get());
}

void Trace::Close() {
  if (!file_) return;
  // Read before fclose, which ends the stream; the flag is sticky, so it covers earlier failed
  // writes.
  const bool failed = std::ferror(file_.get()) != 0;
  const bool closed = std::fclose(file_.release()) == 0;
  if (failed || !closed) throw OutputError("Não foi possível gravar o rastro em " + path_ + ".");
}

}  // namespace retidos::host
