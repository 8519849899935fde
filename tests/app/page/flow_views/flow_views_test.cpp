// The champion-select and in-game views fed from a Page driven by worker messages on a manual
// clock: what each element shows at the steps of a selection and of its game, found by
// objectName, and pictures of both pages in both themes.
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QQuickItem>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/card_grid/view/card_grid_view.h"
#include "app/motion/motion_watch.h"
#include "app/page/champ_select/view/champ_select_view.h"
#include "app/page/in_game/view/in_game_view.h"
#include "app/page/page.h"
#include "app/stage/view/stage_items.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "tests/app/card_images/gradient_art.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

// Importing these plugins registers the QML modules, so the inline documents below can import
// Tallyhorn.ChampSelect and Tallyhorn.InGame and use the card grid, card lift and stage items they
// contain.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampSelectPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_InGamePlugin)

namespace th {
namespace {

using namespace std::chrono_literals;

using test::NoJobs;

// The account that is marked active in the store, written to its accounts table, and given to the
// page as both its only account and its synced active account.
const AccountRow kMe{"puuid-me", "Moi", "EUW"};
constexpr int kWidth = 1280;

// Builds eight champions with ids 1 to 8, in the order their names are listed. Games cycle through
// 0, 1, 2 by i % 3 and wins alternate through 0, 1 by i % 2. A best placement of 1 to 4 is set
// only when games is non-zero. For example, i = 4 gives id 5 "Ezreal" with 1 game, 0 wins and best
// placement 1 + 4 % 4 = 1.
std::vector<ChampionStats> rows() {
  const char* names[] = {"Ahri", "Brand", "Caitlyn", "Darius", "Ezreal", "Fiora", "Garen", "Jinx"};
  std::vector<ChampionStats> out;
  for (uint32_t i = 0; i < 8; ++i) {
    ChampionStats r;
    r.id = i + 1;
    r.key = names[i];
    r.name = names[i];
    r.games = i % 3;
    r.wins = i % 2;
    if (r.games) r.best_placement = static_cast<uint8_t>(1 + i % 4);
    r.attempts = r.games;
    r.card_path = "/cards/" + std::to_string(i + 1) + ".jpg";
    out.push_back(std::move(r));
  }
  return out;
}

// The session names five crowd favourites, bans id 8 and makes only ids 1 to 7 available.
ChampSelectSession session() {
  ChampSelectSession s{"Moi#EUW", {}};
  s.snapshot.crowd_favorites = std::vector<ChampionId>{7, 1, 3, 5, 8};
  s.snapshot.banned = {8};
  s.snapshot.available = std::make_shared<const ChampionIdSet>(ChampionIdSet{1, 2, 3, 4, 5, 6, 7});
  return s;
}

// A page with the statistics of the card season at hand and a hand grid that draws its art.
struct Driven {
  // Members are destroyed in reverse order, so the page goes first, then the store, and the folder
  // holding the database file goes last.
  test::TempFolder folder;
  // Time moves only when the test advances this clock, so each deal and fade is seen at an exact
  // instant.
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;

