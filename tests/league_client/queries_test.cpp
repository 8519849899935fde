// The client queries: tolerant readings of each reply, and each operation against the fake.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/json/json.h"
#include "core/league_client/league_client.h"
#include "tests/league_client/client_fixture.h"

namespace th {
namespace {

using fakes::FakeClientReply;
using Phase = ClientPhase;

// Each test sets the fake's reply and counts requests by these exact paths, so they must match the
// paths the client requests character for character.
constexpr const char* kSummoner = "/lol-summoner/v1/current-summoner";
constexpr const char* kGameflow = "/lol-gameflow/v1/session";
constexpr const char* kConfiguration = "/lol-progression/v1/groups/configuration";
constexpr const char* kEndOfGame = "/lol-end-of-game/v1/gameclient-eog-stats-block";
constexpr const char* kSession = "/lol-champ-select/v1/session";
constexpr const char* kPickable = "/lol-champ-select/v1/pickable-champion-ids";
constexpr const char* kDisabled = "/lol-champ-select/v1/disabled-champion-ids";
// Only the champion-select tests use this path. Leaving it unset makes the snapshot's
// crowd_favorites nullopt rather than an error.
constexpr const char* kCrowd =
    "/lol-lobby-team-builder/champ-select/v1/crowd-favorte-champion-list";

// ---- readings -----------------------------------------------------------------------------

struct SummonerCase {
  // Each body is valid JSON, apart from the non-JSON text checked after the loop.
  const char* body;
  // nullopt means the body was read but yielded no summoner; it is not an error.
  std::optional<ClientSummoner> expected;
};

// gameName and tagLine must both be non-empty strings or no summoner is read. puuid is kept only
// when it is a non-empty string; otherwise it is dropped and the name survives. Extra members such
// as summonerLevel are ignored, and a root that is not an object yields nullopt.
TEST(SummonerReadingTest, NamePartsMustBeNonEmptyTexts) {
  const SummonerCase cases[] = {
      {R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1","summonerLevel":30})",
       ClientSummoner{"Kha", "EUW", "p-1"}},
      {R"({"gameName":"Kha","tagLine":"EUW","puuid":""})", ClientSummoner{"Kha", "EUW", {}}},
      {R"({"gameName":"Kha","tagLine":"EUW","puuid":7})", ClientSummoner{"Kha", "EUW", {}}},
      {R"({"gameName":"Kha","tagLine":"EUW"})", ClientSummoner{"Kha", "EUW", {}}},
      {R"({"gameName":"","tagLine":"EUW","puuid":"p"})", std::nullopt},
      {R"({"tagLine":"EUW","puuid":"p"})", std::nullopt},
      {R"({"gameName":"Kha","tagLine":null})", std::nullopt},
      {R"({"gameName":12,"tagLine":"EUW"})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const auto& c : cases) {
    // The read must succeed even when it finds no summoner; the absence travels inside the result
    // as nullopt.
    auto r = parse_summoner(c.body);
    ASSERT_TRUE(r.ok()) << c.body;
    EXPECT_EQ(*r, c.expected) << c.body;
  }
  // Only text that is not JSON at all becomes an error. That error starts with the French
  // unreadable-reply prefix.
  auto bad = parse_summoner("<html>");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().starts_with("Réponse du client illisible : ")) << bad.error();
}

// phase_of matches exact, case-sensitive texts: "champselect" maps to None. Several client phases
// fold into InGame and EndOfGame, and every unlisted text, empty included, maps to None.
TEST(GameflowReadingTest, PhaseTable) {
  const std::pair<const char*, Phase> cases[] = {
      {"ChampSelect", Phase::ChampSelect},
      {"GameStart", Phase::InGame},
      {"InProgress", Phase::InGame},
      {"Reconnect", Phase::InGame},
      {"PreEndOfGame", Phase::EndOfGame},
      {"WaitingForStats", Phase::EndOfGame},
      {"EndOfGame", Phase::EndOfGame},
      {"Lobby", Phase::None},
      {"Matchmaking", Phase::None},
      {"champselect", Phase::None},
      {"", Phase::None},
  };
  for (const auto& [text, phase] : cases) EXPECT_EQ(phase_of(text), phase) << text;
}

struct GameflowCase {
  const char* name;
  const char* body;
  // The puuid used to find the player's own champion. nullopt means no champion can be picked,
  // even when selections are present.
  std::optional<std::string> puuid;
  // Field order, as the full Arena case shows: game id, queue id, champion, is_arena, phase.
  GameflowStatus expected;
};

// Each member is read on its own, and a bad one becomes nullopt or false without spoiling the
// others. Ids must be positive whole numbers: 0, negatives, fractions (even 17.0) and texts are
// dropped. The queue id must fit in 32 bits, so 4294967295 is kept and 4294967296 is dropped.
// is_arena is true when either the queue's or the map's gameMode is exactly "CHERRY". The champion
// comes from the first usable entry for the puuid across playerChampionSelections, teamOne and
// teamTwo; lists that are not arrays and championIds of 0 or text are skipped.
TEST(GameflowReadingTest, MembersAreReadTolerantly) {
  const GameflowCase cases[] = {
      {"unknown phase only", R"({"phase":"Lobby"})", "me", {}},
      {"phase not a text", R"({"phase":3})", "me", {}},
      {"full Arena session",
       R"({"phase":"InProgress","gameData":{"gameId":7012345678,"queue":{"id":1700,
           "gameMode":"CHERRY"},"playerChampionSelections":[{"puuid":"me","championId":86}]}})",
       "me",
       {7012345678u, 1700u, 86u, true, Phase::InGame}},
      {"game id 0, queue id 0", R"({"gameData":{"gameId":0,"queue":{"id":0}}})", "me", {}},
      {"negative game id", R"({"gameData":{"gameId":-5}})", "me", {}},
      {"fractional game id", R"({"gameData":{"gameId":5.5,"queue":{"id":17.0}}})", "me", {}},
      {"game id as text", R"({"gameData":{"gameId":"12"}})", "me", {}},
      {"queue id past 32 bits", R"({"gameData":{"queue":{"id":4294967296}}})", "me", {}},
      {"queue id at 32 bits",
       R"({"gameData":{"queue":{"id":4294967295}}})",
       "me",
       {std::nullopt, 4294967295u, std::nullopt, false, Phase::None}},
      {"queue mode ARAM, map CHERRY",
       R"({"gameData":{"queue":{"gameMode":"ARAM"}},"map":{"gameMode":"CHERRY"}})",
       "me",
       {std::nullopt, std::nullopt, std::nullopt, true, Phase::None}},
      {"queue mode CHERRY, map ARAM",
       R"({"gameData":{"queue":{"gameMode":"CHERRY"}},"map":{"gameMode":"ARAM"}})",
       "me",
       {std::nullopt, std::nullopt, std::nullopt, true, Phase::None}},
      {"queue mode not a text, map CHERRY",
       R"({"gameData":{"queue":{"gameMode":1}},"map":{"gameMode":"CHERRY"}})",
       "me",
       {std::nullopt, std::nullopt, std::nullopt, true, Phase::None}},
      {"mode in lower case", R"({"map":{"gameMode":"cherry"}})", "me", {}},
      {"champion only in teamTwo",
       R"({"gameData":{"playerChampionSelections":[],"teamOne":[{"puuid":"x","championId":1}],
           "teamTwo":[{"puuid":"me","championId":157}]}})",
       "me",
       {std::nullopt, std::nullopt, 157u, false, Phase::None}},
      {"champion 0 passed over",
       R"({"gameData":{"playerChampionSelections":[{"puuid":"me","championId":0}],
           "teamOne":[{"puuid":"me","championId":"12"},{"puuid":"me","championId":12}]}})",
       "me",
       {std::nullopt, std::nullopt, 12u, false, Phase::None}},
      {"a list that is not an array is passed over",
       R"({"gameData":{"playerChampionSelections":{"puuid":"me","championId":3},
           "teamTwo":[{"puuid":"me","championId":4}]}})",
       "me",
       {std::nullopt, std::nullopt, 4u, false, Phase::None}},
      {"no puuid, no champion",
       R"({"gameData":{"playerChampionSelections":[{"puuid":"me","championId":86}]}})",
       std::nullopt,
       {}},
      {"puuid compared byte for byte",
       R"({"gameData":{"playerChampionSelections":[{"puuid":"ME","championId":86}]}})",
       "me",
       {}},
  };
  for (const auto& c : cases) {
    // The HTTP status goes in with the body because it decides whether the body is read at all.
    auto r = parse_gameflow(200, c.body, c.puuid);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
    EXPECT_EQ(*r, c.expected) << c.name;
  }
  // A 404 gives the empty status without parsing the body, so even non-JSON text is accepted.
  EXPECT_EQ(*parse_gameflow(404, "not even json", "me"), GameflowStatus{});
  // Any other failing status becomes an error whose text is "HTTP " followed by the code.
  EXPECT_EQ(parse_gameflow(500, "{}", "me").error(), "HTTP 500");
  // After a 200, a truncated body is what produces the unreadable-reply error.
  auto bad = parse_gameflow(200, "{", "me");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().starts_with("Réponse du client illisible : ")) << bad.error();
}

