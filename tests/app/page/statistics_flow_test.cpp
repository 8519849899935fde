// The statistics flow of the Page on a real store and a manual clock: the jobs it asks for are
// run by the real job body when the test says so, and their messages come back through the
// worker channel as in the program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/page/page.h"
#include "app/worker/jobs.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

// The requests the page asks for, kept until the test runs them.
class HeldJobs final : public PageJobs {
 public:
  explicit HeldJobs(std::vector<StatisticsRequest>* requests) : requests_(requests) {}
  void start_account_refresh() override {}
  void start_statistics_job(const StatisticsRequest& request) override {
    requests_->push_back(request);
  }

 private:
  std::vector<StatisticsRequest>* requests_;
};

const AccountRow kMe{"puuid-me", "Moi", "EUW"};
const AccountRow kFriend{"puuid-ami", "\u00c9lodie", "Fr1"};

// 2023-11-14, the manual clock's day, lies in S2.
constexpr int64_t kInS1 = 1'680'000'000'000;  // 2023-03-28
constexpr int64_t kInS2 = 1'690'000'000'000;  // 2023-07-22

class StatisticsFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(with_seasons(std::move(opened), {{"S1", {2023, 1, 1}, std::nullopt},
                                                         {"S2", {2023, 6, 1}, std::nullopt}}));
    {
      auto db = store->connection.lock();
      for (const AccountRow& a : {kMe, kFriend}) {
        ASSERT_TRUE(
            db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, ?2, ?3)",
                        a.puuid, a.game_name, a.tag_line));
      }
      for (auto [id, key] : {std::pair{1, "Annie"}, {2, "Olaf"}, {3, "Zed"}}) {
        ASSERT_TRUE(
            db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?2)", id, key));
      }
    }
    // Me: Annie first in S1 (Arena 3x6), Olaf twice in S2 (16 players, then 3x6, first).
    add_match(kMe, 1, 1, 1750, 1, kInS1);
    add_match(kMe, 2, 2, 1700, 5, kInS2);
    add_match(kMe, 3, 2, 1750, 1, kInS2 + 1000);
    add_match(kFriend, 4, 3, 1750, 2, kInS2);
    {
      auto db = store->connection.lock();
      ASSERT_TRUE(reload_account_directory(*store, *db).ok());
    }
    store->state.lock()->active_account = kMe;
  }

  void add_match(const AccountRow& a, int n, int champion, int queue, int placement, int64_t at) {
    auto db = store->connection.lock();
    ASSERT_TRUE(db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, 'x', ?5, ?6, ?7, '{}', 0)",
        a.puuid, "EUW1_" + std::to_string(n), queue, champion, placement, placement <= 4, at));
  }

  void open(PageInit init = {}) {
    auto [sender, r] = make_worker_channel();
    receiver = std::move(r);
    page = build_page(store, init, sender, std::make_unique<HeldJobs>(&requests), clock);
  }

  // Runs the job of request `i` with the real body and applies the message it posts.
  void finish_job(size_t i) {
    ASSERT_LT(i, requests.size());
    const StatisticsRequest& r = requests[i];
    std::optional<StatisticsQuery> second;
    if (r.second_season) second = statistics_query(*r.second_season, {-1, r.second_queue_id});
    run_statistics_job(*store, r.account, statistics_query(r.season, r.format), second,
                       r.generation, page->worker_sender);
    ASSERT_EQ(apply_next_message(
                  *receiver, [&](WorkerMessage m) { page->apply_worker_message(std::move(m)); }),
              PumpStatus::Applied);
  }

  uint64_t games_of(const std::optional<Statistics>& s, uint32_t champion) const {
    if (!s) return 0;
    for (const ChampionStats& row : s->rows)
      if (row.id == champion) return row.games;
    return 0;
  }

  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::optional<WorkerReceiver> receiver;
  std::vector<StatisticsRequest> requests;
  std::unique_ptr<Page> page;
};

