// The matches screen of the Page on a real store whose Riot web API is the Riot client over HTTPS
// to the fake Riot web API, and whose League client is the real client link to the fake League
// client, with a manual clock. The page's match jobs are the real job bodies, run on the test's
// thread when the test says so; their messages go through the real worker channel.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/page/page.h"
#include "core/league_client/watcher/watcher.h"
#include "core/store/directory.h"
#include "core/store/status.h"
#include "tests/follow/watch_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using test::kMe;
using Fetch = recap::DeathRecapFetch;

constexpr char kFriendPuuid[] = "puuid-friend";
// 2026-02-01 12:00 UTC.
constexpr int64_t kStart = 1'769'947'200'000;

class NoAccountRefresh final : public PageJobs {
 public:
  void start_account_refresh() override {}
};

class MatchFlow : public test::WatchStore {
 protected:
  void SetUp() override {
    WatchStore::SetUp();
    if (HasFatalFailure()) return;
    set_seasons({});  // every match passes the season filter
    signed_in_and_active();
  }

  void TearDown() override {
    page.reset();
    jobs.clear();
    handle.reset();
    WatchStore::TearDown();
  }

  // A final match of the account, stored with Riot's payload; Riot serves it too.
  void keep(const test::ArenaGame& game, std::optional<std::string> timeline = std::nullopt) {
    auto& db_store = handle ? *handle : *store;
    {
      auto db = db_store.connection.lock();
      auto done = db->execute(
          "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
          " win, started_at_ms, raw, provisional) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)",
          game.puuid, game.match_id, game.queue, game.champion_id, game.champion_name,
          game.placement, game.placement <= 3, game.start_ms, test::match_payload(game));
      ASSERT_TRUE(done.ok()) << done.error().text;
    }
    fakes::FakeMatch served = test::fake_match(game);
    served.timeline = std::move(timeline);
    riot.add_match("europe", served);
  }

  void reload_directory() {
    auto db = handle->connection.lock();
    ASSERT_TRUE(reload_account_directory(*handle, *db).ok());
  }

  // The page over the store, on the home page.
  void open_page(PageInit init = {}) {
    handle = StoreHandle(std::move(store));
    reload_directory();
    auto [sender, receiver] = make_worker_channel();
    inbox = std::make_unique<WorkerReceiver>(std::move(receiver));
    page = build_page(handle, init, sender, std::make_unique<NoAccountRefresh>(), clock);
    page->match_job_start = [this](std::function<void()> run) {
      jobs.push_back(std::move(run));
      return true;
    };
  }

  void show(uint8_t kind) {
    page->request_page_kind(kind);
    page->finish_page_transition();
    ASSERT_EQ(page->shown_kind, kind);
  }

  // Runs the oldest waiting job and applies what it posted.
  void run_next_job() {
    ASSERT_FALSE(jobs.empty());
    std::function<void()> job = std::move(jobs.front());
    jobs.pop_front();
    ++jobs_run;
    job();
    pump();
  }
  void pump() {
    while (apply_next_message(*inbox, [&](WorkerMessage m) {
             page->apply_worker_message(std::move(m));
           }) == PumpStatus::Applied) {
    }
  }
  // Every job and message until nothing is left.
  void settle() {
    pump();
    for (int i = 0; i < 50 && !jobs.empty(); ++i) run_next_job();
    EXPECT_TRUE(jobs.empty());
  }

  MatchesScreen& screen() { return page->matches_screen; }
  uint8_t state() { return detail_state(screen().detail); }
  const DetailRecap& shown() {
    static const DetailRecap kNone;
    const DetailRecap* r = std::get_if<DetailRecap>(&screen().detail);
    EXPECT_NE(r, nullptr) << "detail state " << int(state());
    return r ? *r : kNone;
  }
  // The death-recap section of the local player in the shown recap.
  recap::DeathRecapStatus local_death_recap() {
    for (const recap::RecapPlayerModel* p : recap::flat_players(shown().pane->model()))
      if (p->is_local) return p->death_recap;
    ADD_FAILURE() << "no local player";
    return {};
  }
  size_t timeline_requests(const std::string& match_id) {
    return targets("/lol/match/v5/matches/" + match_id + "/timeline").size();
  }

  StoreHandle handle;
  std::unique_ptr<WorkerReceiver> inbox;
  std::unique_ptr<Page> page;
  std::deque<std::function<void()>> jobs;
  int jobs_run = 0;
};

