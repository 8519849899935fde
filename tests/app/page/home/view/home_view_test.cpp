// The challenge home page offscreen on a store of 5,000 matches: its banner, heading, filter and
// grid found by their element ids, the page's answers to clicks and pointer moves, and pictures
// of it at three widths in both themes.
#include "app/page/home/view/home_view.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "app/banner_art/thread_loader.h"
#include "app/card_order/card_order.h"
#include "app/page/home/view/emphasized_text.h"
#include "app/page/home/view/home_banner_item.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/app/page/home/home_store.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

// Q_IMPORT_QML_PLUGIN registers each statically linked QML module that the page's QML uses, so the
// engine can resolve their imports. A module missing from this list fails at load and shows up in
// the harness warnings that the tests check.
Q_IMPORT_QML_PLUGIN(Tallyhorn_HomePagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RingPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_BannerArtPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)

namespace th {
namespace {

using test::NoJobs;

// The same puuid as HomeStoreShape's default, so load_statistics for kMe.puuid reads exactly the
// matches that fill_home_store writes.
const AccountRow kMe{"puuid-me", "Moi", "EUW"};

// A splash of 1215 x 717 (PNG): a warm gradient with a bright disc at the focal point.
std::filesystem::path write_splash(const std::filesystem::path& folder) {
  // The image is 1215 × 717, the size the comment above gives for a splash. The gradient runs
  // corner to corner, and the disc is centred at (600, 220) with a radius of 120.
  QImage image(1215, 717, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 1215, 717);
  g.setColorAt(0, QColor(120, 40, 90));
  g.setColorAt(1, QColor(230, 150, 60));
  p.fillRect(image.rect(), g);
  p.setBrush(QColor(250, 230, 180));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(600, 220), 120, 120);
  p.end();
  const std::filesystem::path path = folder / "splash.png";
  // EXPECT rather than ASSERT, because ASSERT_* only works in functions returning void. A failed
  // save is reported, but the path is still returned.
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
  return path;
}

// Members are destroyed in reverse order of declaration. The view, harness, page and store
// therefore go before the clock, and the temporary folder holding the database goes last.
struct Scene {
  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<Page> page;
  test::QmlHarness harness;
  HomeView view;
  // These pointers stay null until the constructor has loaded and shown the QML. The art callback
  // checks banner because art can arrive before the lookup has run.
  QQuickWindow* window = nullptr;
  QQuickItem* root = nullptr;
  HomeBannerItem* banner = nullptr;

