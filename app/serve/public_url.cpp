/*
 * Reduces a public https URL to the authority browsers send, in lower case and without the default
 * port. ParsePublicUrl borrows ParseListenAddress for the split, and turns its error into one that
 * quotes the whole URL.
 */
#include "app/serve/public_url.h"

#include <algorithm>
#include <cctype>

#include "app/serve/listen_address.h"
#include "retidos/command/errors.h"

namespace retidos::app {

namespace {

constexpr int kHttpsPort = 443;

[[noreturn]] void Invalid(const std::string& text) {
  throw host::UsageError("URL pública inválida: \"" + text + "\" (use https://NOME[:PORTA]).");
}

// A name of letters, digits, dots and hyphens, or an IPv6 address's digits and colons.
bool IsHostName(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':';
  });
}

}  // namespace

PublicUrl ParsePublicUrl(const std::string& text) {
  const std::string scheme = "https://";
  if (!text.starts_with(scheme)) Invalid(text);
  std::string authority = text.substr(scheme.size());
  if (authority.ends_with("/")) authority.pop_back();
  // A colon counts as a port separator only after the closing bracket: "[::1]" gets ":443"
  // appended, while "[::1]:8443" stays as it is.
  const bool hasPort =
      authority.rfind(':') != std::string::npos &&
      (authority.rfind(']') == std::string::npos || authority.rfind(':') > authority.rfind(']'));
  if (!hasPort) authority.append(":").append(std::to_string(kHttpsPort));
  ListenAddress address;
  try {
    address = ParseListenAddress(authority);
  } catch (const host::UsageError&) {
    Invalid(text);
  }
  if (!IsHostName(address.Host) || address.Port == 0) Invalid(text);
  std::transform(address.Host.begin(), address.Host.end(), address.Host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A browser leaves HTTPS's own port out of Host and Origin.
  if (address.Port == kHttpsPort) {
    const bool v6 = address.Host.find(':') != std::string::npos;
    return PublicUrl{v6 ? "[" + address.Host + "]" : address.Host};
  }
  return PublicUrl{address.Authority(address.Port)};
}

}  // namespace retidos::app
