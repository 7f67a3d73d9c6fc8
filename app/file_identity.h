// Whether two paths name one file: the command refuses a run whose output or trace would
// overwrite one of its inputs (the database, the plug-in, the layout) or each other.
#pragma once

#include <string>
#include <vector>

namespace retidos::app {

struct RunFile {
  std::string Role;  // what the file is to the run, as the message says it: "o banco de dados"
  std::string Path;
};

// Raises UsageError when an output is the same file as an input or as another output, naming
// both ("O arquivo de saída a.txt e o banco de dados a.txt são o mesmo arquivo."). Files are
// compared by device and inode after links are resolved; a path that does not exist yet is
// its folder's device and inode with its name.
void CheckOutputsAreNotInputs(const std::vector<RunFile>& outputs,
                              const std::vector<RunFile>& inputs);

}  // namespace retidos::app
