// Registration, activation and the refresh pass against a real store and the fake Riot web API
// over HTTPS: Riot's form of the names, invalid Riot IDs, the directory reload, the deletion
// mark, the rate-limit retry, the lock held across the Riot calls without waiting for idle, the
// bookkeeping of a refresh, activation with its fallback, and the pass protocol.

#include "core/store/registration/registration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/capture/mastery/mastery.h"
#include "core/store/directory.h"
#include "core/store/status.h"
#include "tests/riot/import_support.h"

namespace th {
namespace {

using test::exec;
using test::kMe;

// A fixed time in milliseconds; the match starts below are placed whole hours before it.
constexpr int64_t kNow = 1'700'000'000'000;
constexpr int64_t kHour = 3'600'000;
// The prefix of Riot ID lookups; targets() is called with it to pick out the lookup requests.
constexpr char kAccountPath[] = "/riot/account/v1/accounts/by-riot-id/";

// Builds an issue of the given kind with an empty second field, for comparing kinds.
SyncIssue issue(SyncIssue::Kind kind) {
  return SyncIssue{kind, {}};
}

class Registration : public test::ImportStore {
 protected:
  ImportProgress record_progress() {
    // Appends every (done, total) report to progress, so tests can check the order of the calls.
    return [this](uint64_t done, uint64_t total) { progress.emplace_back(done, total); };
  }

  CoreResult<AccountRefresh> upsert(std::string_view riot_id, uint64_t mark = 0) {
    // The mark is 0 by default. The clock is the fixture's, whose sleeps the rate-limit test reads
    // back.
    return upsert_account_from_riot(*store, riot_id, mark, record_progress(), clock);
  }

  std::vector<std::string> accounts() {
    // Ordered by puuid and including the friend flag, so each account is one string that can be
    // compared.
    return rows("SELECT puuid, game_name, tag_line, friend FROM accounts ORDER BY puuid");
  }

  std::vector<std::pair<uint64_t, uint64_t>> progress;
};

TEST_F(Registration, RegistersWithRiotsFormOfTheNameAndImports) {
  serve({"EUW1_1", kNow - 2 * kHour});
  serve({"EUW1_2", kNow - kHour, 1700});
  const auto before = account_directory(*store);

  // The spaces and tab around the text are trimmed. The lookup asks for the name in lower case, as
  // typed, and the stored row takes Riot's casing, Moi and EUW.
  auto refresh = upsert("  moi#euw \t");
  ASSERT_TRUE(refresh.ok()) << core_error_message(refresh.error());
  EXPECT_EQ(*refresh, (AccountRefresh{{kMe, "Moi", "EUW"}, 2, 2}));
  EXPECT_EQ(targets(kAccountPath), std::vector<std::string>{std::string(kAccountPath) + "moi/euw"});
  EXPECT_EQ(accounts(), std::vector<std::string>{"puuid-me|Moi|EUW|0"});
  // A registration that adds an account publishes a new directory object.
  EXPECT_NE(account_directory(*store), before);
  EXPECT_EQ(account_directory(*store)->rows, (std::vector<AccountRow>{{kMe, "Moi", "EUW"}}));
  // Progress runs from 0 of 2 up to 2 of 2, one step per imported match.
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 2}, {1, 2}, {2, 2}}));
  // The synced-until mark is the newest start, kNow - kHour.
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'synced_until_ms:puuid-me'"),
            std::vector<std::string>{std::to_string(kNow - kHour)});
  EXPECT_TRUE(store->state.lock()->block_pass_requested);
  // The whole history: no start time.
  EXPECT_EQ(id_pages().front(), "1700 0 100 -");

  // Registered again under the same name: no row changes, the directory stays; the import
  // starts 48 hours before the newest match and fetches nothing final again.
  const auto registered = account_directory(*store);
  riot.clear_requests();
  progress.clear();
  auto again = upsert("Moi#EUW");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, (AccountRefresh{{kMe, "Moi", "EUW"}, 0, 2}));
  EXPECT_EQ(account_directory(*store), registered);
  // The start is that mark in seconds less 172,800 seconds, as import_start_seconds computes it.
  EXPECT_EQ(id_pages().front(), fill("1700 0 100 {}", (kNow - kHour) / 1000 - 172'800));
  EXPECT_EQ(targets("/lol/match/v5/matches/EUW1_"), std::vector<std::string>{});
  // With nothing to fetch there is a single report of 0 of 0.
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));

  // A name changed at Riot updates both columns and the directory; the friend flag stays.
  exec(*store, "UPDATE accounts SET friend = 1");
  // Riot now returns new names for the same puuid.
  riot.add_account(kMe, "Nouveau", "FR1");
  auto renamed = upsert("Nouveau#FR1");
  ASSERT_TRUE(renamed.ok());
  EXPECT_EQ(accounts(), std::vector<std::string>{"puuid-me|Nouveau|FR1|1"});
  EXPECT_NE(account_directory(*store), registered);
}

