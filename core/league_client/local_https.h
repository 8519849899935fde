#pragma once
// The HTTPS client of the League client link: GET requests to the client's local interface,
// trusting one given root certificate and nothing else, with one overall time limit, a capped
// body and no proxy whatever the environment says. Any status is a reply.
//
// Written on libcurl directly rather than on the program's shared agent: the link needs the
// failures classed (refused, I/O, time-out, TLS, other) to map them to its own texts.

#include <chrono>
#include <cstdint>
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

// One GET of `url` with the extra header lines ("Name: value").
Result<LocalReply, TransportFailure> local_https_get(const LocalHttpsSettings& settings,
                                                     const std::string& url,
                                                     const std::vector<std::string>& headers);

// The client error of a transport failure: refused and "other" failures are NoClient, I/O,
// time-out and TLS failures a French text with the description.
ClientError client_error_message(const TransportFailure& failure);

}  // namespace th
