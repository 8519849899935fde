/*
 * Fakes the client's local API: writes a product-settings file and a lockfile under a root
 * directory and serves HTTPS on a loopback port with Beast, on one I/O thread. Server owns the
 * acceptor and that thread and is rebuilt on every start; HttpSession answers requests on a
 * connection, records each one, checks Basic authorization against the current password and
 * answers from the reply map, or hands a WebSocket upgrade to EventSession. State the test touches
 * lives in Shared under one mutex and survives restarts, because each Server gets the same
 * shared_ptr. Pushed events go to the newest event connection, or wait in held until one opens.
 */
#include "tests/fakes/league_client/fake_league_client.h"

// <utility> before Asio: Boost 1.74's Asio uses std::exchange without including it.
#include <utility>

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace th::fakes {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Relative to program_data_; product_settings_path joins the two.
constexpr std::string_view kProductSettings =
    "Riot Games/Metadata/league_of_legends.live/league_of_legends.live.product_settings.yaml";

// EVP_EncodeBlock writes 4 characters per 3 input bytes with padding, plus a terminating NUL, so
// the buffer holds that much and is then cut to the length it returns; "riot:x" (6 bytes) gets a
// buffer of 9 and ends as 8 characters.
std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Parent directories are made first and the file is truncated; any stream failure after the
  // write throws.
  if (!out) throw std::runtime_error("fake League client: cannot write " + path.string());
}

}  // namespace

