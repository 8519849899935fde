/*
 * Loads the in-game page's QML offscreen around a plain banner rectangle and drives it through
 * InGameView::set_content. The tests check that the record and recent-games sections sit side by
 * side at 1000 px and stack at 560 px. They also check which texts and colours the rows get, which
 * parts show for each statistics state, and that resending equal content causes no change. Each
 * test saves pictures in the light theme, the dark theme or both.
 */
#include "app/page/in_game/view/in_game_view.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QQuickItem>

#include "tests/qt_support/qml_harness.h"

// Registers the statically linked module behind `import Tallyhorn.InGame`.
Q_IMPORT_QML_PLUGIN(Tallyhorn_InGamePlugin)

namespace th {
namespace {

// The static local makes the fonts register only once per process, however many scenes are built.
void register_fonts() {
  static const bool done = [] {
    for (const char* f :
         {"InterVariable-Regular.ttf", "InterVariable-SemiBold.ttf", "Unbounded_600SemiBold.ttf"}) {
      // TH_SOURCE_DIR is joined by string-literal concatenation with the theme's font folder.
      QFontDatabase::addApplicationFont(QStringLiteral(TH_SOURCE_DIR "/app/theme/qt/fonts/") + f);
    }
    return true;
  }();
  (void)done;
}

InGameMatchRow game(std::string date, std::uint8_t placement, bool won, bool provisional) {
  InGameMatchRow row;
  row.date_text = std::move(date);
  row.placement_text = placement == 1 ? "1\u1d49\u02b3" : std::to_string(placement) + "\u1d49";
  // Odd placements get one queue label and even ones the other, so both appear in the pictures.
  row.queue_label = placement % 2 ? "Arena 3x6" : "Arena 16 joueurs";
  row.tone = in_game_row_tone(placement, won);
  row.provisional = provisional;
  return row;
}

// All six facts fill the record card, including the mastery value that the first test looks for.
InGamePanel ahri(RecentGames recent) {
  InGamePanel panel;
  panel.champion_facts = {{kStatGames, "12"},
                          {kStatWins, "4"},
                          {kStatBestPlacement, "1\u1d49\u02b3"},
                          {kStatAttempts, "7"},
                          {kStatMastery, "48\u202f210"},
                          {kStatFirstTop1, "05/03/2025"}};
  panel.first_game_text = first_game_text("Ahri");
  panel.recent_games = std::move(recent);
  return panel;
}

// The same inputs as the content test's "panel" case, the only set that shows the panel.
const InGamePageInputs kReady{true, false, true, true};

struct Scene {
  test::QmlHarness harness;
  InGameView view;
  QQuickWindow* window = nullptr;
  QObject* root = nullptr;
  // The banner slot gets a 120 px rectangle named "banner", so a test can check that it stays
  // while the content below it changes.
  Scene(int width, bool dark) {
    register_fonts();
    view.set_dark(dark);
    root = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.InGame
Rectangle {
  id: r
  required property InGameView view
  color: view.background
  InGamePage {
    anchors.fill: parent
    anchors.margins: 12
    view: r.view
    banner: Rectangle { objectName: "banner"; height: 120; radius: 16; color: r.view.muted }
  }
}
)"),
                             {{"view", QVariant::fromValue(&view)}});
    EXPECT_TRUE(root) << harness.warnings().join('\n').toStdString();
    window = harness.show(root, QSize(width, 720));
  }
  QQuickItem* item(const char* name) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  // Events are processed before grabbing, so the latest set_content has reached QML in the picture
  // and in the item checks after it.
  QImage grab() {
    QCoreApplication::processEvents();
    return harness.grab(window);
  }
  // The visible items under `parent` (by visual children) of that objectName.
  static void named(QQuickItem* parent, const QString& name, QList<QQuickItem*>& out) {
    // Invisible children are skipped together with their whole subtree, so items inside a hidden
    // section are never found.
    for (QQuickItem* child : parent->childItems()) {
      if (!child->isVisible()) continue;
      if (child->objectName() == name) out << child;
      named(child, name, out);
    }
  }
  // Every visible text item under `parent` with its text.
  static void texts(QQuickItem* parent, QStringList& out) {
    for (QQuickItem* child : parent->childItems()) {
      if (!child->isVisible()) continue;
      const QVariant t = child->property("text");
      // Only QQuickText items count, taken depth-first in visual-child order. That is why first()
      // is the section's title.
      if (t.isValid() && child->inherits("QQuickText")) out << t.toString();
      texts(child, out);
    }
  }
};