TEST_F(MatchFlow, RowsLoadOnlyWhileTheScreenShowsAndTheNewestMatchIsSelected) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1}, R"({"info":{"frames":[]}})");
  keep({"EUW1_2", kStart + 3'600'000, 1750, 145, "Kai'Sa", 5}, R"({"info":{"frames":[]}})");
  open_page();
  EXPECT_EQ(screen().listed_account, kMe);
  EXPECT_TRUE(jobs.empty());  // the home page loads no match rows

  // A data change while another page is shown only marks the rows stale.
  page->apply_worker_message(msg::DataChanged{});
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(screen().match_rows_stale);

  show(kMatchesKind);
  ASSERT_EQ(jobs.size(), 1u);
  MatchesLayout loading = layout_matches_screen(screen(), 1200);
  EXPECT_EQ(loading.content, MatchesContent::LoadingRows);
  settle();
  ASSERT_TRUE(screen().rows.entries);
  EXPECT_EQ(screen().rows.entries->size(), 2u);
  EXPECT_EQ(screen().list->selected(), 0u);
  EXPECT_EQ(screen().rows.selected_match_id, "EUW1_2");
  EXPECT_EQ(shown().match_id, "EUW1_2");
  EXPECT_EQ(state(), 2);  // fetched once, loaded
  EXPECT_EQ(timeline_requests("EUW1_2"), 1u);
  EXPECT_EQ(layout_matches_screen(screen(), 1200).content, MatchesContent::Panes);

  // Entering again with fresh rows starts no rows job; the selection and detail start over.
  show(kHomeKind);
  EXPECT_FALSE(screen().match_rows_stale);
  show(kMatchesKind);
  EXPECT_EQ(jobs.size(), 1u);  // the recap of the newest match, no rows job
  settle();
  EXPECT_EQ(shown().match_id, "EUW1_2");
  EXPECT_EQ(timeline_requests("EUW1_2"), 1u);  // stored now: only read

  // Down moves to the older match.
  screen().list->select_next_match();
  EXPECT_EQ(state(), 6);
  settle();
  EXPECT_EQ(shown().match_id, "EUW1_1");
}

TEST_F(MatchFlow, SelectingAThenBDropsTheRecapOfA) {
  keep({"EUW1_A", kStart, 1750, 103, "Ahri", 1});
  keep({"EUW1_B", kStart + 3'600'000, 1750, 145, "Kai'Sa", 5});
  keep({"EUW1_C", kStart + 7'200'000, 1750, 20, "Nunu", 2});
  open_page();
  show(kMatchesKind);
  settle();
  ASSERT_EQ(shown().match_id, "EUW1_C");
  const int before = jobs_run;

  screen().list->click_match_row(2);  // A
  EXPECT_EQ(state(), 6);
  ASSERT_EQ(jobs.size(), 1u);
  screen().list->click_match_row(1);  // B while A's recap loads: one request waits
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(screen().recap_pending);

  run_next_job();  // A's recap arrives for an older generation
  EXPECT_EQ(state(), 6);
  EXPECT_EQ(jobs.size(), 1u);  // the waiting request starts at once
  run_next_job();
  EXPECT_EQ(shown().match_id, "EUW1_B");
  EXPECT_TRUE(shown().pane->centre_pending());  // opened from the list
  settle();
  EXPECT_EQ(shown().match_id, "EUW1_B");
  EXPECT_EQ(jobs_run - before, 3);  // two recaps and B's death recap
  EXPECT_EQ(timeline_requests("EUW1_A"), 0u);

  // A click on the shown match starts nothing and centres the local player again.
  shown().pane->take_centre_pending();
  screen().list->click_match_row(1);
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(shown().pane->centre_pending());
}

TEST_F(MatchFlow, ADeathRecapFetchThatFailsIsRetriedOnlyByTheRetry) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1}, R"({"info":{"frames":[]}})");
  keep({"EUW1_2", kStart + 3'600'000, 1750, 145, "Kai'Sa", 5});
  riot.set_reply("/lol/match/v5/matches/EUW1_2/timeline", fakes::reply_of(403));
  // A body that is not UTF-8: the client counts it as a network error.
  riot.fail_next("/lol/match/v5/matches/EUW1_1/timeline",
                 fakes::reply_of(200, "\xff\xfe", "application/octet-stream"));
  open_page();
  show(kMatchesKind);
  settle();

  // The newest match's timeline is refused: unavailable for good, no retry.
  ASSERT_EQ(shown().match_id, "EUW1_2");
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(local_death_recap(), recap::DeathRecapStatus(recap::DeathRecapMessage{"Indisponible"}));
  page->retry_death_recap_fetch();
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(timeline_requests("EUW1_2"), 1u);

  // The other one fails on the network: the failure with its retry.
  screen().list->select_next_match();
  settle();
  ASSERT_EQ(shown().match_id, "EUW1_1");
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(local_death_recap(), recap::DeathRecapStatus(recap::DeathRecapFailed{}));
  EXPECT_EQ(timeline_requests("EUW1_1"), 1u);
  EXPECT_FALSE(screen().last_forced_death_recap);

  // A new recap of the same match keeps the failure without fetching again.
  page->select_match_from_list(false);
  settle();
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(timeline_requests("EUW1_1"), 1u);

  // "Réessayer" fetches once more.
  page->retry_death_recap_fetch();
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(screen().last_forced_death_recap, "EUW1_1");
  settle();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(timeline_requests("EUW1_1"), 2u);
}

