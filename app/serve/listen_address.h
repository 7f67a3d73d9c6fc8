// The address serve listens on: "HOST:PORT", "[::1]:PORT"; and the socket bound to it.
#pragma once

#include <string>

namespace retidos::app {

struct ListenAddress {
  std::string Host;
  int Port = 0;  // 0: a free port the system picks

  // Whether only this machine can reach it (127.0.0.0/8, ::1, localhost).
  bool IsLoopback() const;
  // "host:port" as a browser writes it in a URL (IPv6 in brackets).
  std::string Authority(int port) const;
};

// Raises UsageError `Endereço inválido: "<texto>" (use HOST:PORTA).` when the text is not one.
ListenAddress ParseListenAddress(const std::string& text);

// The numeric address (IPv4 or IPv6) as the server writes a peer's, e.g. "127.0.0.1", "::1".
// Raises UsageError `Endereço inválido em <option>: "<texto>" (use um endereço IP).` otherwise.
std::string ParseNumericAddress(const std::string& text, const std::string& option);

// A socket bound to the address and listening, and the port it got.
struct ListenSocket {
  int Fd = -1;
  int Port = 0;
};

// Raises Exception "Não foi possível escutar em <text>[: why]." when the address cannot be bound.
ListenSocket OpenListenSocket(const ListenAddress& address, const std::string& text);

}  // namespace retidos::app
