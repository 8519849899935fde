// The statistics page of a real Page on a store of 5,000 matches, drawn offscreen and driven
// through its element ids: the selects, the state tabs, the search and the way back.

#include "app/page/statistics/binding/statistics_binding.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/store/store.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

// The QML plugins are imported statically, so the page's QML modules resolve inside the test
// binary without loading plugins from disk.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampionTablePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StatisticsPlugin)

namespace th {
namespace {

// A frame that hands the binding's three models to the page. The binding arrives as a required
// property when the harness loads the text.
constexpr const char* kPage = R"(
import QtQuick
import Tallyhorn.Statistics
Rectangle {
    id: frame
    required property var binding
    color: binding.pageModel.palette.colors["background"]
    StatisticsPage {
        anchors.fill: parent
        anchors.margins: 16
        pageModel: frame.binding.pageModel
        chartsModel: frame.binding.chartsModel
        tableModel: frame.binding.tableModel
    }
}
)";

// The only account. It is made active after seeding, so the page reads its matches.
const AccountRow kMe{"puuid-me", "Moi", "EUW"};
// 2025-03-05 00:00 UTC, the start of the first shipped season, and 2026-02-02 (in force).
constexpr int64_t kFirst = 1'741'132'800'000;
// The manual clock starts at this instant, so the season in force does not depend on the real
// date.
constexpr int64_t kNow = 1'770'000'000'000;

// Account refreshes do nothing, so the page only ever sees the rows that open seeds.
class NoJobs final : public PageJobs {
 public:
  void start_account_refresh() override {}
};

class StatisticsBindingTest : public ::testing::Test {
 protected:
  // Order matters here. The store is seeded and the account set before the page is built. The
  // redraw hook is installed before the page switches to statistics. The QML loads only once the
  // binding exists.
  void open() {
    test::register_program_fonts();
    auto opened = test::open_test_store(folder.path() / "tallyhorn.db");
    ASSERT_TRUE(opened);
    store = StoreHandle(std::move(opened));
    {
      auto db = store->connection.lock();
      // One transaction wraps the 5,000 inserts, so they commit together.
      ASSERT_TRUE(db->execute("BEGIN"));
      ASSERT_TRUE(
          db->execute("INSERT INTO accounts (puuid, game_name, tag_line) VALUES (?1, 'Moi', 'EUW')",
                      kMe.puuid));
      // 172 champions named Champion1001 to Champion1172. The matches use only ids 1 to 60, which
      // leaves 112 champions never played.
      for (int id = 1; id <= 172; ++id) {
        ASSERT_TRUE(db->execute("INSERT INTO champions (id, key, name) VALUES (?1, ?2, ?2)", id,
                                "Champion" + std::to_string(1000 + id)));
      }
      const int queues[] = {1750, 1750, 1700, 1740};
      for (int i = 0; i < 5000; ++i) {
        // 7 and 60 share no factor, so 1 + i × 7 mod 60 reaches all 60 ids within the first 60
        // matches.
        const int champion = 1 + (i * 7) % 60;
        // Placements cycle through 1 to 8, and a placement of 4 or better is stored as a win.
        const int placement = 1 + (i * 5) % 8;
        // Matches are 5,700,000 ms (95 minutes) apart, so the 5,000 of them span about 330 days
        // from kFirst. The four queue ids cycle, with 1750 taking half the matches.
        ASSERT_TRUE(db->execute(
            "INSERT INTO matches (puuid, match_id, queue_id, champion_id, champion_name,"
            " placement, win, started_at_ms, raw, provisional)"
            " VALUES (?1, ?2, ?3, ?4, 'x', ?5, ?6, ?7, '{}', 0)",
            kMe.puuid, "EUW1_" + std::to_string(1000 + i), queues[i % 4], champion, placement,
            placement <= 4, kFirst + int64_t{i} * 5'700'000));
      }
      ASSERT_TRUE(db->execute("COMMIT"));
    }
    store->state.lock()->active_account = kMe;
    auto [sender, receiver] = make_worker_channel();
    page = build_page(store, {}, sender, std::make_unique<NoJobs>(), clock);
    binding = std::make_unique<StatisticsBinding>(*page, &palette);
    // Each page redraw pushes the page's state into the binding's models. It is hooked before the
    // page kind changes, so the redraws of that switch already sync.
    page->on_redraw = [this] { binding->sync(); };
    page->request_page_kind(kStatisticsKind);
    page->finish_page_transition();
    root = harness.load_text(kPage, {{"binding", QVariant::fromValue<QObject*>(binding.get())}});
    ASSERT_NE(root, nullptr) << harness.warnings().join("\n").toStdString();
    window = harness.show(root, {1264, 860});
    test::settle();
  }