// The first entry whose name matches exactly decides the result, and the match is case-sensitive.
// Its id must be a string. Its counter is the id of its first counter when that id is a string;
// otherwise there is none.
TEST(ProgressionReadingTest, GroupIsTheFirstOfItsNameWithATextId) {
  const char* config = R"([
    {"name":"other","id":"o-1"},
    {"name":"arena_s1","id":"g-1","counters":[{"id":"c-1"},{"id":"c-2"}]},
    {"name":"arena_s1","id":"g-2"}
  ])";
  EXPECT_EQ(*find_progression_counter(config, "arena_s1"), (ProgressionGroup{"g-1", "c-1"}));
  EXPECT_EQ(*find_progression_counter(config, "other"), (ProgressionGroup{"o-1", {}}));
  EXPECT_EQ(*find_progression_counter(config, "Arena_s1"), std::nullopt);
  // The first entry named "g" has a numeric id, so the result is nullopt. The later entry with a
  // text id is never used.
  const char* number_id = R"([{"name":"g","id":5},{"name":"g","id":"later"}])";
  EXPECT_EQ(*find_progression_counter(number_id, "g"), std::nullopt);
  // A root object instead of an array finds no group, but the read still succeeds.
  EXPECT_EQ(*find_progression_counter(R"({"name":"g","id":"x"})", "g"), std::nullopt);
  // A counter with a numeric id leaves the group without a counter instead of rejecting the group.
  EXPECT_EQ(*find_progression_counter(R"([{"name":"g","id":"x","counters":[{"id":3}]}])", "g"),
            (ProgressionGroup{"x", {}}));
  // Only text that is not JSON makes the configuration read fail.
  auto bad = find_progression_counter("nope", "g");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().starts_with("Réponse du client illisible : "));
}

