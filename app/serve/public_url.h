// The address an office's browsers reach serve by, when serve sits behind its own TLS on another
// name or behind a reverse proxy: "https://NAME[:PORT][/]". It fixes the Host and Origin a
// request must carry.
#pragma once

#include <string>

namespace retidos::app {

struct PublicUrl {
  std::string Authority;  // "name" or "name:port", as a browser sends it in Host
  // "https://" and the authority, as a browser sends it in Origin.
  std::string Origin() const { return "https://" + Authority; }
};

// Raises UsageError `URL pública inválida: "<texto>" (use https://NOME[:PORTA]).` when the text
// is not one.
PublicUrl ParsePublicUrl(const std::string& text);

}  // namespace retidos::app
