// The session cookie a visit gives before the server keeps anything for it: a random number and
// its HMAC under a key of this server's own, made when it starts. The server can tell its own
// cookies from forged ones and derive the page's request key from one, so a bare visit of the
// page takes no session slot; the session is made at the visitor's first edit.
#pragma once

#include <string>

namespace retidos::app {

class CookieSigner {
 public:
  // With a new random key.
  CookieSigner();

  std::string NewCookie() const;
  // Whether the cookie was made by this signer.
  bool Valid(const std::string& cookie) const;
  // The request key the page of that cookie carries.
  std::string RequestKey(const std::string& cookie) const;

 private:
  std::string Mac(const std::string& purpose, const std::string& number) const;

  const std::string key_;
};

}  // namespace retidos::app
