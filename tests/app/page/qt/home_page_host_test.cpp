// The home page as the page host shows it (kind 0 of PageView.qml) on a store of 5,000 matches:
// the banner's count and the cards once the statistics arrive, the banner alone without a season
// in force, and "Statistiques ›" opening the statistics page.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "app/card_grid/view/card_grid_view.h"
#include "app/motion/motion_watch.h"
#include "app/page/qt/page_host.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/app/page/home/home_store.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

using test::NoJobs;

const AccountRow kMe{"puuid-me", "Moi", "EUW"};

struct HostScene {
  test::TempFolder folder;
  ManualClock clock;
  StoreHandle store;
  std::unique_ptr<PageHost> host;
  test::QmlHarness harness;
  QQuickWindow* window = nullptr;
  QQuickItem* root = nullptr;

  // `art`: the first cards have their art in the portraits folder, as the art job leaves it.
  explicit HostScene(bool season, int art = 0) {
    test::register_program_fonts();
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    EXPECT_TRUE(opened);
    if (art > 0) {
      opened->portraits_folder = folder.path() / "portraits";
      std::filesystem::create_directories(opened->portraits_folder / "cards");
      for (int id = 1; id <= art; ++id) {
        QImage card(308, 453, QImage::Format_RGB32);
        card.fill(QColor::fromHsv(id * 37 % 360, 200, 220));
        const std::filesystem::path path =
            opened->portraits_folder / "cards" / ("Champion" + std::to_string(id) + ".jpg");
        EXPECT_TRUE(card.save(QString::fromStdString(path.string()), "JPG"));
      }
    }
    std::vector<Season> seasons;
    if (season) seasons.push_back({test::kHomeSeasonName, {2023, 1, 1}, std::nullopt});
    store = StoreHandle(with_seasons(std::move(opened), std::move(seasons)));
    store->state.lock()->active_account = kMe;
    test::fill_home_store(*store, {});
    auto [sender, receiver] = make_worker_channel();
    host = std::make_unique<PageHost>(store, PageInit{}, std::move(sender),
                                      std::make_unique<NoJobs>(), &clock);
    Page& page = host->state();
    page.accounts = {kMe};
    if (season) page.current_season_label = test::kHomeSeasonName;
    StatisticsQuery query;
    if (season) query.season = test::kHomeSeasonName;
    auto result = load_statistics(*store, kMe.puuid, query);
    EXPECT_TRUE(result.ok());
    host->apply_message(msg::Statistics{true, 5000, std::move(result).value(),
                                        page.statistics_generation, std::nullopt});
    // The ring, the banner and the cards as the statistics flow pushes them.
    test::push_home_cards(page);
    QObject* obj = harness.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                {{"host", QVariant::fromValue(host.get())}});
    EXPECT_NE(obj, nullptr) << harness.warnings().join("\n").toStdString();
    root = qobject_cast<QQuickItem*>(obj);
    window = harness.show(root, QSize(1200, 800));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    test::settle();
  }
  QQuickItem* item(const char* name) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  bool shown(const char* name) {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  QString text_of(const char* name) {
    QObject* o = test::QmlHarness::find(item("home-page"), name);
    return o ? o->property("text").toString() : QString();
  }
};

TEST(HomePageHost, ShowsTheCountAndTheCardsOfAStoreOf5000Matches) {
  HostScene scene(true);
  EXPECT_TRUE(scene.shown("home-page"));
  EXPECT_EQ(scene.text_of("banner-title"), QString::fromUtf8("12 / 172 champions valid\u00e9s"));
  EXPECT_EQ(scene.text_of("home-count"), "172");
  EXPECT_TRUE(scene.item("home-grid")->isVisible());
  EXPECT_FALSE(scene.item("no-season")->isVisible());
  // No card raised: the lift overlay covers nothing (no buffer of the page's size behind it).
  EXPECT_EQ(scene.item("home-lift")->size(), QSizeF(0, 0));

  // "Statistiques ›" opens the statistics page once the fade is over.
  set_reduced_motion(true);
  QMetaObject::invokeMethod(test::QmlHarness::find(scene.item("home-page"), "statistics-link"),
                            "clicked");
  set_reduced_motion(false);
  test::settle();
  EXPECT_EQ(scene.host->state().shown_kind, kStatisticsKind);
  EXPECT_TRUE(scene.shown("statistics-page"));
  EXPECT_FALSE(scene.shown("home-page"));
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join("\n").toStdString();
}

TEST(HomePageHost, WithoutASeasonInForceTheBannerSaysSoAndNoGridIsShown) {
  HostScene scene(false);
  EXPECT_TRUE(scene.shown("home-page"));
  EXPECT_TRUE(scene.item("no-season")->isVisible());
  EXPECT_EQ(scene.text_of("no-season"), "Aucune Saison en cours");
  EXPECT_FALSE(scene.item("home-grid")->isVisible());
  EXPECT_FALSE(scene.item("home-header")->isVisible());
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join("\n").toStdString();
}

// The home grid of the page host reads the cards' art from the portraits folder, and its sort
// control is the icon and the select titled "Trier les cartes" over the chosen order.
TEST(HomePageHost, CardsDrawTheirArtAndTheSortControlShowsItsTitleAndOrder) {
  HostScene scene(true, 172);
  auto* grid = qobject_cast<CardGridView*>(scene.item("home-grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        scene.harness.grab(scene.window);
        return !grid->card_items().empty() &&
               grid->cards_with_art() == static_cast<int>(grid->card_items().size());
      },
      20000))
      << grid->cards_with_art() << " of " << grid->card_items().size() << " cards draw art";
  // A card without badge shows its art's colour in its upper half, not the card's background.
  const QImage shot = scene.harness.grab(scene.window);
  CardItem* card = nullptr;
  for (CardItem* c : grid->card_items())
    if (!card && c->card()->badges.empty()) card = c;
  ASSERT_NE(card, nullptr);
  const QPointF probe = card->mapToScene(QPointF(card->width() / 2, card->height() / 4));
  const QColor seen = shot.pixelColor(probe.toPoint());
  EXPECT_GT(seen.hsvSaturation(), 120) << seen.name().toStdString();
  scene.harness.save_png(shot, "page_view_home_art");

  QQuickItem* header = scene.item("home-header");
  QQuickItem* icon = qobject_cast<QQuickItem*>(test::QmlHarness::find(header, "sort-icon"));
  QQuickItem* select = qobject_cast<QQuickItem*>(test::QmlHarness::find(header, "sort"));
  ASSERT_TRUE(icon && select);
  EXPECT_EQ(icon->property("name").toString(), "sort-ascending");
  EXPECT_EQ(select->width(), 140);
  const QObject* title = test::QmlHarness::find(header, "sort-title");
  const QObject* value = test::QmlHarness::find(header, "sort-value");
  ASSERT_TRUE(title && value);
  EXPECT_EQ(title->property("text").toString(), "Trier les cartes");
  EXPECT_FALSE(title->property("truncated").toBool());
  EXPECT_EQ(value->property("text").toString(), QString::fromUtf8("Ma\u00eetrise"));
  EXPECT_FALSE(value->property("truncated").toBool());
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
