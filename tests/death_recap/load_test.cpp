// load_death_recap and get_death_recap: the three states, the fetch on demand against the fake
// Riot web API, and two jobs asking for the same match at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/death_recap/aggregate.h"
#include "core/recap/recap.h"
#include "tests/death_recap/death_recap_support.h"
#include "tests/test_main/thread_wait.h"

namespace th {
namespace {

using namespace std::chrono_literals;

// Match id shared by the kept match, the served timeline and every claim, fetch and status call in
// these tests.
constexpr const char* kMatch = "EUW1_7012345678";
// Account id handed to recap_from_payload; the recap is built from this account's view of the
// match fixture.
constexpr const char* kSelf =
    "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

// Each test starts with the match kept in the fake store, a final recap built from the same
// payload, and a catalog that knows a single augment; store, fake and sleeper come from
// FakeRiotStore.
class LoadTest : public test::FakeRiotStore {
 protected:
  void SetUp() override {
    keep_match(kMatch, test::fixture("arena_match.json"));
    // The recap is built from the very payload the store keeps, so the recap and the stored match
    // describe one game.
    auto built = recap_from_payload(test::fixture("arena_match.json"), kSelf);
    ASSERT_TRUE(built.ok());
    recap = *built;

    // Akali (participant 3) holds augment 222; its name id is one of her spells in the fixture.
    CatalogAugment augment;
    augment.id = 222;
    augment.name_id = "AkaliQ";
    augment.name = "Lame";
    catalog.augments.emplace(222, augment);
  }

  MatchRecap recap;
  Catalog catalog;
};

// The fetched timeline is aggregated per damage source: Akali's spell that matches the augment's
// name id counts under augment 222, while her basic attack's 312 physical stays in the other
// totals.
TEST_F(LoadTest, FetchedTimelineAggregatesByEffect) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  auto status = get_death_recap(*store, recap, catalog, sleeper);
  ASSERT_TRUE(status.ok()) << core_error_message(status.error());
  ASSERT_EQ(status->kind, DeathRecapStatus::Kind::Loaded);

  // Source 0 (a non-player) counts nowhere.
  const DeathRecapSummary& summary = status->summary;
  EXPECT_EQ(summary.size(), 3u);
  PlayerDeathDamage akali;
  akali.effects = {{{EffectKind::Augment, 222}, 0, 546, 0}};  // 545.5 rounds up
  akali.other_physical = 312;
  EXPECT_EQ(summary.at(3), akali);
  EXPECT_EQ(summary.at(4), (PlayerDeathDamage{{}, 210, 0, 48}));
  EXPECT_EQ(summary.at(6), (PlayerDeathDamage{{}, 0, 0, 101}));

  // What is stored now loads without the network.
  fake.clear_requests();
  auto loaded = load_death_recap(*store, recap, catalog);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, *status);
  // A second get_death_recap takes the stored result as well instead of fetching again, so its
  // status equals the first one.
  auto again = get_death_recap(*store, recap, catalog, sleeper);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *status);
  EXPECT_EQ(fake.request_count(), 0u);
}

// Walks the three states by writing storage directly: no fetch row reads as Pending, an empty
// stored list as Loaded with an empty summary, and a refused fetch as Unavailable, with no request
// made in any of them.
TEST_F(LoadTest, StatesWithoutFetching) {
  auto pending = load_death_recap(*store, recap, catalog);
  ASSERT_TRUE(pending.ok());
  EXPECT_EQ(pending->kind, DeathRecapStatus::Kind::Pending);

  {
    // The connection lock lives only inside this block, so it is released before load_death_recap
    // uses the store again.
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, kMatch, std::vector<DeathRecapEntry>{}).ok());
  }
  auto empty = load_death_recap(*store, recap, catalog);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, (DeathRecapStatus{DeathRecapStatus::Kind::Loaded, {}}));

  {
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, kMatch, std::nullopt).ok());
  }
  // Even get_death_recap, which fetches on demand, treats a refused fetch as final and does not
  // ask again.
  auto refused = get_death_recap(*store, recap, catalog, sleeper);
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(refused->kind, DeathRecapStatus::Kind::Unavailable);
  EXPECT_EQ(fake.request_count(), 0u);
}

