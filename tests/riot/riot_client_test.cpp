/*
 * Runs the Riot client against a local fake server and checks the reply or error it returns, what
 * the fake logged (host, target, token, arrival instant) and what the client's pacer stored. Each
 * fixture test builds a client whose settings point at the fake and whose pacer reads a manual
 * clock, so waits are counted instead of slept. A hook counter records how many pacing checks each
 * call made. The thread tests share one client across threads and check that the rate windows hold
 * over all their sends: first on a clock that remembers each thread's send time, then on the real
 * clock with slow TLS handshakes.
 */
#include "core/riot/riot_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/fakes/riot/fake_riot.h"
#include "tests/riot/fake_setup.h"
#include "tests/riot/send_clock.h"

namespace th {
namespace {

using fakes::FakeMatch;
using fakes::FakeReply;
using fakes::FakeRiotServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds settings aimed at the fake: its domain for the hosts, agent settings from the shared
// setup helper, and the given clock for pacing. The clock is kept by address, so the caller's
// clock has to outlive any client built from these settings.
RiotClientSettings settings_for(const FakeRiotServer& fake, Clock& clock) {
  RiotClientSettings s;
  s.domain = fake.domain();
  s.agent = testing::agent_settings_for(fake);
  s.clock = &clock;
  return s;
}

// Members initialise in declaration order, so `fake` and `clock` already exist when `client` is
// built from them.
class RiotClientTest : public ::testing::Test {
 protected:
  FakeRiotServer fake;
  ManualClock clock;
  std::shared_ptr<RiotClient> client =
      new_riot_client("europe", FakeRiotServer::kApiKey, settings_for(fake, clock));
  int hook_calls = 0;
  AttemptHook hook = [this] { ++hook_calls; };

  // Routing calls go to the region label prefixed to the fake's domain, so this is the host every
  // region-routed request should show.
  std::string europe() const { return "europe." + fake.domain(); }
};

TEST_F(RiotClientTest, RequestCarriesTheKeyAndReturnsTheBody) {
  fake.set_reply("/some/path?x=1", fakes::reply_of(200, "payload"));
  // With arrivals stamped on the manual clock, which never moves in this test, the arrival, the
  // pacer's send time and `clock.monotonic()` are all the same instant.
  fake.set_time_source([this] { return clock.monotonic(); });
  const RiotResult<std::string> r =
      client->riot_request(client->base_url(), "/some/path?x=1", hook);
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_EQ(*r, "payload");
  // One hook call means one pacing check with no wait, since a wait would add a second check.
  EXPECT_EQ(hook_calls, 1);
  const auto log = fake.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].host, europe());
  EXPECT_EQ(log[0].target, "/some/path?x=1");
  EXPECT_EQ(log[0].token, std::optional<std::string>(FakeRiotServer::kApiKey));
  EXPECT_EQ(log[0].arrived, clock.monotonic());
  EXPECT_EQ(client->pacer().send_times(), std::vector<MonoTime>{clock.monotonic()});
}

// A missing key is caught before anything else: no hook call, no stored send time and no request
// at the fake.
TEST_F(RiotClientTest, EmptyKeyFailsBeforeHookPacingAndSending) {
  client->set_riot_api_key("");
  const RiotResult<std::string> r = client->riot_request(client->base_url(), "/x", hook);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), RiotError::no_api_key());
  EXPECT_EQ(hook_calls, 0);
  EXPECT_TRUE(client->pacer().send_times().empty());
  EXPECT_EQ(fake.request_count(), 0u);

  // A replaced key is used by the next request; a key the server does not know is refused.
  client->set_riot_api_key("RGAPI-another");
  // The replaced key does get sent, as the logged token shows; the fake does not know it, so the
  // reply maps to `key_refused`.
  const RiotResult<std::string> refused = client->riot_request(client->base_url(), "/x", hook);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), RiotError::key_refused());
  EXPECT_EQ(fake.requests().back().token, std::optional<std::string>("RGAPI-another"));
}

// A key holding CR LF would smuggle a second header line; it is refused before the hook runs, so
// nothing is paced or sent.
TEST_F(RiotClientTest, KeyThatCannotTravelInAHeaderIsRefusedUnsent) {
  client->set_riot_api_key(std::string(FakeRiotServer::kApiKey) + "\r\nX-Injected: 1");
  const RiotResult<std::string> r = client->riot_request(client->base_url(), "/x", hook);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), RiotError::key_refused());
  EXPECT_EQ(hook_calls, 0);
  EXPECT_EQ(fake.request_count(), 0u);
}