// The process id plus a process-wide counter gives each call its own name, such as "th-lc-4242-0"
// then "th-lc-4242-1"; remove_all clears anything left under that name before it is recreated
// empty.
std::filesystem::path fresh_temp_dir(std::string_view tag) {
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("th-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

namespace {

// One thing the test sends on the event socket.
struct EventOut {
  // Close sends a normal WebSocket close frame; Drop cuts the TCP connection with no frame at all.
  enum class Kind { Text, Binary, Ping, Close, Drop };
  Kind kind = Kind::Text;
  std::string payload;
};

// An event connection as the test side reaches it (from any thread).
class EventPeer {
 public:
  virtual ~EventPeer() = default;
  // May be called from any thread; the session hops onto its own executor before touching its
  // queue.
  virtual void post(EventOut out) = 0;
};

// "OnJsonApiEvent_lol-gameflow_v1_session" -> "/lol-gameflow/v1/session".
std::string event_uri(std::string_view name) {
  constexpr std::string_view kPrefix = "OnJsonApiEvent_";
  // Names without the prefix give an empty uri.
  if (name.substr(0, kPrefix.size()) != kPrefix) return {};
  std::string uri = "/" + std::string(name.substr(kPrefix.size()));
  // Every underscore becomes a slash, including any inside a segment.
  std::replace(uri.begin(), uri.end(), '_', '/');
  return uri;
}

// Only double quotes and backslashes are escaped; every other character is copied as is.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

// State shared by the test thread and the I/O thread; each field is read or written only under
// mutex.
struct FakeLeagueClient::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;  // event frames received, event connections ended
  std::string password;
  std::map<std::string, FakeClientReply, std::less<>> replies;
  std::vector<RecordedRequest> requests;

  std::chrono::milliseconds handshake_delay{0};
  std::chrono::milliseconds startup_refusal{0};
  std::weak_ptr<EventPeer> events;  // the newest event connection
  std::deque<EventOut> held;        // sent while there was none
  // One frame list per event connection that completed its handshake, in the order they opened; a
  // session's index_ points at its own list.
  std::vector<std::vector<std::string>> event_frames;
  // Raised when a handshake completes and lowered when that session is destroyed, so
  // wait_for_events_closed can watch it fall to 0.
  size_t open_event_connections = 0;
  // Numbers connections from 1 so each RecordedRequest tells which connection carried it.
  uint64_t accepted_connections = 0;

  // With password "x" this is "Basic " followed by the base64 of "riot:x".
  std::string expected_authorization() const { return "Basic " + base64("riot:" + password); }
};

namespace {

using Shared = FakeLeagueClient::Shared;

// One event connection: the WebSocket accepted on an upgraded HTTPS connection. It records every
// text frame it reads and writes what the test sends, one frame at a time.
class EventSession : public EventPeer, public std::enable_shared_from_this<EventSession> {
 public:
  EventSession(beast::ssl_stream<beast::tcp_stream> stream, std::shared_ptr<Shared> shared)
      : ws_(std::move(stream)), shared_(std::move(shared)) {}

  // Becomes the newest connection (taking what the test sent meanwhile), then accepts.
  void run(http::request<http::string_body> upgrade) {
    {
      // Taking over held and becoming the newest connection in one locked step means a concurrent
      // push either lands in held before it is moved here or finds this session and posts after,
      // so pushed events keep their order.
      std::lock_guard lock(shared_->mutex);
      shared_->events = shared_from_this();
      outgoing_.insert(outgoing_.end(), shared_->held.begin(), shared_->held.end());
      shared_->held.clear();
    }
    // HttpSession set a 30 s expiry; clearing it keeps an idle event socket from being cut.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
      // When accept fails, nothing else holds the session, so it is destroyed with open_ still
      // false and the connection count is untouched.
      if (!ec) self->opened();
    });
  }

  void post(EventOut out) override {
    // All changes to outgoing_ run on the socket's executor, which is why the queue needs no lock.
    net::post(ws_.get_executor(), [self = shared_from_this(), out = std::move(out)]() mutable {
      self->outgoing_.push_back(std::move(out));
      self->write_next();
    });
  }

  ~EventSession() override {
    // Only a session that reached opened() lowers the count, matching the raise there.
    if (!open_) return;
    std::lock_guard lock(shared_->mutex);
    --shared_->open_event_connections;
    shared_->changed.notify_all();
  }

 private:
  // Registers the frame list and the count, then starts reading and flushes whatever was queued
  // before the handshake finished.
  void opened() {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->event_frames.emplace_back();
      index_ = shared_->event_frames.size() - 1;
      ++shared_->open_event_connections;
    }
    open_ = true;
    read();
    write_next();
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return;  // closed, cut or failed: the session ends with its last handler
      // Binary frames are read but not recorded.
      if (self->ws_.got_text()) {
        std::lock_guard lock(self->shared_->mutex);
        self->shared_->event_frames[self->index_].push_back(
            beast::buffers_to_string(self->buffer_.data()));
        self->shared_->changed.notify_all();
      }
      // Clearing the buffer keeps the next frame from being appended to this one.
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  // One write is in flight at a time, as the WebSocket stream requires; the front item is popped
  // only in the completion handler, so its payload stays alive during the write. After an error
  // the chain stops until the next post calls this again.
  void write_next() {
    if (!open_ || writing_ || outgoing_.empty()) return;
    writing_ = true;
    EventOut& out = outgoing_.front();
    // The variadic tail accepts both the (error, size) of async_write and the bare error of ping
    // and close.
    auto done = [self = shared_from_this()](beast::error_code ec, auto&&...) {
      self->writing_ = false;
      self->outgoing_.pop_front();
      if (!ec) self->write_next();
    };
    switch (out.kind) {
      case EventOut::Kind::Text:
      case EventOut::Kind::Binary:
        // The text or binary flag is set per message, so the two kinds can be mixed in one queue.
        ws_.binary(out.kind == EventOut::Kind::Binary);
        ws_.async_write(net::buffer(out.payload), done);
        break;
      case EventOut::Kind::Ping:
        ws_.async_ping({}, done);
        break;
      case EventOut::Kind::Close:
        ws_.async_close(websocket::close_code::normal, done);
        break;
      // No handler runs for a drop, so writing_ is reset here and the rest of the queue is
      // discarded; the pending read then fails and the session ends with that handler.
      case EventOut::Kind::Drop: {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        writing_ = false;
        outgoing_.clear();
        break;
      }
    }
  }

  websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
  std::shared_ptr<Shared> shared_;
  beast::flat_buffer buffer_;
  std::deque<EventOut> outgoing_;
  size_t index_ = 0;
  bool open_ = false;
  bool writing_ = false;
};

// One TLS connection: HTTP/1.1 requests answered in turn until the peer closes.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, ssl::context& ctx, std::shared_ptr<Shared> shared)
      : stream_(std::move(socket), ctx),
        timer_(stream_.get_executor()),
        shared_(std::move(shared)) {
    std::lock_guard lock(shared_->mutex);
    // Numbered under the lock because sessions are created on the I/O thread while tests read the
    // count.
    connection_ = ++shared_->accepted_connections;
  }

  void run() {
    // 30 s covers the handshake; each read and write renews it.
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
    stream_.async_handshake(ssl::stream_base::server,
                            [self = shared_from_this()](beast::error_code ec) {
                              if (!ec) self->read_request();
                            });
  }

 private:
  void read_request() {
    // Reset so fields of the previous request on a keep-alive connection do not carry over.
    request_ = {};
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       if (!ec) self->answer();
                     });
  }

  // The request is recorded before the reply is chosen, so rejected ones are counted too. Checks
  // go in order: authorization (401), method (405), upgrade (101), the reply map, then 404; an
  // upgrade with a wrong password gets 401 and no event session.
  void answer() {
    RecordedRequest seen;
    seen.method = std::string(request_.method_string());
    seen.target = std::string(request_.target());
    seen.authorization = std::string(request_[http::field::authorization]);
    seen.upgrade = beast::websocket::is_upgrade(request_);
    seen.connection = connection_;
    // The reply map is keyed on the bare path, so "/a?x=1" is answered with the reply for "/a".
    const std::string path = seen.target.substr(0, seen.target.find('?'));
    FakeClientReply reply;
    std::chrono::milliseconds handshake_delay{0};
    {
      std::lock_guard lock(shared_->mutex);
      seen.authorized = seen.authorization == shared_->expected_authorization();
      shared_->requests.push_back(seen);
      // Copied under the lock so a later change does not affect this connection.
      handshake_delay = shared_->handshake_delay;
      if (!seen.authorized) {
        reply = {401, R"({"errorCode":"RPC_ERROR","httpStatus":401,"message":"Unauthorized"})"};
      } else if (request_.method() != http::verb::get) {
        reply = {405, R"({"httpStatus":405,"message":"Method not allowed"})"};
      } else if (seen.upgrade) {
        reply.status = 101;
      } else if (auto it = shared_->replies.find(path); it != shared_->replies.end()) {
        reply = it->second;
      } else {
        reply = {404, R"({"errorCode":"RPC_ERROR","httpStatus":404,"message":"Not found"})"};
      }
    }
    if (reply.status == 101) {
      // The event socket: the connection leaves HTTP for good.
      if (handshake_delay.count() > 0) {
        // The delay postpones the WebSocket accept; request_ keeps the upgrade request until then.
        timer_.expires_after(handshake_delay);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
          if (!ec) self->open_event_session();
        });
      } else {
        open_event_session();
      }
      return;
    }
    // The connection is closed without any response.
    if (reply.drop_connection) {
      beast::error_code ignored;
      beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(stream_).close();
      return;
    }
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.content_type);
    response_.body() = std::move(reply.body);
    // The connection stays open only when the request asked for keep-alive.
    response_.keep_alive(request_.keep_alive());
    response_.prepare_payload();
    // reply.delay holds back the write after the response is fully built.
    if (reply.delay.count() > 0) {
      timer_.expires_after(reply.delay);
      timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->write_response();
      });
    } else {
      write_response();
    }
  }

  void open_event_session() {
    // Moves stream_ and request_ into the event session; this HttpSession then has no pending
    // handler and is freed.
    std::make_shared<EventSession>(std::move(stream_), shared_)->run(std::move(request_));
  }

  void write_response() {
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
    http::async_write(stream_, response_,
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (ec) return;
                        // Keep-alive loops back to read the next request; otherwise the TLS
                        // session is shut down.
                        if (self->response_.keep_alive()) {
                          self->read_request();
                        } else {
                          self->stream_.async_shutdown([self](beast::error_code) {});
                        }
                      });
  }

  beast::ssl_stream<beast::tcp_stream> stream_;
  net::steady_timer timer_;
  std::shared_ptr<Shared> shared_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
  uint64_t connection_ = 0;
};

}  // namespace

