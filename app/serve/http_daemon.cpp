/*
 * Runs microhttpd over a listening socket and turns each complete request into an HttpRequest for
 * the handler, whose HttpResponse is sent back. A connection goes through Admits and Opened, then
 * for each request through OnRequest, called several times, and RequestOver, and at its end
 * through Closed. The tables of admissions and open connections are shared by microhttpd's threads
 * and the periodic CutOffSlow, so they are touched under mutex_, and log lines about connections
 * are written after it is released. Requests turned away for their size get their answer here and
 * never reach the handler.
 */
#include "app/serve/http_daemon.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/serve/serve_log.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr size_t kFormBuffer = 1024;
constexpr size_t kMaxDropped = 16 * 1024 * 1024;
constexpr const char* kFormType = "application/x-www-form-urlencoded";

// One request while it is received: the body so far, and when it started.
struct Pending {
  std::string Body;
  size_t Dropped = 0;  // bytes past the limit
  // Set on the first call for the request, when its headers are complete, so logged times leave
  // out the wait for them.
  ServeLog::Clock::time_point Started = ServeLog::Clock::now();
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

MHD_Result Collect(void* values, MHD_ValueKind kind, const char* key, const char* value) {
  auto& map = *static_cast<std::map<std::string, std::string>*>(values);
  // Header names are case-insensitive, so they are stored in lower case, as HttpRequest::Header
  // looks them up; query and cookie names keep their case.
  std::string name = kind == MHD_HEADER_KIND ? Lower(key) : std::string(key);
  // emplace keeps the first of two equal names: ?a=1&a=2 gives a=1. A name without a value comes
  // with a null pointer.
  map.emplace(std::move(name), value == nullptr ? "" : value);
  return MHD_YES;
}

std::map<std::string, std::string> Values(MHD_Connection* connection, MHD_ValueKind kind) {
  std::map<std::string, std::string> values;
  MHD_get_connection_values(connection, kind, Collect, &values);
  return values;
}

// Called again with the next piece when a value does not fit the reader's buffer, hence the
// append.
MHD_Result CollectField(void* form, MHD_ValueKind, const char* key, const char*, const char*,
                        const char*, const char* data, uint64_t, size_t size) {
  (*static_cast<std::map<std::string, std::string>*>(form))[key].append(data, size);
  return MHD_YES;
}

// The form's fields, parsed by microhttpd's own form reader.
std::map<std::string, std::string> FormOf(MHD_Connection* connection, std::string& body) {
  std::map<std::string, std::string> form;
  MHD_PostProcessor* reader =
      MHD_create_post_processor(connection, kFormBuffer, CollectField, &form);
  if (reader == nullptr) return form;
  MHD_post_process(reader, body.data(), body.size());
  // The last field may be handed over only here, so the form is not complete before this call.
  MHD_destroy_post_processor(reader);
  return form;
}

// NI_NUMERICHOST keeps this from asking a name server. An address that cannot be written out
// becomes an empty text.
std::string NumericHost(const sockaddr* address) {
  if (address == nullptr) return {};
  const socklen_t length =
      address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  char host[NI_MAXHOST] = {};
  if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return host;
}

std::string PeerAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info == nullptr ? std::string() : NumericHost(info->client_addr);
}

MHD_Response* FileResponse(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  // The size comes from the open descriptor, so it belongs to the file being sent even if another
  // takes its name.
  if (fstat(fd, &status) != 0) {
    close(fd);
    return nullptr;
  }
  // The response closes the descriptor when it goes.
  MHD_Response* response = MHD_create_response_from_fd64(static_cast<uint64_t>(status.st_size), fd);
  if (response == nullptr) close(fd);
  return response;
}