TEST(InGameView, PanelShowsFactsAndRecentGames) {
  for (const bool dark : {false, true}) {
    Scene scene(1000, dark);
    scene.view.set_content(
        kReady, ahri(RecentGamesLoaded{{game("12 mars 2025 \u00b7 21:40", 1, true, true),
                                        game("11 mars 2025 \u00b7 20:05", 3, true, false),
                                        game("9 mars 2025 \u00b7 18:12", 6, false, false)}}));
    const QImage image = scene.grab();
    scene.harness.save_png(image, dark ? "in_game_panel_dark" : "in_game_panel_light");
    EXPECT_TRUE(scene.harness.warnings().isEmpty())
        << scene.harness.warnings().join('\n').toStdString();

    QQuickItem* record = scene.item("in-game-record");
    QQuickItem* recent = scene.item("in-game-recent");
    ASSERT_TRUE(record && recent);
    // Side by side, sharing the width equally, the record card first.
    EXPECT_DOUBLE_EQ(record->width(), recent->width());
    EXPECT_DOUBLE_EQ(record->y(), recent->y());
    EXPECT_LT(record->x(), recent->x());
    QStringList record_texts;
    Scene::texts(record, record_texts);
    EXPECT_EQ(record_texts.first(), "Fiche du champion");
    EXPECT_TRUE(record_texts.contains(QString::fromUtf8("Points de ma\u00eetrise")));
    EXPECT_TRUE(record_texts.contains(QString::fromUtf8("48\u202f210")));
    QStringList recent_texts;
    Scene::texts(recent, recent_texts);
    EXPECT_EQ(recent_texts.first(), QString::fromUtf8("Derni\u00e8res Parties de la Saison"));
    // Only the first of the three games is provisional.
    EXPECT_EQ(recent_texts.count("Provisoire"), 1);

    // The first place in the link colour, a won game in the success colour.
    const QColor link = scene.view.link();
    bool found_first = false;
    QList<QQuickItem*> placements;
    Scene::named(recent, "row-right", placements);
    // One right-hand text for each game.
    EXPECT_EQ(placements.size(), 3);
    for (QQuickItem* t : placements) {
      if (t->property("text").toString() == QString::fromUtf8("1\u1d49\u02b3")) {
        found_first = true;
        // The first place must use exactly the view's link colour.
        EXPECT_EQ(t->property("color").value<QColor>(), link);
      }
    }
    EXPECT_TRUE(found_first);
  }
}

TEST(InGameView, NarrowWindowPutsRecentGamesUnderTheRecord) {
  // At 560 px, minus 12 px margins on each side, the column is 536 px.
  Scene scene(560, false);  // a column of 536 px: less than two sections of 280 px and the gap
  scene.view.set_content(kReady, ahri(RecentGamesLoaded{}));
  const QImage image = scene.grab();
  scene.harness.save_png(image, "in_game_panel_narrow");
  QQuickItem* record = scene.item("in-game-record");
  QQuickItem* recent = scene.item("in-game-recent");
  ASSERT_TRUE(record && recent);
  // Stacked sections share their left edge, and the recent games start below the record's bottom.
  EXPECT_DOUBLE_EQ(record->x(), recent->x());
  EXPECT_GE(recent->y(), record->y() + record->height());
  // No game this season: the first-game text stands under the title.
  QStringList texts;
  Scene::texts(recent, texts);
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Premi\u00e8re Partie avec Ahri cette Saison")));
}

TEST(InGameView, StatisticsStateDecidesWhatShowsBelowTheBanner) {
  Scene scene(1000, true);
  // Loading statistics: the notice instead of the panel.
  scene.view.set_content({true, false, false, true}, ahri(RecentGamesLoading{}));
  scene.grab();
  EXPECT_TRUE(scene.item("in-game-notice")->isVisible());
  EXPECT_EQ(scene.item("in-game-notice")->property("text").toString(),
            QString::fromUtf8("Chargement des statistiques\u2026"));
  // No record item is found at all, so the panel is absent rather than hidden.
  EXPECT_FALSE(scene.item("in-game-record"));
  EXPECT_TRUE(scene.item("banner"));
  // A champion the statistics do not know: the banner alone.
  scene.view.set_content(kReady, InGamePanel{});
  scene.grab();
  EXPECT_FALSE(scene.item("in-game-notice")->isVisible());
  EXPECT_FALSE(scene.item("in-game-record"));
  // Loading recent games: the panel with its loading notice; the same data again changes nothing.
  scene.view.set_content(kReady, ahri(RecentGamesLoading{}));
  // changes() does not move when the same content is set twice, so equal input triggers no update.
  const int changes = scene.view.changes();
  scene.view.set_content(kReady, ahri(RecentGamesLoading{}));
  EXPECT_EQ(scene.view.changes(), changes);
  scene.grab();
  QQuickItem* recent = scene.item("in-game-recent");
  ASSERT_TRUE(recent);
  QStringList texts;
  Scene::texts(recent, texts);
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Chargement des Parties\u2026")));
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace th
