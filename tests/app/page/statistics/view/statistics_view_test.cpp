// The statistics page drawn from statistics that the core computes from a real store file, wired
// as the page wires it: the season select recomputes the statistics and pushes them into the
// charts row, the champion table and the page model.

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/champion_table/view/champion_table_model.h"
#include "app/page/statistics/view/statistics_models.h"
#include "core/search/search.h"
#include "core/statistics/loading.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

// The same static QML imports, so the page's QML modules resolve without loading plugins.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampionTablePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StatisticsPlugin)

namespace th {
namespace {

// The account whose matches are seeded and whose statistics are loaded.
constexpr const char* kPuuid = "puuid-main";
// 00:00 UTC on 8 January 2026, the start of the shipped "Saison 1 2026".
constexpr int64_t kSeasonStart = 1'767'830'400'000;
// One hour in milliseconds, the step that places the seeded matches around the season start.
constexpr int64_t kHour = 3'600'000;

// Here the page takes its three models as separate required properties, set directly by the
// screen.
constexpr const char* kPage = R"(
import QtQuick
import Tallyhorn.Statistics
Rectangle {
    id: frame
    required property var pageModel
    required property var chartsModel
    required property var tableModel
    color: pageModel.palette.colors["background"]
    StatisticsPage {
        anchors.fill: parent
        anchors.margins: 16
        pageModel: frame.pageModel
        chartsModel: frame.chartsModel
        tableModel: frame.tableModel
    }
}
)";

// Owns the charts row, the table and the three models over them, and keeps the season, state
// filter and search that the handlers change. A season change recomputes the statistics from the
// store, while a tab or search change only refilters the rows already loaded.
struct StatisticsScreen {
  test::TempFolder folder;
  std::unique_ptr<MatchStore> store;
  test::QmlHarness harness;
  ViewPalette palette;
  ChartsRow charts;
  ChampionTable table;
  // The charts row and the table are declared above these models, which take them at construction,
  // so both exist when these initialisers run.
  ChartsRowModel charts_model{charts, &palette};
  ChampionTableModel table_model{table, &palette};
  std::unique_ptr<StatisticsPageModel> page_model;
  // Select index i + 1 names seasons[i], and index 0 is every season.
  const std::vector<std::string> seasons = {"Saison 2025", "Saison 1 2026", "Saison 2 2026"};
  std::optional<std::string> season;  // the page's season select
  std::optional<Statistics> statistics;
  // The raw filter set by the tabs. refresh narrows it through effective_champion_filter according
  // to whether a season is chosen.
  uint8_t filter = 0;
  std::string search;
  int back_requests = 0;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  explicit StatisticsScreen(bool dark = false) {
    test::register_program_fonts();
    palette.set_dark(dark);
    store = test::open_test_store(folder.path() / "tallyhorn.db");
    test::exec(*store,
               "INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('puuid-main', 'Main', "
               "'EUW');"
               "INSERT INTO champions (id, key, name) VALUES (103, 'Ahri', 'Ahri'), "
               "(86, 'Garen', 'Garen'), (238, 'Zed', 'Zed'), (81, 'Ezreal', 'Ezreal'), "
               "(145, 'Kaisa', 'Kai''Sa'), (12, 'Alistar', 'Alistar'), (99, 'Lux', 'Lux'), "
               "(4, 'TwistedFate', 'Twisted Fate');");
    // Ahri validated at the first try, Zed at the third, Garen in progress, Lux at the second,
    // Ezreal played only before the season.
    const std::tuple<uint32_t, uint8_t, bool, int64_t> matches[] = {
        {103, 1, true, kSeasonStart + 10 * kHour}, {238, 5, false, kSeasonStart + 30 * kHour},
        {238, 3, true, kSeasonStart + 31 * kHour}, {238, 1, true, kSeasonStart + 80 * kHour},
        {86, 6, false, kSeasonStart + 90 * kHour}, {86, 2, true, kSeasonStart + 91 * kHour},
        {99, 4, true, kSeasonStart + 120 * kHour}, {99, 1, true, kSeasonStart + 150 * kHour},
        {81, 2, true, kSeasonStart - 48 * kHour},
    };
    // Within the season, attempts run up to the first placement of 1: 1 for the first champion, 3
    // for Zed (5, 3, 1), 2 for Lux (4, 1) and 2 for Garen, who is still in progress (6, 2). That
    // makes 8, the total card checked later.
    int n = 0;
    for (const auto& [champion, placement, win, start] : matches) {
      // The connection is locked for one insert and released at the end of each iteration.
      auto db = store->connection.lock();
      auto done = db->execute(
          "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name, placement,"
          " win, started_at_ms, raw, provisional) VALUES (?1, ?2, 1750, ?3, 'x', ?4, ?5, ?6, '{}', "
          "0)",
          kPuuid, "EUW1_" + std::to_string(100 + n++), champion, placement, win, start);
      EXPECT_TRUE(done.ok());
    }
    page_model = std::make_unique<StatisticsPageModel>(
        &palette, StatisticsPageHandlers{
                      [this] { ++back_requests; },
                      [this](int tab) {
                        // Maps the tab index to a filter value through the tabs for the current
                        // season state. An index outside those tabs is ignored.
                        const auto tabs = champion_filter_tabs(season.has_value());
                        if (tab < 0 || static_cast<std::size_t>(tab) >= tabs.size()) return;
                        filter = static_cast<uint8_t>(tabs[tab].value);
                        refresh();
                      },
                      [this](const std::string& raw) {
                        // The search is folded once here, and refresh matches rows against the
                        // folded text.
                        search = fold_search_text(raw);
                        refresh();
                      },
                      [this](int index) {
                        season = index == 0 ? std::nullopt : std::optional(seasons[index - 1]);
                        recompute();
                      },
                      {}});
    // The statistics and models are filled before the QML loads, so the first layout already has
    // data.
    recompute();
    root = harness.load_text(kPage, {{"pageModel", QVariant::fromValue(page_model.get())},
                                     {"chartsModel", QVariant::fromValue(&charts_model)},
                                     {"tableModel", QVariant::fromValue(&table_model)}});
    // window stays null if loading failed; each test asserts root first.
    if (root) window = harness.show(root, {1264, 820});
    test::settle();
  }