// Given a counter id, the value of the counter whose counterId matches is read. An id that matches
// nothing ("z") and no id at all both fall back to the first counter: 3 here.
TEST(ProgressionReadingTest, CounterValueOfTheChosenCounter) {
  const char* data = R"({"counters":[{"counterId":"x","counterValue":3},
                                     {"counterId":"y","counterValue":9}]})";
  EXPECT_EQ(*read_progression_value(data, "z"), 3u);
  EXPECT_EQ(*read_progression_value(data, "y"), 9u);
  EXPECT_EQ(*read_progression_value(data, std::nullopt), 3u);
  // Values must be whole numbers from 0 to 4294967295. Negative, fractional (even 2.0), text and
  // over-range values read as nullopt. So do empty, non-array or missing counters and a non-object
  // entry.
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {R"({"counters":[]})", std::nullopt},
      {R"({"counters":{}})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"counters":[{"counterValue":0}]})", 0u},
      {R"({"counters":[{"counterValue":4294967295}]})", 4294967295u},
      {R"({"counters":[{"counterValue":4294967296}]})", std::nullopt},
      {R"({"counters":[{"counterValue":-1}]})", std::nullopt},
      {R"({"counters":[{"counterValue":2.0}]})", std::nullopt},
      {R"({"counters":[{"counterValue":"2"}]})", std::nullopt},
      {R"({"counters":[7]})", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    auto r = read_progression_value(text, std::nullopt);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_EQ(*r, value) << text;
  }
  // Empty text is not JSON, so it is an error, not nullopt.
  EXPECT_FALSE(read_progression_value("", std::nullopt).ok());
}

