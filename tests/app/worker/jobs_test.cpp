// The one-shot jobs of the main page on a real store whose Riot web API is the Riot client over
// HTTPS to the fake Riot web API: what each posts for its results and its errors, and the
// fallback each posts when its thread cannot be created.

#include "app/worker/jobs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/text/text.h"
#include "core/recap/recap.h"
#include "core/store/queries.h"
#include "core/store/status.h"
#include "core/store/store.h"
#include "tests/app/worker/worker_support.h"
#include "tests/riot/import_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::kMe;

// 2026-02-01 12:00 UTC, inside "Saison 1 2026".
constexpr int64_t kSeasonStart = 1'769'947'200'000;

// Each test starts with the kMe account added to an import store; keep writes final matches
// straight into the table, posts runs a job body on this thread and collects what it sent, and
// only takes the single message of an expected type.
class JobsTest : public test::ImportStore {
 protected:
  void SetUp() override {
    test::ImportStore::SetUp();
    // After a fatal failure in the base setup the account is not added, so the test reports that
    // failure.
    if (HasFatalFailure()) return;
    add_account(kMe, test::kMyName, test::kMyTag);
  }

  // A final match of the account, stored with Riot's payload.
  void keep(const test::ArenaGame& game) {
    auto db = store->connection.lock();
    // win is stored as placement <= 3 and provisional as 0; raw holds the match payload built from
    // the same game. A placement of 5 is stored as a loss, as the second match row below shows.
    auto done = db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)",
        game.puuid, game.match_id, game.queue, game.champion_id, game.champion_name, game.placement,
        game.placement <= 3, game.start_ms, test::match_payload(game));
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // Runs `body` as the job would, and hands back everything it posted.
  std::vector<WorkerMessage> posts(const std::function<void(const WorkerSender&)>& body) {
    // The body runs to its end on this thread, so by take_waiting every post is already queued.
    auto [sender, receiver] = make_worker_channel();
    test::Inbox inbox(std::move(receiver));
    body(sender);
    inbox.take_waiting();
    return inbox.seen;
  }

  template <class M>
  M only(const std::vector<WorkerMessage>& messages) {
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(!messages.empty() && std::holds_alternative<M>(messages.back()));
    return std::get<M>(messages.back());
  }
};

TEST_F(JobsTest, MatchRowsAreNewestFirstWithTheirDateTextAndQueueClass) {
  // No stored match gives an ok, empty list, not an error.
  EXPECT_TRUE(only<msg::MatchRows>(posts([&](const WorkerSender& s) {
                run_match_rows_job(*store, kMe, 3, s);
              })).rows->empty());  // no match: an empty list, not an error

  // Three matches an hour apart; the last started is expected first.
  keep({"EUW1_1", kSeasonStart, 1750, 103, "Ahri", 1});
  keep({"EUW1_2", kSeasonStart + 3'600'000, 1700, 145, "Kai'Sa", 5});
  keep({"EUW1_3", kSeasonStart + 7'200'000, 2400, 20, "Nunu", 2});
  const auto rows = only<msg::MatchRows>(
      posts([&](const WorkerSender& s) { run_match_rows_job(*store, kMe, 7, s); }));
  EXPECT_EQ(rows.generation, 7u);
  ASSERT_TRUE(rows.rows.ok());
  ASSERT_EQ(rows.rows->size(), 3u);
  const MatchListEntry& newest = (*rows.rows)[0];
  // The date text is built from the same start through the local date-time formatter, and queue
  // 2400 falls in class 3.
  EXPECT_EQ(newest,
            (MatchListEntry{"EUW1_3",
                            "Nunu",
                            format_local_date_time(to_local_date_time(kSeasonStart + 7'200'000)),
                            {3, 2400},
                            kSeasonStart + 7'200'000,
                            20,
                            false,
                            true,
                            2}));
  EXPECT_EQ((*rows.rows)[1].match_id, "EUW1_2");
  // Queue 1700 falls in class 2 and 1750 in class 0.
  EXPECT_EQ((*rows.rows)[1].queue, (MatchListEntry::QueueClass{2, 1700}));
  EXPECT_FALSE((*rows.rows)[1].win);
  EXPECT_EQ((*rows.rows)[2].queue, (MatchListEntry::QueueClass{0, 1750}));

  // With the table dropped the query fails, and the job posts the storage error, behind its fixed
  // prefix, in place of the rows.
  test::exec(*store, "DROP TABLE matches;");
  const auto broken = only<msg::MatchRows>(
      posts([&](const WorkerSender& s) { run_match_rows_job(*store, kMe, 8, s); }));
  ASSERT_FALSE(broken.rows.ok());
  EXPECT_TRUE(broken.rows.error().starts_with("Parties indisponibles : Erreur de stockage : "))
      << broken.rows.error();
}

