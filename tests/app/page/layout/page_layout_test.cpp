// The page's screens as the page host and its QML lay them out at the window widths a user
// reaches: the matches screen first opened in a narrow window, the local player's recap row
// under the pointer, and the texts of the statistics and in-game pages, which wrap where their
// box may grow and elide only where the box is fixed, never leaving their box.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/motion/motion_watch.h"
#include "app/page/qt/page_host.h"
#include "app/page/qt/page_plugins.h"
#include "app/theme/qt/theme_object.h"
#include "core/store/directory.h"
#include "tests/app/page/matches/recap/view/stored_match.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)

namespace th {
namespace {

using test::QmlHarness;
using test::settle;

const AccountRow kMe{"puuid-me", "Moi", "EUW"};

// The program's own jobs, but for the account refresh, which would ask Riot.
class Jobs final : public PageJobs {
 public:
  Jobs(StoreHandle store, WorkerSender sender)
      : real_(spawn_page_jobs(std::move(store), std::move(sender))) {}
  void start_account_refresh() override {}
  void start_statistics_job(const StatisticsRequest& request) override {
    real_->start_statistics_job(request);
  }

 private:
  std::unique_ptr<PageJobs> real_;
};

QQuickItem* named(QObject* root, const QString& id) {
  return qobject_cast<QQuickItem*>(QmlHarness::find(root, id));
}

QRectF scene_rect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The page host on `store` in the page view, in a window of `width` × 860 from the start, under
// reduced motion (a tab shows its page at once); the page's match jobs run at once and their
// messages reach the host as the window's message loop hands them on.
struct Window {
  StoreHandle store;
  ManualClock clock;
  std::unique_ptr<WorkerReceiver> inbox;
  std::unique_ptr<PageHost> host;
  QmlHarness harness;
  QQuickItem* root = nullptr;
  QQuickWindow* window = nullptr;

  Window(StoreHandle s, int width, const AccountRow& account = kMe,
         const std::function<void(Page&)>& prepare = {})
      // In "Saison 1 2026"; the stored match was played before the first season, whose days
      // have no season in force (every season is listed).
      : store(std::move(s)),
        clock(account.puuid == test::kSelfPuuid ? 1'733'500'000'000 : 1'770'000'000'000) {
    test::register_program_fonts();
    set_reduced_motion(true);
    store->state.lock()->active_account = account;
    {
      auto db = store->connection.lock();
      EXPECT_TRUE(reload_account_directory(*store, *db).ok());
    }
    auto [sender, receiver] = make_worker_channel();
    inbox = std::make_unique<WorkerReceiver>(std::move(receiver));
    host = std::make_unique<PageHost>(store, PageInit{}, sender,
                                      std::make_unique<Jobs>(store, sender), &clock);
    Page& page = host->state();
    page.match_job_start = [](std::function<void()> run) {
      run();
      return true;
    };
    page.accounts = {account};
    page.sync_snapshot.active_account = account;
    if (prepare) prepare(page);
    root = qobject_cast<QQuickItem*>(harness.load(QUrl("qrc:/Tallyhorn/Page/PageView.qml"),
                                                  {{"host", QVariant::fromValue(host.get())}}));
    if (!root) return;
    window = harness.show(root, QSize(width, 860));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    pump();
  }
  ~Window() {
    ThemeObject::instance().set_mode(ThemeMode::light);
    set_reduced_motion(false);
  }

  void pump() {
    for (int i = 0; i < 40; ++i) {
      settle();
      bool applied = false;
      for (auto got = inbox->try_recv(); got.status == WorkerReceiver::TryStatus::Message;
           got = inbox->try_recv()) {
        host->apply_message(std::move(*got.message));
        applied = true;
      }
      if (!applied) break;
    }
    settle();
  }
  // Hands on the page's messages until `done` holds (jobs may answer from their own threads).
  bool pump_until(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          pump();
          return done();
        },
        test::kWaitLimitMs);
  }
  bool recap_shown() {
    return pump_until(
        [&] { return std::holds_alternative<DetailRecap>(host->state().matches_screen.detail); });
  }
  QQuickItem* item(const QString& id) const { return named(root, id); }
  bool shown(const QString& id) const {
    QQuickItem* i = item(id);
    return i && i->isVisible();
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    pump();
  }
  std::string warnings() const { return harness.warnings().join("\n").toStdString(); }
};

