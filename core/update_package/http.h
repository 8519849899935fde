#pragma once
// The HTTP client of the release check and the downloads: one GET whose body is handed over
// piece by piece, so a package is streamed into its file and a size limit is enforced while the
// body arrives, never after.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"

namespace th {

// Called with the final response's status and each piece of its body, in order; returning false
// stops the transfer.
using HttpBodySink = std::function<bool(long status, std::string_view piece)>;

class UpdateHttpClient {
 public:
  virtual ~UpdateHttpClient() = default;
  // Sends a GET and feeds the body to `sink`. Gives the final status (any status: the caller
  // tests the range), or the transport error text (no connection, time-out, TLS failure, a
  // transfer broken off or stopped by the sink).
  virtual Result<long, std::string> get(const std::string& url, const HttpBodySink& sink) = 0;
};

struct UpdateHttpSettings {
  std::string user_agent = "tallyhorn";
  // A request fails when the connection takes longer than this, or when no body byte arrives for
  // this long; a large package may take longer as a whole.
  std::chrono::milliseconds timeout{30000};
  // Redirects followed, each to an https address only.
  long max_redirects = 5;
  // When set, the only trusted root (PEM); otherwise the system's roots.
  std::string root_pem;
  // libcurl "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" entries: connect elsewhere while keeping
  // the URL's host for TLS (tests reach a local fake under a real host name). Any entry also
  // turns proxies off.
  std::vector<std::string> connect_to;
};

// The client over libcurl: https only, redirects bounded, bodies passed on unchanged (no
// content encoding is asked for).
std::unique_ptr<UpdateHttpClient> new_update_http_client(UpdateHttpSettings settings = {});

}  // namespace th
