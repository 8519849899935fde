/*
 * Loads the real filter block, match list and no-match message in QML and drives them like a user.
 * Pane builds 40 generated matches and a lookup whose portraits are drawn into a temporary
 * directory. It wires the filter model's handlers to set_match_placement and
 * set_match_search_text, each followed by refresh, which reruns apply_match_filters and updates
 * the model. One test clicks toggles and types into the search box; the other saves pictures of
 * the pane in light and dark themes at two widths, plus the empty state.
 */
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/card_images/qt/qt_card_images.h"
#include "app/page/matches/filters/view/match_filters_model.h"
#include "app/page/matches/list/view/match_list_model.h"
#include "core/seasons/seasons.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

// The QML modules are linked statically, so each must be imported here before kPane can use them.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchListPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MatchFiltersPlugin)

namespace th {
namespace {

// Types text into the focused item, one character a key (QTest has no QWindow keyClicks).
void type_text(QWindow* window, const QString& text) {
  // Each character is sent as a key event with Key_unknown and the character as its text, so the
  // text field receives plain input.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A portrait file: a tinted square with the champion's initial.
QString write_portrait(const QTemporaryDir& dir, const QString& key, QColor color) {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(color);
  QPainter p(&image);
  p.setPen(Qt::white);
  QFont font("Inter Variable");
  font.setPixelSize(34);
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  p.drawText(image.rect(), Qt::AlignCenter, key.left(1));
  p.end();
  // The image is saved in the Pane's temporary directory, and its path goes into the lookup for
  // the list to load.
  const QString path = dir.filePath(key + ".png");
  image.save(path);
  return path;
}

// NoMatchingMatches shares the Item with MatchList, so it overlays the list area instead of taking
// layout space. Both required properties are supplied by load_text.
constexpr const char* kPane = R"(
import QtQuick
import QtQuick.Layouts
import Tallyhorn.MatchList
import Tallyhorn.MatchFilters
Rectangle {
    id: pane
    required property var filtersModel
    required property var listModel
    color: filtersModel.palette.colors["background"]
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        MatchFilterBlock { Layout.fillWidth: true; filtersModel: pane.filtersModel }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            MatchList { anchors.fill: parent; listModel: pane.listModel }
            NoMatchingMatches { filtersModel: pane.filtersModel }
        }
    }
}
)";

// The list pane of the matches screen with its filters, wired as the page wires them.
struct Pane {
  // Declared first, so it is destroyed last and the portrait files outlive the harness and the
  // models.
  QTemporaryDir dir;
  test::QmlHarness harness;
  ViewPalette palette;
  MatchFilters filters = new_match_search_input(shipped_seasons());
  MatchRowsState state;
  MatchScope scope;
  ChampionLookup lookup;
  MatchList list;
  // Declared after list and palette, so both exist before the model that refers to them is built.
  MatchListModel list_model{list, &palette};
  std::unique_ptr<MatchFiltersModel> filters_model;
  int selects = 0;
  QObject* root = nullptr;
  QQuickWindow* window = nullptr;

  explicit Pane(bool dark, QSize size) {
    test::register_program_fonts();
    palette.set_dark(dark);
    lookup[81] = {"Ezreal", "Ezreal", write_portrait(dir, "Ezreal", QColor(0x2f6fb0)).toStdString(),
                  "Ezreal"};
    lookup[145] = {"Kaisa", "Kai'Sa", write_portrait(dir, "Kaisa", QColor(0x7b3fa0)).toStdString(),
                   "Kai'Sa"};
    lookup[12] = {"Alistar", "Alistar", std::nullopt, "Alistar"};
    lookup[4] = {"TwistedFate", "Twisted Fate",
                 write_portrait(dir, "TwistedFate", QColor(0xa06a2f)).toStdString(),
                 "Twisted Fate"};
    // Placement is 1 + (i * 3) % 8; as 3 and 8 share no factor, each block of eight covers 1 to 8
    // once. Placement 1 falls on i = 0, 8, 16, 24 and 32, the five rows the Top1 click expects,
    // all Ezreal since i % 4 is 0 there.
    const uint32_t champions[] = {81, 145, 12, 4};
    std::vector<MatchListEntry> entries;
    for (int i = 0; i < 40; ++i) {
      MatchListEntry e;
      e.match_id = "EUW1_" + std::to_string(7000000 - i);
      e.champion_id = champions[i % 4];
      e.champion_name = lookup[e.champion_id].name;
      e.placement = static_cast<uint8_t>(1 + (i * 3) % 8);
      e.win = e.placement <= 4;
      e.provisional = i == 0;
      e.date_text = std::to_string(20 - i / 2) + " févr. 2026 · " + std::to_string(10 + i % 12) +
                    ":0" + std::to_string(i % 10);
      // Each entry starts one hour before the previous one, so index order is newest first.
      e.started_at_ms = start_ms(CalendarDate{2026, 2, 1}) - i * 3600000LL;
      entries.push_back(std::move(e));
    }
    state.entries = std::move(entries);
    // The placement handler refreshes only when the value really changed. The search handler
    // refreshes on every edit. The last two handlers are left empty.
    filters_model = std::make_unique<MatchFiltersModel>(
        filters, state, &palette,
        MatchFilterHandlers{[this](PlacementFilter value) {
                              if (set_match_placement(filters, value)) refresh();
                            },
                            [this](const std::string& raw) {
                              set_match_search_text(filters, raw);
                              refresh();
                            },
                            {},
                            {}});
    // One season choice and one format choice, each selected at index 0, so the scope stays
    // unrestricted.
    filters_model->set_selects({"Toutes les Saisons"}, 0, {"Tous les Formats"}, 0);
    // Filtering runs before the QML loads, so the list already has rows and a selection when it is
    // first drawn.
    refresh();
    root = harness.load_text(kPane, {{"filtersModel", QVariant::fromValue(filters_model.get())},
                                     {"listModel", QVariant::fromValue(&list_model)}});
    if (root) window = harness.show(root, size);
    test::settle();
  }
  void refresh() {
    // Only selection calls are counted; the ring hook is left empty.
    apply_match_filters(state, filters, scope, lookup, list, {[this](bool) { ++selects; }, {}});
    if (filters_model) filters_model->refresh();
  }
  QObject* find(const char* name) const { return test::QmlHarness::find(root, name); }
  // The click lands at the item's centre in scene coordinates, and settling afterwards lets
  // bindings and refreshes finish before the caller checks anything.
  void click(const char* name) {
    auto* item = qobject_cast<QQuickItem*>(find(name));
    ASSERT_NE(item, nullptr) << name;
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    test::settle();
  }
};

