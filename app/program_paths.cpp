#include "app/program_paths.h"

#include <filesystem>

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : program.parent_path();
}

}  // namespace

std::string DefaultPluginPath() {
  return ProgramFolder() / "librelacaoimpostoretido.so";
}

std::string LayoutPath() {
  return ProgramFolder() / "layouts" / "relatorio_impostos_retidos.json";
}
