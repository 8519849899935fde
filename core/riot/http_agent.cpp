/*
 * Sends HTTPS GET requests through libcurl and turns their outcome into replies and Riot API
 * errors. HttpAgent::get checks the request headers and takes an easy handle from a small shared
 * pool, then resets and configures it. An Exchange on its stack collects headers and body through
 * the libcurl callbacks, and the handle goes back to the pool before the outcome is classified.
 * riot_body_of and text_body_of map a reply to a body or a RiotError, and the http_get helpers add
 * the token header.
 */
#include "core/riot/http_agent.h"

#include "core/util/unicode.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <mutex>

#include "core/util/format.h"

namespace th {

namespace {

// A handle given back while this many are already idle is cleaned up instead of pooled.
constexpr size_t kIdleHandlesKept = 8;

void init_curl_once() {
  static std::once_flag once;
  // curl_global_init must run before any easy handle is made; call_once runs it once however many
  // agents are built, even concurrently.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_ows(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && is_ows(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ows(s.back())) s.remove_suffix(1);
  return s;
}

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Or-ing 0x20 folds ASCII uppercase to lowercase, so 'A' (0x41) and 'a' (0x61) both pass, while
  // '@' (0x40) becomes '`' (0x60) and fails this test.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A header that can be written on one request line as given: a token name and a value without
// control characters (tab allowed), so nothing can be smuggled into the request.
bool is_sendable(const HttpHeader& h) {
  if (h.name.empty()) return false;
  for (unsigned char c : h.name) {
    if (!is_token_char(c)) return false;
  }
  for (unsigned char c : h.value) {
    // Example: a value holding CR or LF is refused, while a tab is kept.
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

std::string too_long_text(uint64_t cap) {
  return fill("corps de réponse plus long que {} octets", cap);
}

// State of one exchange, shared with the libcurl callbacks.
struct Exchange {
  // An Exchange lives on the stack of get and reaches the callbacks by pointer, so it is valid
  // only during curl_easy_perform.
  CURL* handle = nullptr;
  uint64_t cap = 0;
  bool following_redirects = false;
  std::string body;
  std::vector<HttpHeader> headers;
  bool body_too_long = false;      // the write callback stopped at the cap
  bool stopped_on_status = false;  // a non-2xx reply: its body is not read
  const std::function<void()>* on_send = nullptr;
};

// Called by libcurl once the connection is made (or reused) and before the request is written.
int on_prerequest(void* user, char*, char*, int, int) {
  auto* x = static_cast<Exchange*>(user);
  if (x->on_send && *x->on_send) (*x->on_send)();
  return CURL_PREREQFUNC_OK;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const size_t len = size * count;
  if (len == 0) return 0;
  long status = 0;
  // Read on every chunk, since while redirects are followed each reply in turn has its own status.
  curl_easy_getinfo(x->handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    // The body of a redirect that libcurl is about to follow is skipped; any other reply of
    // this kind ends the transfer here.
    if (x->following_redirects && status >= 300 && status <= 399) return len;
    x->stopped_on_status = true;
    // Returning fewer bytes than given makes libcurl abort with a write error; the flag lets get
    // still return the status as a reply.
    return 0;
  }
  // The whole chunk is refused when it would pass the cap. Example: with a cap of 100, 90 bytes
  // kept and a 20-byte chunk, 110 > 100, so the transfer stops with the body still at 90 bytes.
  if (x->body.size() + len > x->cap) {
    x->body_too_long = true;
    return 0;
  }
  x->body.append(data, len);
  return len;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const size_t len = size * count;
  std::string_view line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    x->headers.clear();  // a new reply begins (after a redirect or an interim status)
    return len;
  }
  const size_t colon = line.find(':');
  // The blank line that ends the headers, and any line with nothing before its colon, are skipped.
  if (colon == std::string_view::npos || colon == 0) return len;
  x->headers.push_back(
      {std::string(line.substr(0, colon)), std::string(trim_ows(line.substr(colon + 1))), false});
  return len;
}

struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// On failure the old list is untouched and still owned. release comes before reset because the
// returned head may be the same pointer, which reset would otherwise free.
bool append(Slist& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list.get(), line.c_str());
  if (!next) return false;
  list.release();
  list.reset(next);
  return true;
}

}  // namespace

const std::string* HttpReply::header(std::string_view name) const {
  for (const HttpHeader& h : headers) {
    // Names are compared ignoring ASCII case and the first match wins, so "retry-after" finds
    // "Retry-After".
    if (equals_ignoring_ascii_case(h.name, name)) return &h.value;
  }
  return nullptr;
}

// Idle easy handles kept for reuse: a handle keeps its connections, so requests to one host
// reuse the TLS connection instead of opening a new one each time.
struct HttpAgent::HandlePool {
  std::mutex mutex;
  std::vector<CURL*> idle;

