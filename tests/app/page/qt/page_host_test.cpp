// The page in the main window, offscreen: the program's own launch step with a stored account and
// key shows the page frame with its tabs (only "Défi" and "Parties" without a League client), in
// both themes; the host applies worker messages and forwards the frame's controls to the page;
// an idle page draws no frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/main/page/main_page.h"
#include "app/main/window/launch_step.h"
#include "app/motion/motion_watch.h"
#include "app/page/qt/page_host.h"
#include "app/theme/qt/theme_object.h"
#include "core/store/store.h"
#include "platform/credentials/memory_credential_store.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

namespace th {
namespace {

namespace fs = std::filesystem;

QQuickItem* item(QObject* root, const char* id) {
  return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, id));
}

void click(QQuickWindow* window, QQuickItem* target) {
  const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

#if TH_TEST_HOOKS
// The program's peers are put on the fakes through the test hooks: built only with them.
const char* const kVariables[] = {"APPDATA",
                                  "LOCALAPPDATA",
                                  "PROGRAMDATA",
                                  "TH_TEST_CA_FILE",
                                  "TH_TEST_RIOT_DOMAIN",
                                  "TH_TEST_CONNECT_TO",
                                  "TH_TEST_DATA_DRAGON",
                                  "TH_TEST_GAME_FILES_MIRROR",
                                  "TH_TEST_RELEASE_SERVER"};

// The program's launch step on a data folder of its own, with every outside peer on 127.0.0.1:
// the Riot web API and the champion data service are the fakes, the releases server and the
// game-files mirror refuse connections, and no League client is installed.
class ProgramPage : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/th-page-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "programdata");
    fs::create_directories(root_ / "tallyhorn");
    ::setenv("APPDATA", root_.c_str(), 1);
    ::setenv("LOCALAPPDATA", (root_ / "local").c_str(), 1);
    ::setenv("PROGRAMDATA", (root_ / "programdata").c_str(), 1);
    const fs::path ca = root_ / "root.pem";
    std::ofstream(ca) << fakes::test_pki().root_pem;
    ::setenv("TH_TEST_CA_FILE", ca.c_str(), 1);
    ::setenv("TH_TEST_RIOT_DOMAIN", riot_.domain().c_str(), 1);
    ::setenv("TH_TEST_CONNECT_TO", riot_.connect_to().c_str(), 1);
    ::setenv("TH_TEST_DATA_DRAGON", champion_data_.base_url().c_str(), 1);
    ::setenv("TH_TEST_GAME_FILES_MIRROR", "https://127.0.0.1:1", 1);
    ::setenv("TH_TEST_RELEASE_SERVER", "https://127.0.0.1:1", 1);
    riot_.add_account("puuid-ada", "Ada", "EUW");
    ASSERT_TRUE(credentials_->write("riot_api_key", fakes::FakeRiotServer::kApiKey).ok);
    auto opened = open_store(root_ / "tallyhorn" / "tallyhorn.db",
                             std::make_unique<RiotClient>("europe", ""));
    ASSERT_TRUE(opened);
    auto db = opened.value()->connection.lock();
    ASSERT_TRUE(db->execute(
        "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('puuid-ada', 'Ada', 'EUW')"));
    test::register_program_fonts();
  }
  void TearDown() override {
    launched_.reset();
    ThemeObject::instance().set_mode(ThemeMode::light);
    for (const char* name : kVariables) ::unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  Launched* launch() {
    LaunchArgs args;
    args.make_page = main_window_page();
    auto launched = on_application_launch(*qApp, std::move(args), *credentials_, credentials_);
    EXPECT_TRUE(launched) << (launched ? "" : launched.error());
    if (!launched) return nullptr;
    launched_ = std::move(launched).value();
    return launched_.get();
  }

  fs::path root_;
  fakes::FakeRiotServer riot_;
  fakes::FakeChampionData champion_data_;
  std::shared_ptr<MemoryCredentialStore> credentials_ = std::make_shared<MemoryCredentialStore>();
  std::unique_ptr<Launched> launched_;
};