  // The defaults give the layout that the first test measures: a season in force, the light theme
  // and a 1400 px window.
  explicit Scene(bool season = true, bool dark = false, int width = 1400) {
    test::register_program_fonts();
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    EXPECT_TRUE(opened);
    std::vector<Season> seasons;
    // With season false the list stays empty, so no season is in force and deliver queries without
    // one.
    if (season) seasons.push_back({test::kHomeSeasonName, {2023, 1, 1}, std::nullopt});
    store = StoreHandle(with_seasons(std::move(opened), std::move(seasons)));
    store->state.lock()->active_account = kMe;
    // Passing {} uses the default shape: 172 champions, 5000 matches under "puuid-me", and 12
    // validated. The tests' counts 12, 172 and 5000 come from it.
    test::fill_home_store(*store, {});
    // Only the sending end goes to the page; the receiver is never read, because deliver hands the
    // statistics to the page directly.
    auto [sender, receiver] = make_worker_channel();
    page = build_page(store, PageInit{}, sender, std::make_unique<NoJobs>(), clock);
    page->accounts = {kMe};
    // The loader decodes the art on a thread of its own. The last callback redraws the banner item
    // once it exists, which is why it tests banner before using it.
    page->attach_banner_art(
        std::make_unique<ThreadBannerArtLoader>(), [] { return true; },
        [this] {
          if (banner) banner->refresh();
        });
    // Redraw requests from the page turn into view refreshes, so page changes reach QML.
    page->on_redraw = [this] { view.refresh(); };
    // Statistics are delivered before the view gets the page, so the first QML load already sees
    // the count and the cards.
    deliver(season);

    view.set_dark(dark);
    view.set_page(page.get());
    // The view is passed as the required property, which the root Rectangle hands on to HomePage.
    QObject* obj = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.HomePage
Rectangle {
  id: r
  required property HomeView view
  color: view.palette.colors["background"]
  HomePage {
    objectName: "page"
    anchors.fill: parent
    anchors.margins: 12
    view: r.view
  }
}
)"),
                                     {{"view", QVariant::fromValue(&view)}});
    // A failed load leaves obj null; the QML warnings explain why.
    EXPECT_TRUE(obj) << harness.warnings().join('\n').toStdString();
    root = qobject_cast<QQuickItem*>(obj);
    // The banner is looked up by objectName and cast to the C++ item, so tests can call hoverAt,
    // refresh and spec on it.
    banner = qobject_cast<HomeBannerItem*>(test::QmlHarness::find(root, "home-banner"));
    EXPECT_TRUE(banner);
    // The window is 900 px tall, and its width drives the banner's wide or narrow layout.
    window = harness.show(root, QSize(width, 900));
    settle();
  }

  // The season's statistics, pushed into the page as its statistics flow does.
  void deliver(bool season) {
    StatisticsQuery query;
    if (season) query.season = test::kHomeSeasonName;
    auto result = load_statistics(*store, kMe.puuid, query);
    ASSERT_TRUE(result.ok());
    Statistics s = std::move(result).value();
    const std::filesystem::path splash = write_splash(folder.path());
    // Every row points at the same generated splash file, so the banner art has a real image to
    // decode whichever champion it shows.
    for (ChampionStats& row : s.rows) row.splash = SplashArt{row.key, splash, 50, 30};
    if (season) page->current_season_label = test::kHomeSeasonName;
    // The page is marked as waiting, and the message carries its current statistics_generation, so
    // it is taken as the answer to the page's own request. 5000 is the default shape's match
    // count.
    page->statistics_in_flight = true;
    page->apply_worker_message(
        msg::Statistics{true, 5000, std::move(s), page->statistics_generation, std::nullopt});
    // When the message has not filled the ring, the ring, the card order and the cards are rebuilt
    // by hand. With no season the ring stays empty even after this, as the no-season test checks.
    if (page->ring.ticks()->empty()) {
      page->rebuild_ring_data();
      // home_rows may be null, in which case the previous card order is kept.
      if (const auto* rows = page->home_rows())
        page->home_card_order = order_cards(*rows, page->champion_sort);
      page->rebuild_home_cards();
      page->refilter_home_cards();
    }
  }

  QQuickItem* item(const char* name) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  bool shown(const char* name) {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  // An empty string when the element is missing, so a missing element fails as a text mismatch
  // instead of crashing.
  QString text_of(const char* name) {
    QObject* o = test::QmlHarness::find(root, name);
    return o ? o->property("text").toString() : QString();
  }
  void settle() {
    // Four rounds of event processing, each followed by a rendered grab, give bindings, layout and
    // deferred updates a few passes to settle.
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      harness.grab(window);
    }
  }
  // Waits for the banner art's decode (on a thread of its own) to come back.
  void wait_for_art() {
    // The loop gives up silently after 30 s; the picture test then fails on its own shown_image
    // check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(page->banner_art && page->banner_art->shown_image()) &&
           std::chrono::steady_clock::now() < deadline) {
      // Each round processes events for up to 10 ms, so a decode finished on the loader's thread
      // can reach the page.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    settle();                                // the zoom starts
    // The clock is manual, so time-based steps such as the zoom and fade advance only when it is
    // moved.
    clock.advance(std::chrono::seconds(2));  // past the zoom and the fade-in
    banner->refresh();
    settle();
  }
};

