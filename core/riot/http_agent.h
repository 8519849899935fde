#pragma once
// The HTTPS agent of the program: one GET at a time per call, any number of calls from any
// thread. Shared by the Riot web API client and the plain downloads (champion data, game data,
// releases). Statuses outside 200-299 come back as replies, never as failures; the body of such
// a reply is not read.
//
// The unpaced helpers below map a reply to the Riot error kinds, as every download of the program
// reports its failures in those terms.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/util/clock.h"
#include "core/util/result.h"

namespace th {

// Longest reply body the program reads: 10 MiB.
inline constexpr uint64_t kMaxReplyBytes = 10 * 1024 * 1024;

struct HttpAgentSettings {
  std::string user_agent = "tallyhorn";
  // One limit for the whole exchange: name resolution, connection, TLS, request and body.
  Millis timeout{30000};
  // A longer body (after content decoding) is a read failure.
  uint64_t max_body_bytes = kMaxReplyBytes;
  // When set, the only certificate(s) trusted for TLS (PEM); otherwise the system's store.
  std::optional<std::string> trusted_root_pem;
  // When false, no proxy is ever used, whatever the environment says (http_proxy and the like).
  bool use_environment_proxy = true;
  // libcurl "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" entries: connect elsewhere while keeping
  // the URL's host for TLS and the Host header. Tests use "::127.0.0.1:<port>" to reach a local
  // fake under real host names. Setting any entry also turns proxies off.
  std::vector<std::string> connect_to;
  // Redirects followed (HTTPS only), except for requests that carry a secret header.
  long max_redirects = 5;
};

struct HttpHeader {
  std::string name;
  std::string value;
  // A secret header (an API key): a request carrying one never follows a redirect, so the value
  // only ever reaches the host named in the URL.
  bool secret = false;
};

struct HttpReply {
  long status = 0;
  std::string body;                 // read only for a 2xx status
  std::vector<HttpHeader> headers;  // of the final reply, in arrival order

  // Value of the first header called `name` (ASCII letters compared without case), or null.
  const std::string* header(std::string_view name) const;
};

// A failed exchange: name resolution, connection, TLS, time-out or reading the body.
struct TransportError {
  std::string text;  // display text; never holds a header value
};

class HttpAgent {
 public:
  explicit HttpAgent(HttpAgentSettings settings = {});
  ~HttpAgent();
  HttpAgent(const HttpAgent&) = delete;
  HttpAgent& operator=(const HttpAgent&) = delete;

  const HttpAgentSettings& settings() const { return settings_; }

  // One GET of `url` with the extra `headers`. Header names and values must not hold control
  // characters (tab excepted): such a request is not sent and fails. `on_send`, when given, runs
  // each time the request is about to be written on a connection already made (TLS included):
  // once per request, again for each redirect followed or each new try on a fresh connection,
  // never when no connection could be made.
  Result<HttpReply, TransportError> get(const std::string& url,
                                        const std::vector<HttpHeader>& headers = {},
                                        const std::function<void()>& on_send = {}) const;

 private:
  struct HandlePool;
  HttpAgentSettings settings_;
  std::unique_ptr<HandlePool> pool_;
};

// An agent with the program's settings (user agent "tallyhorn", 30 s, 10 MiB, system roots).
std::shared_ptr<HttpAgent> new_http_agent();
std::shared_ptr<HttpAgent> new_http_agent(HttpAgentSettings settings);

// The Riot error for a failed exchange: `Network` with its display text.
RiotError riot_error_from_transport(const TransportError& e);

// Seconds announced by the "retry-after" header of a 429 reply; 10 when the header is absent or
// is not a plain number of seconds.
uint64_t retry_after_seconds(const HttpReply& reply);
// The same reading of one header value (none: no header).
uint64_t parse_retry_after(std::optional<std::string_view> value);

// The outcome of an exchange in Riot terms: the body of a 2xx reply, else the error of its status
// (401/403 KeyRefused, 404 NotFound, 429 RateLimited, any other "HTTP {}"), or `Network`.
RiotResult<std::string> riot_body_of(Result<HttpReply, TransportError> outcome);
// The same, for a body read as text: one that is not valid UTF-8 gives `Network`.
RiotResult<std::string> text_body_of(Result<HttpReply, TransportError> outcome);

// One unpaced GET of the full `url`, with "X-Riot-Token" only when a token is given; the body as
// bytes, or as text (invalid UTF-8 is a read failure). Nothing is retried or recorded.
RiotResult<std::string> http_get_bytes(const HttpAgent& agent, const std::string& url,
                                       std::optional<std::string_view> token = std::nullopt);
RiotResult<std::string> http_get_text(const HttpAgent& agent, const std::string& url,
                                      std::optional<std::string_view> token = std::nullopt);

// Percent-encoding of one URL path segment: ASCII letters, digits, "-", ".", "_" and "~" are
// kept, every other byte becomes "%" and two upper-case hexadecimal digits.
std::string encode_path_segment(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace th
