// The page's files (HTML, CSS, JavaScript), read once from the page folder when the server
// starts; only these names are ever served.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace retidos::app {

struct PageAsset {
  std::string Content;
  std::string MimeType;
};

class PageAssets {
 public:
  // Raises Exception naming the file that is missing.
  explicit PageAssets(const std::filesystem::path& folder);

  // The file of that name ("index.html"); nullptr for any other name.
  const PageAsset* Find(const std::string& name) const;

 private:
  std::map<std::string, PageAsset> assets_;
};

}  // namespace retidos::app
