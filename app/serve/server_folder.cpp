#include "app/serve/server_folder.h"

#include <cstdlib>
#include <string>

#include "host/rtl.h"

ServerFolder::ServerFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "retidos-serve-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw Exception("Não foi possível criar a pasta temporária do servidor: " + pattern + ".");
  }
  path_ = pattern;
}

ServerFolder::~ServerFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
