// Whether two paths name one file: the command refuses a run whose output or trace would
// overwrite one of its inputs (the database, the plug-in, the layout) or each other; serve sees
// a database file replaced by another under its name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace retidos::app {

// A file by device and inode after links are resolved; a path that does not exist yet is its
// folder's device and inode with its name.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Name;  // empty for a file that exists; else its name in the folder identified

  bool operator==(const FileIdentity&) const = default;
};

// The path's identity now; nullopt when neither it nor its folder can be resolved.
std::optional<FileIdentity> IdentityOf(const std::string& path);

struct RunFile {
  std::string Role;  // what the file is to the run, as the message says it: "o banco de dados"
  std::string Path;
};

// Raises UsageError when an output is the same file as an input or as another output, naming
// both ("O arquivo de saída a.txt e o banco de dados a.txt são o mesmo arquivo."), compared by
// their identities.
void CheckOutputsAreNotInputs(const std::vector<RunFile>& outputs,
                              const std::vector<RunFile>& inputs);

}  // namespace retidos::app