  Driven() {
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    // A fatal assertion cannot stop a constructor, so a failed open is reported and construction
    // goes on.
    EXPECT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    store->state.lock()->active_account = kMe;
    // The account is stored: the page reads it from the account directory.
    test::exec(*store,
               "INSERT INTO accounts (puuid, game_name, tag_line, friend) VALUES ('puuid-me', "
               "'Moi', 'EUW', 0)");
    {
      // The connection lock is held only inside this block and is released before the page is
      // built.
      auto db = store->connection.lock();
      EXPECT_TRUE(reload_account_directory(*store, *db).ok());
    }
    // Only the sender end reaches the page; the receiver is not kept past the constructor.
    auto [sender, receiver] = make_worker_channel();
    page = build_page(store, {}, sender, std::make_unique<NoJobs>(), clock);
    // The matches screen's jobs are taken and never run here.
    page->match_job_start = [](std::function<void()>) { return true; };
    // The hand grid draws generated gradient art instead of loading files, keeps whole rows, and
    // forwards each grid event to the page under the hand grid's key.
    page->hand_grid = CardGrid::new_card_grid_state(
        std::make_shared<test::GradientArtLoader>(test::GradientArt{QSize(154, 226), 47}));
    page->hand_grid->set_whole_rows(true);
    page->hand_grid->set_event_sink(
        [p = page.get()](const CardGridEvent& e) { p->on_card_grid_event(kHandGridKey, e); });
    page->accounts = {kMe};
    page->sync_snapshot.active_account = kMe;
  }
  // Call this after the champion-select message, so the statistics arrive as they would once that
  // account's jobs answered. home_card_order lists the eight rows in their given order.
  void load_statistics() {
    Statistics stats;
    stats.rows = rows();
    page->statistics = stats;
    page->current_season_label = "SAISON 1 2025";
    page->home_card_order = {0, 1, 2, 3, 4, 5, 6, 7};
  }
};

// Three rounds of processing events and grabbing let queued layout and bindings take effect before
// the final grab, which is returned.
QImage settle(test::QmlHarness& harness, QQuickWindow* window) {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    harness.grab(window);
  }
  return harness.grab(window);
}

// Returns null when no object has that name or it is not a QQuickItem; callers here dereference
// the result directly.
QQuickItem* item(QObject* root, const char* name) {
  return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
}

TEST(FlowViews, TheChampionSelectPageDealsTheHandOfThePage) {
  // Each theme gets a fresh Driven and view, so nothing carries over from the light pass to the
  // dark one.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    test::register_program_fonts();
    Driven d;
    d.page->apply_worker_message(msg::ChampSelect{session()});
    d.load_statistics();  // the statistics of the session's account came back
    d.page->rebuild_champ_select_cards();
    ASSERT_TRUE(d.page->champ_select_deal);
    // The deal's start time; the mid-deal check below measures the clock against it.
    const MonoTime dealt = d.clock.monotonic();

    test::QmlHarness harness;
    ChampSelectView view;
    view.set_dark(dark);
    view.set_window_width(kWidth);
    view.set_grids(d.page->hand_grid.get(), d.page->others_grid.get());
    // Only the first handler is set, and it toggles the page's other champions.
    view.set_handlers({[&] { d.page->toggle_other_champions(); }, {}});
    // The view does not read the page on its own, so feed has to run again after any change to the
    // page to push its inputs, others_open, hand count and search text.
    const auto feed = [&] {
      view.set_state(d.page->champ_select_inputs(), d.page->others_open, d.page->hand_card_count,
                     d.page->champ_select_search.text);
      view.grids_changed();
    };
    feed();
    QObject* root = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.ChampSelect
Rectangle {
  id: r
  required property ChampSelectView view
  color: view.background
  ChampSelectPage {
    objectName: "page"
    anchors.fill: parent
    anchors.leftMargin: 12
    anchors.rightMargin: 12
    view: r.view
    banner: Rectangle { height: 140; radius: 16; color: r.view.border }
  }
}
)"),
                                      {{"view", QVariant::fromValue(&view)}});
    ASSERT_TRUE(root) << harness.warnings().join('\n').toStdString();
    auto* grid_view = qobject_cast<CardGridView*>(item(root, "hand-grid"));
    ASSERT_TRUE(grid_view);
    // The view found by name is pointed at the page's hand grid directly.
    grid_view->set_grid(d.page->hand_grid.get());
    auto* canvas = qobject_cast<HandCanvas*>(item(root, "hand-canvas"));
    ASSERT_TRUE(canvas);
    // The canvas reads time from the manual clock and the lift state from the page, so its frames
    // follow the test's clock.
    canvas->set_clock([&d] { return d.clock.monotonic(); });
    canvas->set_card_lift(&d.page->card_lift, kHandGridKey);
    QQuickWindow* window = harness.show(root, QSize(kWidth, 860));
    settle(harness, window);
    // The grid renders only after the first settle, so it measures the size the layout gave it.
    grid_view->render();  // measured where the layout put it
    settle(harness, window);

    EXPECT_TRUE(item(root, "hand")->isVisible());
    EXPECT_EQ(item(root, "anvil-count")->findChild<QQuickItem*>()->property("text").toString(),
              "5");
    EXPECT_FALSE(item(root, "anvil-notice")->isVisible());
    EXPECT_EQ(item(root, "others-label")->property("text").toString(), "Autres champions");

    // Mid-deal: the first cards have risen, the last still wait.
    d.clock.advance(1150ms);
    // The stage is taken again after the clock moves, so the canvas draws the deal at 1150 ms.
    canvas->set_stage(d.page->champ_select_deal->stage());
    const QImage image = settle(harness, window);
    harness.save_png(image,
                     dark ? "champ_select_page_mid_deal_dark" : "champ_select_page_mid_deal_light");
    EXPECT_TRUE(canvas->moving());
    EXPECT_FALSE(canvas->draw_list().empty());
    // Settling and grabbing never move the manual clock; only advance does.
    EXPECT_EQ(d.clock.monotonic() - dealt, 1150ms);

    // The toggle reaches the page, which builds the other champions.
    QMetaObject::invokeMethod(item(root, "others-toggle"), "clicked");
    EXPECT_TRUE(d.page->others_open);
    // The toggle has just built the others grid, so the view is given both grids again before
    // feed.
    view.set_grids(d.page->hand_grid.get(), d.page->others_grid.get());
    feed();
    settle(harness, window);
    EXPECT_TRUE(item(root, "others-controls")->isVisible());
    EXPECT_EQ(d.page->others_grid->order().size(), 3u);
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
  }
}