// The visible items of `root` (itself included) named `name`.
QList<QQuickItem*> visible_named(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> out;
  for (QObject* o : test::find_all(root, name)) {
    auto* item = qobject_cast<QQuickItem*>(o);
    if (item && item->isVisible() && item->width() > 0) out.push_back(item);
  }
  return out;
}

// What is wrong with a text in its box: drawn wider than its own width, cut by "…" although
// `may_elide` is false, or reaching out of `box` (its card, panel or section, less `inset`).
std::string text_fault(QQuickItem* text, QQuickItem* box, double inset, bool may_elide) {
  const QString shown = text->property("text").toString();
  const double drawn = text->property("contentWidth").toDouble();
  if (drawn > text->width() + 0.5)
    return QString("\"%1\" is %2 px wide in a box of %3")
        .arg(shown)
        .arg(drawn)
        .arg(text->width())
        .toStdString();
  if (!may_elide && text->property("truncated").toBool())
    return QString("\"%1\" is cut").arg(shown).toStdString();
  const QRectF inner = scene_rect(box).adjusted(inset, inset, -inset, -inset);
  const QRectF drawn_rect =
      text->mapRectToScene(QRectF(0, 0, drawn, text->property("contentHeight").toDouble()));
  if (!inner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn_rect))
    return QString("\"%1\" leaves its box").arg(shown).toStdString();
  return {};
}

// --- the matches screen ---

// The stored matches of the account under the stored match's own account.
StoreHandle matches_store(test::StoredMatch& match) {
  return StoreHandle(std::move(match.store));
}

const AccountRow kSelf{test::kSelfPuuid, "Moi", "EUW"};

TEST(PageLayout, TheMatchesTabFirstOpenedInANarrowWindowShowsTheRecapAndAFullListPane) {
  test::StoredMatch match;
  StoreHandle store = matches_store(match);
  // The window opens wide and is narrowed on the home page, before the matches tab opens.
  Window w(store, 1280, kSelf);
  ASSERT_NE(w.root, nullptr) << w.warnings();
  w.window->resize(720, 860);
  w.pump();
  w.host->state().apply_worker_message(
      msg::GameData{std::make_shared<const Catalog>(match.catalog)});
  // The tab fades to the screen, frame by frame of the page's clock.
  set_reduced_motion(false);
  w.click(w.item("tab-matches"));
  for (int i = 0; i < 60 && w.host->state().page_transition.start; ++i) {
    w.clock.advance(std::chrono::milliseconds(50));
    settle();
    w.host->frame();
    w.pump();
  }
  ASSERT_FALSE(w.host->state().page_transition.start);
  ASSERT_TRUE(w.shown("matches-page"));
  ASSERT_TRUE(w.shown("matches-narrow"));
  ASSERT_TRUE(w.shown("matches-list-toggle"));
  ASSERT_TRUE(w.recap_shown()) << int(detail_state(w.host->state().matches_screen.detail));

  // Under the toggle the detail pane holds the recap of the newest match, filling the body.
  QQuickItem* narrow = w.item("matches-narrow");
  QQuickItem* recap = named(narrow, "recap-scroll");
  ASSERT_NE(recap, nullptr) << "the detail pane under the toggle is empty";
  EXPECT_TRUE(recap->isVisible());
  EXPECT_GT(recap->height(), 200);
  EXPECT_NEAR(recap->width(), narrow->width(), 1);
  EXPECT_FALSE(visible_named(recap, "recap-frame-0").isEmpty());

  // The list opens over it at 320 px with its filters whole and its rows drawn.
  w.click(w.item("matches-list-toggle"));
  QQuickItem* pane = named(narrow, "matches-list-pane");
  ASSERT_NE(pane, nullptr);
  EXPECT_NEAR(pane->width(), 320, 0.5);
  EXPECT_GT(pane->height(), 300);
  QQuickItem* list = named(pane, "match-list");
  ASSERT_NE(list, nullptr);
  const int rows = static_cast<int>(w.host->state().matches_screen.list->rows().size());
  ASSERT_GT(rows, 0);
  for (int i = 0; i < rows; ++i) {
    QQuickItem* row = named(list, QString::number(i));
    ASSERT_NE(row, nullptr) << "row " << i;
    EXPECT_TRUE(row->isVisible()) << "row " << i;
    EXPECT_GT(row->height(), 0) << "row " << i;
    EXPECT_TRUE(scene_rect(list).contains(scene_rect(row).center())) << "row " << i;
  }
  for (const char* select : {"season", "format"}) {
    for (QQuickItem* s : visible_named(pane, select)) {
      EXPECT_GE(s->width(), 100) << select;
      EXPECT_TRUE(scene_rect(pane).adjusted(-0.5, -0.5, 0.5, 0.5).contains(scene_rect(s)))
          << select;
    }
  }
  w.harness.save_png(w.harness.grab(w.window), "page_layout_matches_narrow_open");
  EXPECT_EQ(w.warnings(), "");
}

