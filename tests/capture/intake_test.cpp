// Block intake and resolution against a real store: storing once, linking to a match Riot already
// has, provisional matches with the win rule and the report, the Arena test, the blocks left
// open, and the watch pass's intake keeping a record the database refused.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/capture/intake.h"
#include "core/store/provisional.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "tests/capture/capture_support.h"

namespace th {
namespace {

using test::block_player;
using test::block_text;

// Receipt time of the test blocks, in epoch milliseconds; the windows the store computes are
// checked as offsets from it, e.g. a match started 2'000'000 ms earlier shows as 1699998000000.
constexpr int64_t kReceived = 1'700'000'000'000;
// Game id of most blocks; the expected match id kMatchId is the platform EUW1, an underscore, then
// this id.
constexpr uint64_t kGame = 7012345678;
// Puuid of the account that SetUp adds, so that blocks naming this player can be resolved to it.
constexpr char kPuuid[] = "puuid-me";
constexpr char kRiotId[] = "Moi#EUW";
// The match id the resolution derives from kGame and the block's platform; the lower-case "euw1"
// in arena_block still yields this upper-case prefix.
constexpr char kMatchId[] = "EUW1_7012345678";

// Me in subteam 1 at `placement`, and one player in each of the subteams 2 to `subteams`.
std::vector<std::string> arena_players(uint32_t placement, uint32_t subteams) {
  std::vector<std::string> players{block_player(kPuuid, "Moi", 103, 1, placement)};
  for (uint32_t s = 2; s <= subteams; ++s) {
    // Each other player gets champion 200 + s and placement s, so subteams = 8 adds seven players
    // in subteams 2 to 8 and counts eight subteams.
    players.push_back(block_player(fill("other-{}", s), fill("Autre{}", s), 200 + s, s, s));
  }
  return players;
}

std::string arena_block(
    uint32_t placement = 1, uint32_t subteams = 8,
    const std::string& members = R"("queueId":1700,"gameMode":"CHERRY","platformId":"euw1")") {
  return block_text(kGame, members, arena_players(placement, subteams));
}

// Every test runs against a fresh store with the kPuuid account already stored.
class Intake : public test::StoreWithRiot {
 protected:
  void SetUp() override {
    StoreWithRiot::SetUp();
    add_account(kPuuid, "Moi", "EUW");
  }

  // Builds the record as if the client had reported my puuid and my Riot ID.
  EndOfGameRecord record(const std::string& raw) const {
    return EndOfGameRecord{raw, std::string(kPuuid), std::string(kRiotId)};
  }

  // Text that does not parse passes no game id and is stored with a NULL game id. A duplicate
  // gives no row.
  std::optional<BlockRow> store_block(const EndOfGameRecord& rec, int64_t received = kReceived) {
    const auto block = parse_end_of_game_block(rec.raw);
    return store_end_of_game_block(*store, rec,
                                   block ? std::optional(block->game_id) : std::nullopt, received);
  }

  // Stores the block received at kReceived and resolves it at `now`.
  bool store_and_resolve(const std::string& raw, int64_t now = kReceived + 1000) {
    // Storing must succeed, or the later checks would read a stale state. The result tells whether
    // the resolution inserted a provisional match: false when it only linked or left the block
    // open.
    const auto row = store_block(record(raw));
    EXPECT_TRUE(row.has_value());
    // The short-circuit keeps the resolution from running on a block that was not stored.
    return row && resolve_end_of_game_block(*store, *row, std::nullopt, now, report);
  }

  // The last column shows whether the block's text is still kept. Linking to a final match clears
  // it to 0, while an open or provisional block keeps it as 1.
  std::vector<std::string> block_rows() {
    return rows(
        "SELECT game_id, signed_in_riot_id, match_id, done, raw != '' "
        "FROM end_of_game_blocks ORDER BY id");
  }
  std::vector<std::string> match_rows() {
    return rows(
        "SELECT puuid, match_id, queue_id, champion_id, champion_name, placement, win, "
        "started_at_ms, provisional FROM matches ORDER BY match_id");
  }

