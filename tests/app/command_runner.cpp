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
  return RunProgram(launcher + " '" RETIDOS_BINARY_DIR "/retidos'", folder, arguments);
}

CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::string& arguments) {
  const TempFolder capture;
  const std::string out = (capture / "out").string();
  const std::string err = (capture / "err").string();
  const std::string command = "cd '" + folder.Path().string() +
                              "' && SOURCE_DATE_EPOCH=1790000000 " + program + " " + arguments +
                              " >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  CommandResult result;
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

}  // namespace retidos::app