// The agent is pointed at an address where nothing answers, so the call fails with a Network error
// whose text must not echo the key.
TEST_F(RiotClientTest, KeyNeverAppearsInErrorTexts) {
  HttpAgentSettings dead = testing::agent_settings_for(fake);
  dead.connect_to = {"::127.0.0.1:1"};
  RiotClientSettings s = settings_for(fake, clock);
  s.agent = dead;
  auto unreachable = new_riot_client("europe", "RGAPI-secret-value", s);
  const auto r = unreachable->match_by_id("EUW1_1");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Network);
  EXPECT_THAT(riot_error_message(r.error()), ::testing::Not(HasSubstr("RGAPI-secret-value")));
}

// Each case arms one failing reply; a 429 takes its wait from Retry-After when present ("3" gives
// 3) and falls back to 10 without it.
TEST_F(RiotClientTest, ReplyStatusesMapLikeTheAgent) {
  const struct {
    int status;
    std::optional<std::string> retry_after;
    RiotError error;
  } cases[] = {
      {401, std::nullopt, RiotError::key_refused()},
      {403, std::nullopt, RiotError::key_refused()},
      {404, std::nullopt, RiotError::not_found()},
      {429, "3", RiotError::rate_limited(3)},
      {429, std::nullopt, RiotError::rate_limited(10)},
      {500, std::nullopt, RiotError::other("HTTP 500")},
      {503, std::nullopt, RiotError::other("HTTP 503")},
  };
  for (const auto& c : cases) {
    FakeReply reply = fakes::reply_of(c.status);
    if (c.retry_after) reply.headers = {{"Retry-After", *c.retry_after}};
    fake.fail_next("/lol/match/v5/matches/", reply);
    const RiotResult<std::string> r = client->match_by_id("EUW1_1");
    ASSERT_FALSE(r.ok()) << c.status;
    // Every case made one try, so the pacer ends with as many send times as there are cases.
    EXPECT_EQ(r.error(), c.error) << c.status;
  }
  // Every try counted against the windows, refused or not.
  EXPECT_EQ(client->pacer().send_times().size(), std::size(cases));
}

// Regions that are empty or hold a space, a dot and slash, a port colon or non-ASCII bytes are all
// rejected; no operation sends anything, so the fake's total stays zero.
TEST_F(RiotClientTest, InvalidRoutingRegionSendsNothing) {
  for (const char* region : {"", "eu rope", "europe.evil.example/", "europe:1", "eu\xC3\xA9"}) {
    auto bad = new_riot_client(region, FakeRiotServer::kApiKey, settings_for(fake, clock));
    int calls = 0;
    const auto r = bad->match_by_id_with_hook("EUW1_1", [&] { ++calls; });
    ASSERT_FALSE(r.ok()) << region;
    // The error text carries the rejected region exactly as given.
    EXPECT_EQ(r.error(), RiotError::other(std::string("Région de routage invalide : ") + region));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bad->account_by_riot_id("a", "b").ok());
    EXPECT_FALSE(bad->active_region("p").ok());
    EXPECT_FALSE(bad->match_ids("p", 1750, 0, 20, std::nullopt).ok());
    EXPECT_FALSE(bad->match_timeline("EUW1_1").ok());
  }
  EXPECT_EQ(fake.request_count(), 0u);
}

// The space and the '#' in the game name have to be percent-encoded in the path, as the expected
// target shows.
TEST_F(RiotClientTest, AccountByRiotIdEncodesThePathAndReadsTheAccount) {
  fake.add_account("puuid-1", "Ab c#1", "EUW");
  const RiotResult<models::Account> r = client->account_by_riot_id("Ab c#1", "EUW");
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_EQ(r->puuid, "puuid-1");
  EXPECT_EQ(r->gameName, "Ab c#1");
  EXPECT_EQ(r->tagLine, "EUW");
  EXPECT_EQ(fake.requests().back().target, "/riot/account/v1/accounts/by-riot-id/Ab%20c%231/EUW");
  EXPECT_EQ(fake.requests().back().host, europe());

  const auto missing = client->account_by_riot_id("Nobody", "0000");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), RiotError::not_found());
}