// A File that cannot be opened turns the answer into a 404 with a text instead. MHD_NO, when no
// response can be made, has microhttpd close the connection.
MHD_Result Send(MHD_Connection* connection, HttpResponse& answer) {
  MHD_Response* response = nullptr;
  if (!answer.File.empty()) response = FileResponse(answer.File);
  if (response == nullptr) {
    if (!answer.File.empty()) answer.SetContent("Resultado não encontrado.", answer.ContentType);
    if (!answer.File.empty()) answer.Status = 404;
    // Copied, because answer belongs to the caller and may be gone before the bytes are sent.
    response = MHD_create_response_from_buffer(answer.Body.size(), answer.Body.data(),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.ContentType.c_str());
  for (const auto& [name, value] : answer.Headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(answer.Status), response);
  // Gives up this function's reference; microhttpd holds its own to the queued response.
  MHD_destroy_response(response);
  return queued;
}

MHD_Result Refuse(MHD_Connection* connection, int status, const char* message) {
  HttpResponse answer;
  answer.Status = status;
  answer.Body = message;
  // The rest of the body may still be on its way, so the connection is not kept for another
  // request.
  answer.SetHeader(MHD_HTTP_HEADER_CONNECTION, "close");
  return Send(connection, answer);
}

// microhttpd answers a request too large for a connection's memory (414, 431) itself, without
// calling the access handler: it tells only its error log, on the connection's thread, which
// then closes the connection. The status waits here for that close.
thread_local int t_refusedStatus = 0;

void ErrorLogged(void*, const char* format, va_list arguments) {
  constexpr std::string_view kStatusMark = "HTTP response code is ";
  char text[256];
  std::vsnprintf(text, sizeof text, format, arguments);
  const std::string_view line(text);
  const size_t at = line.find(kStatusMark);
  // A message with "HTTP response code is 431" leaves 431; one without the mark leaves the value
  // alone. This rests on microhttpd's wording: if it changed, Closed would have no refusal to log.
  if (at != std::string_view::npos) t_refusedStatus = std::atoi(text + at + kStatusMark.size());
}

// What the log says of a request microhttpd refused.
std::string RefusalText(int status) {
  const std::string code = std::to_string(status);
  if (status == 414) return code + " (endereço grande demais)";
  if (status == 431) return code + " (cabeçalhos grandes demais)";
  return code;
}

MHD_Result Access(void* daemon, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char* data, size_t* size, void** context) {
  return static_cast<MHD_Result>(
      static_cast<HttpDaemon*>(daemon)->OnRequest(connection, url, method, data, size, context));
}

void Completed(void* daemon, MHD_Connection* connection, void** context,
               MHD_RequestTerminationCode) {
  // Runs however the request ended, so this is where the Pending that OnRequest allocated is
  // freed; deleting a null context does nothing.
  delete static_cast<Pending*>(*context);
  *context = nullptr;
  static_cast<HttpDaemon*>(daemon)->RequestOver(connection);
}

// The per-address limits are counted here rather than by microhttpd, so that every connection
// refused leaves its line in the log.
MHD_Result Admitted(void* daemon, const sockaddr* address, socklen_t) {
  return static_cast<HttpDaemon*>(daemon)->Admits(NumericHost(address)) ? MHD_YES : MHD_NO;
}

void Notified(void* daemon, MHD_Connection* connection, void**,
              MHD_ConnectionNotificationCode code) {
  auto& self = *static_cast<HttpDaemon*>(daemon);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) self.Opened(connection);
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) self.Closed(connection);
}

// A body announced larger than the limit is refused before it is read.
bool AnnouncedTooLarge(MHD_Connection* connection, size_t limit) {
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  // A chunked body announces no length; OnRequest then measures it as it comes.
  if (length == nullptr) return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(length, &end, 10);
  // A length that is not wholly a number counts as too large: "12x" stops at the x. An empty one
  // leaves end at the start and is refused too.
  return end == length || *end != '\0' || value > limit;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  return ValueOf(Headers, Lower(name));
}

std::string ValueOf(const std::map<std::string, std::string>& values, const std::string& name) {
  const auto found = values.find(name);
  return found == values.end() ? std::string() : found->second;
}

void HttpResponse::SetHeader(const std::string& name, const std::string& value) {
  Headers.emplace_back(name, value);
}

void HttpResponse::SetContent(std::string body, std::string type) {
  Body = std::move(body);
  ContentType = std::move(type);
}

HttpDaemon::HttpDaemon(ListenSocket socket, const HttpLimits& limits, const HttpTls& tls,
                       HttpHandler handler, ServeLog& log)
    : limits_(limits), handler_(std::move(handler)), log_(log) {
  const bool secure = !tls.Certificate.empty();
  std::vector<MHD_OptionItem> options{
      // First, so that every message of microhttpd comes to it.
      {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(ErrorLogged), nullptr},
      {MHD_OPTION_LISTEN_SOCKET, socket.Fd, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, limits_.Threads, nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, limits_.Connections, nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(limits_.ConnectionMemory),
       nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, limits_.IdleTimeout.count(), nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(Completed), this},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(Notified), this}};
  if (secure) {
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(tls.Certificate.c_str())});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(tls.Key.c_str())});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ERROR_LOG |
                         (secure ? MHD_USE_TLS : 0);
  // Callbacks can run before this returns, so the members they use are set up by now. The port is
  // 0 because the socket is given in the options.
  daemon_ = MHD_start_daemon(flags, 0, Admitted, this, Access, this, MHD_OPTION_ARRAY,
                             options.data(), MHD_OPTION_END);
  if (daemon_ == nullptr) {
    close(socket.Fd);
    throw Exception("Não foi possível iniciar o servidor.");
  }
  cutter_ = std::make_unique<PeriodicTask>(std::chrono::seconds(1), [this] { CutOffSlow(); });
}

