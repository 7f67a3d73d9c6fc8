/*
 * Signs visitor cookies of the form number.MAC and keeps no list of them. NewCookie signs a random
 * number, Valid recomputes the MAC from the digits before the dot, and RequestKey derives a second
 * MAC from the same digits.
 */
#include "app/serve/signed_cookie.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "app/serve/secrets.h"
#include "retidos/command/hex_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr size_t kNumberLength = 64;  // RandomKey's hexadecimal digits

}  // namespace

CookieSigner::CookieSigner() : key_(RandomKey()) {}

// The purpose keeps the two MACs apart: the client sees the "sessao" one in its cookie and must
// not be able to use it as the request key.
std::string CookieSigner::Mac(const std::string& purpose, const std::string& number) const {
  const std::string message = purpose + ":" + number;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr) {
    throw Exception("Não foi possível assinar a sessão.");
  }
  return host::LowerHex({reinterpret_cast<const char*>(digest), length});
}

std::string CookieSigner::NewCookie() const {
  const std::string number = RandomKey();
  return number + "." + Mac("sessao", number);
}

bool CookieSigner::Valid(const std::string& cookie) const {
  if (cookie.size() <= kNumberLength || cookie[kNumberLength] != '.') return false;
  const std::string number = cookie.substr(0, kNumberLength);
  return SameSecret(cookie.substr(kNumberLength + 1), Mac("sessao", number));
}

// Does not check the cookie itself: callers ask Valid first.
std::string CookieSigner::RequestKey(const std::string& cookie) const {
  return Mac("chave", cookie.substr(0, kNumberLength));
}

}  // namespace retidos::app