TEST_F(ProgramPage, AStoredAccountShowsTheFrameWithTheChallengeAndMatchesTabsInBothThemes) {
  Launched* launched = launch();
  ASSERT_NE(launched, nullptr);
  ASSERT_TRUE(launched->main) << "the failure window opened";
  QQuickWindow* window = launched->window();
  // The page is built after the window's first frame; the settings view once it is opened.
  EXPECT_EQ(item(window, "page-view"), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(launched->main->state().mode(), ViewMode::Page);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return item(window, "page-view") != nullptr; }, test::kWaitLimitMs));
  EXPECT_TRUE(item(window, "page-view")->isVisible());
  EXPECT_EQ(item(window, "settings-view"), nullptr);
  for (const char* id : {"page-header", "tab-bar", "account-slot", "status-line", "notices",
                         "page-body", "home-page", "stage-backdrop"}) {
    EXPECT_NE(item(window, id), nullptr) << id;
  }
  // Without a League client: no selection, no game.
  EXPECT_NE(item(window, "tab-challenge"), nullptr);
  EXPECT_NE(item(window, "tab-matches"), nullptr);
  EXPECT_EQ(item(window, "tab-champ-select"), nullptr);
  EXPECT_EQ(item(window, "tab-in-game"), nullptr);
  EXPECT_TRUE(item(window, "home-page")->isVisible());
  EXPECT_FALSE(item(window, "page-fade")->isVisible());
  EXPECT_FALSE(item(window, "stage-backdrop")->isVisible());
  // The tabs sit at the top left of the page, under the title bar.
  const QPointF tab = item(window, "tab-challenge")->mapToScene(QPointF(0, 0));
  EXPECT_GE(tab.x(), 12);
  EXPECT_LT(tab.y(), 120);

  test::QmlHarness harness;
  test::settle();
  harness.save_png(harness.grab(window), "page_program_light");
  ThemeObject::instance().set_mode(ThemeMode::dark);
  test::settle();
  harness.save_png(harness.grab(window), "page_program_dark");
}

// The sweep of a champion-select deal stands over the whole window, title bar included, from
// its origin, at the window's size, above everything else.
TEST_F(ProgramPage, TheDealSweepCoversTheWholeWindow) {
  Launched* launched = launch();
  ASSERT_NE(launched, nullptr);
  ASSERT_TRUE(launched->main) << "the failure window opened";
  QQuickWindow* window = launched->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(window, "stage-backdrop") != nullptr; },
                              test::kWaitLimitMs));
  for (const QSize size : {QSize(1280, 860), QSize(720, 500)}) {
    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, test::kWaitLimitMs));
    test::settle();
    QQuickItem* sweep = item(window, "stage-backdrop");
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->mapRectToScene(QRectF(0, 0, sweep->width(), sweep->height())),
              QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_EQ(sweep->parentItem(), window->contentItem());
    // Above the title bar and the page (the popups' overlay stays above it).
    for (QQuickItem* other : window->contentItem()->childItems()) {
      if (other != sweep && !other->inherits("QQuickOverlay")) {
        EXPECT_GT(sweep->z(), other->z());
      }
    }
  }
}

// A champion select that starts while the window is not shown (minimised, then hidden in the
// notification area) switches to its page at once and brings the window back, and its hand is
// dealt only once the window is shown; hiding the window drops a running deal.
TEST_F(ProgramPage, AChampionSelectWhileTheWindowIsNotShownIsDealtOnceItIsShown) {
  Launched* launched = launch();
  ASSERT_NE(launched, nullptr);
  ASSERT_TRUE(launched->main) << "the failure window opened";
  QQuickWindow* window = launched->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return item(window, "page-view") != nullptr; }, test::kWaitLimitMs));
  auto* host = qobject_cast<PageHost*>(launched->main->page_host());
  ASSERT_NE(host, nullptr);
  Page& page = host->state();
  ChampSelectSession session{"Ada#EUW", {}};
  session.snapshot.crowd_favorites = std::vector<ChampionId>{1, 2};
  session.snapshot.available = std::make_shared<const ChampionIdSet>(ChampionIdSet{1, 2, 3});

  const struct {
    const char* what;
    void (*leave)(QQuickWindow*);
    QWindow::Visibility left;
  } cases[] = {
      {"minimised", [](QQuickWindow* w) { w->showMinimized(); }, QWindow::Minimized},
      {"hidden in the notification area", [](QQuickWindow* w) { w->hide(); }, QWindow::Hidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave(window);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->visibility() == c.left; }, test::kWaitLimitMs));
    test::settle();
    host->apply_message(msg::ChampSelect{session});
    EXPECT_EQ(page.shown_kind, kChampSelectKind);
    EXPECT_FALSE(page.champ_select_deal) << "dealt while the window was not shown";
    EXPECT_TRUE(page.deal_pending);

    // The selection brings the window back; the hand is dealt once it is shown.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.champ_select_deal.has_value(); }, test::kWaitLimitMs));
    EXPECT_EQ(window->visibility(), QWindow::Windowed);
    EXPECT_FALSE(page.deal_pending);
    EXPECT_EQ(page.shown_kind, kChampSelectKind);

    // Hidden again: the running deal stops, and the selection's end comes at once, without its
    // exit motion.
    window->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.champ_select_deal; }, test::kWaitLimitMs));
    host->apply_message(msg::ChampSelect{std::nullopt});
    EXPECT_FALSE(page.champ_select_session);
    EXPECT_FALSE(page.hand_exit);
    window->showNormal();
    test::settle();
  }
}
#endif  // TH_TEST_HOOKS