TEST(PageLayout, TheHoverFillOfTheLocalPlayersRowLeavesItsLinkBorderVisible) {
  for (bool dark : {false, true}) {
    test::StoredMatch match;
    StoreHandle store = matches_store(match);
    Window w(store, 1280, kSelf);
    ASSERT_NE(w.root, nullptr) << w.warnings();
    ThemeObject::instance().set_mode(dark ? ThemeMode::dark : ThemeMode::light);
    w.click(w.item("tab-matches"));
    ASSERT_TRUE(w.recap_shown()) << int(detail_state(w.host->state().matches_screen.detail));
    QQuickItem* frame = nullptr;
    for (int i = 0; i < 32 && !frame; ++i) {
      QQuickItem* f = w.item(QString("recap-frame-%1").arg(i));
      if (f && f->property("player").toMap().value("isLocal").toBool()) frame = f;
    }
    ASSERT_NE(frame, nullptr) << "no local player's row";
    // Scrolled into view: the recap centres the local player when it opens.
    QQuickItem* line = named(
        frame,
        QString("recap-player-%1").arg(frame->property("player").toMap().value("index").toInt()));
    ASSERT_NE(line, nullptr);
    QTest::mouseMove(w.window, line->mapToScene({line->width() / 2, line->height() / 2}).toPoint());
    settle();
    const QImage image = w.harness.grab(w.window);
    w.harness.save_png(image,
                       std::string("page_layout_recap_local_hover_") + (dark ? "dark" : "light"));
    const QColor link = w.host->palette()->property("colors").toMap().value("link").value<QColor>();
    const QColor accent =
        w.host->palette()->property("colors").toMap().value("accent.background").value<QColor>();
    ASSERT_NE(link, accent);
    const QRectF r = scene_rect(frame);
    const double dpr = image.devicePixelRatio();
    auto pixel = [&](double x, double y) {
      return QColor(image.pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr)));
    };
    auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                 std::abs(a.blue() - b.blue()) <
             40;
    };
    // The middle of the top edge, and the middle of the left and right edges.
    const struct {
      const char* side;
      QPointF at;
    } edges[] = {{"top", {r.center().x(), r.top() + 0.5}},
                 {"left", {r.left() + 0.5, r.top() + line->height() / 2}},
                 {"right", {r.right() - 0.5, r.top() + line->height() / 2}}};
    for (const auto& e : edges) {
      const QColor seen = pixel(e.at.x(), e.at.y());
      EXPECT_TRUE(near(seen, link))
          << e.side << (dark ? " dark" : " light") << ": " << seen.name().toStdString()
          << " instead of " << link.name().toStdString();
    }
    // Inside the border the line shows the hover fill.
    EXPECT_TRUE(near(pixel(r.center().x(), r.top() + 3), accent));
    EXPECT_EQ(w.warnings(), "");
  }
}

// --- statistics ---

