/*
 * Each test gets a MatchStore on a temporary database whose Riot client talks HTTPS to the fake
 * server. The client trusts the fake's root certificate and ignores any proxy set in the
 * environment. Two manual clocks are kept apart: one paces the client's requests, and the other
 * takes the waits after rate-limited replies, so tests can check the slept time on its own.
 * Helpers seed kept matches in the store, register matches and timelines on the fake, and count
 * requests by path.
 */
#pragma once
// A store whose Riot web API is the real client pointed at a local fake Riot server, with the
// helpers the death-recap tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "core/util/atomic_file.h"
#include "core/util/clock.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/store/store_support.h"

namespace th::test {

// A failed read fails the test and returns an empty string, so the caller runs on.
inline std::string fixture(const std::string& name) {
  auto text = read_file(std::string(TH_TEST_DATA_DIR) + "/models/" + name);
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : std::string();
}

class FakeRiotStore : public ::testing::Test {
 protected:
  fakes::FakeRiotServer fake;
  ManualClock pacing_clock;  // the client's request pacing
  ManualClock sleeper;       // the waits after rate-limited replies
  TempFolder folder;
  // Members are built in declaration order, so the fake, the clocks and the folder all exist
  // before open uses them.
  std::unique_ptr<MatchStore> store = open(fake, pacing_clock, folder);

  // On failure it records a test failure and returns null.
  static std::unique_ptr<MatchStore> open(const fakes::FakeRiotServer& fake, Clock& clock,
                                          const TempFolder& folder) {
    RiotClientSettings settings;
    settings.domain = fake.domain();
    settings.agent.trusted_root_pem = fake.root_pem();
    settings.agent.use_environment_proxy = false;
    settings.agent.connect_to = {fake.connect_to()};
    settings.clock = &clock;
    auto client = std::make_unique<RiotClient>("europe", fakes::FakeRiotServer::kApiKey, settings);
    auto opened = open_store(folder.path() / "tallyhorn.db", std::move(client));
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().text);
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  // A stored final match of one account (the death recap is only written for kept matches).
  void keep_match(const std::string& match_id, const std::string& raw = "{}") {
    auto db = store->connection.lock();
    // Inserts a final row (provisional = 0) for the account 'me'. Only match_id and raw vary.
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES ('me', ?1, 1700, 1, 'x', 1, 1, 0, ?2, 0)",
        match_id, raw);
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // payload is the body the fake serves for the match itself. timeline is the body for its
  // timeline path.
  void serve_match(const std::string& match_id, std::optional<std::string> timeline,
                   std::string payload = "{}") {
    fakes::FakeMatch m;
    m.id = match_id;
    m.payload = std::move(payload);
    m.timeline = std::move(timeline);
    fake.add_match("europe", m);
  }

  size_t requests_to(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : fake.requests()) n += r.path == path ? 1 : 0;
    return n;
  }

  static std::string timeline_path(const std::string& match_id) {
    return "/lol/match/v5/matches/" + match_id + "/timeline";
  }
  static std::string match_path(const std::string& match_id) {
    return "/lol/match/v5/matches/" + match_id;
  }

  std::vector<std::string> rows(const std::string& sql) { return rows_of(*store, sql); }
};

// Builds a 429 reply whose Retry-After header gives the wait in seconds. With 7, fetch_death_recap
// sleeps 7000 ms on the sleeper clock.
inline fakes::FakeReply rate_limited(int seconds) {
  fakes::FakeReply r = fakes::reply_of(429, "");
  r.headers = {{"Retry-After", std::to_string(seconds)}};
  return r;
}

}  // namespace th::test