TEST_F(Registration, InvalidRiotIdsCarryTheTextAsTyped) {
  // A missing tag, a missing name, no hash, a blank tag and empty text each fail before any
  // request is made, and the error holds the text untrimmed.
  for (const char* typed : {"Moi#", "#EUW", "MoiEUW", "  Moi#  ", ""}) {
    auto r = upsert(typed);
    ASSERT_FALSE(r.ok()) << typed;
    EXPECT_EQ(r.error(), CoreError::invalid_riot_id(typed));
  }
  EXPECT_EQ(riot.request_count(), 0u);

  // In a refresh the same failure is the recorded issue with its text.
  auto refreshed = refresh_account(*store, "Moi", 0, nullptr, clock);
  ASSERT_FALSE(refreshed.ok());
  EXPECT_EQ(refreshed.error(),
            SyncIssue::failed(core_error_message(CoreError::invalid_riot_id("Moi"))));
  EXPECT_EQ(store->state.lock()->last_issue, refreshed.error());
}

TEST_F(Registration, TagLineKeepsFurtherHashes) {
  riot.add_account("puuid-a", "a", "b#c");
  auto r = upsert("a#b#c");
  ASSERT_TRUE(r.ok()) << core_error_message(r.error());
  // Only the first hash splits the name from the tag. The rest stays in the tag and is
  // percent-encoded as %23 in the path.
  EXPECT_EQ(targets(kAccountPath), std::vector<std::string>{std::string(kAccountPath) + "a/b%23c"});
  EXPECT_EQ(accounts(), std::vector<std::string>{"puuid-a|a|b#c|0"});
}

TEST_F(Registration, DeletionMarkKeepsADeletedAccountOut) {
  // With deletion_count at 1, a mark of 0 is older than the last deletion.
  store->deletion_count = 1;
  auto refused = upsert("Moi#EUW", 0);
  ASSERT_FALSE(refused.ok());
  // Under an old mark, an account not yet stored is refused, with no row written and no block pass
  // requested.
  EXPECT_EQ(refused.error(), CoreError::account_not_registered(kMe));
  EXPECT_TRUE(accounts().empty());
  EXPECT_FALSE(store->state.lock()->block_pass_requested);

  // The mark of the current count, or an account still stored, registers.
  EXPECT_TRUE(upsert("Moi#EUW", 1).ok());
  EXPECT_TRUE(upsert("Moi#EUW", 0).ok());
  EXPECT_EQ(accounts(), std::vector<std::string>{"puuid-me|Moi|EUW|0"});
}

TEST_F(Registration, SixthRateLimitStandsAndBecomesTheIssue) {
  // Five rate-limited replies asking for 4 seconds each are retried, and the fake clock records
  // 20,000 ms of sleep.
  riot.fail_next(kAccountPath, test::rate_limited("4"), 5);
  ASSERT_TRUE(upsert("Moi#EUW").ok());
  EXPECT_EQ(clock.slept(), Millis(5 * 4000));

  // With six such replies, the sixth stands and is returned as a Riot rate-limit error of 4
  // seconds.
  riot.fail_next(kAccountPath, test::rate_limited("4"), 6);
  auto limited = upsert("Moi#EUW");
  ASSERT_FALSE(limited.ok());
  EXPECT_EQ(limited.error(), CoreError::from_riot(RiotError::rate_limited(4)));

  riot.fail_next(kAccountPath, test::rate_limited("4"), 6);
  // A refresh reports the same failure as a RateLimited issue and records it.
  auto refreshed = refresh_account(*store, "Moi#EUW", 0, nullptr, clock);
  ASSERT_FALSE(refreshed.ok());
  EXPECT_EQ(refreshed.error(), issue(SyncIssue::Kind::RateLimited));
  EXPECT_EQ(store->state.lock()->last_issue, issue(SyncIssue::Kind::RateLimited));
}

