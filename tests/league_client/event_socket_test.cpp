// The event socket against the fake client's WAMP socket over real TLS: connection and
// subscriptions, the reaction to every event, the read limits and the loss of the connection.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/league_client/client_event.h"
#include "core/league_client/discovery.h"
#include "tests/league_client/client_fixture.h"

namespace th {
namespace {

using namespace std::chrono_literals;

// Generous: the fake's I/O runs on another thread of a possibly busy machine.
constexpr auto kPatience = 20s;

// Event names for the seven subscriptions, in the order kSubscriptions expects them to be sent.
constexpr std::string_view kGameflow = "OnJsonApiEvent_lol-gameflow_v1_session";
constexpr std::string_view kSummonerEvent = "OnJsonApiEvent_lol-summoner_v1_current-summoner";
constexpr std::string_view kEndOfGame =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";
constexpr std::string_view kSession = "OnJsonApiEvent_lol-champ-select_v1_session";
constexpr std::string_view kPickable = "OnJsonApiEvent_lol-champ-select_v1_pickable-champion-ids";
constexpr std::string_view kDisabled = "OnJsonApiEvent_lol-champ-select_v1_disabled-champion-ids";
constexpr std::string_view kCrowd =
    "OnJsonApiEvent_lol-lobby-team-builder_champ-select_v1_crowd-favorite-champion-list";

class EventSocketTest : public ClientFixture {
 protected:
  // The manual clock records the pauses the client takes after failed attempts, so tests can check
  // them without waiting.
  std::unique_ptr<LeagueClient> make_event_client(LeagueClientSettings settings = test_settings()) {
    settings.clock = &clock_;
    return make_client(std::move(settings));
  }

  // A first call that connects: it returns at once, without pausing, and the fake then holds
  // the seven subscriptions of this connection.
  void connect(const LeagueClient& client) {
    // The call connected only if the clock shows no new pause, because a failed attempt adds one.
    // The seven frames counted past the baseline are this connection's subscriptions.
    const Millis slept = clock_.slept();
    const size_t frames = received_frame_count();
    ASSERT_TRUE(client.wait_for_events(60s));
    ASSERT_EQ(clock_.slept(), slept) << "the connection attempt failed";
    ASSERT_TRUE(fake().wait_for_event_frames(frames + 7, kPatience));
  }

  // event_frames holds one list of received frames per connection, so the sum counts the frames of
  // every connection so far.
  size_t received_frame_count() {
    size_t n = 0;
    for (const auto& frames : fake().event_frames()) n += frames.size();
    return n;
  }

  // Gives the cache lists whose change tests can watch: pickable 1 to 4, with 4 disabled. The
  // mutex is taken because the client's event handling writes the same cache.
  static void seed_lists(const LeagueClient& client) {
    ChampionLists lists;
    lists.pickable = {1, 2, 3, 4};
    lists.disabled = {4};
    champion_id_set(lists);
    std::lock_guard lock(client.champ_select_cache().lists_mutex);
    client.champ_select_cache().lists = std::move(lists);
  }
  // Copies under the lock so that each check reads a consistent value.
  static std::optional<ChampionLists> lists_of(const LeagueClient& client) {
    std::lock_guard lock(client.champ_select_cache().lists_mutex);
    return client.champ_select_cache().lists;
  }
  static std::optional<json::Value> session_of(const LeagueClient& client) {
    std::lock_guard lock(client.champ_select_cache().session_mutex);
    return client.champ_select_cache().session;
  }

