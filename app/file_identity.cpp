/*
 * Tells whether two paths lead to one file by asking the file system, not by comparing text, and
 * stops a run whose output coincides with another of its files. CheckOutputsAreNotInputs resolves
 * each output through IdentityOf, then CheckApart resolves each counterpart and raises the error
 * at the first match.
 */
#include "app/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

std::string Capitalized(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

void CheckApart(const RunFile& output, const std::optional<FileIdentity>& outputIdentity,
                const RunFile& other) {
  // An output without identity passes unchecked; a counterpart without one is nullopt, which never
  // equals an identity.
  if (!outputIdentity || outputIdentity != IdentityOf(other.Path)) return;
  throw host::UsageError(Capitalized(output.Role) + " " + host::Echoed(output.Path) + " e " +
                         other.Role + " " + host::Echoed(other.Path) + " são o mesmo arquivo.");
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  if (error) return std::nullopt;
  struct stat info {};
  if (stat(resolved.c_str(), &info) == 0) return FileIdentity{info.st_dev, info.st_ino, {}};
  // For a missing file the name is needed: a.txt and b.txt still to be created in one folder share
  // its device and inode.
  if (stat(resolved.parent_path().c_str(), &info) == 0) {
    return FileIdentity{info.st_dev, info.st_ino, resolved.filename().string()};
  }
  return std::nullopt;
}

void CheckOutputsAreNotInputs(const std::vector<RunFile>& outputs,
                              const std::vector<RunFile>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::optional<FileIdentity> identity = IdentityOf(outputs[i].Path);
    for (size_t j = i + 1; j < outputs.size(); ++j) CheckApart(outputs[i], identity, outputs[j]);
    for (const RunFile& input : inputs) CheckApart(outputs[i], identity, input);
  }
}

}  // namespace retidos::app
