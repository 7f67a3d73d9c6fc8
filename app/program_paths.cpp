/*
 * Locates the program's data files at run time from the path of the running executable, so that
 * the same binary works in the build folder and under any installation prefix.
 */
#include "app/program_paths.h"

#include <filesystem>

namespace retidos::app {

namespace {

std::filesystem::path ProgramFile() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() / "retidos" : program;
}

}  // namespace

// For /usr/bin/retidos, "page" is tried as /usr/bin/page and otherwise becomes
// /usr/share/retidos/page. The second path is returned without a check that it exists.
std::string InstalledFile(const std::string& beside, const std::string& installed) {
  const std::filesystem::path folder = ProgramFile().parent_path();
  if (std::filesystem::exists(folder / beside)) return folder / beside;
  return folder.parent_path() / installed;
}

std::string ProgramPath() {
  return ProgramFile();
}

std::string PageFolder() {
  return InstalledFile("page", "share/retidos/page");
}

std::string DarfCodesPath() {
  return InstalledFile("nfse/codigos-darf.txt", "share/retidos/nfse/codigos-darf.txt");
}

std::string ReinfNaturesPath() {
  return InstalledFile("reinf/naturezas.txt", "share/retidos/reinf/naturezas.txt");
}

std::string ReinfSchemaFolder() {
  return InstalledFile("reinf/xsd", "share/retidos/reinf/xsd");
}

}  // namespace retidos::app