TEST_F(JobsTest, StatisticsResultsAreIndependentAndTheSecondOnlyWhenAskedFor) {
  keep({"EUW1_1", kSeasonStart, 1750, 103, "Ahri", 1});
  keep({"EUW1_2", kSeasonStart + 1000, 1750, 103, "Ahri", 4});
  const StatisticsQuery all;
  const StatisticsQuery unknown{std::string("Saison 9"), std::nullopt};

  // No second query: count and first result are given, and second stays empty.
  const auto one = only<msg::Statistics>(posts(
      [&](const WorkerSender& s) { run_statistics_job(*store, kMe, all, std::nullopt, 11, s); }));
  EXPECT_EQ(one.generation, 11u);
  EXPECT_TRUE(one.count_known);
  EXPECT_EQ(one.count, 2u);
  EXPECT_TRUE(one.result.ok());
  EXPECT_FALSE(one.second.has_value());

  const auto two = only<msg::Statistics>(
      posts([&](const WorkerSender& s) { run_statistics_job(*store, kMe, all, unknown, 12, s); }));
  EXPECT_TRUE(two.result.ok());
  ASSERT_TRUE(two.second.has_value());
  ASSERT_FALSE(two.second->ok());
  // The unknown season fails only the second result; the first is still ok.
  EXPECT_EQ(two.second->error(), "Statistiques indisponibles : Saison inconnue : « Saison 9 ».");

  // With the queries swapped, the first fails and the second succeeds: neither result depends on
  // the other.
  const auto swapped = only<msg::Statistics>(
      posts([&](const WorkerSender& s) { run_statistics_job(*store, kMe, unknown, all, 13, s); }));
  EXPECT_FALSE(swapped.result.ok());
  ASSERT_TRUE(swapped.second.has_value());
  EXPECT_TRUE(swapped.second->ok());
}

TEST_F(JobsTest, RecapOfADeletedMatchIsNoneWithAPendingDeathRecap) {
  auto catalog = std::make_shared<const Catalog>();
  // A match id that is not stored gives an ok result holding no recap, and a Pending death recap.
  const auto missing = only<msg::Recap>(posts(
      [&](const WorkerSender& s) { run_recap_job(*store, kMe, "EUW1_404", catalog, 21, s); }));
  ASSERT_TRUE(missing.recap.ok());
  EXPECT_FALSE(missing.recap->has_value());
  ASSERT_TRUE(missing.death.ok());
  EXPECT_EQ(missing.death->kind, DeathRecapStatus::Kind::Pending);
  EXPECT_EQ(missing.catalog, catalog);  // handed back as given
  EXPECT_EQ(missing.generation, 21u);

  keep({"EUW1_1", kSeasonStart, 1750, 103, "Ahri", 1});
  const auto shown = only<msg::Recap>(
      posts([&](const WorkerSender& s) { run_recap_job(*store, kMe, "EUW1_1", catalog, 22, s); }));
  ASSERT_TRUE(shown.recap.ok());
  ASSERT_TRUE(shown.recap->has_value());
  EXPECT_EQ((*shown.recap)->match_id, "EUW1_1");
  ASSERT_TRUE(shown.death.ok());
  // A stored match whose timeline was never fetched is still Pending.
  EXPECT_EQ(shown.death->kind, DeathRecapStatus::Kind::Pending);  // timeline never fetched
}

