#include "app/serve/listen_address.h"

#include <arpa/inet.h>

#include <charconv>

#include "app/usage_error.h"

namespace {

constexpr int kMaxPort = 65535;

[[noreturn]] void Invalid(const std::string& text) {
  throw UsageError("Endereço inválido: \"" + text + "\" (use HOST:PORTA).");
}

int ParsePort(const std::string& text, const std::string& whole) {
  int port = -1;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, port);
  if (text.empty() || error != std::errc() || last != end || port < 0 || port > kMaxPort) {
    Invalid(whole);
  }
  return port;
}

}  // namespace

bool ListenAddress::IsLoopback() const {
  if (Host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, Host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, Host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string ListenAddress::Authority(int port) const {
  const bool v6 = Host.find(':') != std::string::npos;
  return (v6 ? "[" + Host + "]" : Host) + ":" + std::to_string(port);
}

ListenAddress ParseListenAddress(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) Invalid(text);
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') Invalid(text);
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    Invalid(text);
  }
  return ListenAddress{host, ParsePort(text.substr(colon + 1), text)};
}
