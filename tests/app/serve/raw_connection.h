// A bare TCP connection to serve from a chosen loopback address, for what no HTTP client sends:
// endless headers, oversized chunked bodies, silence. Reads wait at most a given time.
#pragma once

#include <chrono>
#include <string>

namespace retidos::app {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from the address; throws std::runtime_error when it cannot.
  RawConnection(int port, const std::string& from);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends all of it; false when the server closed the connection first.
  bool Send(const std::string& bytes);
  // The status of the server's answer; 0 when it closed the connection or said nothing for that
  // long.
  int Status(std::chrono::seconds wait = std::chrono::seconds(10));
  // Whether the server closed the connection, answering nothing, within that time.
  bool Closed(std::chrono::seconds wait);

 private:
  // Appends what arrives within the time to received_; false when the connection closed or
  // nothing came.
  bool Receive(std::chrono::seconds wait);

  int fd_ = -1;
  std::string received_;
};

}  // namespace retidos::app