// Typing "KAÏ" folds to "kai", so only Kai'Sa rows remain. The following "zz" is added to the same
// text and hides every row, which shows the empty state in the muted colour. Switching to Wins
// afterwards keeps the search in force.
TEST(MatchFiltersView, TogglesAndSearchFilterTheListAndShowTheEmptyState) {
  Pane pane(false, {360, 640});
  ASSERT_NE(pane.root, nullptr) << pane.harness.warnings().join("\n").toStdString();
  EXPECT_EQ(pane.list.rows().size(), 40u);
  EXPECT_FALSE(pane.find("no-matching-matches")->property("visible").toBool());
  EXPECT_EQ(pane.find("match-search")->property("placeholderText").toString(), "Rechercher");

  pane.click("matches-placement-top1");
  EXPECT_EQ(pane.filters.placement, PlacementFilter::Top1);
  for (const MatchRowModel& row : pane.list.rows()) EXPECT_EQ(row.placement_text, "1ᵉʳ");
  EXPECT_EQ(pane.list.rows().size(), 5u);
  pane.click("matches-placement-all");
  EXPECT_EQ(pane.list.rows().size(), 40u);

  auto* search = qobject_cast<QQuickItem*>(pane.find("match-search"));
  search->forceActiveFocus();
  type_text(pane.window, QString::fromUtf8("KAÏ"));
  test::settle();
  EXPECT_EQ(pane.filters.query, "kai");
  ASSERT_FALSE(pane.list.rows().empty());
  for (const MatchRowModel& row : pane.list.rows()) EXPECT_EQ(row.champion_name, "Kai'Sa");

  type_text(pane.window, "zz");
  test::settle();
  EXPECT_TRUE(pane.list.rows().empty());
  auto* empty = pane.find("no-matching-matches");
  EXPECT_TRUE(empty->property("visible").toBool());
  EXPECT_EQ(empty->property("text").toString(), "Aucune Partie ne correspond aux filtres");
  EXPECT_EQ(empty->property("color").value<QColor>(), pane.palette.color("muted.foreground"));

  pane.click("matches-placement-wins");
  EXPECT_EQ(pane.filters.placement, PlacementFilter::Wins);
  EXPECT_TRUE(pane.list.rows().empty());  // the search still hides everything
  EXPECT_TRUE(pane.harness.warnings().isEmpty())
      << pane.harness.warnings().join("\n").toStdString();
}

TEST(MatchFiltersView, PicturesOfTheListPane) {
  // Each pass builds a fresh Pane for one theme and size. Two Down presses from the newest row
  // should leave row 2 selected before the picture is taken.
  for (bool dark : {false, true}) {
    for (QSize size : {QSize(420, 600), QSize(260, 600)}) {
      Pane pane(dark, size);
      ASSERT_NE(pane.root, nullptr) << pane.harness.warnings().join("\n").toStdString();
      // The newest row is selected by the filtering; the keys move the selection to the third.
      qobject_cast<QQuickItem*>(pane.find("match-list"))->forceActiveFocus();
      QTest::keyClick(pane.window, Qt::Key_Down);
      QTest::keyClick(pane.window, Qt::Key_Down);
      test::settle();
      // The portraits decode on threads of their own and arrive through the event loop.
      wait_for_card_image_loads();
      test::settle();
      EXPECT_EQ(pane.list.selected(), 2u);
      QImage image = pane.harness.grab(pane.window);
      const std::string name = std::string("match_list_") +
                               (size.width() > 300 ? "wide" : "narrow") +
                               (dark ? "_dark" : "_light");
      pane.harness.save_png(image, name);
      EXPECT_TRUE(pane.harness.warnings().isEmpty())
          << pane.harness.warnings().join("\n").toStdString();
    }
  }
  // The name "personne" matches no match, so this picture shows the no-match message.
  Pane empty(false, {360, 400});
  empty.filters_model->editSearch("personne");
  test::settle();
  empty.harness.save_png(empty.harness.grab(empty.window), "match_list_no_match_light");
}

}  // namespace
}  // namespace th