TEST(HomePageView, OnAStoreOf5000MatchesShowsTheCountTheHeadingAndTheCards) {
  Scene scene;
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
  // Champions 1 to 12 each have a first place at their first game (match i = id − 1, below 172),
  // and every other game is placed from 2 to 8.
  EXPECT_EQ(scene.text_of("banner-title"), QString::fromUtf8("12 / 172 champions valid\u00e9s"));
  EXPECT_EQ(scene.text_of("banner-head-text"), QString::fromUtf8("SAISON 1 \u00b7 2023"));
  EXPECT_EQ(scene.text_of("home-heading"), "Mes champions");
  EXPECT_EQ(scene.text_of("home-count"), "172");
  EXPECT_TRUE(scene.shown("home-header"));
  EXPECT_TRUE(scene.shown("home-grid"));
  EXPECT_TRUE(scene.shown("statistics-link"));
  EXPECT_FALSE(scene.shown("home-notice"));
  EXPECT_FALSE(scene.shown("no-season"));
  // One tick for each of the 172 champions.
  EXPECT_EQ(scene.page->ring.ticks()->size(), 172u);
  // The column holds 1264 px at most, centred.
  QQuickItem* banner = scene.item("home-banner");
  // The window is 1400 px with 12 px margins on each side, leaving 1376 px. The banner is capped
  // at 1264 px and centred, so it starts at 12 + 112 / 2 = 68.
  EXPECT_EQ(banner->width(), 1264);
  EXPECT_NEAR(banner->mapToScene(QPointF(0, 0)).x(), 12 + (1376 - 1264) / 2.0, 0.5);
  // 0.26 × 1376 = 357.76, which the clamp cuts to 310.
  EXPECT_EQ(banner->height(), 310);  // clamp(0.26 × 1376, 220, 310)

  // "Validés" keeps the twelve validated champions, "Tous" all of them.
  QMetaObject::invokeMethod(scene.item("home-filter-2"), "clicked");
  scene.settle();
  EXPECT_EQ(scene.page->home_state_filter, 1);
  EXPECT_EQ(scene.text_of("home-count"), "12");
  QMetaObject::invokeMethod(scene.item("home-filter-0"), "clicked");
  scene.settle();
  EXPECT_EQ(scene.text_of("home-count"), "172");

  // "Statistiques ›" asks for the statistics page.
  EXPECT_EQ(scene.text_of("statistics-link"), QString("Statistiques \u203a"));
  QMetaObject::invokeMethod(scene.item("statistics-link"), "clicked");
  // It is checked without settling, because the click sets target_kind at once.
  EXPECT_EQ(scene.page->target_kind, kStatisticsKind);
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

TEST(HomePageView, PointingAtAValidatedTickShowsItsProgressInPlaceOfTheDetail) {
  Scene scene;
  const QString detail = scene.text_of("banner-detail");
  QQuickItem* slot = scene.item("ring-slot");
  ASSERT_TRUE(slot);
  // The ring is laid out on a 560-unit square scaled to the slot's smaller side. In a 560 px slot,
  // s = 1 and the point is (280.5, 51): just right of centre and 229 units above it, inside slot
  // 0's band at the top.
  const double s = std::min(slot->width(), slot->height()) / 560;
  // The middle of slot 0's band: champion 1, validated at its first game.
  const QPointF top = slot->mapToScene(QPointF((280 + 0.5) * s, (280 - 229) * s));
  scene.banner->hoverAt(top.x(), top.y());
  scene.settle();
  // ASSERT here, because the next line dereferences hovered_slot.
  ASSERT_TRUE(scene.page->hovered_slot);
  EXPECT_EQ(scene.page->hovered_slot->champion_id, 1u);
  EXPECT_TRUE(scene.text_of("banner-detail").startsWith("Champion 1 \u00b7 valid\u00e9 le "));
  EXPECT_TRUE(scene.text_of("banner-detail").endsWith(" \u00b7 du premier coup"));
  // The extra line is hidden while a tick's progress takes the detail's place, and shows again
  // once the hover ends.
  EXPECT_EQ(scene.item("banner-extra")->opacity(), 0);
  scene.banner->hoverEnded();
  scene.settle();
  EXPECT_EQ(scene.text_of("banner-detail"), detail);
  EXPECT_EQ(scene.item("banner-extra")->opacity(), 1);
}

TEST(HomePageView, WithoutASeasonInForceOnlyTheBannerSaysSo) {
  Scene scene(false);
  EXPECT_TRUE(scene.shown("no-season"));
  EXPECT_EQ(scene.text_of("no-season"), "Aucune Saison en cours");
  EXPECT_FALSE(scene.shown("home-grid"));
  EXPECT_FALSE(scene.shown("home-header"));
  EXPECT_FALSE(scene.shown("home-notice"));
  EXPECT_FALSE(scene.shown("banner-text-block"));
  // Without a season the ring has no ticks, even after deliver's rebuild.
  EXPECT_TRUE(scene.page->ring.ticks()->empty());
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

TEST(HomePageView, TheBannerTurnsToAColumnAt680PxAndBelow) {
  // The banner follows the window's content width, not the page body's.
  for (const int width : {681, 680}) {
    // The trace names the width in failures, since both widths run the same checks.
    SCOPED_TRACE(width);
    Scene scene(true, false, width);
    // 680 is the last narrow width and 681 the first wide one.
    const bool narrow = width <= 680;
    QQuickItem* ring = scene.item("ring-slot");
    QQuickItem* texts = scene.item("banner-texts");
    ASSERT_TRUE(ring && texts);
    EXPECT_EQ(scene.banner->spec().metrics.narrow, narrow);
    if (narrow) {
      // Narrow stacks the texts below the ring, with the art spanning the banner. Wide puts the
      // texts to the ring's right, with the art at 72% of the banner's width.
      EXPECT_GT(texts->y(), ring->y() + ring->height());
      EXPECT_EQ(scene.item("banner-art")->width(), scene.banner->width());
    } else {
      EXPECT_GT(texts->x(), ring->x() + ring->width());
      EXPECT_NEAR(scene.item("banner-art")->width(), scene.banner->width() * 0.72, 0.5);
    }
  }
}

TEST(HomePageView, PicturesAtThreeWidthsInBothThemes) {
  for (const bool dark : {false, true}) {
    for (const int width : {1400, 1000, 720}) {
      Scene scene(true, dark, width);
      // Pictures are taken only after the art has decoded and its zoom and fade-in are over.
      scene.wait_for_art();
      EXPECT_TRUE(scene.page->banner_art->shown_image());
      const QImage image = scene.harness.grab(scene.window);
      // The file names follow the pattern home_page_1000_dark.
      scene.harness.save_png(image,
                             "home_page_" + std::to_string(width) + (dark ? "_dark" : "_light"));
      EXPECT_TRUE(scene.harness.warnings().isEmpty())
          << scene.harness.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace
}  // namespace th