// The listening socket and its one I/O thread; made anew for every start.
struct FakeLeagueClient::Server {
  ssl::context ctx{ssl::context::tls_server};
  net::io_context ioc;
  tcp::acceptor acceptor{ioc};
  net::steady_timer starting{ioc};
  std::shared_ptr<Shared> shared;
  std::thread thread;
  uint16_t port = 0;

  // Port 0 lets the system pick; the port is known before listening, so the lockfile can name it
  // even while connections are refused.
  Server(const TestPki& pki, std::shared_ptr<Shared> state) : shared(std::move(state)) {
    ctx.use_certificate_chain(net::buffer(pki.server_cert_pem));
    ctx.use_private_key(net::buffer(pki.server_key_pem), ssl::context::pem);
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    port = acceptor.local_endpoint().port();
    std::chrono::milliseconds refusal{0};
    {
      std::lock_guard lock(shared->mutex);
      refusal = shared->startup_refusal;
    }
    // startup_refusal is read once here, so changing it affects only the next start.
    if (refusal.count() > 0) {
      // Bound but not listening: connections to the port are refused until the timer fires.
      starting.expires_after(refusal);
      starting.async_wait([this](beast::error_code ec) {
        if (!ec) listen();
      });
    } else {
      listen();
    }
    // One thread runs every handler, so session members need no locks; only Shared does.
    thread = std::thread([this] { ioc.run(); });
  }

