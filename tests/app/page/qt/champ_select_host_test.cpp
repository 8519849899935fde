// The champion-select and in-game pages in the page view of a page host, on a manual clock: a
// selection is dealt, an ally takes a favourite, the game follows with the champion's recent
// games, and the recorded match takes the page home; each step checked on the page and by
// objectName.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QQuickItem>
#include <QTest>
#include <filesystem>

#include "app/card_grid/view/card_grid_view.h"
#include "app/page/qt/page_host.h"
#include "app/stage/view/stage_items.h"
#include "app/theme/qt/theme_object.h"
#include "core/riot/riot_client.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

QQuickItem* named(QObject* root, const char* id) {
  return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, id));
}

const AccountRow kMe{"puuid-me", "Moi", "EUW"};

class NoJobs final : public PageJobs {
 public:
  explicit NoJobs(int& recent) : recent_(recent) {}
  void start_account_refresh() override {}
  void start_recent_games(const std::string&, const std::string&, uint32_t, uint64_t) override {
    ++recent_;
  }

 private:
  int& recent_;
};

class ChampSelectHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::register_program_fonts();
    char pattern[] = "/tmp/th-cs-host-XXXXXX";
    root_ = mkdtemp(pattern);
    auto opened = open_store(root_ / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
    ASSERT_TRUE(opened);
    store_ = std::move(opened).value();
    store_->state.lock()->active_account = kMe;
    // The account is stored: the page reads it from the account directory.
    test::exec(*store_,
               "INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES ('puuid-me', "
               "'Moi', 'EUW', 0)");
    {
      auto db = store_->connection.lock();
      ASSERT_TRUE(reload_account_directory(*store_, *db).ok());
    }
    auto [sender, receiver] = make_worker_channel();
    PageInit init;
    init.open_recap_at_match_end = false;
    host_ = std::make_unique<PageHost>(store_, init, std::move(sender),
                                       std::make_unique<NoJobs>(recent_), &clock_);
    host_->on_event = [this](PageEvent event) { events_.push_back(event); };
    QObject* root = harness_.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                  {{"host", QVariant::fromValue(host_.get())}});
    ASSERT_NE(root, nullptr) << harness_.warnings().join("\n").toStdString();
    window_ = harness_.show(root, QSize(1280, 900));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    root_item_ = qobject_cast<QQuickItem*>(root);
    Page& page = host_->state();
    page.accounts = {kMe};
    page.sync_snapshot.active_account = kMe;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The card season's statistics as the statistics flow leaves them.
  void load_statistics() {
    Page& page = host_->state();
    Statistics stats;
    for (uint32_t id = 1; id <= 6; ++id) {
      ChampionStats row;
      row.id = id;
      row.key = "C" + std::to_string(id);
      row.name = "Champion " + std::to_string(id);
      stats.rows.push_back(row);
    }
    page.statistics = stats;
    page.current_season_label = "S1";
    page.home_card_order = {0, 1, 2, 3, 4, 5};
  }

  // Frames of the window on the manual clock until the page's fade rests.
  void settle_fade() {
    Page& page = host_->state();
    for (int i = 0; i < 40 && page.page_transition.start; ++i) {
      clock_.advance(50ms);
      test::settle();
      if (page.transition_tick_requested) host_->frame();
    }
    test::settle();
  }

  bool shown(const char* id) {
    QQuickItem* item = named(root_item_, id);
    return item && item->isVisible();
  }

  fs::path root_;
  ManualClock clock_;
  std::shared_ptr<MatchStore> store_;
  int recent_ = 0;
  std::vector<PageEvent> events_;
  std::unique_ptr<PageHost> host_;
  test::QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
  QQuickItem* root_item_ = nullptr;
};

