// The server's own folder for the runs' results: made private under the system's temporary
// folder when the server starts, removed with everything in it when it stops.
#pragma once

#include <filesystem>

namespace retidos::app {

class ServerFolder {
 public:
  // Raises Exception when it cannot be made.
  ServerFolder();
  ~ServerFolder();
  ServerFolder(const ServerFolder&) = delete;
  ServerFolder& operator=(const ServerFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace retidos::app
