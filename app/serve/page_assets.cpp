/*
 * Loads a fixed list of page files into memory and serves lookups from that map, so later requests
 * never touch the disk.
 */
#include "app/serve/page_assets.h"

#include "retidos/command/file_contents.h"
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
    std::optional<std::string> content = host::ReadWholeFile(path);
    // One missing file stops construction, so a built PageAssets holds every name in kFiles.
    if (!content) throw Exception("Arquivo da página não encontrado: " + path.string() + ".");
    assets_[file.Name] = PageAsset{std::move(*content), file.MimeType};
  }
}

// The pointer refers into the map and is valid only while this object lives.
const PageAsset* PageAssets::Find(const std::string& name) const {
  const auto found = assets_.find(name);
  return found == assets_.end() ? nullptr : &found->second;
}

}  // namespace retidos::app
