// The banner and the small controls around it as the page host draws them in the page view, on a
// store of one season and a manual clock: the banner sized by the window's width, its title
// fading in with the champion-select deal, the celebrated card kept in view through a filter,
// the links to other pages as keyboard buttons, and the champion-select sections' layout.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/motion/motion_watch.h"
#include "app/page/qt/page_host.h"
#include "app/theme/palette.h"
#include "core/splash/splash.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/app/page/home/home_store.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using namespace std::chrono_literals;

using test::NoJobs;

const AccountRow kMe{"puuid-me", "Moi", "EUW"};
// 40 champions, the first 6 validated.
const test::HomeStoreShape kShape{"puuid-me", 40, 400, 6};
const QColor kSplashColour(220, 30, 30);

QQuickItem* named(QObject* root, const char* id) {
  return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, id));
}

QRectF scene_rect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

class BannerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::register_program_fonts();
    auto opened = test::open_test_store(folder_.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    // The splash of the champion of the last game, which the home banner shows, as the art job
    // caches it: one colour, 1215 x 717.
    opened->portraits_folder = folder_.path() / "portraits";
    std::filesystem::create_directories(splash_folder(opened->portraits_folder));
    QImage splash(1215, 717, QImage::Format_RGB32);
    splash.fill(kSplashColour);
    const std::filesystem::path splash_path =
        splash_folder(opened->portraits_folder) /
        ("Champion" + std::to_string(kShape.champions) + ".50.30.jpg");
    ASSERT_TRUE(splash.save(QString::fromStdString(splash_path.string()), "JPG"));
    store_ = StoreHandle(
        with_seasons(std::move(opened), {{test::kHomeSeasonName, {2023, 1, 1}, std::nullopt}}));
    store_->state.lock()->active_account = kMe;
    test::fill_home_store(*store_, kShape);
    auto [sender, receiver] = make_worker_channel();
    PageInit init;
    init.open_recap_at_match_end = false;
    host_ = std::make_unique<PageHost>(store_, init, std::move(sender), std::make_unique<NoJobs>(),
                                       &clock_);
    Page& page = host_->state();
    page.accounts = {kMe};
    page.sync_snapshot.active_account = kMe;
    page.current_season_label = test::kHomeSeasonName;
    apply_statistics();
    // The ring, the banner and the cards as the statistics flow pushes them.
    test::push_home_cards(page);
    QObject* root = harness_.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                  {{"host", QVariant::fromValue(host_.get())}});
    ASSERT_NE(root, nullptr) << harness_.warnings().join("\n").toStdString();
    root_ = qobject_cast<QQuickItem*>(root);
    window_ = harness_.show(root_, QSize(1280, 860));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    test::settle();
  }

  // The statistics of the store now, as their job answers them.
  void apply_statistics() {
    Page& page = host_->state();
    StatisticsQuery query;
    query.season = test::kHomeSeasonName;
    auto result = load_statistics(*store_, kMe.puuid, query);
    ASSERT_TRUE(result.ok());
    host_->apply_message(msg::Statistics{true, kShape.matches, std::move(result).value(),
                                         page.statistics_generation, std::nullopt});
    test::settle();
  }

  void resize(int width) {
    window_->resize(width, 860);
    root_->setSize(QSizeF(width, 860));
    test::settle();
  }

  // The banner of a page kind's view and what its C++ side gave the QML.
  QQuickItem* banner(const char* page_view) {
    return named(named(root_, page_view), "home-banner");
  }
  static QVariantMap banner_map(QQuickItem* banner) {
    return banner ? banner->property("banner").toMap() : QVariantMap();
  }

  // A champion select whose crowd favourites are `favourites`.
  void start_selection(std::vector<ChampionId> favourites) {
    ChampSelectSession session{"Moi#EUW", {}};
    session.snapshot.crowd_favorites = std::move(favourites);
    ChampionIdSet available;
    for (ChampionId id = 1; id <= kShape.champions; ++id) available.insert(id);
    session.snapshot.available = std::make_shared<const ChampionIdSet>(available);
    host_->apply_message(msg::ChampSelect{session});
    // The start reloads the account's data: its statistics come again.
    apply_statistics();
  }

  test::TempFolder folder_;
  ManualClock clock_;
  StoreHandle store_;
  std::unique_ptr<PageHost> host_;
  test::QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
  QQuickItem* root_ = nullptr;
};

