// The statistics page and the notices of the page host on a store of 5,000 matches, drawn
// offscreen in the page view and driven through its element ids: the selects, the state tabs,
// the search, the way back to the challenge, and the notices and status line of the page's state.

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/page/qt/page_host.h"
#include "app/theme/qt/theme_object.h"
#include "core/store/store.h"
#include "tests/app/page/page_support.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th {
namespace {

// The account that open() makes active and that owns every match inserted in SetUp.
const AccountRow kMe{"puuid-me", "Moi", "EUW"};
// 2025-03-05 00:00 UTC, the start of the first shipped season, and 2026-02-02, in "Saison 1
// 2026"; the matches run from the first to the last week of January 2026.
constexpr int64_t kFirst = 1'741'132'800'000;
// The fixture's ManualClock starts at this instant and is handed to the PageHost, so the page
// reads the time from it rather than from the machine.
constexpr int64_t kNow = 1'770'000'000'000;

using test::NoJobs;

class StatisticsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::register_program_fonts();
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    auto db = store->connection.lock();
    // BEGIN and COMMIT wrap all 5,172 inserts in one transaction, and every insert is asserted, so
    // any failure stops SetUp before the page is opened.
    ASSERT_TRUE(db->execute("BEGIN"));
    ASSERT_TRUE(db->execute(
        "INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Moi', 'EUW')", kMe.puuid));
    // Ids 1 to 172 get key and name "Champion" + (1000 + id), so id 172 becomes "Champion1172".
    // The first test searches for that name, and the portrait test names its files by the same
    // key.
    for (int id = 1; id <= 172; ++id) {
      ASSERT_TRUE(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?2)", id,
                              "Champion" + std::to_string(1000 + id)));
    }
    // Indexing with i % 4 repeats 1750, so it takes half of the 5,000 matches and 1700 and 1740
    // take a quarter each.
    const int queues[] = {1750, 1750, 1700, 1740};
    for (int i = 0; i < 5000; ++i) {
      // 7 and 60 share no factor, so the first 60 matches hit champions 1 to 60 once each and no
      // match goes past 60. That leaves 172 - 60 = 112 champions never played.
      const int champion = 1 + (i * 7) % 60;
      // Placements cycle 1, 6, 3, 8, 5, 2, 7, 4, and win is placement <= 4, so each block of 8
      // matches has 4 wins. The 625 full blocks give 2,500 wins.
      const int placement = 1 + (i * 5) % 8;
      // Each match starts 5,700,000 ms (95 minutes) after the one before, so match 4999 starts at
      // kFirst + 28,494,300,000 ms.
      ASSERT_TRUE(
          db->execute("INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name,"
                      " placement, win, started_at_ms, raw, provisional)"
                      " VALUES (?1, ?2, ?3, ?4, 'x', ?5, ?6, ?7, '{}', 0)",
                      kMe.puuid, "EUW1_" + std::to_string(1000 + i), queues[i % 4], champion,
                      placement, placement <= 4, kFirst + int64_t{i} * 5'700'000));
    }
    ASSERT_TRUE(db->execute("COMMIT"));
  }

  // ThemeObject is a process-wide instance, so the dark mode left by PicturesInBothThemes would
  // otherwise carry into the next test.
  void TearDown() override { ThemeObject::instance().set_mode(ThemeMode::light); }

  // The host is built here, so store settings such as portraits_folder must be set before open()
  // is called. The worker receiver goes out of scope when open() returns.
  void open(PageInit init = {}) {
    store->state.lock()->active_account = kMe;
    auto [sender, receiver] = make_worker_channel();
    host = std::make_unique<PageHost>(store, init, std::move(sender), std::make_unique<NoJobs>(),
                                      &clock);
    root = harness.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                        {{"host", QVariant::fromValue(host.get())}});
    // If loading fails, the collected QML warnings are printed.
    ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
    window = harness.show(root, {1264, 900});
    test::settle();
  }

  // Finishing the transition right after requesting it skips the page animation, so the statistics
  // page is already shown when the next check runs.
  void show_statistics() {
    host->state().request_page_kind(kStatisticsKind);
    host->state().finish_page_transition();
    test::settle();
  }

  // Returns null when no object has that name or when the object is not a QQuickItem.
  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  // A missing object yields an empty string, so the EXPECT fails instead of the test crashing.
  QString text_of(const char* name) const {
    QObject* found = test::QmlHarness::find(root, name);
    return found ? found->property("text").toString() : QString();
  }
  // Clicks the centre of the item, mapped to scene coordinates. The ASSERT returns only from this
  // helper, and the calling test keeps running.
  void click(const char* name) {
    QQuickItem* it = item(name);
    ASSERT_NE(it, nullptr) << name;
    QTest::mouseClick(window, Qt::LeftButton, {},
                      it->mapToScene({it->width() / 2, it->height() / 2}).toPoint());
    test::settle();
  }
  // Emits the select's activated signal with the index, as a user choice would, instead of opening
  // its popup. The search is limited to the statistics page, and the result is not checked for
  // null.
  void choose(const char* select, int index) {
    QQuickItem* statistics = item("statistics-page");
    QMetaObject::invokeMethod(test::QmlHarness::find(statistics, select), "activated",
                              Q_ARG(int, index));
    test::settle();
  }
  QString card_value(int index) const {
    QObject* card = test::QmlHarness::find(root, QString("stat-card-%1").arg(index));
    return card ? test::QmlHarness::find(card, "value")->property("text").toString() : QString();
  }
  // Only named children are collected, in child order, so the tests check which notices are shown
  // and in what order.
  std::vector<std::string> notice_ids() const {
    std::vector<std::string> ids;
    QObject* column = test::QmlHarness::find(root, "notices");
    for (QQuickItem* child : qobject_cast<QQuickItem*>(column)->childItems())
      if (!child->objectName().isEmpty()) ids.push_back(child->objectName().toStdString());
    return ids;
  }

  // Members are destroyed in reverse order, so the harness and its QML go before the host that
  // they reference, and the temp folder goes last.
  test::TempFolder folder;
  ManualClock clock{kNow};
  StoreHandle store;
  std::unique_ptr<PageHost> host;
  test::QmlHarness harness;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;
};

