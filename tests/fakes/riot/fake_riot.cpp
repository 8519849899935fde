#include "tests/fakes/riot/fake_riot.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/fakes/tls/test_tls.h"

namespace th::fakes {

namespace {

// Deleters that let `unique_ptr` own OpenSSL keys and certificates.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("fake Riot API: ") + what);
}

// Reads one PEM object through a memory BIO, which is freed before the check so a failed read
// throws without leaking it.
template <class T, class Read>
T read_pem(const std::string& pem, Read read) {
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  T value(read(b));
  BIO_free(b);
  check(value != nullptr, "reading the test root");
  return value;
}

// The issuer is the root, so the authority key identifier is taken from the root's key; each
// extension is appended at the end.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A server certificate for every host under `domain`, signed by the shared test root.
std::pair<Cert, Key> make_server_identity(const std::string& domain) {
  const TestPki& pki = test_pki();
  Cert root = read_pem<Cert>(
      pki.root_pem, [](BIO* b) { return PEM_read_bio_X509(b, nullptr, nullptr, nullptr); });
  Key root_key = read_pem<Key>(pki.root_key_pem, [](BIO* b) {
    return PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  });
  // A fresh P-256 key is generated for every identity, so each server has its own key.
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  check(key != nullptr, "key generation");
  Cert cert(X509_new());
  // Version value 2 means X.509 v3, which the extensions below need.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 101);
  // Valid from an hour in the past to a year ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(domain.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(root.get()));
  add_ext(cert.get(), root.get(), NID_basic_constraints, "CA:FALSE");
  add_ext(cert.get(), root.get(), NID_ext_key_usage, "serverAuth");
  const std::string sans = "DNS:*." + domain + ",DNS:" + domain + ",IP:127.0.0.1";
  add_ext(cert.get(), root.get(), NID_subject_alt_name, sans.c_str());
  add_ext(cert.get(), root.get(), NID_authority_key_identifier, "keyid");
  check(X509_sign(cert.get(), root_key.get(), EVP_sha256()) > 0, "signing");
  return {std::move(cert), std::move(key)};
}

// Only ASCII letters are lowered; other bytes pass through unchanged.
std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Skips the leading '/'. "/a/b/" gives ["a", "b", ""] and "/" gives [""], so a trailing slash adds
// an empty segment and the path no longer matches a fixed shape.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Keys and values are percent-decoded; a pair without '=' gets an empty value, and a repeated key
// keeps the last value, e.g. "a=1&b&a=2" gives a=2, b="".
std::map<std::string, std::string> parse_query(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    out[percent_decode(pair.substr(0, eq))] =
        eq == std::string_view::npos ? "" : percent_decode(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

FakeReply body_reply(int status, std::string body) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

FakeReply json_reply(const nlohmann::json& j) {
  return body_reply(200, j.dump());
}

// Builds the error body shape {"status": {"message": ..., "status_code": ...}} with the same
// status on the response.
FakeReply status_reply(int status, const char* message) {
  nlohmann::json j = {{"status", {{"message", message}, {"status_code", status}}}};
  return body_reply(status, j.dump());
}

// Returns nothing when the parameter is absent, has trailing characters such as "12x", or cannot
// be parsed by `stoull`.
std::optional<uint64_t> number_param(const std::map<std::string, std::string>& q,
                                     const char* name) {
  const auto it = q.find(name);
  if (it == q.end()) return std::nullopt;
  try {
    size_t used = 0;
    const unsigned long long v = std::stoull(it->second, &used);
    if (used != it->second.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// These labels select the account and match endpoints; any other label is treated as a platform
// host.
bool is_routing(const std::string& label) {
  return label == "americas" || label == "asia" || label == "europe" || label == "sea";
}

}  // namespace

// Only a '%' followed by two hex digits is decoded; anything else, such as "%zz" or a '%' near the
// end, is copied as is.
std::string percent_decode(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

FakeReply reply_of(int status, std::string body, std::string content_type) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

FakeRiotServer::FakeRiotServer(std::string api_key)
    : api_key_(std::move(api_key)), now_([] { return std::chrono::steady_clock::now(); }) {
  auto [cert, key] = make_server_identity(kDomain);
  server_ = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  check(server_->is_valid(), "TLS server set-up");
  // Clients keep connections open; enough workers that idle kept-alive connections never hold
  // up new ones.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Idle connections are closed after two seconds, and one connection may carry up to 1000
  // requests.
  server_->set_keep_alive_timeout(2);
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);
  // Runs on the worker thread that accepts the connection.
  SSL_CTX_set_client_hello_cb(
      server_->ssl_context(),
      [](SSL*, int*, void* self) {
        // The delay is read under the lock but waited in `wait_delay`, which lets other threads
        // take the mutex and returns early once the server stops.
        auto* fake = static_cast<FakeRiotServer*>(self);
        std::chrono::milliseconds delay;
        {
          std::lock_guard lock(fake->mutex_);
          delay = fake->handshake_delay_;
        }
        fake->wait_delay(delay);
        return SSL_CLIENT_HELLO_SUCCESS;
      },
      this);
  // Every GET target goes to `handle`, which does its own routing.
  server_->Get(".*",
               [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  check(port_ > 0, "binding 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Waits about two seconds at most for the listener; it does not throw if the listener has not
  // started by then.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FakeRiotServer::~FakeRiotServer() {
  {
    std::lock_guard lock(mutex_);
    // Setting `stopping_` and notifying wakes handshake and reply delays, so `stop` and `join` do
    // not wait them out.
    stopping_ = true;
  }
  stop_cv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

const std::string& FakeRiotServer::root_pem() const {
  return test_pki().root_pem;
}

std::string FakeRiotServer::connect_to() const {
  return "::127.0.0.1:" + std::to_string(port_);
}

void FakeRiotServer::set_api_key(std::string key) {
  std::lock_guard lock(mutex_);
  api_key_ = std::move(key);
}

void FakeRiotServer::set_time_source(std::function<std::chrono::steady_clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

void FakeRiotServer::set_handshake_delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  handshake_delay_ = delay;
}

void FakeRiotServer::add_account(std::string puuid, std::string game_name, std::string tag_line) {
  std::lock_guard lock(mutex_);
  accounts_.push_back({std::move(puuid), std::move(game_name), std::move(tag_line)});
}

void FakeRiotServer::set_active_region(std::string puuid, std::string platform) {
  std::lock_guard lock(mutex_);
  active_regions_[std::move(puuid)] = std::move(platform);
}

void FakeRiotServer::add_match(std::string routing, FakeMatch match) {
  std::lock_guard lock(mutex_);
  matches_[std::move(routing)].push_back(std::move(match));
}

void FakeRiotServer::set_masteries(std::string platform, std::string puuid, std::string body) {
  std::lock_guard lock(mutex_);
  masteries_[{std::move(platform), std::move(puuid)}] = std::move(body);
}

void FakeRiotServer::set_reply(std::string target, FakeReply reply) {
  std::lock_guard lock(mutex_);
  replies_[std::move(target)] = std::move(reply);
}

// Entries are tried in insertion order by path prefix; each one answers `times` requests and is
// then removed.
void FakeRiotServer::fail_next(std::string path_prefix, FakeReply reply, int times) {
  std::lock_guard lock(mutex_);
  scripted_.push_back({std::move(path_prefix), std::move(reply), times});
}

std::vector<FakeRequest> FakeRiotServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

size_t FakeRiotServer::request_count() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

void FakeRiotServer::clear_requests() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

void FakeRiotServer::wait_delay(std::chrono::milliseconds d) {
  // Zero or negative delays return at once; otherwise it waits up to `d`, or less once the server
  // is stopping.
  if (d.count() <= 0) return;
  std::unique_lock lock(mutex_);
  stop_cv_.wait_for(lock, d, [this] { return stopping_; });
}

void FakeRiotServer::handle(const httplib::Request& req, httplib::Response& res) {
  FakeRequest r;
  r.host = req.get_header_value("Host");
  // The port is cut from the Host header, so "europe.<domain>:443" is recorded as
  // "europe.<domain>".
  if (const size_t colon = r.host.rfind(':'); colon != std::string::npos) r.host.resize(colon);
  r.target = req.target;
  const size_t qmark = r.target.find('?');
  r.path = r.target.substr(0, qmark);
  if (qmark != std::string::npos)
    r.query = parse_query(std::string_view(r.target).substr(qmark + 1));
  // The token is set only when the header is present, so a missing header (401) differs from a
  // wrong or empty one (403).
  if (req.has_header("X-Riot-Token")) r.token = req.get_header_value("X-Riot-Token");
  r.user_agent = req.get_header_value("User-Agent");
  r.accept_encoding = req.get_header_value("Accept-Encoding");
  r.client_port = req.remote_port;

  FakeReply reply;
  {
    std::lock_guard lock(mutex_);
    // Every request is logged before the checks, so rejected ones show in `requests()` too.
    r.arrived = now_();
    log_.push_back(r);
    const std::string suffix = std::string(".") + kDomain;
    // The host must end in "." plus `kDomain` and have at least one character before it; otherwise
    // 400.
    if (r.host.size() <= suffix.size() || !r.host.ends_with(suffix)) {
      reply = status_reply(400, "Bad Request - unknown host");
    } else if (!api_key_.empty() && !r.token) {
      reply = status_reply(401, "Unauthorized");
    } else if (!api_key_.empty() && *r.token != api_key_) {
      reply = status_reply(403, "Forbidden");
    } else {
      const std::string label = r.host.substr(0, r.host.size() - suffix.size());
      reply = answer(r, label);
    }
  }
  // The reply's delay is waited after the mutex is released, so other requests are served
  // meanwhile.
  wait_delay(reply.delay);
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  res.set_content(reply.body, reply.content_type);
}

// Called with the mutex held.
FakeReply FakeRiotServer::answer(const FakeRequest& r, const std::string& label) {
  for (auto it = scripted_.begin(); it != scripted_.end(); ++it) {
    if (!r.path.starts_with(it->path_prefix)) continue;
    FakeReply reply = it->reply;
    if (--it->times <= 0) scripted_.erase(it);
    return reply;
  }
  if (const auto it = replies_.find(r.target); it != replies_.end()) return it->second;

  const std::vector<std::string> raw = split_path(r.path);
  std::vector<std::string> p;
  for (const std::string& s : raw) p.push_back(percent_decode(s));
  // Matches the decoded segments against a fixed shape of the same length; a null entry accepts
  // any segment.
  auto is = [&](std::initializer_list<const char*> fixed) {
    if (p.size() != fixed.size()) return false;
    size_t i = 0;
    for (const char* f : fixed) {
      if (f != nullptr && p[i] != f) return false;
      ++i;
    }
    return true;
  };
  const FakeReply not_found = status_reply(404, "Data not found");

  if (is_routing(label)) {
    // Game name and tag line are compared ignoring ASCII case, and the first matching account
    // wins.
    if (is({"riot", "account", "v1", "accounts", "by-riot-id", nullptr, nullptr})) {
      for (const Account& a : accounts_) {
        if (lower_ascii(a.game_name) == lower_ascii(p[5]) &&
            lower_ascii(a.tag_line) == lower_ascii(p[6])) {
          return json_reply(
              {{"puuid", a.puuid}, {"gameName", a.game_name}, {"tagLine", a.tag_line}});
        }
      }
      return not_found;
    }
    if (is({"riot", "account", "v1", "region", "by-game", "lol", "by-puuid", nullptr})) {
      const auto it = active_regions_.find(p[7]);
      if (it == active_regions_.end()) return not_found;
      return json_reply({{"puuid", it->first}, {"game", "lol"}, {"region", it->second}});
    }
    // `operator[]` creates an empty list for a routing label with no matches.
    const std::vector<FakeMatch>& matches = matches_[label];
    if (is({"lol", "match", "v5", "matches", "by-puuid", nullptr, "ids"})) {
      // Example: matches starting at 10, 30 and 20 with start=1 and count=1 sort to 30, 20, 10 and
      // return the id of the one at 20. `startTime` is inclusive, ties keep insertion order, and a
      // count above 100 answers 400.
      const uint64_t start = number_param(r.query, "start").value_or(0);
      const uint64_t count = number_param(r.query, "count").value_or(20);
      if (count > 100) return status_reply(400, "Bad Request - count");
      const std::optional<uint64_t> queue = number_param(r.query, "queue");
      const std::optional<uint64_t> start_time = number_param(r.query, "startTime");
      std::vector<const FakeMatch*> found;
      for (const FakeMatch& m : matches) {
        if (std::find(m.puuids.begin(), m.puuids.end(), p[5]) == m.puuids.end()) continue;
        if (queue && m.queue != *queue) continue;
        if (start_time && m.start_time_s < static_cast<int64_t>(*start_time)) continue;
        found.push_back(&m);
      }
      std::stable_sort(found.begin(), found.end(), [](const FakeMatch* a, const FakeMatch* b) {
        return a->start_time_s > b->start_time_s;
      });
      nlohmann::json ids = nlohmann::json::array();
      for (uint64_t i = start; i < found.size() && i < start + count; ++i) {
        ids.push_back(found[i]->id);
      }
      return json_reply(ids);
    }
    // The first match with the id answers; a timeline request for a match without a timeline gets
    // 404.
    if (is({"lol", "match", "v5", "matches", nullptr}) ||
        is({"lol", "match", "v5", "matches", nullptr, "timeline"})) {
      for (const FakeMatch& m : matches) {
        if (m.id != p[4]) continue;
        if (p.size() == 5) return body_reply(200, m.payload);
        if (m.timeline) return body_reply(200, *m.timeline);
        break;
      }
      return not_found;
    }
    return not_found;
  }
  // Mastery data exists only on platform hosts and is looked up by the pair (label, puuid).
  if (is({"lol", "champion-mastery", "v4", "champion-masteries", "by-puuid", nullptr})) {
    const auto it = masteries_.find({label, p[5]});
    if (it == masteries_.end()) return not_found;
    return body_reply(200, it->second);
  }
  return not_found;
}

}  // namespace th::fakes