HttpDaemon::~HttpDaemon() {
  // The periodic task goes first, while the connections it works on still exist; microhttpd's
  // threads may call back into this object until the daemon has stopped.
  cutter_.reset();
  MHD_stop_daemon(daemon_);
}

void HttpDaemon::Opened(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info == nullptr) return;
  std::string address = PeerAddress(connection);
  const std::lock_guard lock(mutex_);
  // Under one lock the admission becomes an open connection, so at no moment is it counted twice
  // or left out.
  TakeAdmission(address);
  ++perAddress_[address];
  arrivals_[connection] = Arrival{info->connect_fd, std::move(address), Clock::now()};
}

// REQUIRES: mutex_ held. Admissions whose connection never opened would count against their
// address for good, so they are dropped after kAdmissionKept. New ones are added at the back, so
// the loop can stop at the first recent one.
void HttpDaemon::ForgetStaleAdmissions(Clock::time_point now) {
  for (auto entry = admitted_.begin(); entry != admitted_.end();) {
    std::deque<Clock::time_point>& times = entry->second;
    while (!times.empty() && now - times.front() > kAdmissionKept) {
      times.pop_front();
      --admittedCount_;
    }
    entry = times.empty() ? admitted_.erase(entry) : std::next(entry);
  }
}

void HttpDaemon::TakeAdmission(const std::string& address) {
  const auto found = admitted_.find(address);
  if (found == admitted_.end()) return;
  // An address is erased with its last admission, so a deque found here has at least one.
  found->second.pop_front();
  --admittedCount_;
  if (found->second.empty()) admitted_.erase(found);
}

bool HttpDaemon::Admits(const std::string& address) {
  std::string why;
  {
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(mutex_);
    ForgetStaleAdmissions(now);
    const auto open = perAddress_.find(address);
    const auto coming = admitted_.find(address);
    // Connections let in but not yet opened count too, or a burst would pass before Opened had
    // counted the first.
    const size_t held = (open == perAddress_.end() ? 0 : open->second) +
                        (coming == admitted_.end() ? 0 : coming->second.size());
    // Every client behind the proxy comes through it: only the total bounds its connections.
    const bool one = limits_.Proxy.empty() || address != limits_.Proxy;
    // With 8 allowed per address, 5 open and 3 coming give 8 and the next is refused. With 100 in
    // all, Reserve 10 and ReservePerAddress 2, from a total of 90 on an address holding 2 is
    // refused while one holding 1 still gets in.
    if (one && held >= limits_.ConnectionsPerAddress) {
      why = "recusada: " + std::to_string(held) + " conexões abertas deste endereço";
    } else if (one && arrivals_.size() + admittedCount_ + limits_.Reserve >= limits_.Connections &&
               held >= limits_.ReservePerAddress) {
      why = "recusada: as últimas conexões ficam para endereços novos";
    } else {
      admitted_[address].push_back(now);
      ++admittedCount_;
    }
  }
  if (why.empty()) return true;
  log_.Connection(address, why, {});
  return false;
}

// microhttpd tells of the close before it closes the descriptor, so a descriptor in the table is
// never one given to another connection.
// A request that microhttpd refused itself on the connection, which never came to the handler,
// is written to the log now, with the client's address.
void HttpDaemon::Closed(MHD_Connection* connection) {
  // Cleared before anything else, so that a later connection closed on this thread does not
  // inherit it.
  const int refused = std::exchange(t_refusedStatus, 0);
  std::optional<std::string> address;
  Clock::duration open{};
  {
    const std::lock_guard lock(mutex_);
    const auto found = arrivals_.find(connection);
    if (found == arrivals_.end()) return;
    const Arrival& arrival = found->second;
    if (refused != 0 && arrival.Waiting && !arrival.Ours) {
      address = arrival.Address;
      open = Clock::now() - arrival.Since;
    }
    const auto held = perAddress_.find(arrival.Address);
    // Addresses with no connection left are erased, so the table does not grow with every client
    // ever seen.
    if (held != perAddress_.end() && --held->second == 0) perAddress_.erase(held);
    arrivals_.erase(found);
  }
  if (address) log_.Connection(*address, "pedido recusado: " + RefusalText(refused), open);
}

void HttpDaemon::HeadersCame(MHD_Connection* connection) {
  const std::lock_guard lock(mutex_);
  const auto found = arrivals_.find(connection);
  if (found != arrivals_.end()) {
    // From here HeaderDeadline applies, still measured from the same Since; Waiting is left as it
    // is, so the body must arrive within the deadline as well.
    found->second.Fresh = false;
    found->second.Ours = true;
  }
}