TEST_F(MatchFlow, AFinishedGameOpensItsProvisionalRecapThenTheFinalOneInPlace) {
  constexpr uint64_t kGame = 7'200'000'321;
  const std::string match_id = "EUW1_7200000321";
  league->set_json(test::kSummonerPath, R"({"gameName":"Moi","tagLine":"EUW","puuid":"puuid-me"})");
  league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
  open_page();  // "open the recap at match end" is on by default
  screen().filters.placement = PlacementFilter::Top1;  // would hide a second place
  set_match_search_text(screen().filters, "zed");

  // The watch thread's turns, as it posts them.
  const auto watch_turn = [&] {
    records.clear();
    const bool changed = run_watch_step(
        *handle, clock.wall_ms(), std::nullopt, client_status(*handle), [](uint64_t, uint64_t) {},
        [this](RecordedMatch r) { records.push_back(std::move(r)); }, clock);
    page->apply_worker_message(msg::WatchState{sync_status(*handle), records, {}, changed});
  };
  const auto gameflow = [&](const char* phase) {
    return fill(
        R"({{"phase":"{}","gameData":{{"gameId":{},"queue":{{"id":1750,"gameMode":"CHERRY"}}}}}})",
        phase, kGame);
  };
  watch_turn();
  ASSERT_TRUE(pump_client_events(*handle, clock));
  ASSERT_TRUE(league->wait_for_event_frames(7, 20s));
  league->set_json(test::kGameflowPath, gameflow("InProgress"));
  watch_turn();
  clock.advance(25min);
  league->set_json(test::kGameflowPath, gameflow("EndOfGame"));
  league->push_event(test::kEndOfGameEvent, test::arena_block(kGame, 2));
  ASSERT_TRUE(pump_client_events(*handle, clock));
  watch_turn();
  ASSERT_EQ(records.size(), 1u);

  EXPECT_EQ(page->target_kind, kMatchesKind);
  EXPECT_EQ(screen().filters.placement, PlacementFilter::All);
  EXPECT_FALSE(screen().filters.search_active);
  page->finish_page_transition();
  settle();
  EXPECT_EQ(screen().rows.selected_match_id, match_id);
  EXPECT_EQ(screen().list->selected(), 0u);
  ASSERT_EQ(shown().match_id, match_id);
  EXPECT_TRUE(shown().recap->provisional);
  EXPECT_EQ(state(), 0);
  EXPECT_EQ(local_death_recap(), recap::DeathRecapStatus(recap::DeathRecapMessage{"En attente"}));
  EXPECT_EQ(timeline_requests(match_id), 0u);
  const std::shared_ptr<recap::RecapPane> pane = shown().pane;

  // Riot serves the match: the next pass replaces the provisional row, and the pane follows.
  test::ArenaGame riot_game{match_id, clock.wall_ms() - 26 * 60'000, 1750, 103, "Ahri", 2};
  fakes::FakeMatch served = test::fake_match(riot_game);
  served.timeline = R"({"info":{"frames":[]}})";
  riot.add_match("europe", served);
  league->set_json(test::kGameflowPath, R"({"phase":"Lobby"})");
  clock.advance(20s);
  watch_turn();
  settle();
  ASSERT_EQ(shown().match_id, match_id);
  EXPECT_EQ(shown().pane, pane);  // the same pane, not reopened
  EXPECT_FALSE(shown().recap->provisional);
  EXPECT_FALSE(pane->model().provisional);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(timeline_requests(match_id), 1u);
}

TEST_F(MatchFlow, AFailedRecapIsTriedAgainWhenNewRowsStillHoldItsMatch) {
  const test::ArenaGame game{"EUW1_1", kStart, 1750, 103, "Ahri", 1};
  keep(game, R"({"info":{"frames":[]}})");
  test::exec(*store, "UPDATE matches SET raw = '{\"metadata\":' WHERE match_id = 'EUW1_1'");
  open_page();
  show(kMatchesKind);
  settle();
  ASSERT_EQ(state(), 8);
  const auto* failed = std::get_if<DetailFailed>(&screen().detail);
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->text.starts_with("R\u00e9capitulatif indisponible : ")) << failed->text;

  {
    auto db = handle->connection.lock();
    ASSERT_TRUE(db->execute("UPDATE matches SET raw = ?1 WHERE match_id = 'EUW1_1'",
                            test::match_payload(game))
                    .ok());
  }
  page->apply_worker_message(msg::DataChanged{});
  settle();
  ASSERT_EQ(shown().match_id, "EUW1_1");
  EXPECT_EQ(state(), 2);
}

