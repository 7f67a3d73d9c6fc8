/*
 * Loads a fixed set of page files into memory and answers lookups from there, so a requested name
 * is compared with map keys and never becomes a path on disk.
 */
#include "app/serve/page_assets.h"

#include <fstream>
#include <sstream>

#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

struct KnownFile {
  const char* Name;
  const char* MimeType;
};

constexpr KnownFile kFiles[] = {
    {"index.html", "text/html; charset=utf-8"},
    {"entrar.html", "text/html; charset=utf-8"},
    {"app.js", "text/javascript; charset=utf-8"},
    {"style.css", "text/css; charset=utf-8"},
};

}  // namespace

PageAssets::PageAssets(const std::filesystem::path& folder) {
  for (const KnownFile& file : kFiles) {
    const std::filesystem::path path = folder / file.Name;
    // Binary mode keeps the bytes as they are on disk. One file that cannot be opened makes the
    // whole construction fail.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("Arquivo da página não encontrado: " + path.string() + ".");
    std::ostringstream content;
    content << in.rdbuf();
    assets_[file.Name] = PageAsset{content.str(), file.MimeType};
  }
}

const PageAsset* PageAssets::Find(const std::string& name) const {
  const auto found = assets_.find(name);
  return found == assets_.end() ? nullptr : &found->second;
}

}  // namespace retidos::app
