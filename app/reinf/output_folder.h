// The run's files written all or none: each into a staging folder inside the output folder,
// then moved into place; on any failure the staging folder and what was moved go again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace retidos::app::reinf {

struct OutputFile {
  std::string Name;  // inside the folder
  std::string Bytes;
};

// Writes the files into folder (made when missing, its parent must exist); raises UsageError
// naming the folder or file that cannot be written.
void WriteAllOrNothing(const std::filesystem::path& folder, const std::vector<OutputFile>& files);

}  // namespace retidos::app::reinf
