/*
 * Starts programs through the shell inside a test's folder and returns their exit status and both
 * outputs. Every run ends in RunProgram, which builds the command line; the other run functions
 * only choose the program. The strace helpers count layout opens in a log, in the same map form as
 * the listing of installed layouts, so a test can compare the two.
 */
#include "tests/app/command_runner.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/read_file.h"

namespace retidos::app {

CommandResult RunRetidos(const TempFolder& folder, const std::string& arguments) {
  return RunRetidosThrough("", folder, arguments);
}

CommandResult RunRetidosThrough(const std::string& launcher, const TempFolder& folder,
                                const std::string& arguments) {
  // An empty launcher leaves only leading blanks, which the shell ignores.
  return RunProgram(launcher + " '" RETIDOS_BINARY_DIR "/retidos'", folder, arguments);
}

CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::string& arguments) {
  const TempFolder capture;
  const std::string out = (capture / "out").string();
  const std::string err = (capture / "err").string();
  // With && the program does not start if the folder cannot be entered.
  const std::string command = "cd '" + folder.Path().string() +
                              "' && SOURCE_DATE_EPOCH=1790000000 " + program + " " + arguments +
                              " >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  CommandResult result;
  // -1 lies outside the 0 to 255 of a real exit status, so it marks a shell that did not exit
  // normally.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = ReadFile(out);
  result.Err = ReadFile(err);
  return result;
}

CommandCopy::CommandCopy() {
  std::filesystem::create_directories(Layouts());
  std::filesystem::copy_file(RETIDOS_BINARY_DIR "/retidos", place_ / "retidos");
  std::filesystem::copy_file(RETIDOS_BINARY_DIR "/librelacaoimpostoretido.so",
                             place_ / "librelacaoimpostoretido.so");
}

CommandResult CommandCopy::Run(const TempFolder& folder, const std::string& arguments) const {
  std::string program = "'";
  program += (place_ / "retidos").string();
  program += "'";
  return RunProgram(program, folder, arguments);
}

bool StraceCanTrace() {
  return std::system("strace -qq -o /dev/null true 2>/dev/null") == 0;
}

std::map<std::string, int> LayoutsOpenedIn(const std::string& straceLog) {
  const std::string layouts = RETIDOS_BINARY_DIR "/layouts/";
  std::map<std::string, int> opened;
  for (const std::string& line : Lines(straceLog)) {
    const size_t start = line.find('"' + layouts);
    if (start == std::string::npos) continue;
    const size_t end = line.find('"', start + 1);
    // start is at the opening quote, hence the 1: "<layouts>a.json" gives a.json.
    const std::string name =
        line.substr(start + 1 + layouts.size(), end - start - 1 - layouts.size());
    if (name.ends_with(".json")) ++opened[name];
  }
  return opened;
}

std::map<std::string, int> EachInstalledLayoutOnce() {
  std::map<std::string, int> once;
  for (const auto& entry : std::filesystem::directory_iterator(RETIDOS_BINARY_DIR "/layouts")) {
    once[entry.path().filename()] = 1;
  }
  return once;
}

}  // namespace retidos::app