  ManualClock clock_;
};

// Each subscription is a WAMP message of type 5 naming one event, sent in this exact order on
// every connection.
const std::vector<std::string> kSubscriptions = {
    R"([5, "OnJsonApiEvent_lol-gameflow_v1_session"])",
    R"([5, "OnJsonApiEvent_lol-summoner_v1_current-summoner"])",
    R"([5, "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block"])",
    R"([5, "OnJsonApiEvent_lol-champ-select_v1_session"])",
    R"([5, "OnJsonApiEvent_lol-champ-select_v1_pickable-champion-ids"])",
    R"([5, "OnJsonApiEvent_lol-champ-select_v1_disabled-champion-ids"])",
    R"([5, "OnJsonApiEvent_lol-lobby-team-builder_champ-select_v1_crowd-favorite-champion-list"])",
};

TEST_F(EventSocketTest, ConnectsWithTheCredentialsAndSubscribesToTheSevenEventsInOrder) {
  auto client = make_event_client();
  seed_lists(*client);
  connect(*client);
  // The cache seeded before connecting is cleared at the attempt, so lists never survive into a
  // new connection.
  EXPECT_FALSE(lists_of(*client).has_value());  // emptied before the attempt
  EXPECT_EQ(fake().event_frames(), std::vector<std::vector<std::string>>{kSubscriptions});

  // The only request is the WebSocket upgrade on "/", which carries the same Basic header as the
  // REST requests.
  const auto seen = fake().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].upgrade);
  EXPECT_EQ(seen[0].target, "/");
  EXPECT_EQ(seen[0].authorization, basic_auth_header(fake().password()));
  EXPECT_TRUE(seen[0].authorized);
}

TEST_F(EventSocketTest, AnEndOfGameBlockWaitsInTheSlotUntilItIsTaken) {
  fake().set_json("/lol-summoner/v1/current-summoner",
                  R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1"})");
  auto client = make_event_client();
  // Fetching the summoner first lets the record carry its puuid and the Riot ID built as
  // gameName#tagLine.
  ASSERT_TRUE(client->current_summoner().ok());
  connect(*client);

  // The data is kept as compact JSON: the spaces go, the ten-digit game id keeps every digit and
  // the non-ASCII character passes unchanged.
  fake().push_event(kEndOfGame, R"({"gameId": 7012345678, "stats": {"x": [1, 2.5, "é"]}})");
  EXPECT_TRUE(client->wait_for_events(kPatience));
  EXPECT_EQ(
      client->take_end_of_game(),
      (EndOfGameRecord{R"({"gameId":7012345678,"stats":{"x":[1,2.5,"é"]}})", "p-1", "Kha#EUW"}));
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);

  // A record nobody took is replaced by the next one.
  fake().push_event(kEndOfGame, R"({"gameId": 1})");
  fake().push_event(kEndOfGame, R"({"gameId": 2})");
  // The two waits read the two events, and the second record overwrites the first in the single
  // slot.
  EXPECT_TRUE(client->wait_for_events(kPatience));
  EXPECT_TRUE(client->wait_for_events(kPatience));
  EXPECT_EQ(client->take_end_of_game(), (EndOfGameRecord{R"({"gameId":2})", "p-1", "Kha#EUW"}));
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

TEST_F(EventSocketTest, AMessageOverTheBodyLimitIsNotKeptAndEndsTheConnection) {
  fake().set_json("/lol-summoner/v1/current-summoner",
                  R"({"gameName":"Kha","tagLine":"EUW","puuid":"p-1"})");
  auto client = make_event_client();
  ASSERT_TRUE(client->current_summoner().ok());
  connect(*client);

  // An end-of-game event of 12 MB: the read fails, nothing reaches the slot.
  const std::string huge =
      R"({"gameId":7012345678,"pad":")" + std::string(12'000'000, 'x') + R"("})";
  // The frame is refused rather than buffered. The wait still ends with true, and the fake then
  // sees the connection closed.
  fake().push_event(kEndOfGame, huge);
  EXPECT_TRUE(client->wait_for_events(kPatience));
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
  EXPECT_TRUE(fake().wait_for_events_closed(kPatience));

  // The next call connects again and the next block comes through.
  connect(*client);
  // Reconnecting takes no pause, and the new connection delivers a normal block.
  fake().push_event(kEndOfGame, R"({"gameId": 7012345679})");
  EXPECT_TRUE(client->wait_for_events(kPatience));
  EXPECT_EQ(client->take_end_of_game(),
            (EndOfGameRecord{R"({"gameId":7012345679})", "p-1", "Kha#EUW"}));
}