// ---- operations against the fake ----------------------------------------------------------

using QueriesTest = ClientFixture;

// current_summoner returns the name and also records the identity on the client:
// "gameName#tagLine" plus the puuid. Every failure below clears that identity.
TEST_F(QueriesTest, CurrentSummonerSetsAndClearsTheIdentity) {
  auto client = make_client();
  fake().set_json(kSummoner, R"({"gameName":"Kha Zix","tagLine":"EUW","puuid":"p-1"})");
  auto who = client->current_summoner();
  ASSERT_TRUE(who.ok()) << who.error().text;
  EXPECT_EQ(*who, (SummonerName{"Kha Zix", "EUW"}));
  // The space inside the game name is kept as is in the joined identity.
  EXPECT_EQ(client->identity(), (ClientIdentity{"Kha Zix#EUW", "p-1"}));

  fake().set_json(kSummoner, R"({"gameName":"","tagLine":"EUW","puuid":"p-1"})");
  // A reply that parses but holds no valid name is reported as no client, the same as a 404.
  EXPECT_EQ(client->current_summoner().error(), ClientError::no_client());
  EXPECT_EQ(client->identity(), std::nullopt);

  fake().set_json(kSummoner, R"({"gameName":"Kha","tagLine":"EUW","puuid":""})");
  ASSERT_TRUE(client->current_summoner().ok());
  // An empty puuid keeps the name but leaves the identity without a puuid.
  EXPECT_EQ(client->identity(), (ClientIdentity{"Kha#EUW", std::nullopt}));

  // Only 404 maps to no_client. Other HTTP failures become message errors that carry the status.
  const std::pair<FakeClientReply, ClientError> failures[] = {
      {{404, "{}"}, ClientError::no_client()},
      {{500, "{}"}, ClientError::message("HTTP 500")},
      {{401, "{}"}, ClientError::message("HTTP 401")},
  };
  for (const auto& [reply, error] : failures) {
    // Each round first restores a good identity, so the check after the failing call shows that
    // the failure itself cleared it.
    fake().set_json(kSummoner, R"({"gameName":"Kha","tagLine":"EUW","puuid":"p"})");
    ASSERT_TRUE(client->current_summoner().ok());
    fake().set_reply(kSummoner, reply);
    EXPECT_EQ(client->current_summoner().error(), error) << reply.status;
    EXPECT_EQ(client->identity(), std::nullopt);
  }

  // A 200 with a body that is not JSON gives a Message error with the unreadable-reply prefix, not
  // no_client.
  fake().set_json(kSummoner, "Service Unavailable");
  auto bad = client->current_summoner();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, ClientError::Kind::Message);
  EXPECT_TRUE(bad.error().text.starts_with("Réponse du client illisible : ")) << bad.error().text;

  // Once the fake stops answering, the failed connection is reported as no client.
  fake().stop();
  EXPECT_EQ(client->current_summoner().error(), ClientError::no_client());
}