  void recompute() {
    // A failed load leaves no statistics, and refresh then hands null to the charts and an empty
    // row list to the table.
    auto computed = load_statistics(*store, kPuuid, {season, std::nullopt});
    EXPECT_TRUE(computed.ok());
    statistics = computed.ok() ? std::optional(std::move(computed).value()) : std::nullopt;
    QStringList options = {"Toutes les Saisons"};
    int index = 0;
    for (std::size_t i = 0; i < seasons.size(); ++i) {
      options.append(QString::fromStdString(seasons[i]));
      if (season == seasons[i]) index = static_cast<int>(i + 1);
    }
    // The format select has a single option and stays on index 0.
    page_model->set_selects(options, index, {"Tous les Formats"}, 0);
    refresh();
  }

  void refresh() {
    const bool has_season = season.has_value();
    charts.set_chart_data(statistics ? &*statistics : nullptr, has_season);
    std::vector<ChampionStats> rows;
    if (statistics) {
      // The filter in force depends on the season. For example, "Restants" (2) without a season
      // keeps every row, as the second test checks.
      const uint8_t in_force = effective_champion_filter(filter, has_season);
      for (const ChampionStats& row : statistics->rows)
        if (champion_row_passes_filter(row, in_force, search)) rows.push_back(row);
    }
    table.set_champion_table_rows(std::move(rows), has_season);
    // The page model gets the raw filter, so the remembered tab returns once a season is chosen,
    // as the second test checks.
    page_model->set_page(statistics ? &*statistics : nullptr, has_season, filter, std::nullopt);
  }