// With both death-recap tables dropped, any read of them fails, so a Pending answer shows that a
// provisional recap is answered before storage or network is touched.
TEST_F(LoadTest, ProvisionalRecapReadsNothing) {
  test::exec(*store, "DROP TABLE death_recap_fetches; DROP TABLE death_recap_entries;");
  MatchRecap provisional = recap;
  provisional.provisional = true;
  for (bool fetch : {false, true}) {
    auto status = fetch ? get_death_recap(*store, provisional, catalog, sleeper)
                        : load_death_recap(*store, provisional, catalog);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->kind, DeathRecapStatus::Kind::Pending);
  }
  EXPECT_EQ(fake.request_count(), 0u);

  // The same recap as final does read, and reports the database's failure.
  auto failed = load_death_recap(*store, recap, catalog);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, CoreError::Kind::Storage);
}

// The fake fails the timeline request with a rate limit; the returned error is that Riot error
// wrapped unchanged, and the in-flight set is empty afterwards, so the claim is released on
// failure too.
TEST_F(LoadTest, FailedFetchIsTheResult) {
  fake.fail_next(timeline_path(kMatch), test::rate_limited(4), 6);
  auto status = get_death_recap(*store, recap, catalog, sleeper);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), CoreError::from_riot(RiotError::rate_limited(4)));
  EXPECT_EQ(core_error_message(status.error()),
            "Limite de requêtes Riot atteinte (nouvel essai dans 4 s).");
  EXPECT_TRUE(store->recap_fetches_in_flight.lock()->empty());
}

// The test holds the fetch claim itself, so the job has to wait; the test then fetches and
// releases, and the job reads the stored result instead of fetching, leaving a single timeline
// request.
TEST_F(LoadTest, JobWaitsForAnotherThreadsFetchAndReadsItsResult) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  auto held = claim_death_recap_fetch(*store, kMatch);
  ASSERT_TRUE(held.has_value());
  // The job reports its thread id so wait_until_blocked can confirm that thread is really waiting
  // before the test fetches; otherwise the job could start after the fetch and never exercise the
  // wait.
  std::promise<pid_t> job_thread;
  auto job = std::async(std::launch::async, [&] {
    job_thread.set_value(test::current_thread_id());
    return get_death_recap(*store, recap, catalog, sleeper);
  });
  // The job waits on the claim the test holds.
  EXPECT_TRUE(test::wait_until_blocked(job_thread.get_future().get()));
  ASSERT_TRUE(fetch_death_recap(*store, kMatch, sleeper).ok());
  held->release();
  auto status = job.get();
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->kind, DeathRecapStatus::Kind::Loaded);
  EXPECT_EQ(status->summary.size(), 3u);
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 1u);
}

// Releasing the claim without storing anything leaves the waiting job with Pending: it does not
// take over the fetch, makes no request, and the match stays NotFetched.
TEST_F(LoadTest, WaiterOfAFailedFetchDoesNotFetchItself) {
  serve_match(kMatch, test::fixture("arena_timeline.json"));
  auto held = claim_death_recap_fetch(*store, kMatch);
  ASSERT_TRUE(held.has_value());
  std::promise<pid_t> job_thread;
  auto job = std::async(std::launch::async, [&] {
    job_thread.set_value(test::current_thread_id());
    return get_death_recap(*store, recap, catalog, sleeper);
  });
  // The job waits on the claim the test holds.
  EXPECT_TRUE(test::wait_until_blocked(job_thread.get_future().get()));
  held->release();  // the holder's fetch failed: nothing stored
  auto status = job.get();
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->kind, DeathRecapStatus::Kind::Pending);
  EXPECT_EQ(fake.request_count(), 0u);
  EXPECT_EQ(*death_recap_fetch_status(*store, kMatch), DeathRecapFetchStatus::NotFetched);
}

// The timeline reply is delayed by 200 ms so the second job arrives while the first fetch is still
// in flight; both end with the same Loaded status from one request.
TEST_F(LoadTest, TwoJobsAtOnceMakeOneFetch) {
  fakes::FakeMatch m;
  m.id = kMatch;
  m.payload = "{}";
  fake.add_match("europe", m);
  fakes::FakeReply slow = fakes::reply_of(200, test::fixture("arena_timeline.json"));
  slow.delay = 200ms;
  fake.set_reply(timeline_path(kMatch), slow);

  auto a = std::async(std::launch::async,
                      [&] { return get_death_recap(*store, recap, catalog, sleeper); });
  auto b = std::async(std::launch::async,
                      [&] { return get_death_recap(*store, recap, catalog, sleeper); });
  auto ra = a.get();
  auto rb = b.get();
  ASSERT_TRUE(ra.ok());
  ASSERT_TRUE(rb.ok());
  EXPECT_EQ(ra->kind, DeathRecapStatus::Kind::Loaded);
  EXPECT_EQ(*ra, *rb);
  EXPECT_EQ(requests_to(timeline_path(kMatch)), 1u);
}

}  // namespace
}  // namespace th
