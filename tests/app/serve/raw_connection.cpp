/*
 * Opens an IPv4 socket bound to the chosen source address and exchanges raw bytes with the server
 * on 127.0.0.1. Reads poll first, so a silent server ends in a timeout instead of a hang. Status
 * gathers bytes in received_ until the first line is whole, while Closed reads past that buffer
 * and drops the byte it gets.
 */
#include "tests/app/serve/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace retidos::app {

namespace {

sockaddr_in Loopback(const std::string& address, int port) {
  sockaddr_in socket{};
  socket.sin_family = AF_INET;
  socket.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &socket.sin_addr) != 1) {
    throw std::runtime_error("not an address: " + address);
  }
  return socket;
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system pick a free local port, so one address can hold many connections.
  const sockaddr_in local = Loopback(from, 0);
  const sockaddr_in server = Loopback("127.0.0.1", port);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    // A throwing constructor gets no destructor call.
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("cannot connect from " + from);
  }
}

RawConnection::~RawConnection() {
  close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
    // process.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool RawConnection::Receive(std::chrono::seconds wait) {
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count() * 1000)) <= 0) return false;
  char chunk[4096];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  received_.append(chunk, static_cast<size_t>(n));
  return true;
}

int RawConnection::Status(std::chrono::seconds wait) {
  // "HTTP/1.1 431 ...": the status is the three digits after the first space.
  while (received_.find("\r\n") == std::string::npos) {
    // The wait starts anew with each read.
    if (!Receive(wait)) return 0;
  }
  const auto space = received_.find(' ');
  return space == std::string::npos ? 0 : std::atoi(received_.c_str() + space + 1);
}

bool RawConnection::Closed(std::chrono::seconds wait) {
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count() * 1000)) <= 0) return false;
  char byte = 0;
  // Zero is an orderly close and a negative result an error such as a reset; both count as closed.
  return recv(fd_, &byte, 1, 0) <= 0;
}

}  // namespace retidos::app