TEST_F(StatisticsFlowTest, ThePageOpensWithTheStatisticsOfTheSeasonInForceComputed) {
  open();
  EXPECT_TRUE(requests.empty());  // computed on this thread, no job
  EXPECT_FALSE(page->statistics_in_flight);
  ASSERT_TRUE(page->statistics);
  EXPECT_EQ(games_of(page->statistics, 2), 2u);
  EXPECT_EQ(games_of(page->statistics, 1), 0u);  // S1 only
  EXPECT_EQ(page->statistics_account, kMe.puuid);
  EXPECT_TRUE(page->home_season.own);  // the season in force, every format: one computation
  EXPECT_EQ(page->current_season_label, "S2");
  EXPECT_TRUE(page->match_count_known);
  EXPECT_EQ(page->match_count, 3u);
  EXPECT_EQ(page->status_text(), "3 Parties enregistrées");
  // The format select lists the formats found, after every format.
  EXPECT_EQ(page->format_labels,
            (std::vector<std::string>{kAllFormats, "Arena 3x6", "Arena 16 joueurs"}));
  EXPECT_EQ(page->format_select.options, page->format_labels);
  EXPECT_TRUE(page->charts_row.season());
  EXPECT_EQ(page->home_card_order.size(), 3u);
  EXPECT_EQ(page->home_grid->cards()->size(), 3u);
}

TEST_F(StatisticsFlowTest, ManyRequestsDuringOneJobGiveExactlyOneRerun) {
  open();
  page->apply_worker_message(msg::DataChanged{});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(page->statistics_in_flight);
  for (int i = 0; i < 5; ++i) {
    clock.advance(2s);
    page->apply_worker_message(msg::DataChanged{});
    page->apply_worker_message(msg::Progress{uint64_t(i), 10});
  }
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(page->statistics_pending);

  add_match(kMe, 9, 3, 1750, 1, kInS2 + 5000);  // stored while the first job ran
  finish_job(0);
  EXPECT_EQ(games_of(page->statistics, 3), 1u);  // the job's answer is current: stored
  ASSERT_EQ(requests.size(), 2u);                // the one re-run
  EXPECT_TRUE(page->statistics_in_flight);
  EXPECT_FALSE(page->statistics_pending);
  EXPECT_EQ(requests[1].generation, page->statistics_generation);

  finish_job(1);
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_EQ(page->match_count, 4u);
}

TEST_F(StatisticsFlowTest, AnAnswerOfASupersededGenerationIsDropped) {
  open();
  page->apply_worker_message(msg::DataChanged{});
  ASSERT_EQ(requests.size(), 1u);
  // The season select changes while the job runs: the page recomputes at once.
  page->on_season_chosen("S1");
  EXPECT_GT(page->statistics_generation, requests[0].generation);
  EXPECT_EQ(games_of(page->statistics, 1), 1u);
  EXPECT_EQ(games_of(page->statistics, 2), 0u);

  finish_job(0);  // the S2 answer
  EXPECT_EQ(games_of(page->statistics, 1), 1u);
  EXPECT_EQ(games_of(page->statistics, 2), 0u);
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_EQ(requests.size(), 1u);  // nothing was waiting

  // A stale answer still runs the request that waited meanwhile.
  page->apply_worker_message(msg::DataChanged{});
  page->apply_worker_message(msg::DataChanged{});
  page->on_season_chosen("S2");
  finish_job(1);
  EXPECT_EQ(games_of(page->statistics, 2), 2u);
  EXPECT_EQ(requests.size(), 3u);
}

TEST_F(StatisticsFlowTest, AJobThatPostedNoResultReleasesItsMarkAndRunsTheWaitingRequest) {
  open();
  page->apply_worker_message(msg::DataChanged{});
  page->apply_worker_message(msg::BackgroundFailed{BackgroundJob::Statistics});
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_EQ(page->status_text(), "Mise à jour impossible : erreur interne.");
  page->apply_worker_message(msg::DataChanged{});
  page->apply_worker_message(msg::DataChanged{});
  EXPECT_EQ(requests.size(), 2u);
  page->apply_worker_message(msg::BackgroundFailed{BackgroundJob::Statistics});
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_TRUE(page->statistics_in_flight);
  EXPECT_FALSE(page->statistics_pending);
}