// fetch_end_of_game returns the block text unchanged, together with the puuid and identity the
// client held when it fetched. Before any summoner read, both are nullopt.
TEST_F(QueriesTest, EndOfGameRecordCarriesTheIdentityOfItsTime) {
  auto client = make_client();
  const std::string block = R"({"gameId":7012345678, "localPlayer": {"puuid":"p-1"}})";
  fake().set_json(kEndOfGame, block);
  auto anonymous = client->fetch_end_of_game();
  ASSERT_TRUE(anonymous.has_value());
  EXPECT_EQ(*anonymous, (EndOfGameRecord{block, std::nullopt, std::nullopt}));

  fake().set_json(kSummoner, R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1"})");
  ASSERT_TRUE(client->current_summoner().ok());
  // The same block now carries the puuid and "name#tag" recorded by the summoner read just before.
  EXPECT_EQ(client->fetch_end_of_game(), (EndOfGameRecord{block, "p-1", "Kha#EUW"}));

  // A 404 means no block and gives nullopt rather than an error.
  fake().set_json(kEndOfGame, "{}", 404);
  EXPECT_EQ(client->fetch_end_of_game(), std::nullopt);
  // A body that is not UTF-8 is no block.
  fake().set_json(kEndOfGame, "{\"gameId\":7012345678,\"x\":\"\xff\"}");
  EXPECT_EQ(client->fetch_end_of_game(), std::nullopt);
  // After these failed fetches, take_end_of_game also yields nullopt.
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

// gameflow_status matches champions with the puuid stored by the last current_summoner call, so
// the summoner must be read first.
TEST_F(QueriesTest, GameflowUsesTheSignedInPuuidAndEmptiesTheCacheOutsideArenaChampSelect) {
  auto client = make_client();
  fake().set_json(kSummoner, R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1"})");
  ASSERT_TRUE(client->current_summoner().ok());
  // The lists are guarded by lists_mutex. Both helpers lock it before touching lists, because the
  // client reads and clears the same member.
  auto fill_cache = [&] {
    std::lock_guard lock(client->champ_select_cache().lists_mutex);
    client->champ_select_cache().lists = ChampionLists{};
  };
  auto cache_has_lists = [&] {
    std::lock_guard lock(client->champ_select_cache().lists_mutex);
    return client->champ_select_cache().lists.has_value();
  };

  // An Arena champion select leaves the filled cache in place.
  fill_cache();
  fake().set_json(kGameflow, R"({"phase":"ChampSelect","gameData":{"gameId":12,
      "queue":{"id":1700,"gameMode":"CHERRY"},
      "playerChampionSelections":[{"puuid":"p-1","championId":86}]}})");
  auto arena = client->gameflow_status();
  ASSERT_TRUE(arena.ok()) << arena.error().text;
  EXPECT_EQ(*arena, (GameflowStatus{12u, 1700u, 86u, true, Phase::ChampSelect}));
  EXPECT_TRUE(cache_has_lists());

  // A champion select of another mode empties the cache.
  fake().set_json(kGameflow, R"({"phase":"ChampSelect","gameData":{"queue":{"gameMode":"ARAM"}}})");
  ASSERT_TRUE(client->gameflow_status().ok());
  EXPECT_FALSE(cache_has_lists());

  fill_cache();
  fake().set_json(kGameflow, "{}", 404);
  // A 404 gives the empty status with phase None, which also empties the cache.
  EXPECT_EQ(*client->gameflow_status(), GameflowStatus{});
  EXPECT_FALSE(cache_has_lists());

  fill_cache();
  fake().set_json(kGameflow, "{}", 503);
  EXPECT_EQ(client->gameflow_status().error(), ClientError::message("HTTP 503"));
  EXPECT_TRUE(cache_has_lists());  // only a status read says the champion select is over
  // A truncated body is a Message error, not no client.
  fake().set_json(kGameflow, "{\"phase\":");
  EXPECT_EQ(client->gameflow_status().error().kind, ClientError::Kind::Message);
}

