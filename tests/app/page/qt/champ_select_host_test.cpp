// The champion-select and in-game pages in the page view of a page host, on a manual clock: a
// selection is dealt, an ally takes a favourite, the game follows with the champion's recent
// games, and the recorded match takes the page home; each step checked on the page and by
// objectName.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPainter>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/qt/lift_overlay.h"
#include "app/page/qt/page_host.h"
#include "app/ring/ring_item.h"
#include "app/stage/view/stage_items.h"
#include "app/theme/qt/theme_object.h"
#include "core/riot/riot_client.h"
#include "core/search/search.h"
#include "core/store/directory.h"
#include "core/store/store.h"
#include "core/util/format.h"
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

  // `count` champions of the card season, each with its card art on disk (and, with `splashes`,
  // that picture as its splash too), as the statistics flow leaves them once the art job has
  // written the cards.
  void load_statistics_with_art(uint32_t count, bool splashes = false) {
    Page& page = host_->state();
    fs::create_directories(root_ / "cards");
    page.home_card_order.clear();
    Statistics stats;
    for (uint32_t id = 1; id <= count; ++id) {
      ChampionStats row;
      row.id = id;
      row.key = "C" + std::to_string(id);
      row.name = "Champion " + std::to_string(id);
      const fs::path card = root_ / "cards" / (row.key + ".jpg");
      QImage art(308, 453, QImage::Format_RGB32);
      art.fill(QColor::fromHsv(static_cast<int>(id * 37 % 360), 200, 220));
      EXPECT_TRUE(art.save(QString::fromStdString(card.string()), "JPG"));
      row.card_path = card.string();
      if (splashes) row.splash = SplashArt{row.key, card};
      stats.rows.push_back(row);
      page.home_card_order.push_back(id - 1);
    }
    page.statistics = stats;
    page.current_season_label = "S1";
  }

  // A selection of three favourites among 60 champions with their art, dealt to its end.
  static ChampSelectSession selection(const std::string& riot_id = "Moi#EUW") {
    ChampSelectSession session{riot_id, {}};
    session.snapshot.crowd_favorites = std::vector<ChampionId>{5, 1, 3};
    ChampionIdSet available;
    for (ChampionId id = 1; id <= 60; ++id) available.insert(id);
    session.snapshot.available = std::make_shared<const ChampionIdSet>(available);
    return session;
  }
  ChampSelectSession dealt_selection(bool splashes = false) {
    Page& page = host_->state();
    const ChampSelectSession session = selection();
    host_->apply_message(msg::ChampSelect{session});
    reload_statistics(splashes);
    EXPECT_TRUE(frames_until([&] { return !page.champ_select_deal; }, 100ms));
    return session;
  }
  // The statistics of the 60 champions come back after the page dropped them (a new selection,
  // or its end, reloads the account's data); what the page builds from them follows.
  void reload_statistics(bool splashes) {
    Page& page = host_->state();
    load_statistics_with_art(60, splashes);
    page.rebuild_ring_data();
    page.rebuild_champ_select_cards();
    page.on_redraw();
  }

  // The cards of a grid item that are built and lie in the window's view.
  std::vector<CardItem*> cards_in_view(const char* grid) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<CardItem*> out;
    auto* view = qobject_cast<CardGridView*>(named(root_item_, grid));
    if (!view) return out;
    const QRectF window(0, 0, window_->width(), window_->height());
    for (CardItem* card : view->card_items()) {
      const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
      if (r.intersects(window)) out.push_back(card);
    }
    return out;
  }

  // Frames until `done`, the manual clock moved by `step` each time.
  bool frames_until(const std::function<bool()>& done,
                    std::chrono::milliseconds step = std::chrono::milliseconds(0)) {
    return QTest::qWaitFor(
        [&] {
          clock_.advance(step);
          host_->frame();
          test::settle();
          harness_.grab(window_);
          return done();
        },
        20000);
  }

  // The pointer rests on the card's centre.
  void hover(CardItem* card) {
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    QTest::mouseMove(window_, centre.toPoint());
    test::settle();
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

// Draw items of a lift overlay.
struct Drawn {
  std::vector<LiftCard> cards;
  int quads = 0;
};
Drawn drawn(const CardLiftOverlay* overlay) {
  Drawn out;
  if (!overlay) return out;
  for (const LiftDrawItem& item : overlay->draw_list()) {
    if (const auto* card = std::get_if<LiftCard>(&item)) {
      out.cards.push_back(*card);
    } else {
      ++out.quads;
    }
  }
  return out;
}

// The hand and the others as the page host builds them: their cards draw the art on disk; a
// hovered card rises through the page's lift overlay of its grid (with the dimming of the rest of
// the hand, and an ally's pick bumping it with its old face fading); the others fill the page
// scroller wherever it is scrolled, and their search and sort controls are those of the home page.
TEST_F(ChampSelectHostTest, TheHandDrawsItsArtAndRisesUnderThePointer) {
  Page& page = host_->state();
  const ChampSelectSession session = dealt_selection();
  if (HasFatalFailure()) return;

  // 1. The hand's three cards draw their art, loaded through the window's loader.
  auto* hand = qobject_cast<CardGridView*>(named(root_item_, "hand-grid"));
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(frames_until([&] { return hand->cards_with_art() == 3; }))
      << hand->cards_with_art() << " of the hand's cards draw their art";

  // 4. The pointer on a hand card: it rises in the hand's overlay, the two others dim.
  std::vector<CardItem*> hand_cards = cards_in_view("hand-grid");
  ASSERT_EQ(hand_cards.size(), 3u);
  CardItem* lifted = hand_cards[1];
  const auto lifted_id = static_cast<uint32_t>(lifted->champion_id());
  auto* hand_lift = qobject_cast<CardLiftOverlay*>(named(root_item_, "hand-lift"));
  ASSERT_NE(hand_lift, nullptr);
  // Nothing raised: the overlay covers nothing, so it holds no picture of the page's size.
  EXPECT_EQ(hand_lift->size(), QSizeF(0, 0));
  hover(lifted);
  ASSERT_EQ(page.hand_grid->lifted(), lifted->champion_id());
  ASSERT_TRUE(frames_until(
      [&] {
        const Drawn d = drawn(hand_lift);
        return d.cards.size() == 1 && d.cards[0].params.lift >= 1;
      },
      50ms))
      << drawn(hand_lift).cards.size() << " raised cards";
  Drawn d = drawn(hand_lift);
  EXPECT_EQ(d.cards[0].card->champion_id, lifted->champion_id());
  EXPECT_TRUE(d.cards[0].art) << "the raised card draws its art";
  EXPECT_EQ(d.quads, 3) << "two dimmed cards and the cover of the lifted one";
  const QRectF rest = lifted->mapRectToScene(QRectF(0, 0, lifted->width(), lifted->height()));
  EXPECT_NEAR(d.cards[0].bounds.y, rest.y() - 10, 0.5) << "a card to validate rises 10 px";
  // It covers the raised card and the hand it dims, and not the page's whole width.
  const QRectF covered = hand_lift->mapRectToScene(QRectF(QPointF(0, 0), hand_lift->size()));
  EXPECT_TRUE(covered.contains(rest.adjusted(0, -10, 0, 0)));
  EXPECT_LT(covered.height(), root_item_->height());
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark
                                                  ? "page_view_hand_lift_dark"
                                                  : "page_view_hand_lift_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  // An ally takes the lifted card: it bumps, and its old face fades over the new one.
  ChampSelectSession taken = session;
  taken.snapshot.ally_picks = {lifted_id};
  host_->apply_message(msg::ChampSelect{taken});
  ASSERT_EQ(page.ally_pick_marks.size(), 1u);
  clock_.advance(100ms);
  host_->frame();
  test::settle();
  harness_.grab(window_);
  d = drawn(hand_lift);
  ASSERT_EQ(d.cards.size(), 2u) << "the card and its old face";
  EXPECT_TRUE(d.cards[0].card->badges.size() == 1) << "the card shows the ally's pick";
  EXPECT_TRUE(d.cards[1].card->badges.empty()) << "the old face, without the badge";
  EXPECT_GT(d.cards[1].opacity, 0);
  EXPECT_LT(d.cards[1].opacity, 1);
  const float bumped = d.cards[0].bounds.y;
  // Once the mark is over, the card rests lifted, 4 px up with its badge, without the old face.
  ASSERT_TRUE(frames_until([&] { return drawn(hand_lift).cards.size() == 1; }, 50ms));
  d = drawn(hand_lift);
  EXPECT_NEAR(d.cards[0].bounds.y, rest.y() + 8 - 4, 0.5) << "8 px lower in the hand, then up 4";
  EXPECT_LT(bumped, d.cards[0].bounds.y) << "the bump raised it further";
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

TEST_F(ChampSelectHostTest, TheOthersFillTheScrolledPageRiseAndHaveTheHomeControls) {
  Page& page = host_->state();
  dealt_selection();
  if (HasFatalFailure()) return;

  // The others open under the hand.
  QMetaObject::invokeMethod(named(root_item_, "others-toggle"), "clicked");
  ASSERT_TRUE(page.others_open);
  auto* others = qobject_cast<CardGridView*>(named(root_item_, "others-grid"));
  ASSERT_NE(others, nullptr);
  ASSERT_TRUE(frames_until([&] { return !cards_in_view("others-grid").empty(); }));
  // 5. The others' search box and sort control, those of the home page.
  QQuickItem* search = named(root_item_, "others-search");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->property("placeholderText").toString(), "Rechercher");
  auto* search_background = search->property("background").value<QQuickItem*>();
  ASSERT_NE(search_background, nullptr);
  EXPECT_EQ(search_background->property("radius").toReal(), 6);
  QQuickItem* sort_box = named(root_item_, "others-sort");
  ASSERT_NE(sort_box, nullptr);
  QQuickItem* icon = named(sort_box, "sort-icon");
  QQuickItem* select = named(sort_box, "sort");
  QQuickItem* title = named(sort_box, "sort-title");
  QQuickItem* value = named(sort_box, "sort-value");
  EXPECT_TRUE(icon && select && title && value) << "the icon, then the select with two lines";
  if (icon && select && title && value) {
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->property("name").toString(), "sort-ascending");
    EXPECT_EQ(select->width(), 140);
    EXPECT_GT(select->mapToScene(QPointF(0, 0)).x(), icon->mapToScene(QPointF(0, 0)).x());
    EXPECT_EQ(title->property("text").toString(), "Trier les cartes");
    EXPECT_FALSE(title->property("truncated").toBool());
    EXPECT_EQ(value->property("text").toString(), QString::fromUtf8("Ma\u00eetrise"));
    EXPECT_FALSE(value->property("truncated").toBool());
  }

  // 3. Scrolled anywhere, the others' rows fill the page scroller.
  QQuickItem* scroller = named(root_item_, "champ-select");
  scroller->setProperty("contentY", named(root_item_, "others-section")->y());
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    ASSERT_TRUE(frames_until([&] { return !cards_in_view("others-grid").empty(); }));
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark
                                                  ? "page_view_others_open_dark"
                                                  : "page_view_others_open_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);
  const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
  ASSERT_GT(bottom, 2 * window_->height()) << "57 cards reach far below the window";
  const CardGridLayout layout = card_grid_layout(static_cast<float>(window_->width()));
  const auto scene_of = [](QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  };
  for (qreal y : {bottom / 2, bottom}) {
    scroller->setProperty("contentY", y);
    // Every row that reaches into the view is built: the cards cover the part of the others' box
    // seen through the scroller, from its top to its bottom (within a gap and a few pixels).
    const QRectF seen = scene_of(scroller) & scene_of(named(root_item_, "others"));
    ASSERT_GT(seen.height(), 0);
    qreal top = 1e9, low = -1e9;
    const auto covered = [&] {
      const std::vector<CardItem*> cards = cards_in_view("others-grid");
      if (cards.empty()) return false;
      top = 1e9;
      low = -1e9;
      for (CardItem* card : cards) {
        top = std::min(top, scene_of(card).top());
        low = std::max(low, scene_of(card).bottom());
      }
      const float slack = layout.gap + 8;
      return top <= seen.top() + slack && low >= seen.bottom() - slack;
    };
    EXPECT_TRUE(frames_until(covered))
        << "scrolled to " << y << ": " << cards_in_view("others-grid").size()
        << " cards in view, from " << top << " to " << low << ", seen from " << seen.top() << " to "
        << seen.bottom();
  }
  EXPECT_TRUE(frames_until([&] {
    return others->cards_with_art() > 0 &&
           others->cards_with_art() == static_cast<int>(others->card_items().size());
  })) << others->cards_with_art()
      << " of " << others->card_items().size() << " others draw art";

  // 4. The pointer on an others card: it rises in the others' overlay (no dimming there).
  std::vector<CardItem*> seen = cards_in_view("others-grid");
  ASSERT_FALSE(seen.empty());
  CardItem* other = seen[seen.size() / 2];
  hover(other);
  ASSERT_EQ(page.others_grid->lifted(), other->champion_id());
  auto* others_lift = qobject_cast<CardLiftOverlay*>(named(root_item_, "others-lift"));
  ASSERT_NE(others_lift, nullptr);
  ASSERT_TRUE(frames_until(
      [&] {
        const Drawn o = drawn(others_lift);
        return o.cards.size() == 1 && o.cards[0].params.lift >= 1;
      },
      50ms));
  EXPECT_EQ(drawn(others_lift).cards[0].card->champion_id, other->champion_id());
  EXPECT_EQ(drawn(others_lift).quads, 1) << "the cover only";
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark
                                                  ? "page_view_others_scrolled_dark"
                                                  : "page_view_others_scrolled_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// The scene rectangle of an item.
QRectF scene_of(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool near(const GridRect& r, const QRectF& q) {
  return std::abs(r.x - q.x()) <= 0.5 && std::abs(r.y - q.y()) <= 0.5 &&
         std::abs(r.width - q.width()) <= 0.5 && std::abs(r.height - q.height()) <= 0.5;
}

// A hand card lifted from the keyboard, the others open below the hand: wherever the page is
// scrolled, the hand's overlay draws the raised card and the veils of the other hand cards where
// the hand draws its cards in that frame, and nothing of them outside the page's scroller; the
// pointer moving over the page lets the card down.
TEST_F(ChampSelectHostTest, AKeyboardLiftFollowsThePageScrollAndDropsWhenThePointerMoves) {
  Page& page = host_->state();
  dealt_selection();
  if (HasFatalFailure()) return;
  QMetaObject::invokeMethod(named(root_item_, "others-toggle"), "clicked");
  ASSERT_TRUE(frames_until([&] { return !cards_in_view("others-grid").empty(); }));

  const std::vector<CardItem*> hand_cards = cards_in_view("hand-grid");
  ASSERT_EQ(hand_cards.size(), 3u);
  CardItem* lifted = hand_cards[1];
  lifted->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_EQ(page.hand_grid->lifted(), lifted->champion_id());
  ASSERT_EQ(page.focus_lift_grid, kHandGridKey);
  auto* hand_lift = qobject_cast<CardLiftOverlay*>(named(root_item_, "hand-lift"));
  ASSERT_NE(hand_lift, nullptr);
  QQuickItem* scroller = named(root_item_, "champ-select");
  ASSERT_NE(scroller, nullptr);

  // The overlay's list against the hand as it lies now: the raised card 10 px above its card, a
  // quad on each of the three cards (the cover of the raised one, the veils of the two others),
  // and what is seen of each inside the scroller.
  std::string why;
  const auto drawn_where_the_hand_is = [&] {
    const Drawn d = drawn(hand_lift);
    if (d.cards.size() != 1 || d.cards[0].params.lift < 1) {
      why = fill("{} raised cards", d.cards.size());
      return false;
    }
    const QRectF card = scene_of(lifted);
    const GridRect& raised = d.cards[0].bounds;
    if (!near(raised, card.translated(0, -10))) {
      why = fill("the raised card is drawn at y = {}, its card lies at y = {}", raised.y, card.y());
      return false;
    }
    const QRectF seen = scene_of(scroller);
    const QRectF raised_rect(raised.x, raised.y, raised.width, raised.height);
    const QRectF shown = d.cards[0].mask
                             ? raised_rect & QRectF(d.cards[0].mask->x, d.cards[0].mask->y,
                                                    d.cards[0].mask->width, d.cards[0].mask->height)
                             : raised_rect;
    if (!shown.isEmpty() && !seen.adjusted(-1, -1, 1, 1).contains(shown)) {
      why = fill("the raised card shows from y = {} to {}, the scroller from {} to {}", shown.top(),
                 shown.bottom(), seen.top(), seen.bottom());
      return false;
    }
    int on_cards = 0;
    for (const LiftDrawItem& item : hand_lift->draw_list()) {
      const auto* quad = std::get_if<LiftQuad>(&item);
      if (!quad) continue;
      for (CardItem* c : hand_cards) on_cards += near(quad->bounds, scene_of(c)) ? 1 : 0;
    }
    if (on_cards != 3) {
      why = fill("{} of the {} quads lie on a hand card", on_cards, d.quads);
      return false;
    }
    return true;
  };
  EXPECT_TRUE(frames_until(drawn_where_the_hand_is, 50ms)) << why;

  // Scrolled down a little (the hand still in view), until the scroller's top edge cuts the
  // hand's cards in half, then until the hand has left the view.
  const QRectF hand_box = scene_of(named(root_item_, "hand"));
  const qreal hand_top = hand_box.top() - scene_of(scroller).top();
  const qreal hand_bottom = hand_box.bottom() - scene_of(scroller).top();
  for (const qreal y : {120.0, hand_top + lifted->height() / 2, hand_bottom + 200}) {
    scroller->setProperty("contentY", y);
    EXPECT_TRUE(frames_until(drawn_where_the_hand_is, 50ms)) << "scrolled to " << y << ": " << why;
    if (y == 120.0) continue;
    harness_.save_png(harness_.grab(window_), y < hand_bottom
                                                  ? "page_view_hand_lift_cut_by_the_scroller"
                                                  : "page_view_hand_lift_scrolled_away");
  }
  scroller->setProperty("contentY", 120);
  EXPECT_TRUE(frames_until(drawn_where_the_hand_is, 50ms)) << "back at 120: " << why;

  // The pointer moves over the page, far from any card: the card lifted by the keyboard drops.
  QTest::mouseMove(window_, QPoint(window_->width() - 8, 8));
  test::settle();
  EXPECT_FALSE(page.hand_grid->lifted());
  EXPECT_FALSE(page.focus_lift_grid);
  EXPECT_TRUE(frames_until([&] { return drawn(hand_lift).cards.empty(); }, 50ms))
      << drawn(hand_lift).cards.size() << " raised cards";
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// A selection that ends under a lifted hand card takes the lift with it: the home page's ring
// then marks no champion, and the next selection's banner shows its own splash, not the one of
// the champion that was lifted.
TEST_F(ChampSelectHostTest, ASelectionEndingUnderALiftedCardLeavesNoLiftBehind) {
  Page& page = host_->state();
  const ChampSelectSession session = dealt_selection(true);
  if (HasFatalFailure()) return;
  const auto splash_of = [&](uint32_t champion) {
    const auto it = page.splash_map.find(champion);
    return it == page.splash_map.end() ? SharedBannerSource() : it->second;
  };
  // The hand holds 1, 3 and 5 in row order; the banner names the first, 1.
  ASSERT_TRUE(splash_of(1) && splash_of(3));
  EXPECT_TRUE(same_banner_source(page.banner_source, splash_of(1)));

  const std::vector<CardItem*> hand_cards = cards_in_view("hand-grid");
  ASSERT_EQ(hand_cards.size(), 3u);
  CardItem* lifted = hand_cards[1];
  ASSERT_EQ(lifted->champion_id(), 3);
  lifted->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_EQ(page.lift_grid, kHandGridKey);
  ASSERT_EQ(page.ring.hovered(), 3u);
  EXPECT_TRUE(same_banner_source(page.banner_source, splash_of(3))) << "the lifted card's splash";

  // The selection ends: the hand leaves, the page fades home, the account's data come back.
  host_->apply_message(msg::ChampSelect{std::nullopt});
  ASSERT_TRUE(page.hand_exit);
  settle_fade();
  ASSERT_EQ(page.shown_kind, kHomeKind);
  reload_statistics(true);
  test::settle();
  EXPECT_FALSE(page.lift_grid);
  EXPECT_FALSE(page.ring.hovered());
  auto* ticks = qobject_cast<RingTicksItem*>(named(named(root_item_, "home-page"), "ring-ticks"));
  ASSERT_NE(ticks, nullptr);
  ASSERT_TRUE(ticks->spec().ticks && !ticks->spec().ticks->empty());
  EXPECT_FALSE(ticks->spec().hovered_slot)
      << "the home ring marks slot " << *ticks->spec().hovered_slot;

  // The next selection: its banner names its own first card again.
  host_->apply_message(msg::ChampSelect{session});
  ASSERT_EQ(page.shown_kind, kChampSelectKind);
  reload_statistics(true);
  EXPECT_TRUE(same_banner_source(page.banner_source, splash_of(1)))
      << "the banner shows the splash of "
      << (same_banner_source(page.banner_source, splash_of(3)) ? "3, the card lifted before"
                                                               : "another champion");
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// A new snapshot of the same summoner's selection (a ban) keeps the others open with their search
// and shows the ban on its card; another summoner's selection folds them and empties their search,
// and lets a lifted hand card down.
TEST_F(ChampSelectHostTest, ABanKeepsTheOthersOpenWithTheirSearchAndAnotherSummonerFoldsThem) {
  Page& page = host_->state();
  const ChampSelectSession session = dealt_selection();
  if (HasFatalFailure()) return;
  const auto open_with_search = [&] {
    QMetaObject::invokeMethod(named(root_item_, "others-toggle"), "clicked");
    ASSERT_TRUE(page.others_open);
    test::settle();
    QQuickItem* search = named(root_item_, "others-search");
    ASSERT_NE(search, nullptr);
    search->setProperty("text", "Champion 1");
    QMetaObject::invokeMethod(search, "textEdited");
    test::settle();
    ASSERT_EQ(page.champ_select_query, fold_search_text("Champion 1"));
    ASSERT_TRUE(frames_until([&] { return !cards_in_view("others-grid").empty(); }));
  };
  const auto folded_and_empty = [&](const char* what) {
    test::settle();
    EXPECT_FALSE(page.others_open) << what;
    EXPECT_FALSE(shown("others")) << what;
    EXPECT_FALSE(shown("others-controls")) << what;
    EXPECT_EQ(page.champ_select_query, fold_search_text("")) << what;
    EXPECT_EQ(named(root_item_, "others-search")->property("text").toString(), "") << what;
    EXPECT_TRUE(page.others_grid->cards()->empty()) << what << ": a fresh grid";
  };
  // The card of champion 10 drawn in the others' grid, banned.
  const auto ten_drawn_banned = [&] {
    for (CardItem* card : cards_in_view("others-grid")) {
      if (card->champion_id() == 10)
        return card->card() && card->card()->has_badge(CardBadge::Banned);
    }
    return false;
  };

  open_with_search();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ten_drawn_banned());
  ChampSelectSession banned = session;
  banned.snapshot.banned = {10};
  host_->apply_message(msg::ChampSelect{banned});
  test::settle();
  ASSERT_TRUE(page.others_open) << "a ban";
  EXPECT_TRUE(shown("others"));
  EXPECT_TRUE(shown("others-controls"));
  EXPECT_EQ(page.champ_select_query, fold_search_text("Champion 1"));
  EXPECT_EQ(named(root_item_, "others-search")->property("text").toString(), "Champion 1");
  const std::vector<CardModel>& others = *page.others_grid->cards();
  const auto ten = std::find_if(others.begin(), others.end(),
                                [](const CardModel& c) { return c.champion_id == 10; });
  ASSERT_NE(ten, others.end());
  EXPECT_TRUE(ten->has_badge(CardBadge::Banned));
  EXPECT_TRUE(frames_until(ten_drawn_banned)) << "the ban's badge on the card drawn";

  std::vector<CardItem*> hand_cards = cards_in_view("hand-grid");
  ASSERT_EQ(hand_cards.size(), 3u);
  hand_cards[0]->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_EQ(page.lift_grid, kHandGridKey);
  ChampSelectSession other = banned;
  other.riot_id = "Autre#EUW";
  host_->apply_message(msg::ChampSelect{other});
  folded_and_empty("another summoner");
  EXPECT_FALSE(page.hand_grid->lifted());
  EXPECT_FALSE(page.lift_grid);
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