TEST_F(StatisticsFlowTest, TheSecondComputationFollowsTheCardSeason) {
  open();
  struct Case {
    const char* what;
    std::optional<std::string> season;
    FormatFilter format;
    std::optional<std::optional<std::string>> second;
  };
  const Case cases[] = {
      {"season in force, every format", "S2", {}, std::nullopt},
      {"season in force with a format", "S2", {0, 0}, std::optional<std::string>("S2")},
      {"another season with a format", "S1", {2, 0}, std::optional<std::string>("S1")},
      {"another season, every format", "S1", {}, std::nullopt},
      {"every season: the season in force", std::nullopt, {}, std::optional<std::string>("S2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page->selected_season = c.season;
    page->format_filter = c.format;
    page->apply_worker_message(msg::DataChanged{});
    ASSERT_FALSE(requests.empty());
    const StatisticsRequest& r = requests.back();
    EXPECT_EQ(r.account, kMe.puuid);
    EXPECT_EQ(r.season, c.season);
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.second_season, c.second);
    EXPECT_EQ(page->home_season.own, !c.second);
    finish_job(requests.size() - 1);
    EXPECT_EQ(page->home_statistics.has_value(), c.second.has_value());
    EXPECT_EQ(page->current_season_label, c.season ? c.season : std::optional<std::string>("S2"));
  }
  // The cards read the all-formats statistics of the card season, the page its own.
  page->selected_season = "S2";
  page->format_filter = {2, 0};  // 16 players
  page->apply_worker_message(msg::DataChanged{});
  finish_job(requests.size() - 1);
  EXPECT_EQ(games_of(page->statistics, 2), 1u);
  ASSERT_TRUE(page->home_rows());
  EXPECT_EQ(games_of(page->home_statistics, 2), 2u);
  ASSERT_TRUE(page->home_statistics_key);
  EXPECT_EQ(*page->home_statistics_key, (HomeStatisticsKey{kMe.puuid, "S2", -1, -1}));

  // Back to every format of the season in force: the reload drops the home statistics.
  page->on_format_chosen(std::string(kAllFormats));
  EXPECT_TRUE(page->home_season.own);
  EXPECT_FALSE(page->home_statistics);
  EXPECT_FALSE(page->home_statistics_key);
}

TEST_F(StatisticsFlowTest, TheReloadKeepsHomeStatisticsWhoseKeyStillMatches) {
  add_match(kMe, 8, 1, 1700, 3, kInS1 + 5000);
  open();
  page->on_season_chosen("S1");  // the card season is S1 now
  page->on_format_chosen("Arena 3x6");
  ASSERT_TRUE(page->home_statistics_key);
  EXPECT_EQ(games_of(page->statistics, 1), 1u);
  EXPECT_EQ(games_of(page->home_statistics, 1), 2u);
  add_match(kMe, 10, 1, 1750, 2, kInS1 + 9000);
  page->on_format_chosen("Arena 16 joueurs");  // same card season: kept, not recomputed
  EXPECT_EQ(games_of(page->home_statistics, 1), 2u);
  EXPECT_EQ(games_of(page->statistics, 1), 1u);  // the page's own: the 16-player match
  page->ring_highlight_pending = true;           // a celebration waits: computed again
  page->on_format_chosen("Arena 3x6");
  EXPECT_EQ(games_of(page->home_statistics, 1), 3u);
}

TEST_F(StatisticsFlowTest, AnAccountChangeWhileAJobRunsDiscardsItAndResetsTheFilters) {
  open();
  page->format_filter = {0, 0};
  page->format_select.selected = 1;
  page->champion_state_filter = 2;
  page->home_state_filter = 1;
  page->apply_worker_message(msg::DataChanged{});
  ASSERT_EQ(requests.size(), 1u);
  // The store's active account changes, as an account refresh reports it.
  page->apply_worker_message(msg::Accounts{SyncStatus{kFriend, {}, {}, true}});
  EXPECT_GT(page->statistics_generation, requests[0].generation);
  EXPECT_EQ(page->statistics_account, kFriend.puuid);
  EXPECT_EQ(page->format_filter.code, -1);
  EXPECT_EQ(page->format_select.selected, 0u);
  EXPECT_EQ(page->champion_state_filter, 0);
  EXPECT_EQ(page->home_state_filter, 0);

  finish_job(0);                                 // my statistics: dropped
  EXPECT_EQ(games_of(page->statistics, 2), 2u);  // still mine until the friend's arrive
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].account, kFriend.puuid);
  EXPECT_EQ(requests[1].format.code, -1);
  finish_job(1);
  EXPECT_EQ(games_of(page->statistics, 3), 1u);
  EXPECT_EQ(page->match_count, 1u);
}

TEST_F(StatisticsFlowTest, WithoutAccountEveryStatisticsFieldIsClearedAndNoJobStaysMarked) {
  store->state.lock()->active_account.reset();
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(db->execute("DELETE FROM accounts"));
    ASSERT_TRUE(reload_account_directory(*store, *db).ok());
  }
  open();
  EXPECT_FALSE(page->statistics);
  page->statistics = Statistics{};
  page->match_count_known = true;
  page->apply_worker_message(msg::DataChanged{});
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_FALSE(page->statistics);
  EXPECT_FALSE(page->match_count_known);
  EXPECT_EQ(page->status_text(), "");
  EXPECT_EQ(page->format_labels, std::vector<std::string>{kAllFormats});
}