  ~Server() {
    // The closing work is posted so the acceptor and timer are touched only on the I/O thread;
    // ioc.stop ends run, which lets the join return.
    net::post(ioc, [this] {
      beast::error_code ignored;
      acceptor.close(ignored);
      starting.cancel();
      ioc.stop();
    });
    thread.join();
  }

  void listen() {
    beast::error_code ec;
    // If listen fails, no accept is started and the port never answers.
    acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (!ec) accept();
  }

  void accept() {
    // Each accepted socket gets its own HttpSession and accept is re-armed; an error, such as the
    // acceptor being closed, ends the loop.
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      std::make_shared<HttpSession>(std::move(socket), ctx, shared)->run();
      accept();
    });
  }
};

FakeLeagueClient::FakeLeagueClient(std::filesystem::path root)
    : FakeLeagueClient(std::move(root), Options{}) {}

FakeLeagueClient::FakeLeagueClient(std::filesystem::path root, Options options)
    : root_(std::move(root)),
      program_data_(root_ / "ProgramData"),
      install_dir_(root_ / "League of Legends"),
      pki_(options.pki ? options.pki : &test_pki()),
      shared_(std::make_shared<Shared>()) {
  shared_->password = std::move(options.password);
  std::filesystem::create_directories(install_dir_);
  write_product_settings(
      "auto_patching_enabled_by_player: true\n"
      "dependencies:\n"
      "    Direct X 9:\n"
      "        hash: \"\"\n"
      "        phase: Succeeded\n"
      "locale_data:\n"
      "    available_locales:\n"
      "    - fr_FR\n"
      "    default_locale: fr_FR\n"
      "product_install_full_path: \"" +
      install_dir_.string() +
      "\"\r\n"
      "product_install_root: \"" +
      root_.string() + "\"\n");
}

FakeLeagueClient::~FakeLeagueClient() {
  stop();
}

void FakeLeagueClient::start() {
  // A fresh Server, and so a fresh port, every time; the lockfile is written only after the port
  // is known.
  stop();
  server_ = std::make_unique<Server>(*pki_, shared_);
  write_lockfile();
}

void FakeLeagueClient::stop() {
  // Resetting runs Server's destructor, which joins the I/O thread.
  server_.reset();
}

void FakeLeagueClient::restart(std::string new_password) {
  stop();
  // An empty new_password keeps the current one.
  if (!new_password.empty()) {
    std::lock_guard lock(shared_->mutex);
    shared_->password = std::move(new_password);
  }
  start();
}

// Authorization checks use the new password at once; the lockfile is rewritten with the current
// port, 0 when stopped.
void FakeLeagueClient::set_password(std::string new_password) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->password = std::move(new_password);
  }
  write_lockfile();
}

bool FakeLeagueClient::running() const {
  return server_ != nullptr;
}

uint16_t FakeLeagueClient::port() const {
  // 0 while stopped.
  return server_ ? server_->port : 0;
}

std::string FakeLeagueClient::password() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->password;
}

std::filesystem::path FakeLeagueClient::lockfile_path() const {
  return install_dir_ / "lockfile";
}

std::filesystem::path FakeLeagueClient::product_settings_path() const {
  return program_data_ / kProductSettings;
}

void FakeLeagueClient::write_lockfile() {
  // Name, process id, port, password and protocol joined by colons, for example
  // "LeagueClient:4242:50123:secret:https".
  write_lockfile_text("LeagueClient:" + std::to_string(::getpid()) + ":" + std::to_string(port()) +
                      ":" + password() + ":https");
}

void FakeLeagueClient::write_lockfile_text(std::string_view text) {
  write_text(lockfile_path(), text);
}