  // Looks an element up by its id under the loaded root. The cast gives null for a missing element
  // or one that is not an item.
  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  // Clicks the middle of the item in scene coordinates, then settles so that the page, the binding
  // and the QML all catch up before the next check.
  void click(const char* name) {
    QQuickItem* it = item(name);
    ASSERT_NE(it, nullptr) << name;
    QTest::mouseClick(window, Qt::LeftButton, {},
                      it->mapToScene({it->width() / 2, it->height() / 2}).toPoint());
    test::settle();
  }
  // Emits the select's activated signal, as a user's choice would, with the given index.
  void choose(const char* select, int index) {
    QMetaObject::invokeMethod(item(select), "activated", Q_ARG(int, index));
    test::settle();
  }
  // Reads the text of the "value" child of stat-card-N, or an empty string if there is no such
  // card.
  QString card_value(int index) const {
    QObject* card = test::QmlHarness::find(root, QString("stat-card-%1").arg(index));
    return card ? test::QmlHarness::find(card, "value")->property("text").toString() : QString();
  }

  // Members are destroyed in reverse order. The harness and its QML go before the binding, the
  // binding before the palette and page it reads, the page before the store and clock, and the
  // store before its temporary folder.
  test::TempFolder folder;
  ManualClock clock{kNow};
  StoreHandle store;
  std::unique_ptr<Page> page;
  ViewPalette palette;
  std::unique_ptr<StatisticsBinding> binding;
  test::QmlHarness harness;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;
};

TEST_F(StatisticsBindingTest, TheSelectsDriveThePageAndTheBackLinkReturnsToTheChallenge) {
  open();
  // Newest first, then every season; the season in force is chosen.
  EXPECT_EQ(item("season")->property("model").toStringList(),
            (QStringList{"Saison 2 2026", "Saison 1 2026", "Saison 2025", "Toutes les Saisons"}));
  // Index 1 is "Saison 1 2026", the season in force at kNow.
  EXPECT_EQ(item("season")->property("currentIndex").toInt(), 1);
  EXPECT_EQ(page->selected_season, "Saison 1 2026");
  EXPECT_EQ(item("format")->property("model").toStringList(),
            (QStringList{"Tous les Formats", "Arena 3x6", "Bravery Arena", "Arena 16 joueurs"}));
  // The validated card counts against all 172 champions, played or not.
  const QString validated_in_season = card_value(0);
  EXPECT_TRUE(validated_in_season.endsWith(" / 172")) << validated_in_season.toStdString();
  EXPECT_EQ(binding->page_model()->tabs().size(), 4);

  // Index 1 of the format select maps to format code 0, because index 0 is the every-format
  // option.
  choose("format", 1);  // "Arena 3x6"
  EXPECT_EQ(page->format_filter.code, 0);
  EXPECT_EQ(item("format")->property("currentIndex").toInt(), 1);
  EXPECT_FALSE(page->home_season.own);  // the cards keep every format

  // Choosing every season clears the selected season and leaves only two state tabs.
  choose("season", 3);  // "Toutes les Saisons"
  EXPECT_FALSE(page->selected_season);
  EXPECT_EQ(binding->page_model()->tabs(),
            (QStringList{"Tous", QString::fromUtf8("Jamais joués")}));
  // The second tab is "Jamais joués", filter code 3. It keeps the 112 champions with ids above 60.
  click("state-filter-1");
  EXPECT_EQ(page->champion_state_filter, 3);
  EXPECT_EQ(page->champion_table.rows().size(), 172u - 60u);  // never played

  QQuickItem* search = item("champion-search");
  ASSERT_NE(search, nullptr);
  // The search goes straight to the page model. Lowercase "champion1172" still finds Champion1172
  // (id 172), which was never played and so also passes the state filter.
  QMetaObject::invokeMethod(binding->page_model(), "editSearch", Q_ARG(QString, "champion1172"));
  EXPECT_EQ(page->champion_table.rows().size(), 1u);

  // The back link asks the page for the home kind.
  click("back-to-challenge");
  EXPECT_EQ(page->target_kind, kHomeKind);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

// Each theme is set on the shared palette and settled before the grab, so both pictures show the
// same page state.
TEST_F(StatisticsBindingTest, PicturesInBothThemes) {
  open();
  for (bool dark : {false, true}) {
    palette.set_dark(dark);
    test::settle();
    harness.save_png(harness.grab(window),
                     std::string("statistics_page_") + (dark ? "dark" : "light"));
  }
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace th
