#include "app/program_paths.h"

#include <filesystem>

namespace {

std::filesystem::path ProgramFile() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() / "retidos" : program;
}

// The file beside the command when it is there (the build folder), else the installed one of
// the prefix above the command's bin/.
std::string BesideOrInstalled(const std::filesystem::path& beside,
                              const std::filesystem::path& installed) {
  const std::filesystem::path folder = ProgramFile().parent_path();
  if (std::filesystem::exists(folder / beside)) return folder / beside;
  return folder.parent_path() / installed;
}

}  // namespace

std::string ProgramPath() {
  return ProgramFile();
}

std::string DefaultPluginPath() {
  return BesideOrInstalled("librelacaoimpostoretido.so", "lib/retidos/librelacaoimpostoretido.so");
}

std::string LayoutPath() {
  return BesideOrInstalled("layouts/relatorio_impostos_retidos.json",
                           "share/retidos/layouts/relatorio_impostos_retidos.json");
}

std::string PageFolder() {
  return BesideOrInstalled("page", "share/retidos/page");
}

std::string DarfCodesPath() {
  return BesideOrInstalled("nfse/codigos-darf.txt", "share/retidos/nfse/codigos-darf.txt");
}
