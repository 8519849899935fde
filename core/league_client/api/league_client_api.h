#pragma once
// The League client link as the store sees it: the records exchanged with the running client and
// the interface `LeagueClientApi` that `LeagueClient` implements. Every operation may run on any
// thread at the same time as the others.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/champ_select/snapshot.h"
#include "core/util/result.h"

namespace th {

// Failure of an exchange with the client. `NoClient`: not running or not reachable (callers show
// nothing). `Message`: a French text for the user.
struct ClientError {
  enum class Kind { NoClient, Message };
  Kind kind = Kind::NoClient;
  std::string text;  // Message

  static ClientError no_client() { return {Kind::NoClient, {}}; }
  static ClientError message(std::string t) { return {Kind::Message, std::move(t)}; }
  bool is_no_client() const { return kind == Kind::NoClient; }
  bool operator==(const ClientError&) const = default;
};

template <class T>
using ClientResult = Result<T, ClientError>;

// One received end-of-game stats block with the account signed in when it arrived.
struct EndOfGameRecord {
  std::string raw;                               // the JSON of the stats block
  std::optional<std::string> client_puuid;       // puuid of the signed-in account
  std::optional<std::string> signed_in_riot_id;  // its Riot ID: game name, '#', tag line
  bool operator==(const EndOfGameRecord&) const = default;
};

// Ordered: the phases of the client's gameflow that the program tells apart.
enum class ClientPhase {
  None,
  ChampSelect,
  InGame,     // starting, running or being reconnected
  EndOfGame,  // ended; statistics awaited or shown
};

// Summary of the client's gameflow session.
struct GameflowStatus {
  std::optional<uint64_t> game_id;
  std::optional<uint32_t> queue_id;
  std::optional<uint32_t> champion_id;  // the champion of the signed-in account
  bool is_arena = false;
  ClientPhase phase = ClientPhase::None;
  bool operator==(const GameflowStatus&) const = default;
};

// Game name and tag line of the account signed in to the client.
struct SummonerName {
  std::string game_name;
  std::string tag_line;
  bool operator==(const SummonerName&) const = default;
};

class LeagueClientApi {
 public:
  virtual ~LeagueClientApi() = default;

  // 1. Who is signed in; also remembers that account for the end-of-game records.
  virtual ClientResult<SummonerName> current_summoner() const = 0;
  // 2. What the client is doing.
  virtual ClientResult<GameflowStatus> gameflow_status() const = 0;
  // 3. The counter value of a progression group, none when the group or counter is unknown.
  virtual ClientResult<std::optional<uint32_t>> progression_value(
      const std::string& group_name) const = 0;
  // 4. The champion-select snapshot.
  virtual ClientResult<ChampSelectSnapshot> fetch_champ_select() const = 0;
  // 5. Blocks until an event of interest or `limit`; false when it ended on a champion-select
  //    event.
  virtual bool wait_for_events(std::chrono::nanoseconds limit) const = 0;
  // 6. Moves the received end-of-game record out, leaving none.
  virtual std::optional<EndOfGameRecord> take_end_of_game() const = 0;
  // 7. Asks the client for its end-of-game stats block.
  virtual std::optional<EndOfGameRecord> fetch_end_of_game() const = 0;
};

}  // namespace th