TEST_F(JobsTest, DeathRecapReadsOrFetchesAsAskedAndTellsWhichItDid) {
  keep({"EUW1_1", kSeasonStart, 1750, 103, "Ahri", 1});
  auto recap = load_match_recap(*store, kMe, "EUW1_1");
  ASSERT_TRUE(recap.ok() && recap->has_value());
  auto catalog = std::make_shared<const Catalog>();

  const auto read = only<msg::DeathRecap>(posts([&](const WorkerSender& s) {
    // fetch false only reads what is stored: the status is Pending and no request reaches the fake
    // web API.
    run_death_recap_job(*store, **recap, catalog, false, s, clock);
  }));
  ASSERT_TRUE(read.result.ok());
  EXPECT_EQ(read.result->kind, DeathRecapStatus::Kind::Pending);
  EXPECT_FALSE(read.fetched);
  EXPECT_EQ(read.match_id, "EUW1_1");
  EXPECT_TRUE(riot.requests().empty());

  // Asked to fetch: the timeline is requested and the recap aggregated from it.
  fakes::FakeMatch served = test::fake_match({"EUW1_1", kSeasonStart});
  // An empty frame list is enough for the recap to be aggregated and reported Loaded.
  served.timeline = R"({"info":{"frames":[]}})";
  riot.add_match("europe", served);
  const auto fetched = only<msg::DeathRecap>(posts([&](const WorkerSender& s) {
    run_death_recap_job(*store, **recap, catalog, true, s, clock);
  }));
  EXPECT_TRUE(fetched.fetched);
  EXPECT_EQ(fetched.catalog, catalog);
  ASSERT_TRUE(fetched.result.ok()) << fetched.result.error();
  EXPECT_EQ(fetched.result->kind, DeathRecapStatus::Kind::Loaded);
  // Exactly one timeline request for the fetched match.
  EXPECT_EQ(targets("/lol/match/v5/matches/EUW1_1/timeline").size(), 1u);

  // A read of a match whose timeline cannot be fetched now gives the error's text.
  keep({"EUW1_2", kSeasonStart + 1000, 1750, 103, "Ahri", 1});
  auto other = load_match_recap(*store, kMe, "EUW1_2");
  ASSERT_TRUE(other.ok() && other->has_value());
  const auto failed = only<msg::DeathRecap>(posts([&](const WorkerSender& s) {
    run_death_recap_job(*store, **other, catalog, true, s, clock);
  }));
  ASSERT_FALSE(failed.result.ok());
  // The fake serves no EUW1_2 match, so the text is that of a not-found error from the service.
  EXPECT_EQ(failed.result.error(),
            core_error_message(CoreError::from_riot(RiotError::not_found())));
  EXPECT_EQ(failed.match_id, "EUW1_2");
}

