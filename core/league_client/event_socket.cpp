// The League client's event socket: one WebSocket over TLS per `LeagueClient`, subscribed to the
// seven events of `kClientEvents`, read with a time limit that may change between reads.
//
// Built on Boost.Beast, driven through its asynchronous operations on a private I/O context: a
// read whose limit runs out stays pending (and the connection open) for the next call, which the
// blocking reads of the library cannot do. Beast is slow to compile, so it lives in this file only.

#include "core/league_client/league_client.h"

// <utility> before Asio: Boost 1.74's Asio uses std::exchange without including it.
#include <utility>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <exception>
#include <optional>

#include "core/league_client/client_event.h"
#include "core/league_client/discovery.h"
#include "core/util/format.h"

namespace th {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

using WssStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

constexpr std::string_view kClientHost = "127.0.0.1";
constexpr std::chrono::nanoseconds kAttemptPause = std::chrono::seconds(5);
constexpr std::chrono::nanoseconds kReadFloor = std::chrono::milliseconds(1);
constexpr std::size_t kKeptBuffer = 64 * 1024;

// The TLS client of the event socket: the given root and nothing else (no system store), the
// library's default protocol versions and cipher suites, no client certificate.
bool configure_client_tls(ssl::context& tls, const std::string& root_pem) {
  beast::error_code ec;
  tls.add_certificate_authority(net::buffer(root_pem), ec);
  if (ec) return false;
  tls.set_verify_mode(ssl::verify_peer, ec);
  return !ec;
}

// Runs `ioc` until the one operation that `start` begins has completed; the stream's expiry
// bounds the wait.
template <class Start>
beast::error_code run_to_completion(net::io_context& ioc, Start&& start) {
  beast::error_code result = net::error::would_block;
  start([&result](beast::error_code ec, auto&&...) { result = ec; });
  ioc.restart();
  ioc.run();
  return result;
}

enum class ReadOutcome { Message, TimedOut, Closed, Failed };

}  // namespace

// The open WebSocket to the client's event interface.
struct LeagueClient::EventConnection {
  net::io_context ioc;
  ssl::context tls{ssl::context::tls_client};
  beast::flat_buffer buffer;
  std::optional<WssStream> ws;
  bool reading = false;  // a read is pending, possibly from an earlier call
  bool read_done = false;
  beast::error_code read_error;

  ~EventConnection() {
    if (!ws) return;
    beast::error_code ignored;
    beast::get_lowest_layer(*ws).socket().close(ignored);
    // Let a pending read finish with its abort while the stream and buffer still exist.
    ioc.restart();
    ioc.poll(ignored);
  }

  // TCP connection, TLS handshake, WebSocket opening handshake with the credentials, then the
  // subscriptions; null when any step fails (what was opened is closed again).
  static std::unique_ptr<EventConnection, EventConnectionDelete> open(
      const Lockfile& lockfile, const std::string& root_pem, const LeagueClientSettings& settings) {
    std::unique_ptr<EventConnection, EventConnectionDelete> c(new EventConnection);
    if (!configure_client_tls(c->tls, root_pem)) return nullptr;
    // The stream copies the context's verify mode when it is made: it must come after the
    // context is configured, or the server certificate would not be checked.
    c->ws.emplace(c->ioc, c->tls);
    WssStream& ws = *c->ws;
    beast::tcp_stream& socket = beast::get_lowest_layer(ws);

    const tcp::endpoint endpoint(net::ip::make_address_v4(kClientHost), lockfile.port);
    socket.expires_after(settings.connect_limit);
    if (run_to_completion(c->ioc, [&](auto handler) { socket.async_connect(endpoint, handler); })) {
      return nullptr;
    }

    ws.next_layer().set_verify_callback(ssl::host_name_verification(std::string(kClientHost)));
    socket.expires_after(settings.event_io_limit);
    if (run_to_completion(c->ioc, [&](auto handler) {
          ws.next_layer().async_handshake(ssl::stream_base::client, handler);
        })) {
      return nullptr;
    }

    // The same limit as a REST reply body: a longer message ends the connection (the read
    // fails) before its payload is read.
    ws.read_message_max(kClientBodyLimit);
    ws.set_option(websocket::stream_base::decorator(
        [auth = basic_auth_header(lockfile.password)](websocket::request_type& request) {
          request.set(beast::http::field::authorization, auth);
        }));
    const std::string host = fill("{}:{}", kClientHost, lockfile.port);
    socket.expires_after(settings.event_io_limit);
    if (run_to_completion(c->ioc, [&](auto handler) { ws.async_handshake(host, "/", handler); })) {
      return nullptr;
    }

    ws.text(true);
    for (std::string_view event : kClientEvents) {
      const std::string frame = subscribe_frame(event);
      socket.expires_after(settings.event_io_limit);
      if (run_to_completion(c->ioc,
                            [&](auto handler) { ws.async_write(net::buffer(frame), handler); })) {
        return nullptr;
      }
    }
    // From here on each read is bounded by the time its call has left.
    socket.expires_never();
    return c;
  }