TEST(FlowViews, TheInGamePageShowsTheChampionAndItsRecentGames) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    test::register_program_fonts();
    Driven d;
    // Reduced motion is on only while the game message is applied. The assertion below expects the
    // in-game kind to be shown already.
    set_reduced_motion(true);
    ClientSession game;
    game.kind = ClientSession::Kind::Known;
    game.game_id = 4242;
    game.riot_id = "Moi#EUW";
    game.champion_known = true;
    game.champion_id = 3;
    d.page->current_season_label = "SAISON 1 2025";
    d.page->apply_worker_message(msg::GameSession{game});
    d.page->statistics.reset();  // the game's statistics jobs have not answered yet
    d.page->home_statistics.reset();
    d.page->current_season_label = "SAISON 1 2025";
    set_reduced_motion(false);
    ASSERT_EQ(d.page->shown_kind, kInGameKind);

    test::QmlHarness harness;
    InGameView view;
    view.set_dark(dark);
    // The view holds what set_content gave it, so this is called again once the matches arrive.
    view.set_content(d.page->in_game_inputs(), d.page->in_game_view_panel());
    QObject* root = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.InGame
Rectangle {
  id: r
  required property InGameView view
  color: view.background
  InGamePage {
    anchors.fill: parent
    anchors.margins: 12
    view: r.view
    banner: Rectangle { height: 120; radius: 16; color: r.view.muted }
  }
}
)"),
                                      {{"view", QVariant::fromValue(&view)}});
    ASSERT_TRUE(root) << harness.warnings().join('\n').toStdString();
    QQuickWindow* window = harness.show(root, QSize(1000, 640));
    settle(harness, window);
    // The statistics are on their way: the notice says so.
    ASSERT_TRUE(item(root, "in-game-notice")->isVisible());
    EXPECT_EQ(item(root, "in-game-notice")->property("text").toString(),
              QString::fromUtf8("Chargement des statistiques\u2026"));

    d.load_statistics();
    d.page->refresh_in_game_page();
    // The panel must have a request in flight for the recent matches below to be sent in answer to
    // it.
    ASSERT_TRUE(d.page->in_game_panel.request_puuid);
    MatchListEntry first;
    first.date_text = "12 mars 2025 \u00b7 21:40";
    first.placement = 1;
    first.win = true;
    first.queue = {0, 1750};
    MatchListEntry other = first;
    other.date_text = "11 mars 2025 \u00b7 20:05";
    other.placement = 5;
    other.win = false;
    other.provisional = true;
    other.queue = {2, 1710};
    // The message carries the panel's current request generation, so the page takes it as the
    // answer to that request.
    d.page->apply_worker_message(msg::RecentMatches{std::vector<MatchListEntry>{first, other},
                                                    d.page->in_game_panel.request_generation});
    view.set_content(d.page->in_game_inputs(), d.page->in_game_view_panel());
    const QImage image = settle(harness, window);
    harness.save_png(image, dark ? "in_game_page_dark" : "in_game_page_light");
    EXPECT_FALSE(item(root, "in-game-notice")->isVisible());
    ASSERT_TRUE(item(root, "in-game-panel")->property("active").toBool());
    // One recent row for each of the two entries sent.
    EXPECT_EQ(view.recent_rows().size(), 2);
    EXPECT_EQ(view.record_rows().size(),
              static_cast<qsizetype>(d.page->in_game_panel.stat_lines.size()));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
  }
}

}  // namespace
}  // namespace th