void fill_statistics_store(MatchStore& store) {
  auto db = store.connection.lock();
  ASSERT_TRUE(db->execute("BEGIN"));
  ASSERT_TRUE(db->execute(
      "INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Moi', 'EUW')", kMe.puuid));
  for (int id = 1; id <= 172; ++id) {
    ASSERT_TRUE(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?2)", id,
                            "Champion" + std::to_string(1000 + id)));
  }
  // January 2026, in "Saison 1 2026", the season in force on the clock.
  constexpr int64_t kStart = 1'767'312'000'000;
  for (int i = 0; i < 400; ++i) {
    const int placement = 1 + (i * 5) % 8;
    ASSERT_TRUE(
        db->execute("INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name,"
                    " placement, win, started_at_ms, raw, provisional)"
                    " VALUES (?1, ?2, 1750, ?3, 'x', ?4, ?5, ?6, '{}', 0)",
                    kMe.puuid, "EUW1_" + std::to_string(1000 + i), 1 + (i * 7) % 60, placement,
                    placement <= 4, kStart + int64_t{i} * 5'000'000));
  }
  ASSERT_TRUE(db->execute("COMMIT"));
}

TEST(PageLayout, StatisticsCardAndChartTitlesStayWholeInsideTheirBoxes) {
  for (int width : {720, 1000, 1400}) {
    test::TempFolder folder;
    StoreHandle store(test::open_test_store(folder.path() / "tallyhorn.db"));
    fill_statistics_store(*store);
    if (testing::Test::HasFatalFailure()) return;
    Window w(store, width);
    ASSERT_NE(w.root, nullptr) << w.warnings();
    w.host->requestKind(kStatisticsKind);
    w.pump();
    ASSERT_TRUE(w.shown("statistics-page"));
    ASSERT_TRUE(w.host->state().selected_season) << "a season in force: three charts";
    const std::string at = " at " + std::to_string(width) + " px";

    for (int c = 0; c < 4; ++c) {
      QQuickItem* card = w.item(QString("stat-card-%1").arg(c));
      ASSERT_NE(card, nullptr) << c << at;
      ASSERT_TRUE(card->isVisible()) << c << at;
      for (const char* part : {"title", "value", "caption"}) {
        QQuickItem* text = named(card, part);
        if (!text || !text->isVisible()) continue;
        EXPECT_EQ(text_fault(text, card, 12, false), "") << "card " << c << " " << part << at;
      }
    }
    const QList<QQuickItem*> titles = visible_named(w.item("charts"), "chart-title");
    ASSERT_EQ(titles.size(), 3) << at;
    for (QQuickItem* title : titles) {
      QQuickItem* panel = title->parentItem()->parentItem();
      // The panels' height is fixed, and the chart keeps most of it.
      EXPECT_EQ(text_fault(title, panel, 12, false), "") << at;
      EXPECT_LE(title->height(), 40) << at;
    }
    w.harness.save_png(w.harness.grab(w.window), "page_layout_statistics_" + std::to_string(width));
    EXPECT_EQ(w.warnings(), "");
  }
}

// Whether `a` and `b` overlap by more than half a pixel.
bool overlap(const QRectF& a, const QRectF& b) {
  return a.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b.adjusted(0.5, 0.5, -0.5, -0.5));
}

// What is wrong with the controls of a row: one leaving the row or lying over another.
std::string row_fault(QQuickItem* row,
                      const std::vector<std::pair<const char*, QQuickItem*>>& items) {
  const QRectF box = scene_rect(row).adjusted(-0.5, -0.5, 0.5, 0.5);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const QRectF r = scene_rect(items[i].second);
    if (!box.contains(r)) return std::string(items[i].first) + " leaves its row";
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (overlap(r, scene_rect(items[j].second)))
        return std::string(items[i].first) + " lies over " + items[j].first;
    }
  }
  return {};
}

// A PNG of the window in each theme.
void save_both_themes(Window& w, const std::string& name) {
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    ThemeObject::instance().set_mode(mode);
    w.pump();
    w.harness.save_png(w.harness.grab(w.window),
                       name + (mode == ThemeMode::light ? "_light" : "_dark"));
  }
  ThemeObject::instance().set_mode(ThemeMode::light);
  w.pump();
}

