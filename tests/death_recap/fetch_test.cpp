// fetch_death_recap against the fake Riot web API over HTTPS: stored once, the refused-key
// fallback, rate-limited replies with their waits, and the failures that store nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/death_recap/storage.h"
#include "tests/death_recap/death_recap_support.h"

namespace th {
namespace {

using ::testing::StartsWith;

// Every test in this file works on this one match, which SetUp keeps in the store.
constexpr const char* kMatch = "EUW1_7012345678";

class FetchTest : public test::FakeRiotStore {
 protected:
  void SetUp() override { keep_match(kMatch); }

  // A failed status lookup fails the test and reports NotFetched.
  DeathRecapFetchStatus status() {
    auto s = death_recap_fetch_status(*store, kMatch);
    EXPECT_TRUE(s.ok());
    return s.ok() ? *s : DeathRecapFetchStatus::NotFetched;
  }
  size_t entry_count() { return rows("SELECT 1 FROM death_recap_entries").size(); }
};

// The second call finds the match already fetched and sends nothing. The request count stays at
// one, and no wait is slept.
TEST_F(FetchTest, TimelineIsStoredOnce) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  auto fetched = fetch_death_recap(*store, kMatch, sleeper);
  ASSERT_TRUE(fetched.ok()) << core_error_message(fetched.error());
  EXPECT_EQ(status(), DeathRecapFetchStatus::Fetched);
  EXPECT_EQ(entry_count(), 5u);
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 1u);

  auto again = fetch_death_recap(*store, kMatch, sleeper);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(fake.request_count(), 1u);
  EXPECT_EQ(entry_count(), 5u);
  EXPECT_EQ(sleeper.slept(), Millis(0));
}

// A timeline with no kill events still marks the match Fetched, with zero entries, so it is not
// asked for again.
TEST_F(FetchTest, TimelineWithoutKillsCountsAsFetched) {
  serve_match(kMatch, R"({"info":{"frames":[{"events":[{"type":"GAME_END"}]}]}})");
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(status(), DeathRecapFetchStatus::Fetched);
  EXPECT_EQ(entry_count(), 0u);
}

// A 403 on the timeline makes the fetch look up the match itself. When that lookup succeeds, the
// match is marked Refused with no entries.
TEST_F(FetchTest, KeyRefusedOnTheTimelineFallsBackToTheMatch) {
  serve_match(kMatch, test::fixture("arena_timeline.json"), test::fixture("arena_match.json"));
  fake.fail_next(timeline_path(kMatch), fakes::reply_of(403));
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(status(), DeathRecapFetchStatus::Refused);
  EXPECT_EQ(entry_count(), 0u);
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 1u);
  EXPECT_EQ(requests_to(match_path(kMatch)), 1u);

  // Refused is final: nothing is asked again.
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(fake.request_count(), 2u);
}

// The timeline and the match lookup are both refused. The key error comes back after two requests,
// and no status is stored, so the match stays open to another try.
TEST_F(FetchTest, KeyRefusedEverywhereStoresNothing) {
  fake.set_api_key("another-key");  // every request is answered 403
  auto fetched = fetch_death_recap(*store, kMatch, sleeper);
  ASSERT_FALSE(fetched.ok());
  EXPECT_EQ(fetched.error(), CoreError::from_riot(RiotError::key_refused()));
  EXPECT_EQ(fake.request_count(), 2u);
  EXPECT_EQ(status(), DeathRecapFetchStatus::NotFetched);
}

// A 401 on the timeline also leads to the match lookup, and that lookup's 404 is what the caller
// gets.
TEST_F(FetchTest, MatchLookupFailureAfterRefusedTimelineIsReturned) {
  fake.fail_next(timeline_path(kMatch), fakes::reply_of(401));
  auto fetched = fetch_death_recap(*store, kMatch, sleeper);  // the match is unknown: 404
  ASSERT_FALSE(fetched.ok());
  EXPECT_EQ(fetched.error(), CoreError::from_riot(RiotError::not_found()));
  EXPECT_EQ(status(), DeathRecapFetchStatus::NotFetched);
}

// Ten 429 replies are queued, but the fetch stops after six attempts. It sleeps 7 s after each of
// the first five and returns the last rate-limited error.
TEST_F(FetchTest, RateLimitedStormEndsAfterSixCalls) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  fake.fail_next(timeline_path(kMatch), test::rate_limited(7), 10);
  auto fetched = fetch_death_recap(*store, kMatch, sleeper);
  ASSERT_FALSE(fetched.ok());
  EXPECT_EQ(fetched.error(), CoreError::from_riot(RiotError::rate_limited(7)));
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 6u);
  EXPECT_EQ(fake.request_count(), 6u);
  EXPECT_EQ(sleeper.slept(), Millis(5 * 7000));  // no sleep after the sixth reply
  EXPECT_EQ(status(), DeathRecapFetchStatus::NotFetched);
}