TEST_F(ChampSelectHostTest, ASelectionIsDealtThenItsGameShownThenTheRecordedMatchGoesHome) {
  Page& page = host_->state();
  ChampSelectSession session{"Moi#EUW", {}};
  session.snapshot.crowd_favorites = std::vector<ChampionId>{5, 1, 3};
  session.snapshot.available = std::make_shared<const ChampionIdSet>(ChampionIdSet{1, 2, 3, 4, 5});

  // The selection starts: kind 3 at once, its tab, the window told.
  host_->apply_message(msg::ChampSelect{session});
  EXPECT_EQ(page.shown_kind, kChampSelectKind);
  EXPECT_EQ(events_, std::vector<PageEvent>{PageEvent::ChampSelectHeld});
  load_statistics();
  page.rebuild_champ_select_cards();
  page.on_redraw();  // a redraw of the host, with the statistics loaded above
  test::settle();
  EXPECT_TRUE(shown("champ-select-page"));
  EXPECT_TRUE(shown("tab-champ-select"));
  EXPECT_FALSE(shown("home-page"));
  EXPECT_TRUE(shown("hand"));
  auto* hand = qobject_cast<CardGridView*>(named(root_item_, "hand-grid"));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->grid(), page.hand_grid.get());
  EXPECT_EQ(named(root_item_, "anvil-count")->findChild<QQuickItem*>()->property("text"), "3");
  EXPECT_TRUE(shown("stage-backdrop"));

  // Halfway through its 0.9 s the sweep's bands cross the page and the layer has half faded.
  ASSERT_TRUE(page.champ_select_deal);
  clock_.advance(450ms);
  host_->frame();
  test::settle();
  QQuickItem* sweep = named(root_item_, "stage-backdrop");
  ASSERT_TRUE(shown("stage-backdrop"));
  EXPECT_NEAR(sweep->opacity(), 1 - ease_out(0.5), 1e-3);
  QQuickItem* page_view = named(root_item_, "page-view");
  EXPECT_EQ(sweep->width(), page_view->width());
  EXPECT_EQ(sweep->height(), page_view->height());
  // The centre band pair meets at g = W × (2e − 0.5).
  EXPECT_NEAR(named(root_item_, "stage-band-2")->x(),
              page_view->width() * (2 * ease_out(0.5) - 0.5), 0.5);
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark
                                                  ? "page_view_stage_sweep_dark"
                                                  : "page_view_stage_sweep_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  // Mid-deal the canvas draws the rising cards; the first rose 760 ms after the deal. The sweep
  // is over.
  EXPECT_EQ(*page.champ_select_deal->start + 380ms, page.champ_select_deal->anchor + 760ms);
  // The view gives the same times, in ms of the clock.
  const auto ms = [](MonoTime t) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
  };
  const ChampSelectView& view = *host_->champ_select();
  EXPECT_EQ(view.deal_anchor_ms(), ms(page.champ_select_deal->anchor));
  EXPECT_EQ(view.deal_start_ms(), ms(*page.champ_select_deal->start));
  EXPECT_EQ(view.first_card_rise_ms(), view.deal_anchor_ms() + 760);
  EXPECT_EQ(view.last_ally_mark(), 0);
  EXPECT_TRUE(view.dealing());
  clock_.advance(650ms);
  host_->frame();
  test::settle();
  EXPECT_FALSE(shown("stage-backdrop"));
  auto* canvas = qobject_cast<HandCanvas*>(named(root_item_, "hand-canvas"));
  ASSERT_NE(canvas, nullptr);
  canvas->refresh();
  test::settle();
  EXPECT_TRUE(canvas->moving());
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark
                                                  ? "page_view_champ_select_dark"
                                                  : "page_view_champ_select_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  // The others open from the toggle and fold again into a fresh grid the view draws.
  QMetaObject::invokeMethod(named(root_item_, "others-toggle"), "clicked");
  EXPECT_TRUE(page.others_open);
  test::settle();
  EXPECT_TRUE(shown("others-controls"));
  QMetaObject::invokeMethod(named(root_item_, "others-toggle"), "clicked");
  EXPECT_EQ(qobject_cast<CardGridView*>(named(root_item_, "others-grid"))->grid(),
            page.others_grid.get());

  // An ally takes a favourite once the hand has entered.
  clock_.advance(2s);
  host_->frame();
  ChampSelectSession taken = session;
  taken.snapshot.ally_picks = {5};
  host_->apply_message(msg::ChampSelect{taken});
  ASSERT_EQ(page.ally_pick_marks.size(), 1u);
  EXPECT_EQ(page.ally_pick_marks[0].champion_id, 5u);
  EXPECT_EQ(host_->champ_select()->last_ally_mark(), 5);
  EXPECT_FALSE(host_->champ_select()->dealing()) << "the entrance is over";

  // The game starts during the selection; the end of the selection leads to it.
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.game_id = 4242;
  game.riot_id = "Moi#EUW";
  game.champion_known = true;
  game.champion_id = 3;
  host_->apply_message(msg::GameSession{game});
  EXPECT_EQ(page.shown_kind, kChampSelectKind);
  host_->apply_message(msg::ChampSelect{std::nullopt});
  EXPECT_TRUE(page.hand_exit);
  settle_fade();
  EXPECT_EQ(page.shown_kind, kInGameKind);
  EXPECT_TRUE(shown("in-game-page"));
  EXPECT_TRUE(shown("tab-in-game"));
  EXPECT_FALSE(shown("tab-champ-select"));
  EXPECT_EQ(recent_, 1);
  MatchListEntry last;
  last.placement = 1;
  last.date_text = "12/11/2023";
  last.queue = {0, 1750};
  host_->apply_message(
      msg::RecentMatches{std::vector<MatchListEntry>{last}, page.in_game_panel.request_generation});
  test::settle();
  EXPECT_TRUE(shown("in-game"));
  EXPECT_FALSE(shown("in-game-notice"));
  EXPECT_TRUE(named(root_item_, "in-game-panel")->property("active").toBool());
  EXPECT_EQ(host_->in_game()->recent_rows().size(), 1);
  // The in-game kind opens with the banner of the game, as the home page does with its own.
  EXPECT_TRUE(named(root_item_, "in-game-banner")->property("active").toBool());
  EXPECT_TRUE(shown("in-game-banner"));
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark ? "page_view_in_game_dark"
                                                                      : "page_view_in_game_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  // The match is recorded: with the recap preference off the page goes home.
  RecordedMatch r;
  r.puuid = kMe.puuid;
  r.match_id = "EUW1_4242";
  r.game_id = 4242;
  r.season = "S1";
  r.champion_id = 3;
  host_->apply_message(msg::WatchState{page.sync_snapshot, {r}, {}, true});
  settle_fade();
  EXPECT_EQ(page.shown_kind, kHomeKind);
  EXPECT_TRUE(shown("home-page"));
  EXPECT_FALSE(shown("in-game-page"));
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