TEST_F(Registration, HoldsTheLockAcrossItsCallsAndNeverWaitsForIdle) {
  // Inside a pass with a watched game pending: an import hook would wait for ever.
  enter_refresh_pass(*store);
  store->state.lock()->watched_games.push_back(WatchedGame{});
  serve({"EUW1_1", kNow});
  bool locked_meanwhile = true;
  auto r = upsert_account_from_riot(
      *store, "Moi#EUW", 0,
      [&](uint64_t, uint64_t) {
        if (store->registration_lock.try_lock()) {
          locked_meanwhile = false;
          store->registration_lock.unlock();
        }
      },
      clock);
  ASSERT_TRUE(r.ok()) << core_error_message(r.error());
  EXPECT_EQ(r->new_matches, 1u);
  EXPECT_TRUE(locked_meanwhile);
  ASSERT_TRUE(store->registration_lock.try_lock());  // released at the end
  store->registration_lock.unlock();
  // Ends the pass opened above.
  leave_refresh_pass(*store);
}

TEST_F(Registration, NewMatchesWithdrawTheLastGameNotice) {
  add_account(kMe, "Moi", "EUW");
  // A provisional EUW1_5 that Riot now serves as final.
  insert_provisional("EUW1_5", 2, kNow - kHour);
  serve({"EUW1_5", kNow - kHour});
  store->state.lock()->last_issue = issue(SyncIssue::Kind::LastGameNotYetAvailable);

  auto replaced = upsert("Moi#EUW");
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(replaced->new_matches, 0u);  // a replacement is no new match
  // A replacement alone leaves the last-game notice in place.
  EXPECT_EQ(store->state.lock()->last_issue, issue(SyncIssue::Kind::LastGameNotYetAvailable));

  serve({"EUW1_6", kNow});
  auto added = upsert("Moi#EUW");
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added->new_matches, 1u);
  // A new match clears the notice.
  EXPECT_EQ(store->state.lock()->last_issue, std::nullopt);
}

TEST_F(Registration, RefreshDropsWhatTheImportCoveredAndRefreshesMastery) {
  add_account(kMe, "Moi", "EUW");
  insert_provisional("EUW1_5", 2, kNow - 3 * kHour);  // Riot does not have it yet
  insert_provisional("EUW1_6", 2, kNow - 2 * kHour);  // Riot has it
  serve({"EUW1_6", kNow - 2 * kHour});
  serve({"EUW1_7", kNow - kHour});
  riot.set_masteries("euw1", kMe, R"([{"championId":103,"championPoints":900}])");
  const int64_t latest = kNow - kHour;
  {
    auto state = store->state.lock();
    state->watched_games = {
        {7, std::nullopt, 0, 0},   // with a game id: stays
        {{}, std::nullopt, 1, 0},  // no since: covered
        {{}, latest, 2, 0},        // since the latest match: covered
        {{}, latest + 1, 3, 0},    // later than it: stays
    };
    // This account's EUW1_6 is now final and its fetch must go. EUW1_5 is still unknown to Riot,
    // and the other account's EUW1_6 belongs to someone else, so both are kept.
    state->pending_fetches = {
        {kMe, "EUW1_5", 1, 0}, {kMe, "EUW1_6", 1, 0}, {"puuid-other", "EUW1_6", 1, 0}};
  }

  auto refreshed = refresh_account(*store, "Moi#EUW", 0, nullptr, clock);
  ASSERT_TRUE(refreshed.ok());
  // EUW1_7 is the one new match; EUW1_6 only replaces its provisional row.
  EXPECT_EQ(refreshed->new_matches, 1u);
  {
    auto state = store->state.lock();
    // Watched games with a game id, or with a since later than the newest start, remain; the
    // import covered the others.
    EXPECT_EQ(state->watched_games,
              (std::vector<WatchedGame>{{7, std::nullopt, 0, 0}, {{}, latest + 1, 3, 0}}));
    EXPECT_EQ(state->pending_fetches,
              (std::vector<PendingFetch>{{kMe, "EUW1_5", 1, 0}, {"puuid-other", "EUW1_6", 1, 0}}));
    state->watched_games.push_back({{}, std::nullopt, 4, 0});
  }
  // Masteries were fetched from Riot during the refresh and stored for the account.
  auto mastery = load_mastery(*store, kMe);
  ASSERT_TRUE(mastery.ok());
  EXPECT_EQ(*mastery, (MasteryPoints{{103, 900}}));

  // Without new matches the watched games stay.
  ASSERT_TRUE(refresh_account(*store, "Moi#EUW", 0, nullptr, clock).ok());
  // The game pushed above is still there, so three remain.
  EXPECT_EQ(store->state.lock()->watched_games.size(), 3u);
}

