/*
 * Creates a uniquely named folder when constructed and deletes it with its contents when
 * destroyed.
 */
#include "app/serve/server_folder.h"

#include <cstdlib>
#include <string>

#include "retidos/plugin/rtl.h"

namespace retidos::app {

ServerFolder::ServerFolder() {
  std::error_code missing;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(missing);
  if (missing) {
    const char* named = std::getenv("TMPDIR");
    throw Exception(
        "Pasta temporária não encontrada: " + std::string(named != nullptr ? named : "/tmp") +
        " (confira a variável TMPDIR).");
  }
  // mkdtemp overwrites the six X in place, hence the writable string, and gives access to the
  // owner only.
  std::string pattern = (temporary / "retidos-serve-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw Exception("Não foi possível criar a pasta temporária do servidor: " + pattern + ".");
  }
  path_ = pattern;
}

ServerFolder::~ServerFolder() {
  std::error_code ignored;
  // The error_code overload is used because an exception leaving a destructor would end the
  // process.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace retidos::app
