/*
 * Turns the client link's answers into the store's views of the client and feeds the store with
 * end-of-game blocks from the event socket. `client_status` asks for the summoner first and asks
 * for the gameflow only when that succeeds. `client_session_state` and `champ_select_snapshot`
 * then derive a session or a champion-select fetch from that status. An absent client always reads
 * as nothing rather than as a failure. `pump_client_events` waits on the event socket for a time
 * that depends on the store's pending work, then stores any end-of-game record that the wait
 * received.
 */
#include "core/league_client/watcher/watcher.h"

#include <algorithm>
#include <limits>

#include "core/capture/block/block.h"
#include "core/capture/intake.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// The text of a failure; none when the client is simply absent.
std::optional<std::string> failure_text(const ClientError& e) {
  // The no-client error maps to none, so an absent client yields "nothing" instead of a failure
  // text.
  if (e.is_no_client()) return std::nullopt;
  return e.text;
}

std::string riot_id_of(const SummonerName& name) {
  return fill("{}#{}", name.game_name, name.tag_line);
}

ChampSelectFetch fetch_failed(std::optional<std::string> text) {
  ChampSelectFetch out;
  out.kind = text ? ChampSelectFetch::Kind::Failed : ChampSelectFetch::Kind::Nothing;
  out.failure_text = std::move(text);
  return out;
}

}  // namespace

ClientStatus client_status(MatchStore& store) {
  ClientStatus status;
  // With no client, the default status is returned and nothing is queried.
  if (store.league_client == nullptr) return status;
  const LeagueClientApi& client = *store.league_client;
  status.summoner = client.current_summoner();
  if (!status.summoner.ok()) {
    // The gameflow is not asked when the summoner fails; session_text then carries the summoner's
    // failure.
    status.session_text = failure_text(status.summoner.error());
    return status;
  }
  ClientResult<GameflowStatus> session = client.gameflow_status();
  if (session.ok()) {
    status.session = std::move(session).value();
  } else {
    status.session_text = failure_text(session.error());
  }
  return status;
}

ClientSession client_session_state(const ClientStatus& status,
                                   const std::optional<ClientSession>& previous,
                                   bool fallback_known, uint32_t fallback_champion) {
  if (!status.session) {
    return status.session_text ? ClientSession::failed(*status.session_text)
                               : ClientSession::nothing();
  }
  if (!status.summoner.ok()) {
    const auto text = failure_text(status.summoner.error());
    return text ? ClientSession::failed(*text) : ClientSession::nothing();
  }
  const GameflowStatus& session = *status.session;
  const std::string riot_id = riot_id_of(*status.summoner);
  const ClientSession* last =
      previous && previous->kind == ClientSession::Kind::Known ? &*previous : nullptr;
  // The same game means a previous Known session with the same riot id, and either no game id on
  // both sides or equal ids. For example, 42 and 42 match, but none and 42 do not.
  const bool same_game = last != nullptr && last->riot_id == riot_id &&
                         last->game_id.has_value() == session.game_id.has_value() &&
                         (!session.game_id || *last->game_id == *session.game_id);

  // Only an arena game in progress, or the end of that same arena game, gives a Known session;
  // every other phase gives nothing.
  switch (session.phase) {
    case ClientPhase::None:
    case ClientPhase::ChampSelect:
      return ClientSession::nothing();
    case ClientPhase::InGame:
      if (!session.is_arena) return ClientSession::nothing();
      break;
    case ClientPhase::EndOfGame:
      if (!session.is_arena || !same_game) return ClientSession::nothing();
      break;
  }

  ClientSession out;
  out.kind = ClientSession::Kind::Known;
  out.game_id = session.game_id;
  out.riot_id = riot_id;
  // The champion comes from the session, else from the previous session of the same game, else
  // from the fallback. For example, if the previous session knew champion 7 and the session has no
  // id, 7 is kept.
  if (session.champion_id) {
    out.champion_known = true;
    out.champion_id = *session.champion_id;
  } else if (same_game) {
    out.champion_known = fallback_known || last->champion_known;
    out.champion_id = last->champion_known ? last->champion_id : fallback_champion;
  } else {
    out.champion_known = fallback_known;
    out.champion_id = fallback_champion;
  }
  return out;
}

ChampSelectFetch champ_select_snapshot(MatchStore& store, const ClientStatus& status) {
  if (!status.session) return fetch_failed(status.session_text);
  // An empty fetch outside arena champion select, before the summoner or the client is even
  // checked.
  if (!status.session->is_arena || status.session->phase != ClientPhase::ChampSelect) return {};
  if (!status.summoner.ok()) return fetch_failed(failure_text(status.summoner.error()));
  if (store.league_client == nullptr) return {};
  ClientResult<ChampSelectSnapshot> snapshot = store.league_client->fetch_champ_select();
  if (!snapshot.ok()) {
    ChampSelectFetch out;
    out.kind = ChampSelectFetch::Kind::Failed;
    out.failure_text = failure_text(snapshot.error());
    return out;
  }
  ChampSelectFetch out;
  out.kind = ChampSelectFetch::Kind::Snapshot;
  out.riot_id = riot_id_of(*status.summoner);
  out.snapshot = std::move(snapshot).value();
  return out;
}

bool pump_client_events(MatchStore& store, Clock& clock) {
  // While games are watched or fetches are pending, the shorter pending wait applies. The state
  // lock is released before the wait, so waiting never holds it.
  Millis limit = kIdleEventWait;
  {
    auto state = store.state.lock();
    if (!state->watched_games.empty() || !state->pending_fetches.empty()) {
      limit = kPendingEventWait;
    }
  }
  if (store.league_client == nullptr) {
    clock.sleep_for(limit);
    return true;
  }
  const LeagueClientApi& client = *store.league_client;
  // Passes on a false from the wait (a champion-select event was stored) without looking for an
  // end-of-game record.
  if (!client.wait_for_events(limit)) return false;
  std::optional<EndOfGameRecord> record = client.take_end_of_game();
  if (!record) return true;

  // A negative wall-clock reading is clamped to 0.
  const int64_t received_at_ms = std::max<int64_t>(clock.wall_ms(), 0);
  // A block that does not parse is still stored, with no game id.
  const std::optional<EndOfGameBlock> block = parse_end_of_game_block(record->raw);
  const std::optional<uint64_t> game_id =
      block ? std::optional<uint64_t>(block->game_id) : std::nullopt;
  const std::optional<BlockRow> row =
      store_end_of_game_block(store, *record, game_id, received_at_ms);
  if (!row) return true;  // stored already
  // A row with an id sets next_block_pass_at to the smallest int64_t, earlier than any clamped
  // receipt time.
  if (row->id) {
    store.state.lock()->next_block_pass_at = std::numeric_limits<int64_t>::min();
  } else {
    // A row without an id keeps the record, with its receipt time, in the held records.
    hold_end_of_game_record(store, HeldEndOfGameRecord{std::move(*record), received_at_ms});
  }
  return true;
}

}  // namespace th