TEST_F(Registration, ActivationMakesTheAccountActive) {
  store->state.lock()->activation_retry_at = kNow;
  // The retry time set beforehand shows that success clears it.
  auto activated = activate_account(*store, "moi#EUW", 0, nullptr, clock);
  ASSERT_TRUE(activated.ok());
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->active_account, (AccountRow{kMe, "Moi", "EUW"}));
    EXPECT_EQ(state->refreshed_riot_id, "moi#EUW");  // exactly as given
    EXPECT_EQ(state->activation_retry_at, std::nullopt);
  }
  // The active account is stored as last_active_puuid and published in the directory.
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'last_active_puuid'"),
            std::vector<std::string>{kMe});
  EXPECT_EQ(account_directory(*store)->last_active, (AccountRow{kMe, "Moi", "EUW"}));
}

TEST_F(Registration, FailedRefreshStillActivatesTheStoredAccount) {
  add_account(kMe, "Moi", "EUW");
  {
    auto state = store->state.lock();
    state->refreshed_riot_id = "Moi#EUW";
    state->activation_retry_at = kNow;
  }
  riot.fail_next(kAccountPath, fakes::reply_of(403));
  // A refused key (403) fails the refresh, yet the stored account whose names match MOI#euw
  // regardless of case is made active.
  auto activated = activate_account(*store, "MOI#euw", 0, nullptr, clock);
  ASSERT_FALSE(activated.ok());
  EXPECT_EQ(activated.error(), issue(SyncIssue::Kind::ApiKeyRefused));
  {
    auto state = store->state.lock();
    EXPECT_EQ(state->active_account, (AccountRow{kMe, "Moi", "EUW"}));
    // On failure the remembered Riot ID is cleared while the retry time stays.
    EXPECT_EQ(state->refreshed_riot_id, std::nullopt);
    EXPECT_EQ(state->activation_retry_at, kNow);  // kept
    EXPECT_EQ(state->last_issue, issue(SyncIssue::Kind::ApiKeyRefused));
  }
  EXPECT_EQ(rows("SELECT value FROM meta WHERE name = 'last_active_puuid'"),
            std::vector<std::string>{kMe});

  // No stored account of that Riot ID: no account is active.
  riot.fail_next(kAccountPath, fakes::reply_of(403));
  // No stored account matches Autre#EUW, so the active account becomes nullopt.
  EXPECT_FALSE(activate_account(*store, "Autre#EUW", 0, nullptr, clock).ok());
  EXPECT_EQ(store->state.lock()->active_account, std::nullopt);
}