// The home page's heading row and the statistics page's header and filter row at every width:
// the selects and the searches shrink towards their minimum before they take a line of their
// own, and nothing leaves its row or lies over another control.
TEST(PageLayout, TheHomeAndStatisticsRowsShrinkTheirControlsBeforeTheyWrap) {
  const struct {
    int window;
    bool filters_one_line;  // the tabs and the search share a line
  } cases[] = {
      {380, false},
      {480, false},
      // The search shrinks to its minimum beside the four tabs before it wraps.
      {540, true},
      {600, true},
      {720, true},
      {1000, true},
      {1400, true},
  };
  for (const auto& c : cases) {
    test::TempFolder folder;
    StoreHandle store(test::open_test_store(folder.path() / "tallyhorn.db"));
    fill_statistics_store(*store);
    if (testing::Test::HasFatalFailure()) return;
    Window w(store, c.window);
    ASSERT_NE(w.root, nullptr) << w.warnings();
    const std::string at = " at " + std::to_string(c.window) + " px";

    // The home page's heading row first.
    ASSERT_TRUE(w.pump_until([&] { return w.shown("home-header"); })) << at;
    QQuickItem* home = w.item("home-header");
    QQuickItem* heading = named(home, "home-heading");
    QQuickItem* count = named(home, "home-count");
    QQuickItem* card_search = named(home, "card-search");
    QQuickItem* home_filter = named(home, "home-filter");
    QQuickItem* sort = named(home, "sort");
    ASSERT_TRUE(heading && count && card_search && home_filter && sort) << at;
    EXPECT_EQ(row_fault(home, {{"home-heading", heading},
                               {"home-count", count},
                               {"card-search", card_search},
                               {"home-filter", home_filter},
                               {"sort", sort}}),
              "")
        << at;
    EXPECT_GE(card_search->width(), 150 - 0.5) << at;
    EXPECT_GE(sort->width(), 110 - 0.5) << at;
    save_both_themes(w, "page_layout_home_rows_" + std::to_string(c.window));

    w.host->requestKind(kStatisticsKind);
    w.pump();
    ASSERT_TRUE(w.shown("statistics-page"));
    ASSERT_TRUE(w.host->state().selected_season) << "a season: four tabs";

    QQuickItem* filters = w.item("statistics-filters");
    QQuickItem* tabs = w.item("state-filter");
    QQuickItem* search = w.item("champion-search");
    ASSERT_TRUE(filters && tabs && search) << at;
    EXPECT_EQ(row_fault(filters, {{"state-filter", tabs}, {"champion-search", search}}), "") << at;
    const QRectF t = scene_rect(tabs), s = scene_rect(search), row = scene_rect(filters);
    const bool one_line = std::abs(t.center().y() - s.center().y()) < 0.5;
    EXPECT_EQ(one_line, c.filters_one_line) << at;
    EXPECT_GE(search->width(), 150 - 0.5) << at;
    EXPECT_LE(search->width(), 260 + 0.5) << at;
    if (one_line) {
      // At the row's end, as wide as the room beside the tabs allows.
      EXPECT_NEAR(s.right(), row.right(), 0.5) << at;
      EXPECT_NEAR(search->width(), std::min(260.0, row.width() - t.width() - 12), 0.5) << at;
    } else {
      EXPECT_GE(s.top(), t.bottom()) << at;
      EXPECT_NEAR(search->width(), std::min(260.0, row.width()), 0.5) << at;
    }

    QQuickItem* header = w.item("statistics-header");
    QQuickItem* season = named(header, "season");
    QQuickItem* format = named(header, "format");
    QQuickItem* title = w.item("statistics-title");
    QQuickItem* back = w.item("back-to-challenge");
    ASSERT_TRUE(header && season && format && title && back) << at;
    EXPECT_EQ(row_fault(header, {{"back-to-challenge", back},
                                 {"statistics-title", title},
                                 {"season", season},
                                 {"format", format}}),
              "")
        << at;
    EXPECT_GE(season->width(), 130 - 0.5) << at;
    EXPECT_NEAR(season->width(), format->width(), 0.5) << at;
    save_both_themes(w, "page_layout_statistics_rows_" + std::to_string(c.window));
    EXPECT_EQ(w.warnings(), "");
  }
}

