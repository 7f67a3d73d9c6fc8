// Runs the built command retidos in a folder of its own and collects what it did.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_folder.h"

namespace retidos::app {

struct CommandResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs `retidos <arguments>` (a shell word list) in the folder, with standard input empty and
// SOURCE_DATE_EPOCH fixed so that the time of issue is always the same. The command's output is
// captured outside the folder, which thus holds only what the command wrote there.
CommandResult RunRetidos(const TempFolder& folder, const std::string& arguments);

// The same, the command started through the launcher (a shell word list such as "setpriv
// --reuid=65534 ..." that runs it as another user); its output is still captured as root's.
CommandResult RunRetidosThrough(const std::string& launcher, const TempFolder& folder,
                                const std::string& arguments);

// The same for another copy of the command: program is its path as a shell word (quoted).
CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::string& arguments);

// A copy of the built command with the default report's plug-in beside it and an empty layouts
// folder, where a test writes the layouts that copy is to find as its installed reports.
class CommandCopy {
 public:
  CommandCopy();

  std::filesystem::path Layouts() const { return place_ / "layouts"; }
  // Runs the copy as RunRetidos runs the built command.
  CommandResult Run(const TempFolder& folder, const std::string& arguments) const;

 private:
  TempFolder place_;
};

// Whether strace can trace a program here (a container may forbid it).
bool StraceCanTrace();
// The installed layouts (layouts/ beside the built command) a log of `strace -e trace=openat`
// shows opened, by file name, each with the number of times.
std::map<std::string, int> LayoutsOpenedIn(const std::string& straceLog);
// Every installed layout's file name with the count 1: what a command that reads each once opens.
std::map<std::string, int> EachInstalledLayoutOnce();

}  // namespace retidos::app