TEST_F(Registration, AccountMissingFromTheDirectoryIsNotActivated) {
  // Stored and last active, but the published directory no longer lists it (deleted while the
  // activation ran): nothing changes and the issue is not recorded.
  exec(*store,
       "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('puuid-me', 'Moi', 'EUW');"
       "INSERT INTO meta (name, value) VALUES ('last_active_puuid', 'puuid-me')");
  const AccountRow other{"puuid-o", "Autre", "EUW"};
  {
    auto state = store->state.lock();
    state->active_account = other;
    state->last_issue = issue(SyncIssue::Kind::RiotUnreachable);
  }
  riot.fail_next(kAccountPath, fakes::reply_of(403));
  auto activated = activate_account(*store, "Moi#EUW", 0, nullptr, clock);
  ASSERT_FALSE(activated.ok());
  // NoAccount is returned but not recorded.
  EXPECT_EQ(activated.error(), issue(SyncIssue::Kind::NoAccount));
  auto state = store->state.lock();
  EXPECT_EQ(state->active_account, other);
  // The refresh itself recorded its failure before the check.
  EXPECT_EQ(state->last_issue, issue(SyncIssue::Kind::ApiKeyRefused));
}

TEST_F(Registration, RefreshPassPicksItsAccountAndAlwaysEnds) {
  riot.add_account("puuid-b", "Bob", "EUW");
  struct Case {
    const char* name;
    std::optional<std::string> client_riot_id;
    std::optional<AccountRow> active;
    bool last_active_stored;
    std::optional<std::string> asked;  // the Riot ID sent to Riot
    std::optional<AccountRow> active_after;
    std::optional<SyncIssue> failure;
  };
  const AccountRow me{kMe, "Moi", "EUW"};
  const AccountRow bob{"puuid-b", "Bob", "EUW"};
  // Precedence: the client's Riot ID, sent as typed, beats an active account. Next comes the
  // active account, sent with its stored names, and then the last active stored account. With none
  // of these the result is NoAccount and no request is made.
  const std::vector<Case> cases = {
      {"client's Riot ID", "moi#euw", bob, true, "moi/euw", me, std::nullopt},
      {"fallback", std::nullopt, std::nullopt, true, "Bob/EUW", bob, std::nullopt},
      {"nothing to fall back on", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
       issue(SyncIssue::Kind::NoAccount)},
      {"active account", std::nullopt, me, true, "Moi/EUW", me, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case starts from no account and no meta; the last-active Bob is added only where the
    // case asks for it.
    exec(*store, "DELETE FROM accounts; DELETE FROM meta");
    if (c.last_active_stored) {
      add_account("puuid-b", "Bob", "EUW");
      exec(*store, "INSERT INTO meta (name, value) VALUES ('last_active_puuid', 'puuid-b')");
    }
    {
      auto state = store->state.lock();
      state->client_riot_id = c.client_riot_id;
      state->active_account = c.active;
      state->last_issue.reset();
      // A non-default progress check that the pass must reset.
      state->progress_check = {ProgressCheck::Differ, 3, 4};  // the pass computes it again
    }
    riot.clear_requests();
    uint64_t busy_during = 0;
    auto result = refresh_active_account(
        *store, [&](uint64_t, uint64_t) { busy_during = store->state.lock()->busy_passes; }, clock);
    EXPECT_EQ(result.ok(), !c.failure) << c.name;
    if (c.failure) {
      EXPECT_EQ(result.error(), *c.failure) << c.name;
      EXPECT_EQ(store->state.lock()->last_issue, c.failure) << c.name;
    } else {
      EXPECT_EQ(busy_during, 1u) << c.name;
    }
    const std::vector<std::string> asked = targets(kAccountPath);
    if (c.asked) {
      EXPECT_EQ(asked, std::vector<std::string>{std::string(kAccountPath) + *c.asked}) << c.name;
    } else {
      EXPECT_TRUE(asked.empty()) << c.name;
    }
    auto state = store->state.lock();
    EXPECT_EQ(state->active_account, c.active_after) << c.name;
    // Whether the pass succeeded or failed, it leaves no busy count and a default progress check.
    EXPECT_EQ(state->busy_passes, 0u) << c.name;
    EXPECT_EQ(state->progress_check, ProgressCheck{}) << c.name;
  }
}

}  // namespace
}  // namespace th