// progression_value looks the group and counter up in the configuration once, caches them by group
// name, and reads instanceData on every call. A failed instance read drops the cached group, so
// the next call fetches the configuration again: that is why its count reaches 2.
TEST_F(QueriesTest, ProgressionGroupsAreCachedUntilTheirDataFails) {
  auto client = make_client();
  fake().set_json(kConfiguration, R"([{"name":"Arena Saison 1","id":"a b/é",
      "counters":[{"id":"wins"}]}])");
  // The group id is percent-encoded into the path: the space becomes %20, the slash %2F and é its
  // two UTF-8 bytes %C3%A9. This keeps the slash from splitting the path.
  const std::string instance = "/lol-progression/v1/groups/a%20b%2F%C3%A9/instanceData";
  fake().set_json(instance, R"({"counters":[{"counterId":"games","counterValue":40},
      {"counterId":"wins","counterValue":12}]})");

  // The group's counter id "wins" selects 12, not the first counter's 40.
  EXPECT_EQ(*client->progression_value("Arena Saison 1"), 12u);
  EXPECT_EQ(*client->progression_value("Arena Saison 1"), 12u);
  EXPECT_EQ(fake().request_count(kConfiguration), 1u);
  EXPECT_EQ(fake().request_count(instance), 2u);

  fake().remove_reply(instance);
  EXPECT_EQ(client->progression_value("Arena Saison 1").error(), ClientError::message("HTTP 404"));
  fake().set_json(instance, R"({"counters":[{"counterId":"wins","counterValue":13}]})");
  EXPECT_EQ(*client->progression_value("Arena Saison 1"), 13u);
  EXPECT_EQ(fake().request_count(kConfiguration), 2u);

  // An unknown group is not cached.
  EXPECT_EQ(*client->progression_value("Inconnu"), std::nullopt);
  EXPECT_EQ(*client->progression_value("Inconnu"), std::nullopt);
  // Each call for the unknown name fetches the configuration again, taking the count from 2 to 4.
  EXPECT_EQ(fake().request_count(kConfiguration), 4u);

  fake().set_json(kConfiguration, "[]", 500);
  // Configuration failures for a new name surface as errors and leave groups cached earlier in
  // place.
  EXPECT_EQ(client->progression_value("Autre").error(), ClientError::message("HTTP 500"));
  fake().set_json(kConfiguration, "[");
  EXPECT_EQ(client->progression_value("Autre").error().kind, ClientError::Kind::Message);
  // The cached group still answers without the configuration.
  EXPECT_EQ(*client->progression_value("Arena Saison 1"), 13u);
}

// The local cell 2 has championId 0 but pickIntent 86, so the local champion comes from the
// intent. Cell 1's 157 is an ally pick. The completed ban 12 in actions and the 33 in
// theirTeamBans both count as banned.
const char* kSessionBody = R"({
  "localPlayerCellId": 2,
  "myTeam": [
    {"cellId": 1, "team": 1, "championId": 157, "championPickIntent": 0},
    {"cellId": 2, "team": 1, "championId": 0, "championPickIntent": 86}
  ],
  "actions": [[{"type": "ban", "completed": true, "championId": 12}]],
  "bans": {"myTeamBans": [], "theirTeamBans": [33]}
})";

// The session is requested on every fetch, while the pickable, disabled and crowd lists are
// fetched once per client and then served from its cache.
TEST_F(QueriesTest, ChampSelectSnapshotFromTheClientWithListsFetchedOnce) {
  auto client = make_client();
  fake().set_json(kSession, kSessionBody);
  fake().set_json(kPickable, "[86, 157, 12, 33, 1, 2, 3]");
  fake().set_json(kDisabled, "[3]");
  fake().set_json(kCrowd, "[2, 1]");

  auto snapshot = client->fetch_champ_select();
  ASSERT_TRUE(snapshot.ok()) << snapshot.error().text;
  EXPECT_EQ(snapshot->local_champion, 86u);
  EXPECT_EQ(snapshot->ally_picks, (ChampionIdSet{157}));
  EXPECT_EQ(snapshot->banned, (ChampionIdSet{12, 33}));
  // available is pickable minus disabled: 3 is removed, leaving six ids.
  EXPECT_EQ(*snapshot->available, (ChampionIdSet{1, 2, 12, 33, 86, 157}));
  // Crowd favourites keep the client's order, so they are compared as a vector, not a set.
  EXPECT_EQ(snapshot->crowd_favorites, (std::vector<ChampionId>{2, 1}));

  ASSERT_TRUE(client->fetch_champ_select().ok());
  EXPECT_EQ(fake().request_count(kSession), 2u);
  EXPECT_EQ(fake().request_count(kPickable), 1u);
  EXPECT_EQ(fake().request_count(kDisabled), 1u);
  EXPECT_EQ(fake().request_count(kCrowd), 1u);

  // Session data pushed by an event serves the next snapshot only.
  auto pushed = json::parse_value(R"({"localPlayerCellId":1,"myTeam":[{"cellId":1,
      "championId":1}],"actions":[]})");
  ASSERT_TRUE(pushed.ok());
  // A session stored from an event serves exactly one fetch without a request. The fetch after
  // that requests the session again and returns 86.
  store_champ_select_session(client->champ_select_cache(), *pushed);
  auto from_event = client->fetch_champ_select();
  ASSERT_TRUE(from_event.ok());
  EXPECT_EQ(from_event->local_champion, 1u);
  EXPECT_EQ(fake().request_count(kSession), 2u);
  EXPECT_EQ(client->fetch_champ_select()->local_champion, 86u);
  EXPECT_EQ(fake().request_count(kSession), 3u);
}