// Seven Ahri matches a second apart and one of another champion.
TEST_F(JobsTest, RecentMatchesOfAChampionInASeason) {
  for (int i = 0; i < 7; ++i) {
    keep({fill("EUW1_{}", i), kSeasonStart + i * 1000, 1750, 103, "Ahri", 2});
  }
  keep({"EUW1_9", kSeasonStart + 9000, 1750, 145, "Kai'Sa", 2});
  const auto recent = only<msg::RecentMatches>(posts([&](const WorkerSender& s) {
    run_recent_matches_job(*store, kMe, "Saison 1 2026", 103, 31, s);
  }));
  EXPECT_EQ(recent.request, 31u);
  ASSERT_TRUE(recent.rows.ok());
  std::vector<std::string> ids;
  for (const MatchListEntry& e : *recent.rows) ids.push_back(e.match_id);
  // Only the five newest matches of champion 103: the two oldest and the other champion's match
  // are left out.
  EXPECT_EQ(ids, (std::vector<std::string>{"EUW1_6", "EUW1_5", "EUW1_4", "EUW1_3", "EUW1_2"}));
  // Each row keeps the stored match and the text of its start in local time (here UTC).
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  const auto dated = only<msg::RecentMatches>(posts([&](const WorkerSender& s) {
    run_recent_matches_job(*store, kMe, "Saison 1 2026", 103, 33, s);
  }));
  if (saved) {
    ::setenv("TZ", saved->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  ASSERT_TRUE(dated.rows.ok());
  ASSERT_FALSE(dated.rows->empty());
  // Under UTC the start of EUW1_6 gives exactly this date text.
  EXPECT_EQ(dated.rows->front(), (MatchListEntry{"EUW1_6",
                                                 "Ahri",
                                                 "1 f\u00e9vr. 2026 \u00B7 12:00",
                                                 {0, 1750},
                                                 kSeasonStart + 6000,
                                                 103,
                                                 false,
                                                 true,
                                                 2}));

  const auto unknown = only<msg::RecentMatches>(posts(
      [&](const WorkerSender& s) { run_recent_matches_job(*store, kMe, "Saison 9", 103, 32, s); }));
  ASSERT_FALSE(unknown.rows.ok());
  // An unknown season is posted as an error text, not as an empty list.
  EXPECT_EQ(unknown.rows.error(), "Parties indisponibles : Saison inconnue : « Saison 9 ».");
}

// The fake knows Ami#EUW with an active region, so the add succeeds with its puuid.
TEST_F(JobsTest, AddFriendPostsTheOutcomeAsTheServiceGivesIt) {
  riot.add_account("puuid-ami", "Ami", "EUW");
  riot.set_active_region("puuid-ami", "euw1");
  const auto added = only<msg::FriendAdded>(
      posts([&](const WorkerSender& s) { run_add_friend(*store, "Ami#EUW", s, clock); }));
  ASSERT_TRUE(added.result.ok()) << add_friend_error_message(added.result.error());
  EXPECT_EQ(added.result->kind, AddFriendOutcome::Kind::Added);
  EXPECT_EQ(added.result->account.puuid, "puuid-ami");

  const auto invalid = only<msg::FriendAdded>(
      posts([&](const WorkerSender& s) { run_add_friend(*store, "sans dièse", s, clock); }));
  ASSERT_FALSE(invalid.result.ok());
  EXPECT_EQ(invalid.result.error().kind, AddFriendError::Kind::InvalidRiotId);
}

// Twenty matches served for an account whose platform is stored; the job clock never moves, so the
// throttled progress is posted once.
TEST_F(JobsTest, ImportProgressIsThrottledAndTheHintFollowsTheFailure) {
  set_meta(fill("platform:{}", kMe), "EUW1");
  for (int i = 0; i < 20; ++i) serve({fill("EUW1_{}", 100 + i), kSeasonStart + i * 1000});
  ManualClock job_clock;  // no time passes for the job: every report falls in one second
  const auto done = posts([&](const WorkerSender& s) { run_import(*store, kMe, s, job_clock); });
  ASSERT_FALSE(done.empty());
  // ImportDone comes last, for the account imported, with no hint when all went well.
  EXPECT_EQ(std::get<msg::ImportDone>(done.back()).puuid, kMe);
  EXPECT_EQ(std::get<msg::ImportDone>(done.back()).hint, std::nullopt);
  size_t progress = 0;
  for (const WorkerMessage& m : done) progress += std::holds_alternative<msg::ImportProgress>(m);
  EXPECT_EQ(progress, 1u);
  EXPECT_EQ(rows("SELECT count(*) FROM matches"), std::vector<std::string>{"20"});

  // An account removed meanwhile: no hint.
  const auto removed =
      posts([&](const WorkerSender& s) { run_import(*store, "puuid-gone", s, job_clock); });
  // An account that is not stored ends with ImportDone and no hint.
  EXPECT_EQ(std::get<msg::ImportDone>(removed.back()).hint, std::nullopt);

  // Riot refusing the key: the hint of that issue.
  riot.set_api_key("RGAPI-another-key");
  // The fake now expects another key, so the store's key is refused and the hint is that of
  // ApiKeyRefused.
  const auto refused = posts([&](const WorkerSender& s) { run_import(*store, kMe, s, job_clock); });
  EXPECT_EQ(std::get<msg::ImportDone>(refused.back()).hint,
            sync_issue_hint(SyncIssue{SyncIssue::Kind::ApiKeyRefused, {}}));
}

TEST_F(JobsTest, AccountRefreshPostsTheSharedStatusLast) {
  const auto done = posts([&](const WorkerSender& s) { run_account_refresh(*store, s, clock); });
  ASSERT_FALSE(done.empty());
  ASSERT_TRUE(std::holds_alternative<msg::Accounts>(done.back()));
  // The last post is the accounts message, with the status the store reports once the refresh is
  // done.
  EXPECT_EQ(std::get<msg::Accounts>(done.back()).status, sync_status(*store));
}

TEST_F(JobsTest, DeathRecapFetcherPostsOnlyTheFetchesThatWorked) {
  keep({"EUW1_1", kSeasonStart, 1750, 103, "Ahri", 1});
  keep({"EUW1_2", kSeasonStart + 1000, 1750, 103, "Ahri", 1});
  fakes::FakeMatch served = test::fake_match({"EUW1_2", kSeasonStart + 1000});
  served.timeline = R"({"info":{"frames":[]}})";
  riot.add_match("europe", served);
  // Both fetches are queued before the fetcher starts; only EUW1_2 has a timeline on the fake.
  queue_death_recap_fetch(*store, "EUW1_1");  // Riot has no timeline for it: nothing posted
  queue_death_recap_fetch(*store, "EUW1_2");

  auto [sender, receiver] = make_worker_channel();
  test::Inbox inbox(std::move(receiver));
  // The store moves into a shared handle; the lambda's copy keeps it alive while the fetcher runs,
  // which use_count shows below.
  StoreHandle shared(std::move(store));
  ASSERT_TRUE(spawn_job_frame(sender, msg::BackgroundFailed{}, [shared](const WorkerSender& s) {
    run_death_recap_fetcher(shared, s, system_clock());
  }));
  auto fetched = inbox.next<msg::DeathRecapFetched>();
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(fetched->match_id, "EUW1_2");
  // The EUW1_1 fetch failed and posted nothing.
  EXPECT_EQ(inbox.seen.size(), 1u);

  // The window goes: the fetcher ends at the end of its wait.
  inbox.close();
  // The notify is repeated inside the wait so the fetcher, waiting on death_recap_ready, wakes,
  // finds the window gone and releases its handle, leaving use_count at 1.
  EXPECT_TRUE(test::eventually([&] {
    shared->death_recap_ready.notify_all();
    return shared.use_count() == 1;
  }));
}

// One job's spawn call, taking a starter, and the test that the single message posted is that
// job's fallback.
struct SpawnCase {
  const char* what;
  std::function<bool(StoreHandle, const WorkerSender&, const ThreadStarter&)> spawn;
  std::function<bool(const WorkerMessage&)> is_fallback;
};

template <class M>
std::function<bool(const WorkerMessage&)> is() {
  return [](const WorkerMessage& m) { return std::holds_alternative<M>(m); };
}

// A check that a message is a BackgroundFailed naming the given job.
std::function<bool(const WorkerMessage&)> failed(BackgroundJob job) {
  return [job](const WorkerMessage& m) {
    const auto* f = std::get_if<msg::BackgroundFailed>(&m);
    return f != nullptr && f->job == job;
  };
}

// Every spawn call is given a starter that refuses, so each must return false, post exactly its
// own fallback and release its share of the store.
TEST_F(JobsTest, AJobWhoseThreadIsRefusedPostsItsFallbackAndTheProgramGoesOn) {
  const ThreadStarter refuse = [](std::function<void()>) { return false; };
  const std::vector<SpawnCase> cases = {
      {"account refresh",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_account_refresh(st, s, system_clock(), start);
       },
       is<msg::RefreshFailed>()},
      {"statistics",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_statistics_job(st, kMe, {}, std::nullopt, 1, s, start);
       },
       failed(BackgroundJob::Statistics)},
      {"match rows",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_match_rows_job(st, kMe, 1, s, start);
       },
       failed(BackgroundJob::MatchRows)},
      {"recap",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_recap_job(st, kMe, "EUW1_1", nullptr, 1, s, start);
       },
       failed(BackgroundJob::Recap)},
      {"death recap",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_death_recap_job(st, MatchRecap{}, nullptr, true, s, system_clock(), start);
       },
       failed(BackgroundJob::DeathRecap)},
      {"recent matches",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_recent_matches_job(st, kMe, "Saison 1 2026", 103, 1, s, start);
       },
       failed(BackgroundJob::None)},
      {"add friend",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_add_friend(st, "Ami#EUW", s, system_clock(), start);
       },
       is<msg::FriendImportFailed>()},
      {"import",
       [](StoreHandle st, const WorkerSender& s, const ThreadStarter& start) {
         return spawn_import(st, kMe, s, system_clock(), start);
       },
       is<msg::FriendImportFailed>()},
  };
  StoreHandle shared(std::move(store));
  for (const SpawnCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto [sender, receiver] = make_worker_channel();
    test::Inbox inbox(std::move(receiver));
    // The fallback is posted before the spawn returns, so take_waiting finds it.
    EXPECT_FALSE(c.spawn(shared, sender, refuse));
    inbox.take_waiting();
    ASSERT_EQ(inbox.seen.size(), 1u);
    EXPECT_TRUE(c.is_fallback(inbox.seen[0]));
    EXPECT_EQ(shared.use_count(), 1);  // the job's inputs were released
  }

  // Started for real, the same job posts its result and no fallback.
  auto [sender, receiver] = make_worker_channel();
  test::Inbox inbox(std::move(receiver));
  // With the default starter the job runs on a real thread.
  ASSERT_TRUE(spawn_match_rows_job(shared, kMe, 5, sender));
  auto rows = inbox.next<msg::MatchRows>();
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->generation, 5u);
  // The job's thread has let go of the store before the check below counts what was posted.
  EXPECT_TRUE(test::threads_ended(shared));
  inbox.take_waiting();
  // Exactly one post: the rows, with no fallback after them.
  EXPECT_EQ(inbox.seen.size(), 1u);
}

}  // namespace
}  // namespace th
