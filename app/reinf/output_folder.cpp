/*
 * Lets a run's output appear in its folder as a unit, through a guard object whose destructor does
 * the undoing. WriteAllOrNothing stages the whole list before it moves the first file, so a failed
 * write is met while nothing is in place yet. The list of moved paths and the committed flag
 * decide what the destructor takes back.
 */
#include "app/reinf/output_folder.h"

#include <unistd.h>

#include <fstream>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app::reinf {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void CannotWrite(const fs::path& path) {
  throw host::UsageError("Não foi possível gravar " + host::Echoed(path.string()) + ".");
}

// Removes the staging folder, and the files moved from it, unless the run was committed.
class Staging {
 public:
  explicit Staging(const fs::path& folder)
      : folder_(folder), path_(folder / (".retidos-reinf-" + std::to_string(getpid()))) {
    std::error_code error;
    fs::create_directory(folder_, error);
    // create_directory returns false when the staging folder already exists, so a leftover of the
    // same name is refused instead of being mixed with this run's files.
    if (!fs::is_directory(folder_) || !fs::create_directory(path_, error)) CannotWrite(folder_);
  }
  ~Staging() {
    std::error_code error;
    fs::remove_all(path_, error);
    if (committed_) return;
    for (const fs::path& moved : moved_) fs::remove(moved, error);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  void Write(const OutputFile& file) const {
    std::ofstream out(path_ / file.Name, std::ios::binary);
    out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
    // close() flushes what is still buffered, so the stream is tested after it; tested earlier, a
    // failed last write would go unseen.
    out.close();
    if (!out) CannotWrite(folder_ / file.Name);
  }
  void Move(const OutputFile& file) {
    std::error_code error;
    fs::rename(path_ / file.Name, folder_ / file.Name, error);
    if (error) CannotWrite(folder_ / file.Name);
    moved_.push_back(folder_ / file.Name);
  }
  void Commit() { committed_ = true; }

 private:
  fs::path folder_;
  fs::path path_;
  std::vector<fs::path> moved_;
  bool committed_ = false;
};

}  // namespace

void WriteAllOrNothing(const fs::path& folder, const std::vector<OutputFile>& files) {
  Staging staging(folder);
  for (const OutputFile& file : files) staging.Write(file);
  for (const OutputFile& file : files) staging.Move(file);
  staging.Commit();
}

}  // namespace retidos::app::reinf
