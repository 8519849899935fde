#pragma once
// `LeagueClient`: the core's only way to the running League client. It finds the install folder
// once, reads the lockfile before every exchange, sends authenticated GET requests to
// https://127.0.0.1:<port> trusting only the client's root certificate (over connections kept
// open while the lockfile names the same port and password), and keeps the caches that the
// client's answers and events feed. Every operation may run on any thread; each member that
// changes has its own lock, held only to copy in or out (the event socket's lock excepted).

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/champ_select/champ_select.h"
#include "core/league_client/api/league_client_api.h"
#include "core/league_client/local_https.h"
#include "core/util/clock.h"

namespace th {

// The account signed in to the client as last read.
struct ClientIdentity {
  std::string riot_id;  // game name, '#', tag line
  std::optional<std::string> puuid;
  bool operator==(const ClientIdentity&) const = default;
};

// One entry of the progression-group cache.
struct ProgressionGroup {
  std::string group_id;
  std::optional<std::string> counter_id;
  bool operator==(const ProgressionGroup&) const = default;
};

// What the program fixes and tests replace.
struct LeagueClientSettings {
  std::string root_pem;                            // empty: the built-in root
  std::chrono::milliseconds request_limit{5000};   // overall limit of one REST request
  std::chrono::milliseconds connect_limit{5000};   // TCP connect limit of the event socket
  std::chrono::milliseconds event_io_limit{5000};  // its read and write limits while connecting
  Clock* clock = nullptr;                          // null: the system clock (event-socket waits)
};

// The HTTP status and body of one reply.
struct ClientReply {
  long status = 0;
  std::string body;
};

class LeagueClient final : public LeagueClientApi {
 public:
  LeagueClient(std::string install_dir, LeagueClientSettings settings);
  ~LeagueClient() override;
  LeagueClient(const LeagueClient&) = delete;
  LeagueClient& operator=(const LeagueClient&) = delete;

  // LeagueClientApi
  ClientResult<SummonerName> current_summoner() const override;
  ClientResult<GameflowStatus> gameflow_status() const override;
  ClientResult<std::optional<uint32_t>> progression_value(
      const std::string& group_name) const override;
  ClientResult<ChampSelectSnapshot> fetch_champ_select() const override;
  bool wait_for_events(std::chrono::nanoseconds limit) const override;
  std::optional<EndOfGameRecord> take_end_of_game() const override;
  std::optional<EndOfGameRecord> fetch_end_of_game() const override;

  const std::string& install_dir() const { return install_dir_; }
  // The only trusted root (PEM), also for the event socket.
  const std::string& root_pem() const { return agent_.settings().root_pem; }
  const LeagueClientSettings& settings() const { return settings_; }
  Clock& clock() const { return *clock_; }

  // GET `path` (starting with '/') with the lockfile's port and password; every status is a
  // reply.
  ClientResult<ClientReply> client_get(std::string_view path) const;
  // The body of a 200 reply; another status gives "HTTP {}".
  ClientResult<std::string> client_get_ok(std::string_view path) const;

  // An end-of-game record of `raw` with the identity last read.
  EndOfGameRecord make_end_of_game_record(std::string raw) const;
  std::optional<ClientIdentity> identity() const;

  ChampSelectCache& champ_select_cache() const { return champ_select_; }

 private:
  struct EventConnection;  // the open event socket
  struct EventConnectionDelete {
    void operator()(EventConnection* c) const;
  };

  void set_identity(std::optional<ClientIdentity> identity) const;
  void store_end_of_game(EndOfGameRecord record) const;

  const std::string install_dir_;
  const LocalHttpsAgent agent_;  // keeps the REST connections open between requests
  const LeagueClientSettings settings_;
  Clock* const clock_;

  mutable std::mutex progression_mutex_;
  mutable std::map<std::string, ProgressionGroup> progression_groups_;

  mutable std::mutex event_socket_mutex_;
  mutable std::unique_ptr<EventConnection, EventConnectionDelete> event_socket_;  // null: none

  mutable ChampSelectCache champ_select_;

  mutable std::mutex identity_mutex_;
  mutable std::optional<ClientIdentity> identity_;

  mutable std::mutex end_of_game_mutex_;
  mutable std::optional<EndOfGameRecord> received_end_of_game_;
};

// The program's client: install folder from PROGRAMDATA (else the default folder), the built-in
// root, 5 s per request.
std::unique_ptr<LeagueClient> new_league_client();
std::unique_ptr<LeagueClient> new_league_client(LeagueClientSettings settings);

// Readings of the client's replies (all tolerant: a missing, null or ill-typed member is
// absent; only text that is not JSON fails, with "Réponse du client illisible : {}").
struct ClientSummoner {
  std::string game_name;
  std::string tag_line;
  std::optional<std::string> puuid;
  bool operator==(const ClientSummoner&) const = default;
};
// None: no signed-in account (a name part missing, not a text or empty).
Result<std::optional<ClientSummoner>, std::string> parse_summoner(std::string_view text);
// A 404 is the empty status; another status than 200 gives "HTTP {}".
Result<GameflowStatus, std::string> parse_gameflow(long status, std::string_view text,
                                                   const std::optional<std::string>& puuid);
ClientPhase phase_of(std::string_view phase);
// None: no group of that name with a text id.
Result<std::optional<ProgressionGroup>, std::string> find_progression_counter(
    std::string_view text, std::string_view group_name);
Result<std::optional<uint32_t>, std::string> read_progression_value(
    std::string_view text, const std::optional<std::string>& counter_id);

}  // namespace th