// --- the home banner ---

TEST(PageLayout, BesideTheRingTheBannerTextsTakeTheirWidestLineAndTheLinkStaysBesideThem) {
  for (int width : {720, 1000, 1400}) {
    test::TempFolder folder;
    StoreHandle store(test::open_test_store(folder.path() / "tallyhorn.db"));
    fill_statistics_store(*store);
    if (testing::Test::HasFatalFailure()) return;
    Window w(store, width);
    ASSERT_NE(w.root, nullptr) << w.warnings();
    ASSERT_TRUE(w.pump_until([&] {
      QQuickItem* title = w.item("banner-title");
      return title && title->isVisible() && !title->property("text").toString().isEmpty();
    }));
    const std::string at = " at " + std::to_string(width) + " px";
    QQuickItem* banner = w.item("home-banner");
    QQuickItem* texts = named(banner, "banner-texts");
    QQuickItem* link = named(banner, "statistics-link");
    ASSERT_TRUE(texts && link && link->isVisible()) << at;
    double widest = 0;
    for (const char* line : {"banner-title", "banner-detail", "banner-extra"}) {
      QQuickItem* text = named(banner, line);
      if (text && text->isVisible()) widest = std::max(widest, text->implicitWidth());
    }
    const double cap = 0.46 * banner->width();
    EXPECT_LE(texts->width(), cap + 0.5) << at;
    // The column is as wide as its widest line (or its cap), and the link ends with it.
    EXPECT_NEAR(texts->width(), std::min(cap, std::ceil(widest)), 1.5) << at;
    EXPECT_LE(scene_rect(link).right(), scene_rect(texts).right() + 0.5) << at;
    w.harness.save_png(w.harness.grab(w.window), "page_layout_banner_" + std::to_string(width));
    EXPECT_EQ(w.warnings(), "");
  }
}

// --- in game ---

TEST(PageLayout, InGameSectionTitlesWrapInsideTheirSections) {
  for (int width : {720, 1000}) {
    test::TempFolder folder;
    StoreHandle store(test::open_test_store(folder.path() / "tallyhorn.db"));
    fill_statistics_store(*store);
    if (testing::Test::HasFatalFailure()) return;
    Window w(store, width);
    ASSERT_NE(w.root, nullptr) << w.warnings();
    Page& page = w.host->state();
    ClientSession game;
    game.kind = ClientSession::Kind::Known;
    game.game_id = 4242;
    game.riot_id = "Moi#EUW";
    game.champion_known = true;
    game.champion_id = 3;
    w.host->apply_message(msg::GameSession{game});
    ASSERT_TRUE(w.pump_until([&] { return page.statistics.has_value(); }));
    if (page.shown_kind != kInGameKind) w.click(w.item("tab-in-game"));
    MatchListEntry last;
    last.placement = 1;
    last.date_text = "12/11/2023";
    last.queue = {0, 1750};
    w.host->apply_message(msg::RecentMatches{std::vector<MatchListEntry>{last},
                                             page.in_game_panel.request_generation});
    ASSERT_TRUE(w.pump_until([&] { return w.shown("in-game-record"); }));
    ASSERT_EQ(page.shown_kind, kInGameKind);
    const std::string at = " at " + std::to_string(width) + " px";
    for (const char* id : {"in-game-record", "in-game-recent"}) {
      QQuickItem* section = w.item(id);
      ASSERT_NE(section, nullptr) << id << at;
      ASSERT_TRUE(section->isVisible()) << id << at;
      QQuickItem* title = named(section, "section-title");
      ASSERT_NE(title, nullptr) << id;
      EXPECT_EQ(text_fault(title, section, 16, false), "") << id << at;
      EXPECT_FALSE(title->property("text").toString().isEmpty());
    }
    w.harness.save_png(w.harness.grab(w.window), "page_layout_in_game_" + std::to_string(width));
    EXPECT_EQ(w.warnings(), "");
  }
}

}  // namespace
}  // namespace th
