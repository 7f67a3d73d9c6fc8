/*
 * Turns the text of a listen address into a host and port, then into a listening socket.
 * ParseListenAddress splits the text and checks the port, and OpenListenSocket resolves the host
 * and binds the first address that works. Text that cannot be parsed raises UsageError and quotes
 * the whole input; failure to resolve or bind raises Exception.
 */
#include "app/serve/listen_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "retidos/command/errors.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr int kMaxPort = 65535;
constexpr int kBacklog = 64;

[[noreturn]] void Invalid(const std::string& text) {
  throw host::UsageError("Endereço inválido: \"" + text + "\" (use HOST:PORTA).");
}

// from_chars skips no spaces and stops at the first non-digit, so "80x" fails on last != end,
// while "-1" and "70000" parse and fail the range check. Port 0 is accepted.
int ParsePort(const std::string& text, const std::string& whole) {
  int port = -1;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, port);
  if (text.empty() || error != std::errc() || last != end || port < 0 || port > kMaxPort) {
    Invalid(whole);
  }
  return port;
}

// Why an address could not be bound, as the administrator can act on it.
std::string WhyNotBound(int error) {
  switch (error) {
    case EADDRINUSE:
      return ": a porta já está em uso por outro programa";
    case EACCES:
      return ": sem permissão para essa porta";
    case EADDRNOTAVAIL:
      return ": o endereço não é desta máquina";
    default:
      return "";
  }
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
  // The last colon separates the port: "[::1]:8080" gives host "[::1]", stripped to "::1", and
  // port 8080. Without brackets "::1:8080" would be ambiguous, so it is refused.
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

std::string ParseNumericAddress(const std::string& text, const std::string& option) {
  // Sixteen bytes, enough for either family. Writing the parsed bytes back gives one spelling per
  // address: "0:0:0:0:0:0:0:1" returns "::1", so it can be compared as text.
  in6_addr bytes{};
  char written[INET6_ADDRSTRLEN] = {};
  for (const int family : {AF_INET, AF_INET6}) {
    if (inet_pton(family, text.c_str(), &bytes) == 1 &&
        inet_ntop(family, &bytes, written, sizeof written) != nullptr) {
      return written;
    }
  }
  throw host::UsageError("Endereço inválido em " + option + ": \"" + text +
                         "\" (use um endereço IP).");
}

ListenSocket OpenListenSocket(const ListenAddress& address, const std::string& text) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.Port);
  if (getaddrinfo(address.Host.c_str(), port.c_str(), &hints, &found) != 0) {
    throw Exception("Não foi possível escutar em " + text + ".");
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  int failure = 0;
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    // Lets a restarted server bind its port while old connections are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // getsockname reads the port actually bound, which differs from the requested one when that
    // was 0.
    if (bind(fd, at->ai_addr, at->ai_addrlen) == 0 && listen(fd, kBacklog) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
      char service[NI_MAXSERV] = {};
      getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, service, sizeof service,
                  NI_NUMERICSERV);
      // The caller now owns the descriptor; nothing here closes it after this.
      return ListenSocket{fd, std::atoi(service)};
    }
    // Saved before close, which may overwrite errno.
    failure = errno;
    close(fd);
  }
  throw Exception("Não foi possível escutar em " + text + WhyNotBound(failure) + ".");
}

}  // namespace retidos::app