TEST_F(MatchFlow, ChangingTheListedAccountEmptiesTheListUntilItsRowsArrive) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1});
  add_account(kFriendPuuid, "Ami", "EUW");
  open_page();
  show(kMatchesKind);
  settle();
  ASSERT_TRUE(screen().rows.entries);
  ASSERT_EQ(shown().match_id, "EUW1_1");

  page->select_account(kFriendPuuid);
  EXPECT_EQ(screen().listed_account, kFriendPuuid);
  EXPECT_FALSE(screen().rows.entries);
  EXPECT_TRUE(screen().list->rows().empty());
  EXPECT_EQ(state(), 5);
  EXPECT_EQ(layout_matches_screen(screen(), 1200).content, MatchesContent::LoadingRows);
  settle();
  EXPECT_EQ(layout_matches_screen(screen(), 1200).content, MatchesContent::NoMatch);

  // Without any account nothing loads.
  page->chosen_account_key.reset();
  page->sync_snapshot.active_account.reset();
  test::exec(*handle, "DELETE FROM accounts");
  reload_directory();
  page->refresh_account_data();
  EXPECT_FALSE(screen().listed_account);
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(layout_matches_screen(screen(), 1200).content, MatchesContent::NoAccount);
}

TEST_F(MatchFlow, TheFailureFallbackOfAMatchJobRunsItsWaitingRequest) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1});
  keep({"EUW1_2", kStart + 1000, 1750, 103, "Ahri", 1});
  open_page();
  show(kMatchesKind);
  settle();

  struct Case {
    const char* what;
    std::function<void()> ask_twice;
    BackgroundJob job;
  };
  const std::vector<Case> cases = {
      {"match rows",
       [&] {
         page->refresh_account_data();
         page->refresh_account_data();
       },
       BackgroundJob::MatchRows},
      {"recap",
       [&] {
         screen().list->select_next_match();
         screen().list->select_previous_match();
       },
       BackgroundJob::Recap},
      {"death recap",
       [&] {
         page->request_death_recap({shown().recap, false});
         page->request_death_recap({shown().recap, false});
       },
       BackgroundJob::DeathRecap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settle();
    c.ask_twice();
    ASSERT_EQ(jobs.size(), 1u);  // one runs, one waits
    jobs.clear();                // the job failed: only its fallback comes
    page->apply_worker_message(msg::BackgroundFailed{c.job});
    EXPECT_EQ(jobs.size(), 1u);  // the waiting request
  }
  settle();
}

TEST_F(MatchFlow, DeathRecapRequestsKeepOneWaitingWithTheFetchFlagOfTheSameMatch) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1}, R"({"info":{"frames":[]}})");
  open_page();
  show(kMatchesKind);
  settle();
  ASSERT_EQ(state(), 2);
  const std::shared_ptr<const MatchRecap> recap = shown().recap;

  page->request_death_recap({recap, false});
  page->request_death_recap({recap, true});
  page->request_death_recap({recap, false});  // replaces the waiting one, keeps its fetch flag
  ASSERT_TRUE(screen().pending_death_recap);
  EXPECT_TRUE(screen().pending_death_recap->fetch);

  // Leaving the screen drops the waiting request; the running one still clears its mark.
  show(kHomeKind);
  EXPECT_FALSE(screen().pending_death_recap);
  ASSERT_EQ(jobs.size(), 1u);
  run_next_job();
  EXPECT_FALSE(screen().death_recap_in_flight);
  EXPECT_TRUE(jobs.empty());
}

TEST_F(MatchFlow, NewGameDataRereadsALoadedDeathRecap) {
  keep({"EUW1_1", kStart, 1750, 103, "Ahri", 1}, R"({"info":{"frames":[]}})");
  open_page();
  show(kMatchesKind);
  settle();
  ASSERT_EQ(state(), 2);
  auto catalog = std::make_shared<const Catalog>();
  page->apply_worker_message(msg::GameData{catalog});
  EXPECT_EQ(screen().shared_catalog, catalog);
  ASSERT_EQ(jobs.size(), 1u);  // a read of the stored death recap with the new catalog
  settle();
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(timeline_requests("EUW1_1"), 1u);

  // The background fetcher's notice reads again only while the recap waits or failed.
  page->apply_worker_message(msg::DeathRecapFetched{"EUW1_1"});
  EXPECT_TRUE(jobs.empty());
}

}  // namespace
}  // namespace th
