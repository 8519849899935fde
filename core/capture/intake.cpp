/*
 * Takes each end-of-game record from the client and turns it, when it can, into a provisional
 * Arena match for the account that played. intake_end_of_game_record parses the text and stores it
 * as an end_of_game_blocks row. Rows are deduplicated by game id and Riot ID, and storing one
 * moves the timers in the shared state. resolve_end_of_game_block then finds the account and
 * either links the block to a stored match or decides whether it is Arena. If it is, it finds the
 * player, builds a MatchRow, inserts it, queues its fetch and marks the row done. Rows left open
 * are read back with load_open_block_rows, and the code here releases the state lock before each
 * store call.
 */
#include "core/capture/intake.h"

#include <algorithm>
#include <limits>

#include "core/follow/riot_id.h"
#include "core/riot/platforms.h"
#include "core/store/provisional.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// `IS` treats two nulls as equal, so a record without a Riot ID is deduplicated against earlier
// ones without one.
constexpr std::string_view kFindStoredBlock =
    "SELECT 1 FROM end_of_game_blocks WHERE game_id = ?1\n"
    "  AND signed_in_riot_id IS ?2";
constexpr std::string_view kInsertBlock =
    "INSERT INTO end_of_game_blocks\n"
    "  (game_id, received_at_ms, client_puuid, signed_in_riot_id, raw)\n"
    "  VALUES (?1, ?2, ?3, ?4, ?5)";
// `_` is a LIKE wildcard and is escaped. Game id 7000000003 matches "EUW1_7000000003" on any
// platform but not "EUW1_17000000003".
constexpr std::string_view kFindGameMatch =
    "SELECT match_id FROM matches WHERE puuid = ?1\n"
    "  AND match_id LIKE '%\\_' || ?2 ESCAPE '\\'";
// The raw text is kept only while the linked match is still provisional. With no match id, or once
// that match is final, it is cleared.
constexpr std::string_view kMarkBlockDone =
    "UPDATE end_of_game_blocks SET done = 1, match_id = ?2,\n"
    "  raw = CASE WHEN ?2 IS NOT NULL AND EXISTS\n"
    "    (SELECT 1 FROM matches WHERE match_id = ?2 AND provisional = 1)\n"
    "  THEN raw ELSE '' END\n"
    "  WHERE id = ?1";
// Closes a row it could not read and drops its text.
constexpr std::string_view kSetAsideBlock =
    "UPDATE end_of_game_blocks SET done = 1, raw = '' WHERE id = ?1";

constexpr int64_t kBlockPassWindowMs = 1'800'000;  // 30 minutes of block passes after a block
constexpr int64_t kBlockExpiryMs = 604'800'000;    // an open block is given up after 7 days
constexpr int64_t kReportWindowMs = 1'800'000;     // games recorded later are not reported
constexpr int64_t kFetchDelayMs = 20'000;          // first fetch of a provisional match
constexpr int64_t kBlockPassDelayMs = 20'000;      // next block pass after a stored record

constexpr std::string_view kArenaMode = "CHERRY";