TEST_F(QueriesTest, ChampSelectFailures) {
  // These replies are set before the client exists. The crowd path is never set here, so the
  // snapshot has no crowd list instead of failing.
  fake().set_json(kSession, kSessionBody);
  fake().set_json(kPickable, "[86]");
  fake().set_json(kDisabled, "[]");

  // No crowd-favourite list: the snapshot has none.
  {
    auto client = make_client();
    auto snapshot = client->fetch_champ_select();
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().text;
    EXPECT_EQ(snapshot->crowd_favorites, std::nullopt);
  }
  struct Case {
    const char* name;
    const char* path;
    FakeClientReply reply;
    ClientError expected;
  };
  // A session without localPlayerCellId counts as no client. A session without actions, or a list
  // reply that is an object instead of an array, gives the champion-list message. List endpoints
  // fail with their HTTP status.
  const Case cases[] = {
      {"session 404", kSession, {404, "{}"}, ClientError::message("HTTP 404")},
      {"no local player",
       kSession,
       {200, R"({"myTeam":[],"actions":[]})"},
       ClientError::no_client()},
      {"no actions",
       kSession,
       {200, R"({"localPlayerCellId":0,"myTeam":[{"cellId":0}]})"},
       ClientError::message("Liste de champions illisible")},
      {"pickable failure", kPickable, {500, "[]"}, ClientError::message("HTTP 500")},
      {"disabled failure", kDisabled, {404, "[]"}, ClientError::message("HTTP 404")},
      {"pickable not a list",
       kPickable,
       {200, R"({"ids":[1]})"},
       ClientError::message("Liste de champions illisible")},
  };
  for (const Case& c : cases) {
    // Replies are reset each round because set_reply overrides only one path. A fresh client per
    // case keeps lists cached in earlier rounds from hiding the failure.
    fake().set_json(kSession, kSessionBody);
    fake().set_json(kPickable, "[86]");
    fake().set_json(kDisabled, "[]");
    fake().set_reply(c.path, c.reply);
    auto client = make_client();
    EXPECT_EQ(client->fetch_champ_select().error(), c.expected) << c.name;
  }
  // A non-JSON session reply gives the unreadable-reply prefix.
  fake().set_json(kSession, "<html>");
  fake().set_json(kPickable, "[86]");
  fake().set_json(kDisabled, "[]");
  auto bad = make_client()->fetch_champ_select();
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().text.starts_with("Réponse du client illisible : ")) << bad.error().text;
  fake().set_json(kSession, kSessionBody);
  // A malformed list is also unreadable JSON, unlike the well-formed object that gives the
  // champion-list message.
  fake().set_json(kPickable, "[86, oops]");
  bad = make_client()->fetch_champ_select();
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().text.starts_with("Réponse du client illisible : ")) << bad.error().text;
}

// Two threads call current_summoner and two call gameflow_status then fetch_end_of_game, five
// rounds each. None may fail, and the identity at the end must be the one every summoner call
// wrote.
TEST_F(QueriesTest, OperationsRunFromSeveralThreadsAtOnce) {
  auto client = make_client();
  fake().set_json(kSummoner, R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1"})");
  fake().set_json(kGameflow, R"({"phase":"InProgress","gameData":{"gameId":5}})");
  fake().set_json(kEndOfGame, R"({"gameId":5})");
  // Atomic because several threads may increment it at once.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value since the loop changes it. Everything else is captured by reference,
    // which holds because every thread is joined before the test ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        const bool ok =
            t % 2 == 0 ? client->current_summoner().ok()
                       : client->gameflow_status().ok() && client->fetch_end_of_game().has_value();
        if (!ok) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(client->identity(), (ClientIdentity{"Kha#EUW", "p-1"}));
}

}  // namespace
}  // namespace th