// Each wait follows that reply's own Retry-After, 3 s then 11 s, and the third request gets the
// timeline.
TEST_F(FetchTest, RateLimitedTwiceThenTheTimeline) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  fake.fail_next(timeline_path(kMatch), test::rate_limited(3), 1);
  fake.fail_next(timeline_path(kMatch), test::rate_limited(11), 1);
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 3u);
  EXPECT_EQ(sleeper.slept(), Millis(3000 + 11000));
  EXPECT_EQ(entry_count(), 5u);
}

// The match lookup after a refused timeline retries a 429 the same way, sleeping 2 s before its
// second request.
TEST_F(FetchTest, RateLimitedMatchLookupWaitsToo) {
  serve_match(kMatch, std::nullopt, test::fixture("arena_match.json"));
  fake.fail_next(timeline_path(kMatch), fakes::reply_of(403));
  fake.fail_next(match_path(kMatch), test::rate_limited(2), 1);
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(requests_to(match_path(kMatch)), 2u);
  EXPECT_EQ(sleeper.slept(), Millis(2000));
  EXPECT_EQ(status(), DeathRecapFetchStatus::Refused);
}

// A 404, a 500 or a truncated body each fail after one request, with no match lookup or retry, and
// leave the match not fetched. clear_requests makes each case count from zero.
TEST_F(FetchTest, FailuresStoreNothingAndAreTriedAgain) {
  struct Case {
    const char* what;
    fakes::FakeReply reply;
    RiotError::Kind kind;
  };
  const std::vector<Case> cases = {
      {"not found", fakes::reply_of(404), RiotError::Kind::NotFound},
      {"server error", fakes::reply_of(500), RiotError::Kind::Other},
      {"unreadable timeline", fakes::reply_of(200, "{\"info\":"), RiotError::Kind::Other},
  };
  for (const auto& c : cases) {
    fake.clear_requests();
    fake.fail_next(timeline_path(kMatch), c.reply);
    auto fetched = fetch_death_recap(*store, kMatch, sleeper);
    ASSERT_FALSE(fetched.ok()) << c.what;
    EXPECT_EQ(fetched.error().riot.kind, c.kind) << c.what;
    EXPECT_EQ(fake.request_count(), 1u) << c.what;  // no match lookup, no retry
    EXPECT_EQ(status(), DeathRecapFetchStatus::NotFetched) << c.what;
  }
  // A body that parses but is an array is rejected too, with the unreadable-timeline message under
  // the Riot error prefix.
  fake.fail_next(timeline_path(kMatch), fakes::reply_of(200, "[]"));
  EXPECT_THAT(core_error_message(fetch_death_recap(*store, kMatch, sleeper).error()),
              StartsWith("Erreur Riot : Chronologie illisible : "));

  // The next call finds the timeline.
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  EXPECT_EQ(status(), DeathRecapFetchStatus::Fetched);
}

// With an empty key the client fails before any request is sent.
TEST_F(FetchTest, NoApiKeySendsNothing) {
  auto* client = dynamic_cast<RiotClient*>(store->riot.get());
  ASSERT_NE(client, nullptr);
  client->set_riot_api_key("");
  auto fetched = fetch_death_recap(*store, kMatch, sleeper);
  ASSERT_FALSE(fetched.ok());
  EXPECT_EQ(fetched.error(), CoreError::from_riot(RiotError::no_api_key()));
  EXPECT_EQ(fake.request_count(), 0u);
}

// A fetch for a match the store does not keep still asks for the timeline and succeeds, but writes
// neither a status row nor entries.
TEST_F(FetchTest, MatchDeletedMeanwhileLeavesNoRows) {
  serve_match("EUW1_2", test::fixture("arena_timeline.json"));
  ASSERT_TRUE(fetch_death_recap(*store, "EUW1_2", sleeper).ok());  // no account keeps EUW1_2
  EXPECT_EQ(fake.request_count(), 1u);
  EXPECT_TRUE(rows("SELECT * FROM death_recap_fetches").empty());
  EXPECT_TRUE(rows("SELECT * FROM death_recap_entries").empty());
}

}  // namespace
}  // namespace th