// Overflow can only happen in the direction of b's sign, so it clamps there: the int64 maximum
// plus 1 gives the maximum.
int64_t add_saturated(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t sub_saturated(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  // a - b overflows upward only when b is negative.
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

bool is_arena_queue(uint32_t queue_id) {
  // Only these four queue ids count as Arena here; default_team_count asks queue_kind_of instead.
  return queue_id == 1700 || queue_id == 1710 || queue_id == 1740 || queue_id == 1750;
}

void record_storage_failure(MatchStore& store, const CoreError& error) {
  record_sync_issue(store, sync_issue_from_error(error));
}

// Runs the duplicate test and the insert under one hold of the connection lock, so two threads
// storing the same block at once store it once. None: stored already.
CoreResult<std::optional<int64_t>> insert_block_row(MatchStore& store,
                                                    const EndOfGameRecord& record,
                                                    std::optional<uint64_t> game_id,
                                                    const std::optional<std::string>& riot_id,
                                                    int64_t received_at_ms) {
  // Without a game id there is nothing to test, so each such record is inserted. The result is an
  // error, none for a duplicate, or the new row id.
  auto db = store.connection.lock();
  if (game_id) {
    auto stored = db->query_value<int64_t>(kFindStoredBlock, *game_id, riot_id);
    if (!stored) return err(std::move(stored).error());
    if (stored->has_value()) return std::optional<int64_t>();
  }
  auto inserted =
      db->execute(kInsertBlock, game_id, received_at_ms, record.client_puuid, riot_id, record.raw);
  if (!inserted) return err(std::move(inserted).error());
  return std::optional<int64_t>(db->last_insert_rowid());
}

void mark_block_done(MatchStore& store, const BlockRow& row,
                     const std::optional<std::string>& match_id) {
  // A row whose insert failed has no id to update. A failed update is recorded as a sync issue and
  // the caller goes on.
  if (!row.id) return;
  CoreResult<uint64_t> marked = [&] {
    auto db = store.connection.lock();
    return db->execute(kMarkBlockDone, *row.id, match_id);
  }();
  if (!marked) record_storage_failure(store, marked.error());
}

// The first stored match of the account whose id ends with "_" and the game id; none also when
// the query fails (the resolution then goes on as if there were none).
std::optional<std::string> stored_game_match(MatchStore& store, std::string_view puuid,
                                             uint64_t game_id) {
  auto db = store.connection.lock();
  // The game id is passed as decimal text to fill the LIKE pattern.
  auto found = db->query_value<std::string>(kFindGameMatch, puuid, fill("{}", game_id));
  if (!found) return std::nullopt;
  return std::move(found).value();
}

// The account that played: the active one when its Riot ID is the row's, else the first stored
// account with that Riot ID.
std::optional<AccountRow> resolving_account(MatchStore& store,
                                            const std::optional<AccountRow>& active,
                                            const std::string& riot_id) {
  // If listing the accounts fails the result is none, so the caller leaves the block open.
  if (active && riot_ids_equal(riot_id_text(active->game_name, active->tag_line), riot_id)) {
    return active;
  }
  auto accounts = list_accounts(store);
  if (!accounts) return std::nullopt;
  return find_account_by_riot_id(std::move(accounts).value(), riot_id);
}

std::string champion_name_of(MatchStore& store, const BlockPlayer& player) {
  // Expects champion_id to be present. The name is the stored key, else the block's name, else the
  // id in decimal, such as "157".
  auto key = champion_key(store, *player.champion_id);
  if (key.ok() && key->has_value()) return **key;
  if (player.champion_name) return *player.champion_name;
  return fill("{}", *player.champion_id);
}

}  // namespace

uint32_t default_team_count(uint32_t queue_id) {
  // 8 teams for the 16-player Arena kind and 6 for every other queue.
  return queue_kind_of(queue_id).kind == QueueKind::Kind::Arena16Players ? 8 : 6;
}

std::optional<BlockRow> store_end_of_game_block(MatchStore& store, const EndOfGameRecord& record,
                                                std::optional<uint64_t> game_id,
                                                int64_t received_at_ms) {
  std::optional<std::string> riot_id = record.signed_in_riot_id;
  // A record without its own Riot ID uses the one the client reported last.
  if (!riot_id) riot_id = store.state.lock()->client_riot_id;

  BlockRow row{std::nullopt, record.raw, record.client_puuid, riot_id, received_at_ms};
  auto inserted = insert_block_row(store, record, game_id, riot_id, received_at_ms);
  if (inserted.ok()) {
    if (!inserted->has_value()) return std::nullopt;
    row.id = **inserted;
  } else {
    // A failed insert still returns a row, without an id, so the caller can resolve the record in
    // memory; only a duplicate returns none.
    record_storage_failure(store, inserted.error());
  }

  auto state = store.state.lock();
  state->last_block_game = game_id;
  state->no_open_blocks = false;
  ++state->block_intake;
  // The pass window only grows: a block received at 1,000,000 moves it to at least 2,800,000. The
  // expiry keeps the earliest due time.
  state->block_pass_window_end =
      std::max(state->block_pass_window_end, add_saturated(received_at_ms, kBlockPassWindowMs));
  const int64_t expiry = add_saturated(received_at_ms, kBlockExpiryMs);
  state->block_expiry_due =
      state->block_expiry_due ? std::min(*state->block_expiry_due, expiry) : expiry;
  return row;
}

CoreResult<BlockRow> read_block_row(const sqlite::Statement& row) {
  BlockRow out;
  // Columns 0 to 4 must follow the order of kOpenBlocksQuery: id, received time, puuid, Riot ID,
  // raw.
  auto id = row.get<int64_t>(0);
  if (!id) return err(std::move(id).error());
  out.id = *id;
  auto received = row.get<int64_t>(1);
  if (!received) return err(std::move(received).error());
  out.received_at_ms = *received;
  auto puuid = row.get<std::optional<std::string>>(2);
  if (!puuid) return err(std::move(puuid).error());
  out.client_puuid = std::move(puuid).value();
  auto riot_id = row.get<std::optional<std::string>>(3);
  if (!riot_id) return err(std::move(riot_id).error());
  out.signed_in_riot_id = std::move(riot_id).value();
  auto raw = row.get<std::string>(4);
  if (!raw) return err(std::move(raw).error());
  out.raw = std::move(raw).value();
  return out;
}

CoreResult<std::vector<BlockRow>> load_open_block_rows(sqlite::Database& db) {
  auto stmt = db.prepare(kOpenBlocksQuery);
  if (!stmt) return err(std::move(stmt).error());
  std::vector<BlockRow> rows;
  // A row that cannot be read (text that is not UTF-8, say) could never be resolved and would
  // fail every later pass: it is set aside as done, and the other rows go on.
  std::vector<int64_t> unreadable;
  for (;;) {
    auto more = stmt->step();
    // A step error aborts the whole load, and so does a row whose id cannot be read either.
    if (!more) return err(std::move(more).error());
    if (!*more) break;
    auto row = read_block_row(*stmt);
    if (!row) {
      auto id = stmt->get<int64_t>(0);
      if (!id) return err(std::move(row).error());
      unreadable.push_back(*id);
      continue;
    }
    rows.push_back(std::move(row).value());
  }
  // A failure leaves the row open; it is set aside again at the next pass.
  for (int64_t id : unreadable) (void)db.execute(kSetAsideBlock, id);
  return rows;
}

std::optional<std::string> match_platform(const std::optional<std::string>& block_platform,
                                          MatchStore& store, std::string_view puuid) {
  // The block's own platform wins, else the account's stored one. A failing lookup gives none.
  if (block_platform) return block_platform;
  auto platform = account_platform(store, puuid);
  if (!platform) return std::nullopt;
  return std::move(platform).value();
}

void note_provisional_match(MatchStore& store, std::string_view puuid, std::string_view match_id,
                            uint64_t game_id, int64_t now_ms) {
  {
    auto state = store.state.lock();
    // The game is no longer watched, and a game still in progress is noted as handled so it is not
    // processed again.
    std::erase_if(state->watched_games, [&](const WatchedGame& g) {
      return g.game_id && *g.game_id >= 0 && static_cast<uint64_t>(*g.game_id) == game_id;
    });
    if (state->last_gameflow.phase == ClientPhase::InGame &&
        state->last_gameflow.game_id == game_id) {
      state->handled_game = game_id;
    }
    if (state->last_issue && state->last_issue->kind == SyncIssue::Kind::LastGameNotYetAvailable) {
      state->last_issue.reset();
    }
  }
  auto match = load_match_summary(store, puuid, match_id);
  // Only a match still stored as provisional gets a fetch queued.
  if (!match.ok() || !match->has_value() || !(*match)->provisional) return;
  auto state = store.state.lock();
  // The old entry is erased first so one match never has two pending fetches. At now 100,000 the
  // new one is due at 120,000.
  std::erase_if(state->pending_fetches,
                [&](const PendingFetch& f) { return f.puuid == puuid && f.match_id == match_id; });
  state->pending_fetches.push_back(PendingFetch{std::string(puuid), std::string(match_id), 0,
                                                add_saturated(now_ms, kFetchDelayMs)});
}

bool resolve_end_of_game_block(MatchStore& store, const BlockRow& row,
                               std::optional<EndOfGameBlock> block, int64_t now_ms,
                               const RecordedMatchCallback& on_record) {
  if (!block) block = parse_end_of_game_block(row.raw);
  // An unreadable block, or one with no Riot ID, is left open and not marked done.
  if (!block || !row.signed_in_riot_id) return false;

  std::optional<GameflowStatus> session;  // the client's session of this game
  std::optional<AccountRow> active;
  {
    auto state = store.state.lock();
    // The last session is used only when it belongs to the same game.
    if (state->last_session && state->last_session->game_id == block->game_id) {
      session = state->last_session;
    }
    active = state->active_account;
  }

  const std::optional<AccountRow> account =
      resolving_account(store, active, *row.signed_in_riot_id);
  if (!account) return false;
  const std::string& puuid = account->puuid;

  // A match already stored for this game takes over: the block is linked to it and no new match is
  // inserted.
  if (auto linked = stored_game_match(store, puuid, block->game_id)) {
    note_provisional_match(store, puuid, *linked, block->game_id, now_ms);
    mark_block_done(store, row, linked);
    return false;
  }

  std::optional<uint32_t> queue = block->queue_id;
  if (!queue && session) queue = session->queue_id;

  // The game mode decides first, then the queue, then the session's Arena flag. With none of them
  // the row stays open for a later pass.
  if (block->game_mode) {
    if (*block->game_mode != kArenaMode) {
      mark_block_done(store, row, std::nullopt);
      return false;
    }
  } else if (queue) {
    if (!is_arena_queue(*queue)) {
      mark_block_done(store, row, std::nullopt);
      return false;
    }
  } else {
    if (session && !session->is_arena) mark_block_done(store, row, std::nullopt);
    return false;  // not Arena, or no way to tell the queue yet
  }
  // Without a queue, or in the unstored Arena queue, the row stays open.
  if (!queue || *queue == kUnstoredArenaQueue) return false;

  const BlockPlayer* player = find_block_player(*block, row.client_puuid, row.signed_in_riot_id);
  // A player without a champion or placement cannot make a match row, so the block stays open.
  if (player == nullptr || !player->champion_id || !player->placement) return false;

  const std::optional<std::string> platform = match_platform(block->platform_id, store, puuid);
  if (!platform) return false;

  const size_t subteams = count_subteams(*block);
  // Fewer than two distinct subteams falls back to the queue's team count.
  const uint64_t teams = subteams >= 2 ? subteams : default_team_count(*queue);
  MatchRow match;
  match.match_id = fill("{}_{}", *platform, block->game_id);
  match.champion_name = champion_name_of(store, *player);
  // Start is receipt minus length: received at 5,000,000 after 1200 seconds gives 3,800,000.
  match.started_at_ms =
      block->game_length_s
          ? sub_saturated(row.received_at_ms, int64_t{1000} * int64_t{*block->game_length_s})
          : row.received_at_ms;
  match.champion_id = *player->champion_id;
  // The top half wins. With 8 teams, placement 4 gives 8 <= 8, a win, and 5 a loss. With 6 teams,
  // 3 wins.
  match.win = 2 * uint64_t{*player->placement} <= teams;
  match.provisional = true;
  match.placement = *player->placement;

  auto inserted = insert_provisional_match(store, puuid, match, *queue, row.raw);
  if (!inserted) {
    record_storage_failure(store, inserted.error());
    return false;
  }
  note_provisional_match(store, puuid, match.match_id, block->game_id, now_ms);
  mark_block_done(store, row, match.match_id);

  // Only a new insert received within the last 30 minutes is reported.
  if (*inserted && sub_saturated(now_ms, row.received_at_ms) <= kReportWindowMs) {
    report_recorded_match(store, puuid, match.match_id, on_record);
  }
  // True only when a new provisional match row was inserted.
  return *inserted;
}

RecordIntake intake_end_of_game_record(MatchStore& store, const EndOfGameRecord& record,
                                       int64_t received_at_ms, int64_t now_ms,
                                       const RecordedMatchCallback& on_record) {
  std::optional<EndOfGameBlock> block = parse_end_of_game_block(record.raw);
  const std::optional<uint64_t> game_id =
      block ? std::optional<uint64_t>(block->game_id) : std::nullopt;
  std::optional<BlockRow> row = store_end_of_game_block(store, record, game_id, received_at_ms);
  // A duplicate gives an empty intake.
  if (!row) return {};  // stored already
  {
    auto state = store.state.lock();
    // The next block pass is pushed to at least 20 seconds from now.
    state->next_block_pass_at =
        std::max(state->next_block_pass_at, add_saturated(now_ms, kBlockPassDelayMs));
  }
  RecordIntake intake;
  intake.inserted = resolve_end_of_game_block(store, *row, std::move(block), now_ms, on_record);
  const bool storable =
      !game_id || *game_id <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // Refused means the row could not be stored and nothing was inserted. A game id above the
  // largest int64 does not count.
  intake.refused = !row->id && !intake.inserted && storable;
  return intake;
}

}  // namespace th