  ~HandlePool() {
    for (CURL* h : idle) curl_easy_cleanup(h);
  }
  // The lock covers only the idle list; when none is idle, a new handle is made outside it and may
  // be null.
  CURL* take() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }
  void give_back(CURL* h) {
    {
      std::lock_guard lock(mutex);
      if (idle.size() < kIdleHandlesKept) {
        idle.push_back(h);
        return;
      }
    }
    curl_easy_cleanup(h);
  }
};

HttpAgent::HttpAgent(HttpAgentSettings settings)
    : settings_(std::move(settings)), pool_(std::make_unique<HandlePool>()) {
  init_curl_once();
}

HttpAgent::~HttpAgent() = default;

Result<HttpReply, TransportError> HttpAgent::get(const std::string& url,
                                                 const std::vector<HttpHeader>& headers,
                                                 const std::function<void()>& on_send) const {
  // Set when any header is secret; such a request never follows redirects.
  bool secret = false;
  Slist header_list;
  for (const HttpHeader& h : headers) {
    if (!is_sendable(h)) {
      // The name is reported only when it is itself sendable, tested with an empty value, so the
      // header's value never reaches the error text; otherwise the text ends in "?".
      return err(TransportError{fill("en-tête de requête invalide : {}",
                                     is_sendable({h.name, "", false}) ? h.name : "?")});
    }
    secret = secret || h.secret;
    // "Name;" is libcurl's way of sending a header with an empty value.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    if (!append(header_list, line)) return err(TransportError{"mémoire insuffisante"});
  }
  Slist connect_to;
  for (const std::string& entry : settings_.connect_to) {
    if (!append(connect_to, entry)) return err(TransportError{"mémoire insuffisante"});
  }

  CURL* h = pool_->take();
  if (!h) return err(TransportError{"libcurl indisponible"});
  // Clears every option left by the previous request, while the handle keeps its open connections.
  curl_easy_reset(h);

  Exchange x;
  x.handle = h;
  x.cap = settings_.max_body_bytes;
  x.following_redirects = !secret && settings_.max_redirects > 0;
  x.on_send = &on_send;
  char error_text[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Any encoding libcurl can decode; the body cap applies to the decoded bytes (write callback),
  // while the size limit below stops early on an announced Content-Length.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.max_body_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &x);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &x);
  if (on_send) {
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, on_prerequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &x);
  }
  if (header_list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get());
  if (x.following_redirects) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, settings_.max_redirects);
  }
  curl_blob root{};
  if (settings_.trusted_root_pem) {
    root.data = const_cast<char*>(settings_.trusted_root_pem->data());
    root.len = settings_.trusted_root_pem->size();
    // CURL_BLOB_COPY makes libcurl copy the PEM, so the local blob need not outlive this call.
    // CAPATH is cleared so only this root is used.
    root.flags = CURL_BLOB_COPY;
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &root);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  // With connect_to overrides, or without the environment proxy, every proxy is turned off: an
  // empty proxy and a "*" no-proxy list.
  if (!settings_.use_environment_proxy || connect_to) {
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  }
  if (connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());

  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  // The status is read before the handle goes back to the pool, where another request could reset
  // it.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The lists given to the handle must not outlive their use by it.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_CONNECT_TO, nullptr);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  pool_->give_back(h);

  const bool success_status = status >= 200 && status <= 299;
  // A reply is returned when the transfer finished, when the write callback stopped on a non-2xx
  // status, or when the size limit hit a non-2xx reply. Only a 2xx reply keeps its body, so a 404
  // announcing a Content-Length over the cap still yields status 404.
  if (rc == CURLE_OK || x.stopped_on_status ||
      (rc == CURLE_FILESIZE_EXCEEDED && status != 0 && !success_status)) {
    HttpReply reply;
    reply.status = status;
    reply.headers = std::move(x.headers);
    if (success_status) reply.body = std::move(x.body);
    return reply;
  }
  // Here the status was 2xx or none, so an exceeded size means a body too long for the cap.
  if (rc == CURLE_FILESIZE_EXCEEDED || x.body_too_long) {
    return err(TransportError{too_long_text(settings_.max_body_bytes)});
  }
  std::string text = error_text[0] ? std::string(error_text) : curl_easy_strerror(rc);
  return err(TransportError{std::move(text)});
}

