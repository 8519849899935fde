#pragma once
// The HTTPS client of the League client link: GET requests to the client's local interface,
// trusting one given root certificate and nothing else, with one overall time limit, a capped
// body and no proxy whatever the environment says. Any status is a reply.
//
// Written on libcurl directly rather than on the program's shared agent: the link needs the
// failures classed (refused, I/O, time-out, TLS, other) to map them to its own texts.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/league_client/api/league_client_api.h"
#include "core/util/result.h"

namespace th {

inline constexpr uint64_t kClientBodyLimit = 10'485'760;  // 10 MiB

struct LocalHttpsSettings {
  std::string root_pem;                        // the only trusted certificate
  std::chrono::milliseconds time_limit{5000};  // connection, request, reply and body together
  uint64_t body_limit = kClientBodyLimit;
};

struct LocalReply {
  long status = 0;
  std::string body;
};

struct TransportFailure {
  enum class Kind {
    ConnectionRefused,
    Io,        // any other failure while sending or receiving
    TimedOut,  // the overall time limit was reached
    Tls,       // handshake, certificate or protocol
    Other,     // bad URL, HTTP protocol error, host not found, body over the limit, ...
  };
  Kind kind = Kind::Other;
  std::string description;  // the HTTPS client's own words; never holds a header value
};

// One GET of `url` with the extra header lines ("Name: value"), on a connection of its own.
Result<LocalReply, TransportFailure> local_https_get(const LocalHttpsSettings& settings,
                                                     const std::string& url,
                                                     const std::vector<std::string>& headers);

// The link's HTTPS client, which keeps its connections to the client open between requests
// (HTTP/1.1 keep-alive). A request borrows an idle transfer handle, whose connection cache holds
// the open TLS connection, and gives it back when done; requests on two threads at once use two
// handles, so no request waits for another. `peer` names the server the connections belong to
// (the lockfile's port and password): a request for another peer first closes every idle
// connection, so a restarted client is reached on a new one.
class LocalHttpsAgent {
 public:
  explicit LocalHttpsAgent(LocalHttpsSettings settings);
  ~LocalHttpsAgent();
  LocalHttpsAgent(const LocalHttpsAgent&) = delete;
  LocalHttpsAgent& operator=(const LocalHttpsAgent&) = delete;

  const LocalHttpsSettings& settings() const { return settings_; }

  Result<LocalReply, TransportFailure> get(const std::string& peer, const std::string& url,
                                           const std::vector<std::string>& headers) const;

 private:
  struct Handle;
  struct HandleFree {
    void operator()(Handle* h) const;
  };
  using HandlePtr = std::unique_ptr<Handle, HandleFree>;

  const LocalHttpsSettings settings_;
  mutable std::mutex mutex_;
  mutable std::string peer_;             // the peer of the idle handles
  mutable std::vector<HandlePtr> idle_;  // at most kIdleHandles
};

// The client error of a transport failure: refused and "other" failures are NoClient, I/O,
// time-out and TLS failures a French text with the description.
ClientError client_error_message(const TransportFailure& failure);

}  // namespace th