TEST_F(StatisticsFlowTest, DuringChampionSelectTheSessionAccountAndTheSeasonInForceCount) {
  open();
  page->accounts = {kMe, kFriend};
  page->selected_season = "S1";
  page->champion_state_filter = 1;
  // The client names the friend in another letter case.
  page->champ_select_session = ChampSelectSession{"\u00e9LODIE#fr1", {}};
  page->apply_worker_message(msg::DataChanged{});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].account, kFriend.puuid);
  EXPECT_EQ(requests[0].season, "S1");
  EXPECT_EQ(requests[0].second_season, std::optional<std::optional<std::string>>("S2"));
  EXPECT_EQ(page->current_season_label, "S2");
  EXPECT_EQ(page->champion_state_filter, 0);  // a new account
  EXPECT_EQ(page->session_riot_id, "\u00e9LODIE#fr1");

  // With no season in force, a request clears the statistics whatever the account; the one
  // that waited for the running job leaves no job marked as running.
  page->seasons = {{"Later", {2030, 1, 1}, std::nullopt}};
  page->apply_worker_message(msg::DataChanged{});
  EXPECT_FALSE(page->statistics);
  EXPECT_FALSE(page->current_season_label);
  finish_job(0);
  EXPECT_FALSE(page->statistics);
  EXPECT_FALSE(page->home_statistics);
  EXPECT_FALSE(page->statistics_in_flight);
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(StatisticsFlowTest, AFailedComputationShowsAsTheStatisticsNotice) {
  open();
  page->on_season_chosen("Saison inconnue");
  EXPECT_FALSE(page->statistics);
  ASSERT_TRUE(page->statistics_error);
  EXPECT_EQ(page->statistics_error->rfind("Statistiques indisponibles : ", 0), 0u);
  page->request_page_kind(kStatisticsKind);
  page->finish_page_transition();
  std::vector<Notice> notices = page->build_notices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().id, "stats");
  EXPECT_EQ(notices.back().text, *page->statistics_error);
  EXPECT_EQ(notices.back().icon, "circle-x");

  // On the matches screen the home statistics' error counts when the cards have their own.
  page->home_season.own = false;
  page->home_statistics_error = "Statistiques indisponibles : autre";
  page->request_page_kind(kMatchesKind);
  page->finish_page_transition();
  notices = page->build_notices();
  EXPECT_EQ(notices.back().text, "Statistiques indisponibles : autre");
}

TEST_F(StatisticsFlowTest, TheStatisticsPageFiltersItsTableByTheStateTabs) {
  open();
  page->request_page_kind(kStatisticsKind);
  page->finish_page_transition();
  EXPECT_EQ(page->champion_table.rows().size(), 3u);
  page->choose_champion_state_filter(1);  // "Validés"
  EXPECT_EQ(page->champion_state_filter, 1);
  ASSERT_EQ(page->champion_table.rows().size(), 1u);
  EXPECT_EQ(page->champion_table.rows()[0].key, "Olaf");
  page->choose_champion_state_filter(4);  // not offered
  EXPECT_EQ(page->champion_state_filter, 1);

  // Every season: "Validés" stays stored but the table filters as for "Tous", and the second
  // tab is "Jamais joués".
  page->on_season_chosen(std::string(kAllSeasons));
  EXPECT_EQ(page->champion_state_filter, 1);
  EXPECT_FALSE(page->champion_table.season());
  EXPECT_EQ(page->champion_table.rows().size(), 3u);
  page->choose_champion_state_filter(1);
  EXPECT_EQ(page->champion_state_filter, 3);
  ASSERT_EQ(page->champion_table.rows().size(), 1u);  // the only champion I never played
  EXPECT_EQ(page->champion_table.rows()[0].key, "Zed");
  page->choose_champion_state_filter(2);
  EXPECT_EQ(page->champion_state_filter, 3);
}

TEST_F(StatisticsFlowTest, TheOfficialProgressionShowsOnlyForTheActiveAccountInTheSeasonInForce) {
  open();
  page->sync_snapshot.progress_check = {ProgressCheck::Differ, 4, 1};
  EXPECT_EQ(page->statistics_page_official_progression(), 4);
  page->on_season_chosen("S1");
  EXPECT_FALSE(page->statistics_page_official_progression());
  page->on_season_chosen("S2");
  page->accounts = {kMe, kFriend};
  page->chosen_account_key = kFriend.puuid;
  EXPECT_FALSE(page->statistics_page_official_progression());
}

}  // namespace
}  // namespace th