  QObject* find(const char* name) const { return test::QmlHarness::find(root, name); }
  QQuickItem* item(const char* name) const { return qobject_cast<QQuickItem*>(find(name)); }
  // True only for an item that exists and is visible; a missing item counts as hidden.
  bool shown(const char* name) const {
    auto* it = item(name);
    return it && it->isVisible();
  }
  void choose_season(int index) {
    // As the select reports a choice of the user.
    QMetaObject::invokeMethod(item("season"), "activated", Q_ARG(int, index));
    test::settle();
  }
};

QString card_value(QObject* root, int index) {
  auto* card = test::QmlHarness::find(root, QString("stat-card-%1").arg(index));
  return card ? test::QmlHarness::find(card, "value")->property("text").toString() : QString();
}

// Without a season, the completed and attempts panels are not created at all, only two tabs exist
// and the sixth column header is absent. The card counts 0 of the 8 champions.
TEST(StatisticsView, AllSeasonsShowOneChartTwoTabsAndNoAttemptsColumn) {
  StatisticsScreen s;
  ASSERT_NE(s.root, nullptr) << s.harness.warnings().join("\n").toStdString();
  EXPECT_EQ(s.find("statistics-title")->property("text").toString(), "Statistiques");
  EXPECT_EQ(s.find("back-to-challenge")->property("text").toString(), QString::fromUtf8("‹ Défi"));
  EXPECT_TRUE(s.shown("placements"));
  EXPECT_FALSE(s.find("completed"));
  EXPECT_FALSE(s.find("attempts"));
  EXPECT_EQ(s.page_model->tabs(), (QStringList{"Tous", QString::fromUtf8("Jamais joués")}));
  EXPECT_TRUE(s.find("state-filter-1") && !s.find("state-filter-2"));
  EXPECT_FALSE(s.find("header-6"));
  EXPECT_TRUE(s.find("header-1"));
  EXPECT_EQ(card_value(s.root, 0), "0 / 8");
  EXPECT_EQ(s.item("champions")->property("count").toInt(), 8);
  // The default order without a season: games descending.
  EXPECT_EQ(s.table.rows().front().name, "Zed");

  // A click on "Jamais joués" keeps the champions without a game.
  auto* never = s.item("state-filter-1");
  // Clicking the middle of the tab sets filter 3, which keeps the three champions with no game at
  // all.
  QTest::mouseClick(s.window, Qt::LeftButton, {},
                    never->mapToScene({never->width() / 2, never->height() / 2}).toPoint());
  test::settle();
  EXPECT_EQ(s.filter, 3);
  EXPECT_EQ(s.table.rows().size(), 3u);  // Kai'Sa, Alistar, Twisted Fate

  auto* back = s.item("back-to-challenge");
  // The point (4, 4) lies just inside the link's top-left corner.
  QTest::mouseClick(s.window, Qt::LeftButton, {}, back->mapToScene({4, 4}).toPoint());
  EXPECT_EQ(s.back_requests, 1);
  EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warnings().join("\n").toStdString();
}

TEST(StatisticsView, ChoosingASeasonRestoresThreeChartsAndFourTabs) {
  StatisticsScreen s;
  ASSERT_NE(s.root, nullptr) << s.harness.warnings().join("\n").toStdString();
  // Filter 2 is set directly and refreshed, without a tab click.
  s.filter = 2;  // "Restants" kept from earlier: without a season the table shows every row
  s.refresh();
  test::settle();
  EXPECT_EQ(s.page_model->selected_tab(), 0);
  EXPECT_EQ(s.table.rows().size(), 8u);

  s.choose_season(2);  // "Saison 1 2026"
  ASSERT_EQ(s.season, "Saison 1 2026");
  EXPECT_TRUE(s.shown("completed"));
  EXPECT_TRUE(s.shown("placements"));
  EXPECT_TRUE(s.shown("attempts"));
  EXPECT_EQ(s.page_model->tabs().size(), 4);
  EXPECT_EQ(s.page_model->selected_tab(), 2);  // "Restants" again
  EXPECT_TRUE(s.find("header-6"));
  // Remaining: Garen (in progress) and the four champions without a season game.
  EXPECT_EQ(s.table.rows().size(), 5u);
  EXPECT_EQ(card_value(s.root, 0), "3 / 8");
  EXPECT_EQ(card_value(s.root, 1), "8");
  EXPECT_EQ(card_value(s.root, 2), "2,00");  // (1 + 3 + 2) / 3
  EXPECT_EQ(card_value(s.root, 3), "1");

  // The same statistics delivered again leave the charts row alone.
  int renders = 0;
  // Refreshing with the same statistics and season makes set_chart_data return false, so the
  // charts model emits no rendered signal.
  QObject::connect(&s.charts_model, &ChartsRowModel::rendered, [&] { ++renders; });
  s.refresh();
  EXPECT_EQ(renders, 0);
  EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warnings().join("\n").toStdString();
}

// A change between two seasons keeps every repeated item and updates it in place: the summary
// cards, the chart panels, the table's header cells and the cells of its rows.
TEST(StatisticsView, ASeasonChangeUpdatesTheItemsInPlace) {
  StatisticsScreen s;
  ASSERT_NE(s.root, nullptr) << s.harness.warnings().join("\n").toStdString();
  s.choose_season(2);  // "Saison 1 2026"
  ASSERT_EQ(card_value(s.root, 0), "3 / 8");
  // Looks up row "0" of the table and its "cell-1" on every call, so it returns whatever item sits
  // there at that moment.
  const auto row_cell = [&s] {
    QObject* row = test::QmlHarness::find(s.find("champions"), "0");
    return row ? test::QmlHarness::find(row, "cell-1") : nullptr;
  };
  // A QPointer turns null once its object is destroyed, so equal lookups after the change show
  // that the same objects were kept.
  const QPointer<QObject> card = s.find("stat-card-0");
  const QPointer<QObject> panel = s.find("chart-panel-0");
  const QPointer<QObject> header = s.find("header-1");
  const QPointer<QObject> cell = row_cell();
  ASSERT_TRUE(card && panel && header && cell);

  s.choose_season(1);  // "Saison 2025": only Ezreal played, and no champion was validated
  EXPECT_EQ(card_value(s.root, 0), "0 / 8");
  EXPECT_EQ(s.find("stat-card-0"), card.data());
  EXPECT_EQ(s.find("chart-panel-0"), panel.data());
  EXPECT_EQ(s.find("header-1"), header.data());
  EXPECT_EQ(row_cell(), cell.data());
  // The kept cell now shows the Games text of the new first row.
  EXPECT_EQ(cell->property("text").toString().toStdString(),
            champion_table_cell_text(s.table.rows().front(), ChampionColumn::Games));
  EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warnings().join("\n").toStdString();
}

// Each theme builds its own screen. The second picture has a season chosen and row 1 clicked.
TEST(StatisticsView, PicturesWithAndWithoutASeason) {
  for (bool dark : {false, true}) {
    StatisticsScreen s(dark);
    ASSERT_NE(s.root, nullptr) << s.harness.warnings().join("\n").toStdString();
    const std::string mode = dark ? "dark" : "light";
    s.harness.save_png(s.harness.grab(s.window), "statistics_all_seasons_" + mode);
    s.choose_season(2);
    s.table.click_champion_row(1);
    test::settle();
    s.harness.save_png(s.harness.grab(s.window), "statistics_season_" + mode);
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warnings().join("\n").toStdString();
  }
}

}  // namespace
}  // namespace th
