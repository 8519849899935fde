#pragma once
// What the application's client watcher asks of the League client through the store: who is
// signed in and what the client is doing (`client_status`), the game session the in-game page
// shows (`client_session_state`), the champion-select snapshot of an Arena champion select
// (`champ_select_snapshot`), and the wait on the client's event socket that stores an end-of-game
// block as soon as it arrives (`pump_client_events`).
//
// The watcher runs them in a loop: read the status and publish it for the watch pass; post the
// session and the snapshot when they changed; pump the events; read the status again when the
// pump returned true or the session was unavailable, otherwise (a champion-select event) fetch
// only a new snapshot with the same status.
//
// Failures of the client never surface as errors: they become an unavailable session or a failed
// session or snapshot with the client's French text, or nothing when the client is simply absent.

#include <cstdint>
#include <optional>
#include <string>

#include "core/champ_select/snapshot.h"
#include "core/league_client/api/league_client_api.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;

struct ClientStatus {
  // The gameflow session; none: unavailable, with the text of the failure that made it so in
  // `session_text` (none when the client is simply absent).
  std::optional<GameflowStatus> session;
  std::optional<std::string> session_text;
  ClientResult<SummonerName> summoner = err(ClientError::no_client());
};

// The game session shown by the in-game page.
struct ClientSession {
  enum class Kind { Known, Nothing, Failed };
  Kind kind = Kind::Nothing;
  // Known:
  std::optional<uint64_t> game_id;
  std::string riot_id;  // game name, '#', tag line
  bool champion_known = false;
  uint32_t champion_id = 0;  // meaningful only when champion_known
  // Failed:
  std::string text;

  static ClientSession nothing() { return {}; }
  static ClientSession failed(std::string t) {
    return {Kind::Failed, {}, {}, false, 0, std::move(t)};
  }
  bool operator==(const ClientSession&) const = default;
};

// The champion select of the signed-in account, when an Arena champion select runs.
struct ChampSelectFetch {
  enum class Kind { Nothing, Failed, Snapshot };
  Kind kind = Kind::Nothing;
  std::optional<std::string> failure_text;  // Failed
  std::string riot_id;                      // Snapshot: game name, '#', tag line
  ChampSelectSnapshot snapshot;             // Snapshot
};

// Wait limits of pump_client_events.
inline constexpr Millis kPendingEventWait{20'000};  // games watched or fetches pending
inline constexpr Millis kIdleEventWait{60'000};

ClientStatus client_status(MatchStore& store);

// `previous` is the caller's last Known session (anything else counts as none);
// `fallback_known`/`fallback_champion` the local champion of its latest champion-select snapshot.
// Known only for an Arena game in progress, and through its end-of-game phase while it is the
// same game as before; a champion seen once stays known for that game.
ClientSession client_session_state(const ClientStatus& status,
                                   const std::optional<ClientSession>& previous,
                                   bool fallback_known, uint32_t fallback_champion);

// Asks the client only during an Arena champion select.
ChampSelectFetch champ_select_snapshot(MatchStore& store, const ClientStatus& status);

// Waits on the client's event socket (20 s while games are watched or fetches pending, else 60
// s; without a client it sleeps that long on `clock`) and stores a received end-of-game block
// as an open row, with `clock`'s wall time as its received time. A block the database refused
// is kept in the store, after any kept before, for the watch pass. False when the wait ended on
// a champion-select event.
bool pump_client_events(MatchStore& store, Clock& clock = system_clock());

}  // namespace th