// A page host of its own on a test store, drawn by the page view in a window of the harness.
class PageHostTest : public ::testing::Test {
 protected:
  class RecordedJobs final : public PageJobs {
   public:
    explicit RecordedJobs(int& count) : count_(count) {}
    void start_account_refresh() override { ++count_; }

   private:
    int& count_;
  };

  void SetUp() override {
    test::register_program_fonts();
    char pattern[] = "/tmp/th-page-host-XXXXXX";
    root_ = mkdtemp(pattern);
    auto opened = open_store(root_ / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
    ASSERT_TRUE(opened);
    store_ = std::move(opened).value();
    auto [sender, receiver] = make_worker_channel();
    PageInit init;
    init.startup_notice = "Table des Saisons invalide : ligne 3";
    host_ = std::make_unique<PageHost>(store_, init, std::move(sender),
                                       std::make_unique<RecordedJobs>(refreshes_));
    host_->on_event = [this](PageEvent event) { events_.push_back(event); };
    QObject* root = harness_.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                  {{"host", QVariant::fromValue(host_.get())}});
    ASSERT_NE(root, nullptr) << harness_.warnings().join("\n").toStdString();
    window_ = harness_.show(root, QSize(1000, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    root_item_ = qobject_cast<QQuickItem*>(root);
  }
  void TearDown() override {
    set_reduced_motion(false);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::shared_ptr<MatchStore> store_;
  int refreshes_ = 0;
  std::vector<PageEvent> events_;
  std::unique_ptr<PageHost> host_;
  test::QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
  QQuickItem* root_item_ = nullptr;
};

TEST_F(PageHostTest, WorkerMessagesReachThePageAndItsTabs) {
  Page& page = host_->state();
  EXPECT_EQ(item(root_item_, "tab-in-game"), nullptr);
  ClientSession game;
  game.kind = ClientSession::Kind::Known;
  game.game_id = 7;
  host_->apply_message(msg::GameSession{game});
  EXPECT_TRUE(page.game_session);
  test::settle();
  EXPECT_NE(item(root_item_, "tab-in-game"), nullptr);
  EXPECT_EQ(events_, std::vector<PageEvent>{PageEvent::GameStarted});
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

TEST_F(PageHostTest, ATabClickFadesToTheMatchesScreenAndAnIdlePageDrawsNoFrame) {
  Page& page = host_->state();
  click(window_, item(root_item_, "tab-matches"));
  EXPECT_EQ(page.target_kind, kMatchesKind);
  EXPECT_TRUE(page.page_transition.start);
  // The window's frames drive the fade: the overlay covers the body while it runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(root_item_, "page-fade")->isVisible(); },
                              test::kWaitLimitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.page_transition.start; }, test::kWaitLimitMs));
  EXPECT_EQ(page.shown_kind, kMatchesKind);
  test::settle();
  EXPECT_TRUE(item(root_item_, "matches-page")->isVisible());
  EXPECT_FALSE(item(root_item_, "home-page")->isVisible());
  EXPECT_FALSE(item(root_item_, "page-fade")->isVisible());
  // Its body is the matches screen; without an account it says so and loads nothing.
  ASSERT_NE(item(root_item_, "matches"), nullptr);
  EXPECT_TRUE(item(root_item_, "matches")->isVisible());
  EXPECT_EQ(item(root_item_, "matches-notice")->property("text").toString(), "Compte indisponible");
  EXPECT_FALSE(page.matches_screen.match_rows_in_flight);
  // The banner of the page heads the screen.
  QQuickItem* banner = item(item(root_item_, "matches-banner"), "home-banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_GT(banner->height(), 0);
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_), mode == ThemeMode::dark ? "page_view_matches_dark"
                                                                      : "page_view_matches_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);
  test::settle();

  EXPECT_TRUE(harness_.wait_until_idle(window_));
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

TEST_F(PageHostTest, TheStartupNoticeIsAnAlertAndEachKindShowsItsBody) {
  QQuickItem* notice = item(root_item_, "notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->property("message").toString(), "Table des Saisons invalide : ligne 3");
  EXPECT_EQ(notice->property("tone").toInt(), 1);
  // The body starts under the header and the notices.
  EXPECT_GT(item(root_item_, "page-body")->mapToScene(QPointF(0, 0)).y(),
            notice->mapToScene(QPointF(0, notice->height())).y());
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    test::settle();
    harness_.save_png(harness_.grab(window_),
                      mode == ThemeMode::dark ? "page_view_notice_dark" : "page_view_notice_light");
  }
  ThemeObject::instance().set_mode(ThemeMode::light);

  // The statistics page is built the first time it is shown. Under reduced motion every switch
  // is immediate: the kind's body shows at once.
  EXPECT_EQ(item(root_item_, "statistics-header"), nullptr);
  EXPECT_EQ(item(root_item_, "matches"), nullptr);
  set_reduced_motion(true);
  host_->requestKind(kStatisticsKind);
  test::settle();
  EXPECT_TRUE(item(root_item_, "statistics-page")->isVisible());
  EXPECT_NE(item(root_item_, "statistics-header"), nullptr);
  EXPECT_FALSE(item(root_item_, "home-page")->isVisible());
  // "Défi" stays selected while the statistics page is shown.
  const QVariantList tabs = root_item_->property("tabs").toList();
  ASSERT_FALSE(tabs.isEmpty());
  EXPECT_EQ(tabs.front().toMap()["id"].toString(), "tab-challenge");
  EXPECT_TRUE(tabs.front().toMap()["selected"].toBool());
  harness_.save_png(harness_.grab(window_), "page_view_statistics");
  click(window_, item(root_item_, "back-to-challenge"));
  EXPECT_EQ(host_->state().shown_kind, kHomeKind);
  test::settle();
  EXPECT_TRUE(item(root_item_, "home-page")->isVisible());
  // Once built it stays, hidden: shown again it keeps its state.
  EXPECT_NE(item(root_item_, "statistics-header"), nullptr);
  EXPECT_EQ(item(root_item_, "matches"), nullptr);
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

TEST_F(PageHostTest, TheFrameControlsGoToThePageHandlers) {
  Page& page = host_->state();
  // Selects: a confirmed text, or none when the list closed without a choice.
  host_->chooseSeason(QString::fromUtf8(kAllSeasons));
  EXPECT_FALSE(page.selected_season);
  EXPECT_EQ(page.season_select.options[*page.season_select.selected], kAllSeasons);
  const uint64_t redraws = page.redraws;
  host_->chooseFormat(QString());
  host_->chooseSort(QStringLiteral("Autre"));
  EXPECT_EQ(page.redraws, redraws);
  host_->chooseFormat(QString::fromUtf8(kAllFormats));
  EXPECT_EQ(page.format_filter.code, -1);

  // Search boxes: an edit stores the folded text; Enter changes nothing.
  host_->editSearch(1, QStringLiteral("Ézreal"));
  EXPECT_EQ(page.card_search.text, "Ézreal");
  EXPECT_EQ(page.card_query, "ezreal");
  host_->editSearch(0, QStringLiteral("Ahri"));
  EXPECT_EQ(page.champion_query, "ahri");
  const uint64_t before_enter = page.redraws;
  host_->searchEnter(0);
  host_->searchEnter(1);
  EXPECT_EQ(page.redraws, before_enter);

  // The refresh request runs one job at a time: a request while one runs marks one more.
  const int started = refreshes_;
  const bool running = page.refresh_in_flight;
  page.request_account_refresh();
  page.request_account_refresh();
  EXPECT_EQ(refreshes_, started + (running ? 0 : 1));
  EXPECT_TRUE(page.refresh_in_flight);
  EXPECT_TRUE(page.refresh_again);
  EXPECT_TRUE(harness_.warnings().isEmpty()) << harness_.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