// The banner's layout switches at a window of 680 px, whatever the page's margins take off, on
// the home page as on the champion-select page; its sizes follow the window's width.
TEST_F(BannerHostTest, TheBannerIsLaidOutForTheWindowsWidth) {
  struct Case {
    int width;
    bool narrow;
  };
  for (const Case& c : {Case{700, false}, Case{681, false}, Case{680, true}, Case{1000, false}}) {
    SCOPED_TRACE(c.width);
    resize(c.width);
    const QVariantMap b = banner_map(banner("home-page"));
    EXPECT_EQ(b["narrow"].toBool(), c.narrow);
    EXPECT_NEAR(b["gap"].toDouble(), std::clamp(0.03 * c.width, 16.0, 40.0), 1e-6);
    EXPECT_NEAR(b["ringSize"].toDouble(), std::clamp(0.16 * c.width, 120.0, 200.0), 1e-6);
    EXPECT_NEAR(b["minHeight"].toDouble(), std::clamp(0.26 * c.width, 220.0, 310.0), 1e-6);
    // Wide, the texts stand beside the ring; narrow, below it.
    QQuickItem* ring = named(banner("home-page"), "ring-slot");
    QQuickItem* texts = named(banner("home-page"), "banner-texts");
    ASSERT_TRUE(ring && texts);
    EXPECT_EQ(texts->y() >= ring->y() + ring->height(), c.narrow);
  }

  resize(1280);
  start_selection({7, 8, 9});
  ASSERT_EQ(host_->state().shown_kind, kChampSelectKind);
  for (const int width : {1280, 700}) {
    SCOPED_TRACE(width);
    resize(width);
    const QVariantMap b = banner_map(banner("champ-select-page"));
    EXPECT_FALSE(b["narrow"].toBool());
    EXPECT_NEAR(b["gap"].toDouble(), std::clamp(0.03 * width, 16.0, 40.0), 1e-6);
  }
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// A window resized to another decode size keeps the banner's splash on screen while the splash
// decodes again at the new size, then swaps the new decode in.
TEST_F(BannerHostTest, AResizedBannerKeepsItsSplashUntilTheNewDecodeIsReady) {
  Page& page = host_->state();
  ASSERT_TRUE(page.banner_art);
  BannerArt& art = *page.banner_art;
  QQuickItem* home_banner = banner("home-page");
  ASSERT_NE(home_banner, nullptr);
  // The splash's colour at the banner's top right, where no gradient lies over the art.
  const auto splash_drawn = [&] {
    const QImage shot = harness_.grab(window_);
    const QPointF probe = home_banner->mapToScene(QPointF(home_banner->width() - 24, 24));
    const QColor seen = shot.pixelColor(probe.toPoint());
    return seen.red() > 150 && seen.green() < 90 && seen.blue() < 90;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        harness_.grab(window_);
        return art.shown_image() != nullptr;
      },
      test::kWaitLimitMs));
  // The first splash zooms and fades in; then it rests.
  clock_.advance(2s);
  host_->frame();
  test::settle();
  ASSERT_TRUE(splash_drawn());

  for (const int width : {720, 1400, 1000}) {
    SCOPED_TRACE(width);
    const SharedBannerImage before = art.shown_image();
    const BannerDecodeSize asked = art.decode_size();
    window_->resize(width, 860);
    root_->setSize(QSizeF(width, 860));
    // The frame after the resize asks for the new decode and still draws the splash it has.
    EXPECT_TRUE(splash_drawn());
    ASSERT_FALSE(art.decode_size() == asked);
    EXPECT_EQ(art.shown_image(), before);
    // Every frame until the new decode lands draws a splash.
    bool always = true;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          always = always && art.shown_image() != nullptr && splash_drawn();
          return art.shown_decode_size() == art.decode_size() && !art.loading_source();
        },
        test::kWaitLimitMs));
    EXPECT_TRUE(always);
    EXPECT_NE(art.shown_image(), before);
    EXPECT_TRUE(splash_drawn());
  }
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// The champion-select banner's title comes in with the deal: transparent and 8 px low when the
// deal is scheduled, at 1 − k³ of its way after f of its 0.7 s, in place after them.
TEST_F(BannerHostTest, TheChampSelectTitleFadesInWithTheDeal) {
  Page& page = host_->state();
  start_selection({7, 8, 9});
  ASSERT_EQ(page.shown_kind, kChampSelectKind);
  ASSERT_TRUE(page.champ_select_deal);
  QQuickItem* title = named(banner("champ-select-page"), "banner-title");
  ASSERT_NE(title, nullptr);
  ASSERT_FALSE(title->property("text").toString().isEmpty());
  struct Step {
    std::chrono::milliseconds since;
    double opacity;
  };
  const MonoTime anchor = page.champ_select_deal->anchor;
  for (const Step& s : {Step{0ms, 0.0}, Step{350ms, 1 - 0.125}, Step{700ms, 1.0}, Step{1s, 1.0}}) {
    SCOPED_TRACE(s.since.count());
    clock_.advance(std::chrono::duration_cast<Millis>(anchor + s.since - clock_.monotonic()));
    host_->frame();
    test::settle();
    EXPECT_NEAR(title->opacity(), s.opacity, 1e-3);
    EXPECT_NEAR(title->y(), 8 + (1 - s.opacity) * 8, 1e-3);
  }
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// A champion validated while "Restants" is chosen keeps its card in the grid during its
// celebration; choosing a filter again lets the filter decide.
TEST_F(BannerHostTest, TheCelebratedCardStaysInViewThroughTheFilter) {
  Page& page = host_->state();
  const auto count = [&] {
    QObject* c = test::QmlHarness::find(named(root_, "home-page"), "home-count");
    return c ? c->property("text").toString() : QString();
  };
  const auto in_grid = [&](uint32_t champion) {
    const CardList& cards = page.home_grid->cards();
    for (size_t i : page.home_grid->order())
      if (cards && i < cards->size() && (*cards)[i].champion_id == static_cast<int32_t>(champion))
        return true;
    return false;
  };
  QMetaObject::invokeMethod(named(root_, "home-filter-1"), "clicked");  // "Restants"
  test::settle();
  ASSERT_EQ(page.home_state_filter, 2);
  ASSERT_EQ(count(), "34");
  ASSERT_TRUE(in_grid(7));

  // Champion 7 takes its first top 1: the watch pass reports it, then the statistics follow.
  const int64_t start = test::kHomeSeasonStartMs + 500LL * 3'600'000;
  {
    auto db = store_->connection.lock();
    ASSERT_TRUE(db->execute(
        "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
        " win, started_at_ms, raw, provisional) VALUES (?1, 'EUW1_9000', 1750, 7, 'Champion7',"
        " 1, 1, ?2, '{}', 0)",
        kMe.puuid, start));
  }
  RecordedMatch r;
  r.puuid = kMe.puuid;
  r.match_id = "EUW1_9000";
  r.game_id = 9000;
  r.season = test::kHomeSeasonName;
  r.started_at_ms = start;
  r.champion_id = 7;
  r.milestone = static_cast<MatchMilestone>(2);
  host_->apply_message(msg::WatchState{page.sync_snapshot, {r}, {}, false});
  EXPECT_EQ(page.celebrated_champion, 7u);
  apply_statistics();
  ASSERT_TRUE(page.highlight_started) << "the celebration runs on the home page";
  EXPECT_EQ(count(), "34") << "33 remaining champions and the celebrated one";
  EXPECT_TRUE(in_grid(7));

  QMetaObject::invokeMethod(named(root_, "home-filter-1"), "clicked");
  test::settle();
  EXPECT_FALSE(page.celebrated_champion);
  EXPECT_EQ(count(), "33");
  EXPECT_FALSE(in_grid(7));
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// "‹ Défi" of the statistics page is a text button in the link colour that the keyboard reaches
// and presses, as "Statistiques ›" of the banner is.
TEST_F(BannerHostTest, TheLinksToOtherPagesAreKeyboardButtons) {
  Page& page = host_->state();
  set_reduced_motion(true);
  QQuickItem* statistics_link = named(banner("home-page"), "statistics-link");
  ASSERT_NE(statistics_link, nullptr);
  statistics_link->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(statistics_link->hasActiveFocus());
  QTest::keyClick(window_, Qt::Key_Space);
  test::settle();
  ASSERT_EQ(page.shown_kind, kStatisticsKind);

  QQuickItem* back = named(named(root_, "statistics-page"), "back-to-challenge");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->property("text").toString(), QString::fromUtf8("\u2039 D\u00e9fi"));
  EXPECT_EQ(back->property("focusPolicy").toInt(), Qt::StrongFocus);
  const std::optional<Rgba> link = palette_color(ThemeMode::light, "link");
  ASSERT_TRUE(link);
  EXPECT_EQ(back->property("color").value<QColor>(), QColor(link->r, link->g, link->b, link->a));
  back->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(back->hasActiveFocus());
  QTest::keyClick(window_, Qt::Key_Return);
  test::settle();
  EXPECT_EQ(page.target_kind, kHomeKind);
  EXPECT_EQ(page.shown_kind, kHomeKind);
  set_reduced_motion(false);
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

// A hand whose favourites have no card: its "Aucun champion trouvé" stays inside the hand's box,
// above the other champions, whose toggle spans their section.
TEST_F(BannerHostTest, AnEmptyHandHoldsItsTextAndTheOthersToggleSpansItsSection) {
  Page& page = host_->state();
  start_selection({1000, 1001});
  ASSERT_EQ(page.shown_kind, kChampSelectKind);
  QQuickItem* view = named(root_, "champ-select-page");
  QQuickItem* hand = named(view, "hand");
  QQuickItem* empty = named(named(view, "hand-grid"), "no-champion");
  QQuickItem* others = named(view, "others-section");
  QQuickItem* toggle = named(view, "others-toggle");
  ASSERT_TRUE(hand && empty && others && toggle);
  ASSERT_TRUE(hand->isVisible());
  ASSERT_TRUE(empty->isVisible());
  EXPECT_GT(empty->height(), 60) << "30 px above and below the text";
  EXPECT_LE(scene_rect(empty).bottom(), scene_rect(hand).bottom() + 0.5);
  EXPECT_GE(scene_rect(others).top(), scene_rect(hand).bottom());
  EXPECT_EQ(toggle->width(), others->width());
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
