#include "app/serve/public_url.h"

#include <regex>

#include "app/usage_error.h"

PublicUrl ParsePublicUrl(const std::string& text) {
  static const std::regex url(
      R"(https://([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?/?)");
  std::smatch parts;
  if (!std::regex_match(text, parts, url) || (parts[4].matched && std::stoi(parts[4]) > 65535)) {
    throw UsageError("URL pública inválida: \"" + text + "\" (use https://NOME[:PORTA]).");
  }
  // A browser leaves the scheme's own port out of Host and Origin.
  const bool ownPort = !parts[4].matched || std::stoi(parts[4]) == 443;
  std::string host = parts[1];
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return PublicUrl{ownPort ? host : host + ":" + std::to_string(std::stoi(parts[4]))};
}
