#pragma once
// A fake Riot web API for tests: an HTTPS server on 127.0.0.1 that answers under the real host
// layout "<routing region or platform>.<domain>". Clients reach it by keeping those host names and
// connecting to 127.0.0.1:<port> instead (libcurl connect-to, `connect_to()` below); its
// certificate covers "*.<domain>" and is signed by the test root (`root_pem()`).
//
// It serves accounts, active regions, match ids, matches, timelines and champion masteries from
// fixtures, checks the "X-Riot-Token" header (none: 401, another key: 403), can answer any status
// on demand, and logs every request with its arrival time. It can hold back the TLS handshake of
// every new connection, as a distant server's round trips would.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace th::fakes {

struct FakeReply {
  int status = 200;
  std::string body;
  // Bodies of a text or JSON type are compressed when the client accepts it; choose
  // "application/octet-stream" for a body sent as is.
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // Time the server waits before answering (cut short when the server stops).
  std::chrono::milliseconds delay{0};
};

// A reply of `status` with `body`.
FakeReply reply_of(int status, std::string body = "",
                   std::string content_type = "application/json");

struct FakeRequest {
  std::string host;    // the Host header, without a port
  std::string target;  // path and query exactly as sent (percent-encoding kept)
  std::string path;    // the path part of target, still encoded
  std::map<std::string, std::string> query;  // decoded query parameters
  std::optional<std::string> token;          // X-Riot-Token, if sent
  std::string user_agent;
  std::string accept_encoding;
  std::chrono::steady_clock::time_point arrived;  // from the time source (default: steady clock)
  int client_port = 0;                            // the client's port: tells its connections apart
};

struct FakeMatch {
  std::string id;                       // e.g. "EUW1_7000000001"
  std::string payload;                  // the match reply body
  std::optional<std::string> timeline;  // the timeline reply body (none: 404)
  std::vector<std::string> puuids;      // accounts whose match-id lists hold this match
  uint32_t queue = 1750;
  int64_t start_time_s = 0;  // game start, seconds since 1970 (startTime filter and order)
};

class FakeRiotServer {
 public:
  static constexpr const char* kDomain = "api.riot.test";
  static constexpr const char* kApiKey = "RGAPI-00000000-fake-test-key";

  explicit FakeRiotServer(std::string api_key = kApiKey);
  ~FakeRiotServer();
  FakeRiotServer(const FakeRiotServer&) = delete;
  FakeRiotServer& operator=(const FakeRiotServer&) = delete;

  int port() const { return port_; }
  std::string domain() const { return kDomain; }
  // The root certificate (PEM) that signs the server's certificate.
  const std::string& root_pem() const;
  // The libcurl connect-to entry that sends every host to this server: "::127.0.0.1:<port>".
  std::string connect_to() const;

  // The key that requests must carry; an empty key turns the check off.
  void set_api_key(std::string key);
  // Clock of the arrival times in the request log.
  void set_time_source(std::function<std::chrono::steady_clock::time_point()> now);
  // Every TLS handshake from now on waits this long on receiving the client's hello (cut short
  // when the server stops).
  void set_handshake_delay(std::chrono::milliseconds delay);

  // Fixtures. Accounts answer on every routing host, Riot IDs compared without ASCII case.
  void add_account(std::string puuid, std::string game_name, std::string tag_line);
  void set_active_region(std::string puuid, std::string platform);
  // Matches answer on the host of their routing region ("europe", ...).
  void add_match(std::string routing, FakeMatch match);
  // The mastery reply body of an account on a platform host ("euw1", ...).
  void set_masteries(std::string platform, std::string puuid, std::string body);

  // Every request whose target (path and query, as sent) equals `target` gets `reply`.
  void set_reply(std::string target, FakeReply reply);
  // The next `times` requests whose path starts with `path_prefix` ("" for any) get `reply`,
  // before any fixture is looked at (after the key check).
  void fail_next(std::string path_prefix, FakeReply reply, int times = 1);

  std::vector<FakeRequest> requests() const;
  size_t request_count() const;
  void clear_requests();

 private:
  struct Account {
    std::string puuid, game_name, tag_line;
  };
  struct Scripted {
    std::string path_prefix;
    FakeReply reply;
    int times;
  };

  void handle(const httplib::Request& req, httplib::Response& res);
  FakeReply answer(const FakeRequest& r, const std::string& label);
  void wait_delay(std::chrono::milliseconds d);

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::string api_key_;
  std::function<std::chrono::steady_clock::time_point()> now_;
  std::chrono::milliseconds handshake_delay_{0};
  std::vector<Account> accounts_;
  std::map<std::string, std::string> active_regions_;
  std::map<std::string, std::vector<FakeMatch>> matches_;  // by routing region
  std::map<std::pair<std::string, std::string>, std::string> masteries_;
  std::map<std::string, FakeReply> replies_;
  std::deque<Scripted> scripted_;
  std::vector<FakeRequest> log_;
};

// Percent-decoding of a URL path segment or query value (for the fake's own routing).
std::string percent_decode(std::string_view s);

}  // namespace th::fakes