// Five matches share puuid "p/1"; match 3 sits in queue 1700, and start times grow with `i`, so
// later matches are newer.
TEST_F(RiotClientTest, MatchIdsWritesTheQueryAndReadsTheList) {
  for (int i = 1; i <= 5; ++i) {
    FakeMatch m;
    m.id = "EUW1_" + std::to_string(i);
    m.payload = "{}";
    m.puuids = {"p/1"};
    m.queue = i == 3 ? 1700 : 1750;
    m.start_time_s = 1'700'000'000 + i;
    fake.add_match("europe", m);
  }
  // Queue 1750 newest first is 5, 4, 2, 1; `start=1` skips 5 and `count=2` keeps 4 and 2. The
  // slash in the puuid becomes %2F.
  const auto page = client->match_ids("p/1", 1750, 1, 2, std::nullopt);
  ASSERT_TRUE(page.ok()) << riot_error_message(page.error());
  EXPECT_EQ(*page, (std::vector<std::string>{"EUW1_4", "EUW1_2"}));
  EXPECT_EQ(fake.requests().back().target,
            "/lol/match/v5/matches/by-puuid/p%2F1/ids?queue=1750&start=1&count=2");

  // `startTime` 1'700'000'004 keeps only matches 4 and 5, whose start times are at or after it,
  // newest first.
  const auto since = client->match_ids("p/1", 1750, 0, 100, 1'700'000'004);
  ASSERT_TRUE(since.ok());
  EXPECT_EQ(*since, (std::vector<std::string>{"EUW1_5", "EUW1_4"}));
  EXPECT_EQ(fake.requests().back().target,
            "/lol/match/v5/matches/by-puuid/p%2F1/ids?queue=1750&start=0&count=100"
            "&startTime=1700000004");

  // A start time of 0 is still written; only `nullopt` leaves the parameter out.
  ASSERT_TRUE(client->match_ids("p/1", 1750, 0, 20, 0).ok());
  EXPECT_THAT(fake.requests().back().target, ::testing::EndsWith("&count=20&startTime=0"));

  // A puuid with no matches yields an empty list rather than an error.
  const auto none = client->match_ids("unknown", 1750, 0, 20, std::nullopt);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST_F(RiotClientTest, MatchAndTimelineComeBackAsText) {
  FakeMatch m;
  m.id = "EUW1_7000000001";
  // Kept as text with its odd spacing so the test shows the body comes back byte for byte, not
  // re-serialised.
  m.payload = "{\"metadata\": {\"matchId\": \"EUW1_7000000001\"},  \"info\": {}}";
  m.timeline = "{\"info\":{\"frames\":[]}}";
  fake.add_match("europe", m);

  const auto match = client->match_by_id_with_hook(m.id, hook);
  ASSERT_TRUE(match.ok()) << riot_error_message(match.error());
  EXPECT_EQ(*match, m.payload);
  EXPECT_EQ(fake.requests().back().target, "/lol/match/v5/matches/EUW1_7000000001");
  EXPECT_EQ(hook_calls, 1);

  const auto timeline = client->match_timeline(m.id);
  ASSERT_TRUE(timeline.ok());
  EXPECT_EQ(*timeline, *m.timeline);
  EXPECT_EQ(fake.requests().back().target, "/lol/match/v5/matches/EUW1_7000000001/timeline");

  // Payloads are not read here: anything the server sends as text is returned as is.
  fake.set_reply("/lol/match/v5/matches/EUW1_2", fakes::reply_of(200, "not json"));
  const auto raw = client->match_by_id("EUW1_2");
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(*raw, "not json");
}

// Masteries use the platform host, lower-cased from "EUW1"; the second entry lacks `championLevel`
// and adds `lastPlayTime`, and still reads as (id, points).
TEST_F(RiotClientTest, ChampionMasteriesUseThePlatformHost) {
  fake.set_masteries("euw1", "puuid-1",
                     R"([{"championId": 266, "championPoints": 12345, "championLevel": 7},
                         {"championId": 1, "championPoints": 0, "lastPlayTime": 1}])");
  const auto r = client->champion_masteries("EUW1", "puuid-1");
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_EQ(*r, (ChampionMasteries{{266, 12345}, {1, 0}}));
  EXPECT_EQ(fake.requests().back().host, "euw1." + fake.domain());
  EXPECT_EQ(fake.requests().back().target,
            "/lol/champion-mastery/v4/champion-masteries/by-puuid/puuid-1");

  // Invalid platform names fail before the hook, so `hook_calls` stays 0 and the fake still holds
  // only the one earlier request.
  for (const char* platform : {"eu-w1", "", "euw1.evil", "euw1/x"}) {
    const auto bad = client->champion_masteries_with_hook(platform, "puuid-1", hook);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), RiotError::other(std::string("Plateforme invalide : ") + platform));
  }
  EXPECT_EQ(hook_calls, 0);
  EXPECT_EQ(fake.request_count(), 1u);
}