TEST_F(StatisticsPageTest, TheSelectsDriveThePageAndTheBackLinkReturnsToTheChallenge) {
  open();
  Page& page = host->state();
  show_statistics();
  ASSERT_TRUE(item("statistics-page")->isVisible());
  QObject* statistics = item("statistics-page");
  QObject* season = test::QmlHarness::find(statistics, "season");
  QObject* format = test::QmlHarness::find(statistics, "format");
  // Newest first, then every season; the season in force is chosen.
  EXPECT_EQ(season->property("model").toStringList(),
            (QStringList{"Saison 2 2026", "Saison 1 2026", "Saison 2025", "Toutes les Saisons"}));
  // Index 1 is "Saison 1 2026", the second entry of the model above.
  EXPECT_EQ(season->property("currentIndex").toInt(), 1);
  EXPECT_EQ(format->property("model").toStringList(),
            (QStringList{"Tous les Formats", "Arena 3x6", "Bravery Arena", "Arena 16 joueurs"}));
  EXPECT_EQ(card_value(0), "15 / 172");
  EXPECT_EQ(text_of("status-line"), "5000 Parties enregistrées");

  choose("format", 1);  // "Arena 3x6"
  // Format index 1 stores code 0, so the stored code is not the list index.
  EXPECT_EQ(page.format_filter.code, 0);
  EXPECT_EQ(format->property("currentIndex").toInt(), 1);
  EXPECT_FALSE(page.home_season.own);  // the cards keep every format

  choose("season", 3);  // "Toutes les Saisons"
  // "Toutes les Saisons" leaves no season selected, and only two state tabs remain.
  EXPECT_FALSE(page.selected_season);
  EXPECT_EQ(host->statistics()->tabs(), (QStringList{"Tous", QString::fromUtf8("Jamais joués")}));
  click("state-filter-1");
  // With every season selected, tab 1 stores 3. In the next test the same tab stores 1, so the
  // stored value depends on the tabs on offer.
  EXPECT_EQ(page.champion_state_filter, 3);
  EXPECT_EQ(page.champion_table.rows().size(), 172u - 60u);  // never played
  // The lower-case query finds "Champion1172", the only name that contains it.
  QMetaObject::invokeMethod(host->statistics(), "editSearch", Q_ARG(QString, "champion1172"));
  EXPECT_EQ(page.champion_table.rows().size(), 1u);

  click("back-to-challenge");
  EXPECT_EQ(page.target_kind, kHomeKind);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

TEST_F(StatisticsPageTest, AValidatedFilterStaysStoredThroughEverySeasonAndComesBackWithOne) {
  open();
  Page& page = host->state();
  show_statistics();
  StatisticsPageModel& model = *host->statistics();
  click("state-filter-1");  // "Validés" of "Saison 1 2026"
  ASSERT_EQ(page.champion_state_filter, 1);
  // The number of validated rows is kept so it can be compared once the season comes back.
  const size_t validated = page.champion_table.rows().size();
  ASSERT_GT(validated, 0u);
  ASSERT_LT(validated, 172u);
  EXPECT_EQ(model.selected_tab(), 1);

  // Every season: the tabs lack "Validés", so "Tous" is shown selected and filters the table,
  // while the choice stays stored.
  choose("season", 3);
  ASSERT_FALSE(page.selected_season);
  EXPECT_EQ(model.tabs(), (QStringList{"Tous", QString::fromUtf8("Jamais joués")}));
  EXPECT_EQ(model.selected_tab(), 0);
  EXPECT_EQ(page.champion_table.rows().size(), 172u);
  // Tab 0 is shown and the table lists all 172 rows, but the stored filter is still 1.
  EXPECT_EQ(page.champion_state_filter, 1);

  // A season again: "Validés" is back, selected and filtering.
  choose("season", 1);
  ASSERT_EQ(page.selected_season, std::optional<std::string>("Saison 1 2026"));
  EXPECT_EQ(model.selected_tab(), 1);
  EXPECT_EQ(page.champion_table.rows().size(), validated);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

TEST_F(StatisticsPageTest, TheTablePortraitsLeaveWithThePageAndWhileTheSettingsCoverIt) {
  // A portrait for every champion, in the store's portrait folder.
  const std::filesystem::path portraits = folder.path() / "portraits";
  std::filesystem::create_directories(portraits);
  QImage portrait(8, 8, QImage::Format_ARGB32);
  portrait.fill(Qt::darkCyan);
  for (int id = 1; id <= 172; ++id) {
    const QString path = QString::fromStdString(
        (portraits / ("Champion" + std::to_string(1000 + id) + ".png")).string());
    // Each file is named after a champion key, so every row of the table can find a portrait.
    ASSERT_TRUE(portrait.save(path, "PNG"));
  }
  // Set before open(), because the host is built with the store.
  store->portraits_folder = portraits;
  open();
  Page& page = host->state();
  auto* images = qobject_cast<CardImagesPortraits*>(host->champion_table()->images());
  ASSERT_NE(images, nullptr);
  // qWaitFor settles the window on each try, for up to 10 seconds, until the cache has loaded at
  // least one portrait.
  const auto shows_portraits = [&] {
    return QTest::qWaitFor(
        [&] {
          test::settle();
          return images->cache().loaded_count() > 0;
        },
        10000);
  };

  // Drawn on the statistics page, released on the way home; drawn again when it comes back.
  show_statistics();
  ASSERT_TRUE(page.champion_table.rows().front().portrait_path);
  ASSERT_TRUE(shows_portraits());
  page.request_page_kind(kHomeKind);
  page.finish_page_transition();
  // Going home empties the cache as soon as the transition finishes.
  EXPECT_EQ(images->cache().entry_count(), 0u);
  show_statistics();
  ASSERT_TRUE(shows_portraits());

  // The settings screen covers the page: released too.
  page.hold_page_motion();
  EXPECT_EQ(images->cache().entry_count(), 0u);
  page.release_page_motion();
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

TEST_F(StatisticsPageTest, TheNoticesFollowThePageInTheirOrder) {
  PageInit init;
  init.startup_notice = "Table des Saisons invalide : ligne 3";
  open(init);
  Page& page = host->state();
  // No League client known: "client", then the start-up notice.
  EXPECT_EQ(notice_ids(), (std::vector<std::string>{"client", "notice"}));
  EXPECT_EQ(test::QmlHarness::find(root, "client")->property("message").toString(),
            QString::fromUtf8(
                "Client League of Legends non détecté : affichage des données enregistrées."));
  // The host's own sync snapshot is copied, and only the issue and the client flag are changed.
  SyncStatus status = page.sync_snapshot;
  status.last_issue = SyncIssue{SyncIssue::Kind::ApiKeyRefused, {}};
  status.client_riot_id_known = true;
  host->apply_message(msg::WatchState{status, {}, {}, false});
  test::settle();
  // Once the client is known and an issue is reported, "client" gives way to "problem", and the
  // start-up notice stays last.
  EXPECT_EQ(notice_ids(), (std::vector<std::string>{"problem", "notice"}));
  host->apply_message(msg::Progress{12, 40});
  test::settle();
  EXPECT_EQ(text_of("status-line"), "Import en cours : 12 / 40 Parties");
  host->apply_message(msg::BackgroundFailed{BackgroundJob::Statistics});
  test::settle();
  EXPECT_EQ(text_of("status-line"), "Mise à jour impossible : erreur interne.");

  show_statistics();
  // An unknown season name adds a "stats" notice last and hides the stat cards.
  page.on_season_chosen("Saison inconnue");
  test::settle();
  const std::vector<std::string> ids = notice_ids();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), "stats");
  // Passes both when the card is missing and when it is hidden.
  EXPECT_FALSE(item("stat-card-0") && item("stat-card-0")->isVisible());
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

TEST_F(StatisticsPageTest, PicturesInBothThemes) {
  open();
  show_statistics();
  // Each theme is settled before the grab, so every picture shows a fully restyled page, and
  // TearDown puts light mode back afterwards.
  for (bool dark : {false, true}) {
    ThemeObject::instance().set_mode(dark ? ThemeMode::dark : ThemeMode::light);
    test::settle();
    harness.save_png(harness.grab(window),
                     std::string("statistics_page_") + (dark ? "dark" : "light"));
  }
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
