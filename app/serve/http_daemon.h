// The HTTP server under serve: a few polling threads share every connection, so an idle or slow
// one holds no thread, and what a connection may send is bounded: connections in all and per
// client address, with the last slots kept for addresses that hold few, the request line (414) and
// headers in size (431) and count (431), the body whether chunked or not (413), the time a
// connection may stay silent, the time a new connection has to send its first request (its TLS
// handshake included), and the time a request may take to arrive, however slowly it trickles in.
// TLS when given a certificate.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/serve/listen_address.h"
#include "app/serve/periodic_task.h"

// The HTTP library's own types.
struct MHD_Connection;
struct MHD_Daemon;

namespace retidos::app {

class ServeLog;

struct HttpRequest {
  std::string Method;
  std::string Path;                            // without the query
  std::string RemoteAddress;                   // the peer's numeric address
  std::map<std::string, std::string> Headers;  // names in lower case
  std::map<std::string, std::string> Query;
  std::map<std::string, std::string> Cookies;
  // The fields of an application/x-www-form-urlencoded body; never those of the query.
  std::map<std::string, std::string> Form;
  std::string Body;

  // The header of that name, any case; empty when absent.
  std::string Header(const std::string& name) const;
};

// The value of that name in one of a request's maps; empty when absent.
std::string ValueOf(const std::map<std::string, std::string>& values, const std::string& name);

struct HttpResponse {
  int Status = 200;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  // When set, the answer is this file, sent from the disk as it is read, and Body is unused.
  std::filesystem::path File;

  void SetHeader(const std::string& name, const std::string& value);
  void SetContent(std::string body, std::string type);
};

struct HttpLimits {
  unsigned Connections = 256;
  unsigned ConnectionsPerAddress = 16;
  // The last Reserve of the Connections go only to addresses holding fewer than
  // ReservePerAddress: many addresses each at their limit cannot take them all.
  unsigned Reserve = 32;
  unsigned ReservePerAddress = 2;
  // A request's line and headers must fit in it, with room for the answer's headers.
  size_t ConnectionMemory = 32 * 1024;
  size_t MaxHeaders = 64;
  size_t MaxBody = 64 * 1024;
  // A connection that sends nothing for so long is closed.
  std::chrono::seconds IdleTimeout{10};
  // A new connection whose first request's headers (after the TLS handshake) have not all come by
  // then is closed.
  std::chrono::seconds FirstRequestDeadline{5};
  // A request (line, headers and body) that has not all come by then is cut off.
  std::chrono::seconds HeaderDeadline{15};
  unsigned Threads = 4;
  // The trusted reverse proxy's address, whose connections carry every client's: the limits of
  // one address and the reserve do not count it. Empty: none.
  std::string Proxy;
};

// A certificate and its key, PEM; both empty: plain HTTP.
struct HttpTls {
  std::string Certificate;
  std::string Key;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpDaemon {
 public:
  // Serves on the socket, which it takes over, until it goes; every request within the limits
  // goes to the handler. The requests it refuses itself are written to the log. Raises
  // Exception when it cannot start (with TLS: the certificate or key is not valid).
  HttpDaemon(ListenSocket socket, const HttpLimits& limits, const HttpTls& tls, HttpHandler handler,
             ServeLog& log);
  // Stops: the connections are closed once the handlers running on them return.
  ~HttpDaemon();
  HttpDaemon(const HttpDaemon&) = delete;
  HttpDaemon& operator=(const HttpDaemon&) = delete;

  // Called by the connection's thread for each part of a request (microhttpd's access handler).
  int OnRequest(MHD_Connection* connection, const char* url, const char* method, const char* data,
                size_t* size, void** context);
  // Called by microhttpd before it takes a connection from that address: whether it may.
  bool Admits(const std::string& address);
  // Called by microhttpd when a connection opens and closes, and when a request on it is over.
  void Opened(MHD_Connection* connection);
  void Closed(MHD_Connection* connection);
  void RequestOver(MHD_Connection* connection);

 private:
  using Clock = std::chrono::steady_clock;
  // A connection while it waits for a request's headers.
  struct Arrival {
    int Fd = -1;
    std::string Address;
    Clock::time_point Since;
    bool Waiting = true;  // the request has not all come yet
    bool Fresh = true;    // no request's headers have come on it yet
    bool Ours = false;    // the handler has seen the request now on it
  };
  // Shuts down the connections past the deadline; microhttpd then closes them.
  void CutOffSlow();
  // The request has all come: its answer may take as long as it needs.
  void Arrived(MHD_Connection* connection);
  // A request's headers have come on the connection.
  void HeadersCame(MHD_Connection* connection);

  const HttpLimits limits_;
  const HttpHandler handler_;
  ServeLog& log_;
  MHD_Daemon* daemon_ = nullptr;
  std::mutex mutex_;
  std::unordered_map<MHD_Connection*, Arrival> arrivals_;
  // The connections open from each address.
  std::unordered_map<std::string, unsigned> perAddress_;
  // Connections Admits let in whose start microhttpd has not told yet (another polling thread
  // may be between the two), by address with the time they were let in: counted with the open
  // ones, so that a burst cannot pass the limits. One that never starts (microhttpd may still
  // refuse it) is forgotten after kAdmissionKept.
  std::unordered_map<std::string, std::deque<Clock::time_point>> admitted_;
  size_t admittedCount_ = 0;
  static constexpr std::chrono::seconds kAdmissionKept{2};
  // REQUIRES: mutex_ held.
  void ForgetStaleAdmissions(Clock::time_point now);
  void TakeAdmission(const std::string& address);
  // Calls CutOffSlow every second.
  std::unique_ptr<PeriodicTask> cutter_;
};

}  // namespace retidos::app