TEST_F(RiotClientTest, ActiveRegionReadsTheRegion) {
  fake.set_active_region("puuid-1", "euw1");
  const auto r = client->active_region("puuid-1");
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_EQ(r->region, "euw1");
  EXPECT_EQ(fake.requests().back().target, "/riot/account/v1/region/by-game/lol/by-puuid/puuid-1");
}

// Each reply is a 200 with a body of the wrong shape: an account without puuid, ids as an object,
// negative points, a region reply without region. Each error text starts with that operation's
// label, then the parser's message.
TEST_F(RiotClientTest, UnreadableRepliesGiveTheOperationsText) {
  fake.set_reply("/riot/account/v1/accounts/by-riot-id/a/b",
                 fakes::reply_of(200, R"({"gameName": "a", "tagLine": "b"})"));
  fake.set_reply("/lol/match/v5/matches/by-puuid/p/ids?queue=1750&start=0&count=20",
                 fakes::reply_of(200, R"({"ids": []})"));
  fake.set_reply("/lol/champion-mastery/v4/champion-masteries/by-puuid/p",
                 fakes::reply_of(200, R"([{"championId": 1, "championPoints": -5}])"));
  fake.set_reply("/riot/account/v1/region/by-game/lol/by-puuid/p",
                 fakes::reply_of(200, R"({"puuid": "p"})"));

  const auto account = client->account_by_riot_id("a", "b");
  ASSERT_FALSE(account.ok());
  EXPECT_EQ(account.error().kind, RiotError::Kind::Other);
  EXPECT_THAT(account.error().text, StartsWith("Compte illisible : missing field `puuid` at line"));

  const auto ids = client->match_ids("p", 1750, 0, 20, std::nullopt);
  ASSERT_FALSE(ids.ok());
  EXPECT_THAT(ids.error().text, StartsWith("Liste de Parties illisible : invalid type: map"));

  const auto mastery = client->champion_masteries("euw1", "p");
  ASSERT_FALSE(mastery.ok());
  EXPECT_THAT(mastery.error().text, StartsWith("Maîtrise illisible : invalid value"));

  const auto region = client->active_region("p");
  ASSERT_FALSE(region.ok());
  EXPECT_THAT(region.error().text, StartsWith("Région illisible : missing field `region`"));
}

// Region and platform compare without regard to case; only platforms listed for the region match,
// and an empty one never does.
TEST(RiotClientRegion, PlatformInRegionFollowsTheTable) {
  const struct {
    const char* region;
    const char* platform;
    bool in;
  } cases[] = {
      {"europe", "EUW1", true}, {"europe", "euw1", true},  {"Europe", "euw1", true},
      {"europe", "me1", true},  {"europe", "na1", false},  {"europe", "", false},
      {"europe", "xx9", false}, {"americas", "LA2", true}, {"asia", "kr", true},
      {"sea", "ph2", true},     {"sea", "kr", false},      {"EUROPE", "RU", true},
  };
  for (const auto& c : cases) {
    RiotClient client(c.region, "k");
    EXPECT_EQ(client.platform_in_region(c.platform), c.in) << c.region << " " << c.platform;
  }
  // `region()` is lower-cased, but the base URL keeps the case the client was given, while the
  // platform host is lower-cased.
  RiotClient configured("Europe", "k");
  EXPECT_EQ(configured.region(), "europe");
  EXPECT_EQ(configured.base_url(), "https://Europe.api.riotgames.com");
  EXPECT_EQ(configured.platform_base("EUW1"), "https://euw1.api.riotgames.com");
}

// 1700 and 1710 share one kind; queues not in the table fall to OtherQueue, whose label carries
// the number.
TEST(QueueKinds, LabelsOfTheArenaQueues) {
  const struct {
    uint32_t queue;
    QueueKind::Kind kind;
    const char* label;
  } cases[] = {
      {1750, QueueKind::Kind::Arena3x6, "Arena 3x6"},
      {1740, QueueKind::Kind::BraveryArena, "Bravery Arena"},
      {1700, QueueKind::Kind::Arena16Players, "Arena 16 joueurs"},
      {1710, QueueKind::Kind::Arena16Players, "Arena 16 joueurs"},
      {1720, QueueKind::Kind::OtherQueue, "Arena (file 1720)"},
      {1704, QueueKind::Kind::OtherQueue, "Arena (file 1704)"},
  };
  for (const auto& c : cases) {
    const QueueKind k = queue_kind_of(c.queue);
    EXPECT_EQ(k.kind, c.kind) << c.queue;
    EXPECT_EQ(queue_label(k), c.label) << c.queue;
  }
}