  // One message within `limit`. A read that finds nothing in time stays pending.
  ReadOutcome read_for(std::chrono::nanoseconds limit, std::string& text, bool& binary) {
    if (!reading) {
      reading = true;
      read_done = false;
      ws->async_read(buffer, [this](beast::error_code ec, std::size_t) {
        read_error = ec;
        read_done = true;
      });
    }
    ioc.restart();
    ioc.run_for(limit);
    if (!read_done) return ReadOutcome::TimedOut;
    reading = false;
    if (read_error == websocket::error::closed) return ReadOutcome::Closed;
    if (read_error) return ReadOutcome::Failed;
    binary = ws->got_binary();
    text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    // A large message leaves no large buffer behind for the rest of the connection.
    if (buffer.capacity() > kKeptBuffer) buffer.shrink_to_fit();
    return ReadOutcome::Message;
  }
};

void LeagueClient::EventConnectionDelete::operator()(EventConnection* c) const {
  delete c;
}

bool LeagueClient::wait_for_events(std::chrono::nanoseconds limit) const {
  const MonoTime start = clock_->monotonic();
  limit = std::max(limit, std::chrono::nanoseconds::zero());
  std::lock_guard lock(event_socket_mutex_);

  if (!event_socket_) {
    // No champion-select state survives a connection: the client may have restarted.
    reset_champ_select(champ_select_);
    if (auto lockfile = read_lockfile(install_dir_); lockfile.ok()) {
      try {
        event_socket_ = EventConnection::open(*lockfile, root_pem(), settings_);
      } catch (const std::exception&) {
        event_socket_.reset();
      }
      if (event_socket_) return true;
    }
    clock_->sleep_for(std::chrono::ceil<Millis>(std::min(limit, kAttemptPause)));
    return true;
  }

  // The reaction to one event: none when it is skipped and the wait goes on, else the result.
  auto react = [this](const ClientEvent& event) -> std::optional<bool> {
    if (event.name == kEndOfGameEvent) {
      if (event.data.is_null()) return std::nullopt;
      std::string raw = event.data.dump();
      // Written back, a block may grow (escapes); past the REST body limit it is not kept.
      if (raw.size() > kClientBodyLimit) return true;
      store_end_of_game(make_end_of_game_record(std::move(raw)));
      return true;
    }
    if (event.name == kChampSelectSessionEvent) {
      if (event.data.is_null()) return std::nullopt;
      store_champ_select_session(champ_select_, event.data);
      return false;
    }
    if (event.name == kPickableIdsEvent) {
      update_pickable_ids(champ_select_, event.data);
      return false;
    }
    if (event.name == kDisabledIdsEvent) {
      update_disabled_ids(champ_select_, event.data);
      return false;
    }
    if (event.name == kCrowdFavoritesEvent) {
      update_crowd_favorites(champ_select_, event.data);
      return false;
    }
    return true;  // gameflow session, current summoner, any other event
  };

  for (;;) {
    const std::chrono::nanoseconds remaining =
        std::max(limit - (clock_->monotonic() - start), kReadFloor);
    std::string text;
    bool binary = false;
    ReadOutcome outcome = ReadOutcome::Failed;
    try {
      outcome = event_socket_->read_for(remaining, text, binary);
    } catch (const std::exception&) {
      outcome = ReadOutcome::Failed;
    }
    switch (outcome) {
      case ReadOutcome::TimedOut:
        return true;
      case ReadOutcome::Closed:
      case ReadOutcome::Failed:
        event_socket_.reset();
        return true;
      case ReadOutcome::Message:
        break;
    }
    if (binary || text.empty()) continue;
    const std::optional<ClientEvent> event = parse_client_event(text);
    if (!event) continue;
    if (const std::optional<bool> result = react(*event)) return *result;
  }
}

}  // namespace th