  void write_final_match(const std::string& match_id, uint32_t placement) {
    auto db = store->connection.lock();
    MatchRow row{match_id,       "Ahri", kReceived - 2'000'000,          103,
                 placement <= 4, false,  static_cast<uint8_t>(placement)};
    auto written = write_match_row(*db, kPuuid, row, 1700, R"({"metadata":{}})");
    ASSERT_TRUE(written.ok()) << written.error().text;
  }

  // Each report is kept twice: as "puuid match_id" for quick comparison, and whole for its fields.
  std::vector<std::string> reported;
  std::vector<RecordedMatch> records;
  RecordedMatchCallback report = [this](RecordedMatch record) {
    reported.push_back(record.puuid + " " + record.match_id);
    records.push_back(std::move(record));
  };
};

TEST_F(Intake, SameBlockIsStoredOnce) {
  const auto first = store_block(record(arena_block()));
  ASSERT_TRUE(first.has_value());
  // A stored row carries its database id; a refused insert, tested below, yields a row without
  // one.
  ASSERT_TRUE(first->id.has_value());
  EXPECT_EQ(first->signed_in_riot_id, kRiotId);
  EXPECT_EQ(first->received_at_ms, kReceived);
  {
    // Storing opens a block-pass window of 30 minutes (1'800'000 ms) and sets the expiry to 7 days
    // (604'800'000 ms) after receipt.
    auto state = store->state.lock();
    EXPECT_EQ(state->last_block_game, kGame);
    EXPECT_FALSE(state->no_open_blocks);
    EXPECT_EQ(state->block_pass_window_end, kReceived + 1'800'000);
    EXPECT_EQ(state->block_expiry_due, kReceived + 604'800'000);
    // The state is reset so the next step can show that a duplicate leaves it untouched.
    state->last_block_game.reset();
    state->no_open_blocks = true;
  }

  // Same game id and same signed-in Riot ID count as a duplicate, even when it arrives 5 seconds
  // later.
  EXPECT_FALSE(store_block(record(arena_block()), kReceived + 5000).has_value());
  {
    auto state = store->state.lock();  // a duplicate changes nothing
    EXPECT_EQ(state->last_block_game, std::nullopt);
    EXPECT_TRUE(state->no_open_blocks);
  }

  // The same game signed in as another account is stored again; an earlier expiry stays.
  auto other = record(arena_block());
  // A different Riot ID makes a new row. The expiry stays at the first value instead of moving to
  // kReceived + 5000 + 7 days.
  other.signed_in_riot_id = "Autre#EUW";
  ASSERT_TRUE(store_block(other, kReceived + 5000).has_value());
  EXPECT_EQ(store->state.lock()->block_expiry_due, kReceived + 604'800'000);

  // A text that does not parse is stored every time.
  EXPECT_TRUE(store_block(record("not json")).has_value());
  EXPECT_TRUE(store_block(record("not json")).has_value());
  // The columns are game id, Riot ID, match id, done, and text kept. None of these blocks is
  // resolved yet.
  EXPECT_EQ(block_rows(), (std::vector<std::string>{
                              "7012345678|Moi#EUW|NULL|0|1", "7012345678|Autre#EUW|NULL|0|1",
                              "NULL|Moi#EUW|NULL|0|1", "NULL|Moi#EUW|NULL|0|1"}));
}

TEST_F(Intake, RecordWithoutRiotIdTakesTheClientsAndDuplicatesMatchByIt) {
  // A record without a Riot ID takes the client's one from the state. The explicit kRiotId record
  // that follows then counts as its duplicate.
  store->state.lock()->client_riot_id = "Moi#EUW";
  EndOfGameRecord rec{arena_block(), std::nullopt, std::nullopt};
  const auto row = store_block(rec);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->signed_in_riot_id, kRiotId);
  EXPECT_FALSE(store_block(record(arena_block())).has_value());