// Threads sharing one client are paced together: over the sends of every thread, no second
// holds more than 20 and no two minutes more than 100, and every request reached the server.
TEST(RiotClientThreads, RequestsOfAllThreadsArePacedTogether) {
  FakeRiotServer fake;
  fake.set_reply("/ping", fakes::reply_of(200, "pong"));
  // The clock remembers, per thread, the instant it last handed out, so `last_read()` right after
  // a call is that call's send time.
  testing::SendClock clock;
  auto client = new_riot_client("europe", FakeRiotServer::kApiKey, settings_for(fake, clock));
  // 160 requests, more than the 100 the two-minute window allows, so later requests must wait on
  // that window.
  constexpr int kThreads = 4, kEach = 40;
  std::vector<std::vector<MonoTime>> sent(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        if (!client->riot_request(client->base_url(), "/ping", nullptr).ok()) ++failures[t];
        sent[t].push_back(testing::SendClock::last_read());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<MonoTime> all;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0);
    all.insert(all.end(), sent[t].begin(), sent[t].end());
  }
  EXPECT_EQ(fake.request_count(), static_cast<size_t>(kThreads * kEach));
  // Sorted, every 21st send must be a second apart and every 101st two minutes apart.
  testing::expect_windows_respected(all);
  // Past 100 sends the two-minute window made the threads wait.
  EXPECT_GT(clock.slept(), std::chrono::seconds(100));
}

// Riot counts requests as they arrive. With every new connection slow to make (the server holds
// each TLS handshake back), the requests of several threads sharing one client on the real clock
// still arrive at most 20 in any second and the server sees each send time the pacer stored.
TEST(RiotClientArrivals, NoSecondOfArrivalsHoldsMoreThanTwenty) {
  using namespace std::chrono_literals;
  FakeRiotServer fake;
  fake.set_reply("/ping", fakes::reply_of(200, "pong"));
  // Each new connection is held back 300 ms, so a request leaves well after its turn is granted.
  fake.set_handshake_delay(300ms);
  RiotClientSettings settings;
  settings.domain = fake.domain();
  settings.agent = testing::agent_settings_for(fake);
  auto client = new_riot_client("europe", FakeRiotServer::kApiKey, settings);
  // 45 requests on the real clock are enough to fill the one-second window twice over.
  constexpr int kThreads = 3, kEach = 15;
  std::vector<std::thread> threads;
  std::atomic<int> failures = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        if (!client->riot_request(client->base_url(), "/ping", nullptr).ok()) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  for (const auto& r : fake.requests()) arrivals.push_back(r.arrived);
  ASSERT_EQ(arrivals.size(), static_cast<size_t>(kThreads * kEach));
  std::sort(arrivals.begin(), arrivals.end());
  // The fake stamps a request once its thread has been woken and has read it: a stamp lags its
  // send by 0.2 ms on an idle machine and by up to 9 ms on a loaded one (measured with eight runs
  // at once, load 17 on 8 cores), so two stamps 20 requests apart may come closer than their
  // sends by that much. 25 ms allows for it; a connection made after the turn used to add 300.
  constexpr auto kStampSlack = 25ms;
  // At most 20 arrivals in any second means arrivals 20 places apart in sorted order lie at least
  // a second apart, less the stamping slack.
  for (size_t i = 0; i + 20 < arrivals.size(); ++i) {
    EXPECT_GE(arrivals[i + 20] - arrivals[i], 1s - kStampSlack)
        << "arrivals " << i << " to " << i + 20;
  }
  // Every request left once its connection was made, after the handshake; in order, each arrival
  // follows the send time stored for it.
  const std::vector<MonoTime> sends = client->pacer().send_times();
  // One stored send time per arrival: every try was counted, none twice.
  ASSERT_EQ(sends.size(), arrivals.size());
  // The first send cannot precede its connection's 300 ms handshake, which shows the stored time
  // is when the request left, not when its turn was granted.
  EXPECT_GE(sends.front() - start, 300ms);
  // Both lists are in time order, so the i-th send pairs with the i-th arrival and must not come
  // after it.
  for (size_t i = 0; i < sends.size(); ++i) EXPECT_LE(sends[i], arrivals[i]) << i;
  // No turn stays pending once every call has returned.
  EXPECT_EQ(client->pacer().pending(), 0u);
}

}  // namespace
}  // namespace th