void FakeLeagueClient::remove_lockfile() {
  // std::filesystem::remove returns false rather than throwing when the file does not exist.
  std::filesystem::remove(lockfile_path());
}

void FakeLeagueClient::write_product_settings(std::string_view text) {
  write_text(product_settings_path(), text);
}

void FakeLeagueClient::set_reply(const std::string& path, FakeClientReply reply) {
  std::lock_guard lock(shared_->mutex);
  // Keyed on the bare path; the query of a request is ignored when matching.
  shared_->replies[path] = std::move(reply);
}

void FakeLeagueClient::set_json(const std::string& path, std::string body, int status) {
  set_reply(path, FakeClientReply{status, std::move(body)});
}

void FakeLeagueClient::remove_reply(const std::string& path) {
  std::lock_guard lock(shared_->mutex);
  shared_->replies.erase(path);
}

std::vector<RecordedRequest> FakeLeagueClient::requests() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->requests;
}

size_t FakeLeagueClient::request_count(std::string_view path) const {
  std::lock_guard lock(shared_->mutex);
  size_t n = 0;
  for (const RecordedRequest& r : shared_->requests) {
    // Counts every recorded request for the bare path, whatever its method and whether or not it
    // was authorized.
    if (std::string_view(r.target).substr(0, r.target.find('?')) == path) ++n;
  }
  return n;
}

void FakeLeagueClient::clear_requests() {
  std::lock_guard lock(shared_->mutex);
  shared_->requests.clear();
}

namespace {

// The newest connection is looked up under the lock and posted to outside it. With none open or
// left alive, text, binary and ping are kept in held for the next connection, while close and drop
// are discarded since there is nothing to close.
void send_event_out(Shared& shared, EventOut out) {
  std::shared_ptr<EventPeer> peer;
  {
    std::lock_guard lock(shared.mutex);
    peer = shared.events.lock();
    if (!peer) {
      if (out.kind != EventOut::Kind::Close && out.kind != EventOut::Kind::Drop) {
        shared.held.push_back(std::move(out));
      }
      return;
    }
  }
  peer->post(std::move(out));
}

}  // namespace

void FakeLeagueClient::push_event(std::string_view name, std::string_view data_json,
                                  std::string_view event_type) {
  // Builds [8, name, {data, eventType, uri}]; data_json goes in unescaped, so it must already be
  // JSON. "OnJsonApiEvent_lol-gameflow_v1_session" with type "Update" gets uri
  // "/lol-gameflow/v1/session".
  push_text("[8, " + json_string(name) + ", {\"data\": " + std::string(data_json) +
            ", \"eventType\": " + json_string(event_type) +
            ", \"uri\": " + json_string(event_uri(name)) + "}]");
}

void FakeLeagueClient::push_text(std::string text) {
  send_event_out(*shared_, {EventOut::Kind::Text, std::move(text)});
}

void FakeLeagueClient::push_binary(std::string bytes) {
  send_event_out(*shared_, {EventOut::Kind::Binary, std::move(bytes)});
}

void FakeLeagueClient::push_ping() {
  send_event_out(*shared_, {EventOut::Kind::Ping, {}});
}

void FakeLeagueClient::close_events() {
  send_event_out(*shared_, {EventOut::Kind::Close, {}});
}

void FakeLeagueClient::drop_events() {
  send_event_out(*shared_, {EventOut::Kind::Drop, {}});
}

void FakeLeagueClient::set_event_handshake_delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(shared_->mutex);
  shared_->handshake_delay = delay;
}

void FakeLeagueClient::set_startup_refusal(std::chrono::milliseconds window) {
  std::lock_guard lock(shared_->mutex);
  shared_->startup_refusal = window;
}

std::vector<std::vector<std::string>> FakeLeagueClient::event_frames() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->event_frames;
}

bool FakeLeagueClient::wait_for_event_frames(size_t total,
                                             std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  // Sums frames over every connection and wakes on each recorded text frame; returns false if the
  // total is not reached within timeout.
  return shared_->changed.wait_for(lock, timeout, [&] {
    size_t n = 0;
    for (const auto& frames : shared_->event_frames) n += frames.size();
    return n >= total;
  });
}

bool FakeLeagueClient::wait_for_events_closed(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  // Woken by EventSession's destructor; returns false if a connection is still open when timeout
  // runs out.
  return shared_->changed.wait_for(lock, timeout,
                                   [&] { return shared_->open_event_connections == 0; });
}

}  // namespace th::fakes