TEST_F(EventSocketTest, ChampionSelectEventsUpdateTheCacheAndEndTheWaitWithFalse) {
  auto client = make_event_client();
  connect(*client);
  seed_lists(*client);

  // One event, its data, and a check of the cache after the wait has read it.
  struct Case {
    std::string_view event;
    std::string_view data;
    std::function<void(const LeagueClient&)> check;
  };
  const Case cases[] = {
      {kSession, R"({"localPlayerCellId": 2, "myTeam": []})",
       [](const LeagueClient& c) {
         ASSERT_TRUE(session_of(c).has_value());
         EXPECT_EQ(session_of(c)->dump(), R"({"localPlayerCellId":2,"myTeam":[]})");
       }},
      {kPickable, "[5, 6, 7, 0]",
       [](const LeagueClient& c) {
         // The id 0 is dropped, and available is recomputed as pickable minus the seeded disabled
         // set {4}.
         EXPECT_EQ(lists_of(c)->pickable, (ChampionIdSet{5, 6, 7}));
         EXPECT_EQ(*lists_of(c)->available, (ChampionIdSet{5, 6, 7}));
       }},
      {kDisabled, "[6]",
       [](const LeagueClient& c) {
         // A new disabled list {6} removes 6 from the pickable {5, 6, 7}.
         EXPECT_EQ(*lists_of(c)->available, (ChampionIdSet{5, 7}));
       }},
      {kCrowd, "[3, 1, 2]",
       [](const LeagueClient& c) {
         // Crowd favorites keep the order the client sent, unlike the id sets.
         EXPECT_EQ(lists_of(c)->crowd_favorites, (std::vector<ChampionId>{3, 1, 2}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    fake().push_event(c.event, c.data);
    // A champion select event ends the wait with false, which tells the caller that only the cache
    // changed.
    EXPECT_FALSE(client->wait_for_events(kPatience));
    c.check(*client);
  }
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

TEST_F(EventSocketTest, EveryOtherEventEndsTheWaitWithTrueAndOneCallTakesOneEvent) {
  auto client = make_event_client();
  connect(*client);
  seed_lists(*client);
  // The lobby event is not among the subscriptions, yet like any event outside champion select it
  // ends a wait with true.
  for (std::string_view event :
       {kGameflow, kSummonerEvent, std::string_view("OnJsonApiEvent_lol-lobby_v2_lobby")}) {
    fake().push_event(event, R"({"phase": "ChampSelect"})");
  }
  fake().push_event(kPickable, "[9]");
  // Each wait reads one queued event only, so the pickable event is still unread after three
  // waits.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(client->wait_for_events(kPatience)) << i;
  EXPECT_EQ(lists_of(*client)->pickable, (ChampionIdSet{1, 2, 3, 4}));  // not read yet
  EXPECT_FALSE(client->wait_for_events(kPatience));
  EXPECT_EQ(lists_of(*client)->pickable, (ChampionIdSet{9}));
  EXPECT_FALSE(session_of(*client).has_value());
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

TEST_F(EventSocketTest, NullDataAndFramesThatAreNoEventAreSkippedWithinOneWait) {
  auto client = make_event_client();
  connect(*client);
  seed_lists(*client);
  // Events whose data is null change nothing, and frames without a data object parse as null as
  // well.
  fake().push_event(kSession, "null");
  fake().push_event(kEndOfGame, "null");
  fake().push_text(R"([8, "OnJsonApiEvent_lol-champ-select_v1_session"])");
  fake().push_text(R"([8, "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block", 3])");
  // Empty text, an empty object, a frame with no name, a number as the name, text that is not JSON
  // and cut-off JSON are all skipped.
  for (const char* junk : {"", "{}", "[8]", R"([8, 5, {"data": 1}])", "not json", "[8, \"x\""}) {
    fake().push_text(junk);
  }
  // Binary frames and pings are skipped, even when the binary payload is a valid event.
  fake().push_binary(R"([8, "OnJsonApiEvent_lol-gameflow_v1_session", {"data": {}}])");
  fake().push_ping();
  fake().push_event(kPickable, "[9]");

  // All the frames above are consumed within this one wait, which ends only on the pickable event.
  EXPECT_FALSE(client->wait_for_events(kPatience));
  EXPECT_EQ(lists_of(*client)->pickable, (ChampionIdSet{9}));  // every frame before was skipped
  EXPECT_FALSE(session_of(*client).has_value());
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

TEST_F(EventSocketTest, ATimeOutEndsTheWaitAndKeepsTheConnection) {
  auto client = make_event_client();
  connect(*client);
  // A time-out returns true and is not a failed attempt, so it adds no pause on the clock.
  EXPECT_TRUE(client->wait_for_events(200ms));
  EXPECT_TRUE(client->wait_for_events(0ns));  // a zero limit still reads for 1 ms
  EXPECT_EQ(clock_.slept(), 0ms);

  seed_lists(*client);
  fake().push_event(kDisabled, "[2]");
  EXPECT_FALSE(client->wait_for_events(kPatience));
  EXPECT_EQ(*lists_of(*client)->available, (ChampionIdSet{1, 3, 4}));
  // There is still one list of frames: the time-outs kept the same connection, with no new
  // subscriptions.
  EXPECT_EQ(fake().event_frames(), std::vector<std::vector<std::string>>{kSubscriptions});

  // A client that goes away with a read pending closes its connection.
  EXPECT_TRUE(client->wait_for_events(50ms));
  // Destroying the client after its wait timed out must close the socket, and the fake sees the
  // close.
  client.reset();
  EXPECT_TRUE(fake().wait_for_events_closed(kPatience));
}

TEST_F(EventSocketTest, AfterTheClientClosesOrCutsTheSocketTheNextCallConnectsAgain) {
  // Both endings, an orderly close and a cut, must lead to a fresh connection on the next call.
  const std::pair<const char*, void (fakes::FakeLeagueClient::*)()> endings[] = {
      {"close", &fakes::FakeLeagueClient::close_events},
      {"drop", &fakes::FakeLeagueClient::drop_events},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    auto client = make_event_client();
    // Frames are kept per connection, so the count before this client connects is the baseline for
    // the two connections below.
    const size_t connections = fake().event_frames().size();
    connect(*client);
    seed_lists(*client);

    (fake().*end)();
    // Losing the connection ends the wait with true.
    EXPECT_TRUE(client->wait_for_events(kPatience));
    EXPECT_TRUE(lists_of(*client).has_value());  // kept until the next attempt
    EXPECT_TRUE(fake().wait_for_events_closed(kPatience));

    connect(*client);
    EXPECT_FALSE(lists_of(*client).has_value());
    const auto frames = fake().event_frames();
    // One list for the first connection and one for the reconnection, which subscribes to all
    // seven events again.
    ASSERT_EQ(frames.size(), connections + 2);
    EXPECT_EQ(frames.back(), kSubscriptions);

    fake().push_event(kGameflow, "{}");
    EXPECT_TRUE(client->wait_for_events(kPatience));
    // Neither the loss nor the reconnection cost a pause.
    EXPECT_EQ(clock_.slept(), 0ms);
  }
}

TEST_F(EventSocketTest, AFailedAttemptPausesAndStaysDisconnected) {
  struct Case {
    const char* name;
    std::function<void(fakes::FakeLeagueClient&, LeagueClientSettings&)> setup;
  };
  // Four ways an attempt fails: a server certificate from another root, a lockfile with the wrong
  // password, an upgrade the fake answers only after the 300 ms I/O limit, and a stopped fake
  // whose lockfile remains.
  const Case cases[] = {
      {"certificate of another root",
       [](fakes::FakeLeagueClient&, LeagueClientSettings& s) {
         s.root_pem = fakes::other_test_pki().root_pem;
       }},
      {"wrong password",
       [](fakes::FakeLeagueClient& f, LeagueClientSettings&) {
         f.write_lockfile_text("LeagueClient:1:" + std::to_string(f.port()) + ":wrong:https");
       }},
      {"handshake not answered",
       [](fakes::FakeLeagueClient& f, LeagueClientSettings& s) {
         f.set_event_handshake_delay(60s);
         s.event_io_limit = 300ms;
       }},
      {"stale lockfile", [](fakes::FakeLeagueClient& f, LeagueClientSettings&) { f.stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart undoes the previous case's stop, and the delay is reset after the handshake case
    // set it.
    fake().restart();
    fake().set_event_handshake_delay(0ms);
    LeagueClientSettings settings = test_settings();
    c.setup(fake(), settings);
    auto client = make_event_client(settings);
    seed_lists(*client);
    const Millis slept = clock_.slept();

    EXPECT_TRUE(client->wait_for_events(60s));
    // A failed attempt pauses 5 s, the cap, even though the wait was allowed 60 s.
    EXPECT_EQ(clock_.slept() - slept, 5000ms);
    EXPECT_FALSE(lists_of(*client).has_value());
    // With a 700 ms limit, below the cap, the next failed attempt pauses the whole limit: 5000 +
    // 700 = 5700 ms.
    EXPECT_TRUE(client->wait_for_events(700ms));  // still disconnected: another attempt
    EXPECT_EQ(clock_.slept() - slept, 5700ms);
    // No subscription frame reached the fake in any of the cases.
    EXPECT_TRUE(fake().event_frames().empty());
  }
}

TEST_F(EventSocketTest, AClientThatRefusesConnectionsWhileStartingIsReachedLater) {
  // The fake refuses connections for 3 s of real time after the restart, so the first attempt
  // fails and records a 5 s pause on the manual clock.
  fake().set_startup_refusal(3s);
  fake().restart();
  auto client = make_event_client();
  EXPECT_TRUE(client->wait_for_events(60s));
  EXPECT_EQ(clock_.slept(), 5000ms);

  bool connected = false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The manual clock does not really sleep, so the test sleeps 50 ms of real time between attempts
  // and stops at the first one that adds no pause, which is the one that connected.
  while (!connected && std::chrono::steady_clock::now() < deadline) {
    const Millis before = clock_.slept();
    ASSERT_TRUE(client->wait_for_events(60s));
    connected = clock_.slept() == before;
    if (!connected) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(connected);
  // Exactly one list of subscriptions: the refused attempts left no frames.
  ASSERT_TRUE(fake().wait_for_event_frames(7, kPatience));
  EXPECT_EQ(fake().event_frames(), std::vector<std::vector<std::string>>{kSubscriptions});
}

TEST(ClientEventTest, ReadsTheNameAndTheDataOfAnEventFrame) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> name;  // none: no event
    std::string_view data;                 // compact JSON
  };
  // The name is the second element and must be a string; the first element is not checked. The
  // data is the "data" member of a third element that is an object, and it is null when that
  // member, the object or the element is missing. Extra elements are allowed, while text after the
  // array, a non-array or empty text gives no event.
  const Case cases[] = {
      {R"([8, "A", {"data": {"b": [1]}, "eventType": "Update", "uri": "/a"}])", "A",
       R"({"b":[1]})"},
      {R"([8, "A"])", "A", "null"},
      {R"(["x", "A", {"eventType": "Delete"}])", "A", "null"},
      {R"([8, "A", [{"data": 1}]])", "A", "null"},
      {R"([8, "A", {"data": null}, 4])", "A", "null"},
      {R"( [8,"A",{"data":"d"}] )", "A", R"("d")"},
      {R"(["A"])", std::nullopt, ""},
      {R"([8, 9, {"data": 1}])", std::nullopt, ""},
      {R"({"1": "A"})", std::nullopt, ""},
      {R"([8, "A", {"data": 1}] x)", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto event = parse_client_event(c.text);
    ASSERT_EQ(event.has_value(), c.name.has_value());
    if (!event) continue;
    EXPECT_EQ(event->name, *c.name);
    EXPECT_EQ(event->data.dump(), c.data);
  }
  // subscribe_frame builds the same type-5 message the fake expects in kSubscriptions.
  EXPECT_EQ(subscribe_frame(kGameflow), R"([5, "OnJsonApiEvent_lol-gameflow_v1_session"])");
}

}  // namespace
}  // namespace th