void HttpDaemon::Arrived(MHD_Connection* connection) {
  const std::lock_guard lock(mutex_);
  const auto found = arrivals_.find(connection);
  // The whole request is in: the handler's own time must not get the connection cut off.
  if (found != arrivals_.end()) found->second.Waiting = false;
}

void HttpDaemon::RequestOver(MHD_Connection* connection) {
  const std::lock_guard lock(mutex_);
  const auto found = arrivals_.find(connection);
  if (found != arrivals_.end()) {
    // A connection kept open starts its wait for the next request here.
    found->second.Since = Clock::now();
    found->second.Waiting = true;
    found->second.Ours = false;
  }
}

void HttpDaemon::CutOffSlow() {
  std::vector<std::tuple<std::string, std::string, Clock::duration>> cut;  // address, why, open
  const Clock::time_point now = Clock::now();
  {
    const std::lock_guard lock(mutex_);
    for (auto& [connection, arrival] : arrivals_) {
      const auto deadline = arrival.Fresh ? limits_.FirstRequestDeadline : limits_.HeaderDeadline;
      if (arrival.Waiting && now - arrival.Since > deadline) {
        // Shut down, not closed: the descriptor is microhttpd's, which notices the end, closes it
        // and has Closed remove the entry.
        shutdown(arrival.Fd, SHUT_RDWR);
        // Keeps the next round from cutting and logging the same connection again.
        arrival.Waiting = false;
        cut.emplace_back(arrival.Address,
                         std::string("cortada: ") + (arrival.Fresh ? "primeiro pedido" : "pedido") +
                             " incompleto após " + std::to_string(deadline.count()) + " s",
                         now - arrival.Since);
      }
    }
  }
  for (const auto& [address, why, open] : cut) log_.Connection(address, why, open);
}

int HttpDaemon::OnRequest(MHD_Connection* connection, const char* url, const char* method,
                          const char* data, size_t* size, void** context) {
  // microhttpd calls first with the headers alone, then with each piece of the body, then once
  // with size 0; the null context marks the first call.
  if (*context == nullptr) {
    HeadersCame(connection);
    *context = new Pending;
    const auto headers = static_cast<size_t>(
        MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr));
    const auto started = static_cast<Pending*>(*context)->Started;
    if (headers > limits_.MaxHeaders) {
      log_.Request(0, std::string(method) + " " + url, 431, ServeLog::Clock::now() - started);
      return Refuse(connection, 431, "Cabeçalhos demais no pedido.");
    }
    if (AnnouncedTooLarge(connection, limits_.MaxBody)) {
      log_.Request(0, std::string(method) + " " + url, 413, ServeLog::Clock::now() - started);
      return Refuse(connection, 413, "Pedido grande demais.");
    }
    return MHD_YES;
  }
  auto& pending = *static_cast<Pending*>(*context);
  if (*size > 0) {
    // A body past the limit is read on and dropped, so that the client, still sending, gets the
    // answer instead of a reset connection; past kMaxDropped the connection is closed.
    if (pending.Dropped > 0 || pending.Body.size() + *size > limits_.MaxBody) {
      // With MaxBody 100 and 90 held, a piece of 20 is dropped whole, and so is a following one of
      // 5 that would fit, so Body never has a gap.
      pending.Dropped += *size;
    } else {
      pending.Body.append(data, *size);
    }
    *size = 0;
    // The 0 put in size tells microhttpd that the piece was taken; what is left over would be
    // offered again.
    return pending.Dropped > kMaxDropped ? MHD_NO : MHD_YES;
  }
  if (pending.Dropped > 0) {
    log_.Request(0, std::string(method) + " " + url, 413, ServeLog::Clock::now() - pending.Started);
    return Refuse(connection, 413, "Pedido grande demais.");
  }
  Arrived(connection);
  HttpRequest request;
  request.Method = method;
  request.Path = url;
  request.RemoteAddress = PeerAddress(connection);
  request.Headers = Values(connection, MHD_HEADER_KIND);
  request.Query = Values(connection, MHD_GET_ARGUMENT_KIND);
  request.Cookies = Values(connection, MHD_COOKIE_KIND);
  // Only the start is compared, as "; charset=UTF-8" may follow.
  if (request.Header("Content-Type").starts_with(kFormType)) {
    request.Form = FormOf(connection, pending.Body);
  }
  request.Body = std::move(pending.Body);
  HttpResponse answer;
  // An exception must not travel through microhttpd's C code. What the handler had filled in is
  // discarded for a 500 with the error's text.
  try {
    handler_(request, answer);
  } catch (const std::exception& error) {
    answer = HttpResponse{};
    answer.Status = 500;
    answer.Body = error.what();
  }
  return Send(connection, answer);
}

}  // namespace retidos::app
