#pragma once
// A fake League client for tests: it lays out the client's product settings file under a
// PROGRAMDATA folder of the test, writes the lockfile into its install folder and serves HTTPS on
// 127.0.0.1 with a leaf of the test PKI, checking Basic authentication ("riot" and the lockfile
// password) on every request. Replies are set per path and may be changed while it runs; every
// request is recorded.
//
// The same port serves the client's event socket: an authenticated WebSocket opening handshake
// becomes a WAMP connection that records the text frames it receives (the subscriptions) and
// sends the frames the test scripts. Like the real client, it may refuse connections for a moment
// after it starts, stall the opening handshake, close or drop the connection on demand.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fakes/tls/test_tls.h"

namespace th::fakes {

struct FakeClientReply {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};  // wait before answering (time-out tests)
  std::string content_type = "application/json";
  bool drop_connection = false;  // close the connection instead of answering
};

struct RecordedRequest {
  std::string method;
  std::string target;         // path and query as sent
  std::string authorization;  // the header's value; empty when absent
  bool authorized = false;    // it carried the expected credentials
  bool upgrade = false;       // a WebSocket opening handshake
  uint64_t connection = 0;    // the TLS connection it came on, numbered from 1 as accepted
};

// A new empty folder under the system's temporary folder.
std::filesystem::path fresh_temp_dir(std::string_view tag);

class FakeLeagueClient {
 public:
  struct Options {
    std::string password = "fake-Pa55word/+=";
    const TestPki* pki = nullptr;  // the certificates served; null: test_pki()
  };

  // Lays out `root`/ProgramData (the PROGRAMDATA of the test) with a product settings file that
  // names `root`/League of Legends as the install folder. Nothing is served before `start`.
  explicit FakeLeagueClient(std::filesystem::path root);
  FakeLeagueClient(std::filesystem::path root, Options options);
  ~FakeLeagueClient();
  FakeLeagueClient(const FakeLeagueClient&) = delete;
  FakeLeagueClient& operator=(const FakeLeagueClient&) = delete;

  // Serves on a new port of 127.0.0.1 and writes the lockfile for it.
  void start();
  // Stops serving; the lockfile stays behind, as after a crash of the client.
  void stop();
  // A restart of the client: new port and, when given, a new password.
  void restart(std::string new_password = {});
  bool running() const;
  // A new password on the same port (the lockfile rewritten), as a client restarted in place.
  void set_password(std::string new_password);

  uint16_t port() const;
  std::string password() const;
  const std::filesystem::path& program_data() const { return program_data_; }
  const std::filesystem::path& install_dir() const { return install_dir_; }
  std::filesystem::path lockfile_path() const;
  std::filesystem::path product_settings_path() const;

  // "LeagueClient:<pid>:<port>:<password>:https".
  void write_lockfile();
  void write_lockfile_text(std::string_view text);
  void remove_lockfile();
  void write_product_settings(std::string_view text);

  // The reply to GET `path` (the target without its query). Paths without one answer 404.
  void set_reply(const std::string& path, FakeClientReply reply);
  void set_json(const std::string& path, std::string body, int status = 200);
  void remove_reply(const std::string& path);

  std::vector<RecordedRequest> requests() const;
  size_t request_count(std::string_view path) const;
  void clear_requests();

  // Event socket. What the test sends goes, in order, to the newest event connection; while
  // there is none it waits for the next one.
  // `[8, "<name>", {"data": <data_json>, "eventType": <event_type>, "uri": <the event's path>}]`,
  // `data_json` inserted as written.
  void push_event(std::string_view name, std::string_view data_json,
                  std::string_view event_type = "Update");
  void push_text(std::string text);     // one text frame as given
  void push_binary(std::string bytes);  // one binary frame
  void push_ping();
  // On the open event connection (nothing when there is none): a WebSocket close, or the TCP
  // connection cut without one.
  void close_events();
  void drop_events();
  // Opening handshakes are answered only after `delay` (zero: at once).
  void set_event_handshake_delay(std::chrono::milliseconds delay);
  // Every later start refuses TCP connections for `window` (the port is taken and the lockfile
  // written, but nothing listens yet), as the real client does while it starts.
  void set_startup_refusal(std::chrono::milliseconds window);

  // The text frames received, one list per event connection in the order they opened.
  std::vector<std::vector<std::string>> event_frames() const;
  // Waits until `total` text frames were received over all connections; false on time-out.
  bool wait_for_event_frames(size_t total, std::chrono::milliseconds timeout) const;
  // Waits until no event connection is open; false on time-out.
  bool wait_for_events_closed(std::chrono::milliseconds timeout) const;

  struct Shared;  // the state shared with the server's connections

 private:
  struct Server;
  std::filesystem::path root_;
  std::filesystem::path program_data_;
  std::filesystem::path install_dir_;
  const TestPki* pki_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Server> server_;
};

}  // namespace th::fakes