std::shared_ptr<HttpAgent> new_http_agent() {
  return std::make_shared<HttpAgent>();
}

std::shared_ptr<HttpAgent> new_http_agent(HttpAgentSettings settings) {
  return std::make_shared<HttpAgent>(std::move(settings));
}

RiotError riot_error_from_transport(const TransportError& e) {
  return RiotError::network(e.text);
}

// Examples: " +30 " gives 30. Absent, "", "-1", "1.5", a date, a number past the 64-bit range or a
// value with a control character give the default 10.
uint64_t parse_retry_after(std::optional<std::string_view> value) {
  constexpr uint64_t kDefault = 10;
  if (!value) return kDefault;
  for (unsigned char c : *value) {
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t')) return kDefault;
  }
  std::string_view digits = trim_ows(*value);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return kDefault;
  // from_chars takes no sign, so "-1" and a second "+" are refused here too.
  uint64_t seconds = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (ec != std::errc() || end != digits.data() + digits.size()) return kDefault;
  return seconds;
}

uint64_t retry_after_seconds(const HttpReply& reply) {
  const std::string* value = reply.header("retry-after");
  return value ? parse_retry_after(std::string_view(*value)) : parse_retry_after(std::nullopt);
}

RiotResult<std::string> riot_body_of(Result<HttpReply, TransportError> outcome) {
  if (!outcome.ok()) return err(riot_error_from_transport(outcome.error()));
  HttpReply& reply = outcome.value();
  const long s = reply.status;
  // Example: 429 with "Retry-After: 5" gives rate_limited(5), 500 gives other with "HTTP 500", and
  // a 3xx that was not followed also ends as other.
  if (s >= 200 && s <= 299) return std::move(reply.body);
  if (s == 401 || s == 403) return err(RiotError::key_refused());
  if (s == 404) return err(RiotError::not_found());
  if (s == 429) return err(RiotError::rate_limited(retry_after_seconds(reply)));
  return err(RiotError::other(fill("HTTP {}", s)));
}

RiotResult<std::string> http_get_bytes(const HttpAgent& agent, const std::string& url,
                                       std::optional<std::string_view> token) {
  std::vector<HttpHeader> headers;
  // Marked secret, so a request carrying the token never follows a redirect.
  if (token) headers.push_back({"X-Riot-Token", std::string(*token), true});
  return riot_body_of(agent.get(url, headers));
}

RiotResult<std::string> text_body_of(Result<HttpReply, TransportError> outcome) {
  RiotResult<std::string> body = riot_body_of(std::move(outcome));
  if (body.ok() && !is_valid_utf8(*body)) {
    return err(RiotError::network("corps de réponse qui n'est pas du texte UTF-8 valide"));
  }
  return body;
}

RiotResult<std::string> http_get_text(const HttpAgent& agent, const std::string& url,
                                      std::optional<std::string_view> token) {
  std::vector<HttpHeader> headers;
  if (token) headers.push_back({"X-Riot-Token", std::string(*token), true});
  return text_body_of(agent.get(url, headers));
}

// Every byte outside A-Z, a-z, 0-9, '-', '.', '_' and '~' becomes %XY in uppercase hex. Example:
// "a b#" gives "a%20b%23", and é in UTF-8 (0xC3 0xA9) gives "%C3%A9".
std::string encode_path_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (kept) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  return unicode::is_valid_utf8(text);
}

}  // namespace th