  // Neither the record nor the state knows one: stored with NULL, and NULL matches NULL.
  store->state.lock()->client_riot_id.reset();
  // Game 99 has no players. It is stored once with a NULL Riot ID, and its second copy is a
  // duplicate.
  EndOfGameRecord anonymous{block_text(99, "", {}), std::nullopt, std::nullopt};
  ASSERT_TRUE(store_block(anonymous).has_value());
  EXPECT_FALSE(store_block(anonymous).has_value());
}

TEST_F(Intake, RefusedInsertIsRecordedAndGivesARowWithoutId) {
  // The trigger makes every insert into the blocks table fail, so the refusal path runs.
  test::exec(*store,
             "CREATE TRIGGER refuse BEFORE INSERT ON end_of_game_blocks "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  const auto row = store_block(record(arena_block()));
  ASSERT_TRUE(row.has_value());
  // The block still comes back, without an id but with its text. The caller can then resolve it
  // anyway or keep it.
  EXPECT_FALSE(row->id.has_value());
  EXPECT_EQ(row->raw, arena_block());
  auto state = store->state.lock();
  // The database's message is recorded after the "Erreur de stockage : " prefix. The block's game
  // and window are set even though nothing was written.
  EXPECT_EQ(state->last_issue, SyncIssue::failed("Erreur de stockage : refused"));
  EXPECT_EQ(state->last_block_game, kGame);
  EXPECT_EQ(state->block_pass_window_end, kReceived + 1'800'000);
}

TEST_F(Intake, BlockOfAMatchRiotAlreadyHasIsLinked) {
  // The match as Riot serves it, stored the way the import stores it.
  fakes::FakeMatch m;
  m.id = kMatchId;
  const std::string own = R"({"puuid":"puuid-me","championId":103,"championName":"Ahri",)"
                          R"("placement":2,"win":true})";
  m.payload = R"({"metadata":{"matchId":"EUW1_7012345678"},"info":{"participants":[)" + own + "]}}";
  riot.add_match("europe", m);
  auto payload = store->riot->match_by_id(kMatchId);
  ASSERT_TRUE(payload.ok()) << riot_error_message(payload.error());
  // The participant row comes from my entry. Its match id and start time are set by hand because
  // the entry has neither.
  auto participant = participant_match_row(json::RawValue{own});
  ASSERT_TRUE(participant.ok());
  participant->match_id = kMatchId;
  participant->started_at_ms = kReceived - 2'000'000;
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(write_match_row(*db, kPuuid, *participant, 1700, *payload).ok());
  }
  // A watched entry for this game, which resolving the block must clear.
  store->state.lock()->watched_games.push_back(WatchedGame{int64_t{kGame}, std::nullopt, 0, 0});

  // The block says placement 5, but the final match keeps Riot's placement 2 and its win. The call
  // returns false because nothing was inserted, and no report is made.
  EXPECT_FALSE(store_and_resolve(arena_block(5)));
  EXPECT_EQ(
      match_rows(),
      (std::vector<std::string>{"puuid-me|EUW1_7012345678|1700|103|Ahri|2|1|1699998000000|0"}));
  // The block is done and linked, and its text is cleared now that Riot has the match.
  EXPECT_EQ(block_rows(), (std::vector<std::string>{"7012345678|Moi#EUW|EUW1_7012345678|1|0"}));
  EXPECT_TRUE(reported.empty());
  auto state = store->state.lock();
  EXPECT_TRUE(state->watched_games.empty());
  EXPECT_TRUE(state->pending_fetches.empty());  // the match is final
}

TEST_F(Intake, BlockOfAProvisionalMatchIsLinkedAndKeepsItsText) {
  // Whatever the platform before the underscore.
  MatchRow row{"EUN1_7012345678", "Ahri", kReceived, 103, true, true, 1};
  ASSERT_TRUE(insert_provisional_match(*store, kPuuid, row, 1700, "{}").ok());
  EXPECT_FALSE(store_and_resolve(arena_block()));
  // Linked to a provisional match, the block keeps its text (last column 1).
  EXPECT_EQ(block_rows(), (std::vector<std::string>{"7012345678|Moi#EUW|EUN1_7012345678|1|1"}));
  auto state = store->state.lock();
  ASSERT_EQ(state->pending_fetches.size(), 1u);
  // A fetch of that match is queued at attempt 0, due 20'000 ms after the resolution time:
  // kReceived + 1000 + 20'000.
  EXPECT_EQ(state->pending_fetches[0],
            (PendingFetch{kPuuid, "EUN1_7012345678", 0, kReceived + 1000 + 20'000}));
}

TEST_F(Intake, BlockRiotDoesNotHaveYetBecomesAProvisionalMatch) {
  {
    auto state = store->state.lock();
    // Watched game 5 belongs to another game and must survive. The old issue and the pending fetch
    // at attempt 7 must be reset by the insert.
    state->watched_games.push_back(WatchedGame{int64_t{kGame}, std::nullopt, 0, 0});
    state->watched_games.push_back(WatchedGame{int64_t{5}, std::nullopt, 0, 0});
    state->last_gameflow = GameflowStatus{kGame, 1700, 103, true, ClientPhase::InGame};
    state->last_issue = SyncIssue{SyncIssue::Kind::LastGameNotYetAvailable, {}};
    state->pending_fetches.push_back(PendingFetch{kPuuid, kMatchId, 7, 1});
  }
  // Placement 3 of eight subteams is a win. With gameLength 1500 s the start is kReceived -
  // 1'500'000 = 1699998500000.
  const std::string raw = arena_block(3, 8,
                                      R"("queueId":1700,"gameMode":"CHERRY",)"
                                      R"("platformId":"euw1","gameLength":1500)");
  EXPECT_TRUE(store_and_resolve(raw));
  EXPECT_EQ(
      match_rows(),
      (std::vector<std::string>{"puuid-me|EUW1_7012345678|1700|103|Champ103|3|1|1699998500000|1"}));
  // The provisional match keeps the block's text as its raw payload.
  EXPECT_EQ(rows("SELECT raw FROM matches"), std::vector<std::string>{raw});
  EXPECT_EQ(block_rows(), (std::vector<std::string>{"7012345678|Moi#EUW|EUW1_7012345678|1|1"}));
  EXPECT_EQ(reported, std::vector<std::string>{"puuid-me EUW1_7012345678"});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].game_id, kGame);
  EXPECT_TRUE(records[0].provisional);
  EXPECT_EQ(records[0].champion_id, 103u);
  // The start is derived from the receipt time minus gameLength, not from the time of resolution.
  EXPECT_EQ(records[0].started_at_ms, kReceived - 1'500'000);
  EXPECT_EQ(records[0].queue, queue_kind_of(1700));

  auto state = store->state.lock();
  ASSERT_EQ(state->watched_games.size(), 1u);
  EXPECT_EQ(state->watched_games[0].game_id, 5);
  // The game is marked handled and the "not yet available" issue is cleared.
  EXPECT_EQ(state->handled_game, kGame);
  EXPECT_EQ(state->last_issue, std::nullopt);
  ASSERT_EQ(state->pending_fetches.size(), 1u);  // queued again from the start
  // The existing fetch is replaced with attempt 0, due at now + 20'000 = kReceived + 21'000.
  EXPECT_EQ(state->pending_fetches[0], (PendingFetch{kPuuid, kMatchId, 0, kReceived + 21'000}));
}

// A win is a placement within the top half of the teams. The team count is the number of subteams
// seen in the block when there are several, else a default by queue. For example, 4 subteams give
// 4 teams, so placement 2 wins and 3 loses.
TEST_F(Intake, WinRule) {
  struct Case {
    const char* members;
    uint32_t subteams;
    uint32_t placement;
    bool win;
  };
  const Case cases[] = {
      {R"("gameMode":"CHERRY","queueId":1700)", 8, 4, true},
      {R"("gameMode":"CHERRY","queueId":1700)", 8, 5, false},
      {R"("queueId":1750)", 1, 3, true},  // 6 teams by default
      {R"("queueId":1750)", 1, 4, false},
      {R"("queueId":1710)", 0, 4, true},  // 8 teams by default
      {R"("queueId":1710)", 0, 5, false},
      {R"("queueId":1740)", 1, 3, true},
      {R"("queueId":1740)", 1, 4, false},
      {R"("queueId":1750)", 4, 2, true},  // the subteams counted decide
      {R"("queueId":1750)", 4, 3, false},
      {R"("gameMode":"CHERRY","queueId":450)", 1, 3, true},  // any other queue: 6 teams
  };
  // Each case gets its own game id, so neither the duplicate check nor earlier matches interfere.
  uint64_t game = 1000;
  for (const Case& c : cases) {
    ++game;
    std::vector<std::string> players = arena_players(c.placement, c.subteams);
    // With zero subteams my entry has no subteamId at all, so the queue's default of 8 teams
    // applies.
    if (c.subteams == 0) {
      players = {R"({"puuid":"puuid-me","championId":103,"placement":)" +
                 std::to_string(c.placement) + "}"};
    }
    const std::string raw =
        block_text(game, std::string(c.members) + R"(,"platformId":"EUW1")", players);
    ASSERT_TRUE(store_and_resolve(raw)) << raw;
    auto win = rows(fill("SELECT win FROM matches WHERE match_id = 'EUW1_{}'", game));
    EXPECT_EQ(win, std::vector<std::string>{c.win ? "1" : "0"}) << raw;
  }
}

TEST_F(Intake, ArenaTestAndBlocksLeftOpen) {
  // Open leaves the block undone with its text; NotArena marks it done and clears the text without
  // a match; Provisional inserts a match and links it.
  enum class Outcome { Open, NotArena, Provisional };
  struct Case {
    const char* name;
    const char* members;
    std::optional<GameflowStatus> session;  // the last session of this game
    Outcome outcome;
  };
  // The sessions differ only in game id, queue and the boolean flag. A session is used only when
  // its game id matches the block's.
  const GameflowStatus arena_session{kGame, 1750, std::nullopt, true, ClientPhase::EndOfGame};
  const GameflowStatus classic_session{kGame, 420, std::nullopt, false, ClientPhase::EndOfGame};
  const GameflowStatus other_game{kGame + 1, 1750, std::nullopt, true, ClientPhase::EndOfGame};
  const GameflowStatus no_queue{kGame, std::nullopt, std::nullopt, true, ClientPhase::EndOfGame};
  const GameflowStatus classic_no_queue{kGame, std::nullopt, std::nullopt, false,
                                        ClientPhase::EndOfGame};
  // Only the exact upper-case mode CHERRY counts. Without a mode, the block's queue decides.
  // Without a queue too, the session's queue decides, and failing that the session's flag: true
  // leaves the block open, false settles it as not Arena.
  const Case cases[] = {
      {"ARAM mode", R"("gameMode":"ARAM","queueId":1700)", std::nullopt, Outcome::NotArena},
      {"lower-case cherry", R"("gameMode":"cherry","queueId":1700)", std::nullopt,
       Outcome::NotArena},
      {"queue 1750 without mode", R"("queueId":1750)", std::nullopt, Outcome::Provisional},
      {"queue 420 without mode", R"("queueId":420)", arena_session, Outcome::NotArena},
      {"no mode, the session's Arena queue", "", arena_session, Outcome::Provisional},
      {"no mode, no queue, Arena session", "", no_queue, Outcome::Open},
      {"no mode, the session's classic queue", "", classic_session, Outcome::NotArena},
      {"no mode, no queue, classic session", "", classic_no_queue, Outcome::NotArena},
      {"no mode, no queue, no session", "", std::nullopt, Outcome::Open},
      {"session of another game", "", other_game, Outcome::Open},
      {"CHERRY of queue 1704", R"("gameMode":"CHERRY","queueId":1704)", std::nullopt,
       Outcome::Open},
      {"CHERRY without queue", R"("gameMode":"CHERRY")", std::nullopt, Outcome::Open},
      {"CHERRY without queue, session without queue", R"("gameMode":"CHERRY")", no_queue,
       Outcome::Open},
      {"CHERRY with the session's queue", R"("gameMode":"CHERRY")", arena_session,
       Outcome::Provisional},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are emptied so each case's identical block is stored anew rather than refused as
    // a duplicate.
    test::exec(*store, "DELETE FROM end_of_game_blocks; DELETE FROM matches;");
    store->state.lock()->last_session = c.session;
    std::string members = c.members;
    // The comma is added only after existing members, so the JSON stays valid.
    members += members.empty() ? R"("platformId":"EUW1")" : R"(,"platformId":"EUW1")";
    const bool inserted = store_and_resolve(block_text(kGame, members, arena_players(1, 8)));
    EXPECT_EQ(inserted, c.outcome == Outcome::Provisional);
    const char* expected_block = c.outcome == Outcome::Open       ? "7012345678|Moi#EUW|NULL|0|1"
                                 : c.outcome == Outcome::NotArena ? "7012345678|Moi#EUW|NULL|1|0"
                                                                  : "7012345678|Moi#EUW|"
                                                                    "EUW1_7012345678|1|1";
    EXPECT_EQ(block_rows(), std::vector<std::string>{expected_block});
  }
  // The queue of the session went into the provisional match.
  EXPECT_EQ(rows("SELECT queue_id FROM matches"), std::vector<std::string>{"1750"});
}

TEST_F(Intake, BlocksLeftOpenUntilTheirAccountPlayerOrPlatformIsKnown) {
  struct Case {
    const char* name;
    EndOfGameRecord rec;
  };
  const std::string without_platform = block_text(kGame, R"("queueId":1700)", arena_players(1, 8));
  // Each case lacks one thing the resolution needs, so the block must stay stored and undone.
  const Case cases[] = {
      {"no Riot ID", {arena_block(), std::string(kPuuid), std::nullopt}},
      {"no stored account", {arena_block(), std::nullopt, std::string("Inconnu#EUW")}},
      {"no such player",
       {block_text(kGame, R"("queueId":1700,"platformId":"EUW1")",
                   {block_player("x", "Autre", 1, 1, 1)}),
        std::string(kPuuid), std::string(kRiotId)}},
      {"no champion",
       {block_text(kGame, R"("queueId":1700,"platformId":"EUW1")",
                   {R"({"puuid":"puuid-me","placement":1})"}),
        std::string(kPuuid), std::string(kRiotId)}},
      {"no placement",
       {block_text(kGame, R"("queueId":1700,"platformId":"EUW1")",
                   {R"({"puuid":"puuid-me","championId":103,"placement":0})"}),
        std::string(kPuuid), std::string(kRiotId)}},
      {"not JSON", {"{", std::string(kPuuid), std::string(kRiotId)}},
      {"no platform known", {without_platform, std::string(kPuuid), std::string(kRiotId)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::exec(*store, "DELETE FROM end_of_game_blocks;");
    // Cleared so that a record without a Riot ID cannot borrow the client's one.
    store->state.lock()->client_riot_id.reset();
    const auto block = parse_end_of_game_block(c.rec.raw);
    const auto row = store_end_of_game_block(
        *store, c.rec, block ? std::optional(block->game_id) : std::nullopt, kReceived);
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(resolve_end_of_game_block(*store, *row, std::nullopt, kReceived, report));
    EXPECT_EQ(rows("SELECT done FROM end_of_game_blocks"), std::vector<std::string>{"0"});
  }
  // No case produced a match, not even a provisional one.
  EXPECT_TRUE(match_rows().empty());

  // The account's platform, once known, completes the block without one; the player found by
  // Riot ID when the puuid does not match.
  test::exec(*store, "INSERT INTO meta (name, value) VALUES ('platform:puuid-me', 'EUW1')");
  const auto rows_open = [&] {
    auto db = store->connection.lock();
    return load_open_block_rows(*db);
  }();
  ASSERT_TRUE(rows_open.ok());
  ASSERT_EQ(rows_open->size(), 1u);
  BlockRow open_row = (*rows_open)[0];
  // A puuid absent from the block forces the player lookup by Riot ID: Moi#EUW matches the entry
  // named Moi with tagline EUW.
  open_row.client_puuid = "another-puuid";
  EXPECT_TRUE(resolve_end_of_game_block(*store, open_row, std::nullopt, kReceived, report));
  EXPECT_EQ(rows("SELECT match_id, done FROM end_of_game_blocks"),
            std::vector<std::string>{"EUW1_7012345678|1"});
}

TEST_F(Intake, ResolvesTheAccountByRiotIdIgnoringCase) {
  // The friend's stored name starts with a non-ASCII capital. The record's "äMI#euw" must still
  // match it, ignoring case in name and tag.
  add_account("puuid-friend", "Ämi", "EUW");
  // The active account is someone else, and the record has no puuid; the match must still go to
  // the friend found by Riot ID.
  store->state.lock()->active_account = AccountRow{kPuuid, "Moi", "EUW"};
  EndOfGameRecord rec{block_text(kGame, R"("queueId":1700,"platformId":"EUW1")",
                                 {block_player("puuid-friend", "Ämi", 50, 1, 2)}),
                      std::nullopt, std::string("äMI#euw")};
  const auto row = store_end_of_game_block(*store, rec, kGame, kReceived);
  ASSERT_TRUE(row.has_value());
  EXPECT_TRUE(resolve_end_of_game_block(*store, *row, std::nullopt, kReceived, report));
  EXPECT_EQ(rows("SELECT puuid, champion_id FROM matches"),
            std::vector<std::string>{"puuid-friend|50"});
}

TEST_F(Intake, ChampionNameFromTheChampionsTableThenTheBlockThenTheId) {
  // The table's name wins first. Then the block's championName is used, and last the id written in
  // decimal.
  test::exec(*store, "INSERT INTO champions (id, key, name) VALUES (103, 'Ahri', 'Ahri')");
  const std::string with_name = arena_block();
  ASSERT_TRUE(store_and_resolve(with_name));
  EXPECT_EQ(rows("SELECT champion_name FROM matches"), std::vector<std::string>{"Ahri"});

  test::exec(*store, "DELETE FROM champions; DELETE FROM matches; DELETE FROM end_of_game_blocks;");
  ASSERT_TRUE(store_and_resolve(with_name));
  EXPECT_EQ(rows("SELECT champion_name FROM matches"), std::vector<std::string>{"Champ103"});

  test::exec(*store, "DELETE FROM matches; DELETE FROM end_of_game_blocks;");
  // This entry has no championName, so only the id is left: "103".
  ASSERT_TRUE(store_and_resolve(block_text(kGame, R"("queueId":1700,"platformId":"EUW1")",
                                           {R"({"puuid":"puuid-me","championId":103,)"
                                            R"("placement":1})"})));
  EXPECT_EQ(rows("SELECT champion_name FROM matches"), std::vector<std::string>{"103"});
}

TEST_F(Intake, ReportOncePerNewGameWithinThirtyMinutes) {
  // Resolved within 30 minutes (inclusive): reported once.
  ASSERT_TRUE(store_and_resolve(arena_block(), kReceived + 1'800'000));
  EXPECT_EQ(reported.size(), 1u);

  // The same game in a second row is linked to the match already recorded: no second report.
  auto other = record(arena_block());
  // The Riot ID differs only in case, so the block is stored as a second row. Resolving it links
  // to the match already recorded, and returns false without a report.
  other.signed_in_riot_id = "MOI#euw";
  const auto row = store_block(other);
  ASSERT_TRUE(row.has_value());
  EXPECT_FALSE(resolve_end_of_game_block(*store, *row, std::nullopt, kReceived, report));
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(rows("SELECT match_id FROM end_of_game_blocks WHERE done = 1").size(), 2u);

  // Recorded 31 minutes after its block arrived: inserted but not reported.
  const std::string later =
      block_text(kGame + 1, R"("queueId":1700,"platformId":"EUW1")", arena_players(1, 8));
  // 31 minutes is kReceived + 1'860'000, past the 1'800'000 window: the match is inserted but not
  // reported.
  ASSERT_TRUE(store_and_resolve(later, kReceived + 31 * 60'000));
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(match_rows().size(), 2u);
}

TEST_F(Intake, RowWithoutIdIsResolvedButNoRowIsMarked) {
  // A block the database refused has no id. Resolution still inserts and reports, but there is no
  // row to mark done.
  BlockRow row{std::nullopt, arena_block(), std::string(kPuuid), std::string(kRiotId), kReceived};
  EXPECT_TRUE(resolve_end_of_game_block(*store, row, std::nullopt, kReceived, report));
  EXPECT_EQ(match_rows().size(), 1u);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_TRUE(block_rows().empty());
}

TEST_F(Intake, FailedProvisionalInsertIsRecordedAndLeavesTheBlockOpen) {
  // Every match insert fails, so the provisional insert cannot succeed.
  test::exec(*store,
             "CREATE TRIGGER refuse BEFORE INSERT ON matches "
             "BEGIN SELECT RAISE(ABORT, 'no room'); END;");
  EXPECT_FALSE(store_and_resolve(arena_block()));
  // The block stays open and keeps its text, so a later pass can try again.
  EXPECT_EQ(block_rows(), std::vector<std::string>{"7012345678|Moi#EUW|NULL|0|1"});
  EXPECT_EQ(store->state.lock()->last_issue, SyncIssue::failed("Erreur de stockage : no room"));
  EXPECT_TRUE(reported.empty());
}

// The watch pass's intake: a record the database refused is to be kept unless the resolution
// recorded the game or no pass could ever store it; the intake itself keeps nothing.
TEST_F(Intake, RefusedRecordIsToBeKept) {
  test::exec(*store,
             "CREATE TRIGGER refuse BEFORE INSERT ON end_of_game_blocks "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // No platform and no players, so resolution cannot finish. With the insert refused the result is
  // {false, true}: nothing recorded, keep the record.
  const EndOfGameRecord open_block = record(block_text(kGame, R"("queueId":1700)", {}));
  EXPECT_EQ(intake_end_of_game_record(*store, open_block, kReceived, kReceived, report),
            (RecordIntake{false, true}));
  {
    auto state = store->state.lock();
    // The intake itself adds nothing to the state's end_of_game list. It only schedules the next
    // block pass 20'000 ms after now.
    EXPECT_TRUE(state->end_of_game.empty());
    EXPECT_EQ(state->next_block_pass_at, kReceived + 20'000);
  }

  // Recorded as a provisional match from the record alone: nothing to keep.
  const EndOfGameRecord recorded =
      record(block_text(kGame + 2, R"("queueId":1700,"platformId":"EUW1")", arena_players(1, 8)));
  // The record resolves to a provisional match despite the refusal, so there is nothing to keep.
  EXPECT_EQ(intake_end_of_game_record(*store, recorded, kReceived, kReceived, report),
            (RecordIntake{true, false}));

  // A game id the table cannot hold would never be stored: not to be kept.
  const EndOfGameRecord huge = record(block_text(18446744073709551615u, "", {}));
  EXPECT_EQ(intake_end_of_game_record(*store, huge, kReceived, kReceived, report), RecordIntake{});

  // Once the database takes rows again, the record is stored with its own received time and
  // resolved; the next block pass follows the pass's time, and the block-pass window of a newer
  // block stored meanwhile stays.
  test::exec(*store, "DROP TRIGGER refuse;");
  const int64_t later = kReceived + 40 * 60'000;
  // A newer block stored at `later` sets the block-pass window end to later + 1'800'000.
  ASSERT_TRUE(store_block(record(block_text(kGame + 3, R"("queueId":1700)", {})), later));
  // The refused record is now stored with its own receipt time, kReceived. It stays open for lack
  // of a platform, and the result is {}.
  EXPECT_EQ(intake_end_of_game_record(*store, open_block, kReceived, later, report),
            RecordIntake{});
  // Ordered by id, the newer block comes first because it was inserted before the refused record.
  EXPECT_EQ(rows("SELECT game_id, received_at_ms, done FROM end_of_game_blocks ORDER BY id"),
            (std::vector<std::string>{fill("{}|{}|0", kGame + 3, later),
                                      fill("{}|{}|0", kGame, kReceived)}));
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->next_block_pass_at, later + 20'000);
    // The older record does not pull the window back to kReceived + 1'800'000.
    EXPECT_EQ(state->block_pass_window_end, later + 1'800'000);
  }
  // Stored already: dropped.
  EXPECT_EQ(intake_end_of_game_record(*store, open_block, kReceived, later, report),
            RecordIntake{});
  EXPECT_EQ(block_rows().size(), 2u);
  EXPECT_TRUE(store->state.lock()->end_of_game.empty());
}

}  // namespace
}  // namespace th
