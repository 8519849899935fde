/*
 * Loads a ChampSelectPage from inline QML around a ChampSelectView and checks three things: which
 * sections show for each input state, that the toggle and search controls reach the handlers set
 * on the view, and that the hand box fits the grid's rows while a deal animation draws. Scene owns
 * two card grids, the view, the QML harness and the shown window. Its constructor sets up the view
 * and grids before the QML is loaded, then binds the hand grid to the loaded "hand-grid" item.
 * Each test sets state on the view and grabs frames before it reads item properties.
 */
#include "app/page/champ_select/view/champ_select_view.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QQuickItem>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/stage/view/stage_items.h"
#include "tests/app/card_images/gradient_art.h"
#include "tests/app/page/champ_select/ready_inputs.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

// Each QML module that the page and the loaded text rely on is imported here, so its types are
// registered when the harness loads the text.
Q_IMPORT_QML_PLUGIN(Tallyhorn_ChampSelectPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)

namespace th {
namespace {

// Art of a hue 53° apart a champion id.
const test::GradientArt kArt{QSize(154, 226), 53, 150, 110, 120};

// Builds n cards with ids counting up from 400, each with a name and image path made from its id.
// Card 2 is banned, card 4 is picked by an ally, and odd indices are played because i % 2 is 1 for
// them. For example, n = 3 gives ids 400, 401 and 402, where 401 is played and 402 is banned.
CardList hand_cards(int n) {
  auto cards = std::make_shared<std::vector<CardModel>>();
  for (int i = 0; i < n; ++i) {
    CardModel c;
    c.champion_id = 400 + i;
    c.name = std::make_shared<const std::string>("Champion " + std::to_string(400 + i));
    c.image =
        std::make_shared<const std::filesystem::path>("/cards/" + std::to_string(400 + i) + ".jpg");
    if (i == 2) c.badges = {CardBadge::Banned};
    if (i == 4) c.badges = {CardBadge::PickedByAlly};
    c.played = i % 2;
    cards->push_back(std::move(c));
  }
  return cards;
}

// Shared by the view, the shown window and the layout check in the hand-box test.
constexpr int kWidth = 1400;

struct Scene {
  // Each grid gets its own loader over the same gradient art.
  std::unique_ptr<CardGrid> hand =
      CardGrid::new_card_grid_state(std::make_shared<test::GradientArtLoader>(kArt));
  std::unique_ptr<CardGrid> others =
      CardGrid::new_card_grid_state(std::make_shared<test::GradientArtLoader>(kArt));
  test::QmlHarness harness;
  ChampSelectView view;
  QQuickWindow* window = nullptr;
  QQuickItem* root = nullptr;
  // Counts calls to the first handler, which is the others toggle.
  int toggles = 0;
  // Records every text passed to the second handler, which is the search, in order.
  std::vector<std::string> searches;

  explicit Scene(CardList cards) {
    test::register_program_fonts();
    view.set_dark(true);
    hand->set_whole_rows(true);
    // An identity order from 0 to n-1 shows every card in list order.
    std::vector<std::size_t> order(cards->size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    hand->set_card_grid_cards(cards);
    hand->set_card_grid_order(order);
    view.set_window_width(kWidth);
    view.set_grids(hand.get(), others.get());
    // Both handlers capture this, so a Scene must stay where it was built while the view can still
    // call them.
    view.set_handlers({[this] { ++toggles; }, [this](std::string s) { searches.push_back(s); }});
    QObject* obj = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.ChampSelect
Rectangle {
  id: r
  required property ChampSelectView view
  color: view.background
  ChampSelectPage {
    objectName: "page"
    anchors.fill: parent
    anchors.leftMargin: 12
    anchors.rightMargin: 12
    view: r.view
    banner: Rectangle { objectName: "banner"; height: 140; radius: 16; color: "#1c2035" }
  }
}
)"),
                                     {{"view", QVariant::fromValue(&view)}});
    // The harness warnings are joined into the failure message, so a QML load error shows its
    // cause.
    EXPECT_TRUE(obj) << harness.warnings().join('\n').toStdString();
    root = qobject_cast<QQuickItem*>(obj);
    auto* grid_view = qobject_cast<CardGridView*>(test::QmlHarness::find(root, "hand-grid"));
    EXPECT_TRUE(grid_view);
    // The grid item found inside the loaded page is pointed at the hand grid directly.
    grid_view->set_grid(hand.get());
    window = harness.show(root, QSize(kWidth, 900));
  }
  QQuickItem* item(const char* name) {
    return qobject_cast<QQuickItem*>(test::QmlHarness::find(root, name));
  }
  bool shown(const char* name) {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  // Three rounds of event processing and grabbing run before the grab that is returned, so pending
  // updates from the last state change can land before anything is read.
  QImage grab() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      harness.grab(window);
    }
    return harness.grab(window);
  }
};

TEST(ChampSelectView, SectionsShownByState) {
  Scene scene(hand_cards(3));
  auto loading = test::ready_inputs(3);
  loading.statistics_loaded = false;
  auto no_season = test::ready_inputs(3);
  no_season.current_season = false;
  // Each case gives the expected visibility of the count pill, hand, notice, others section and
  // others controls. The label and notice text are checked only when their item is shown.
  struct Case {
    const char* what;
    ChampSelectInputs in;
    bool open;
    bool pill, hand, notice, others, controls;
    const char* label;
    const char* notice_text;
  } cases[] = {
      {"hand", test::ready_inputs(3), false, true, true, false, true, false, "Autres champions",
       ""},
      {"hand, others open", test::ready_inputs(3), true, true, true, false, true, true,
       "Autres champions", ""},
      {"empty list", test::ready_inputs(0), false, false, false, true, true, false,
       "Autres champions", "Aucun Champion de l'Enclume dans cette s\u00e9lection"},
      {"absent list", test::ready_inputs(std::nullopt), false, false, false, false, true, false,
       "Tous les champions", ""},
      {"loading", loading, false, false, false, true, false, false, "",
       "Chargement des statistiques\u2026"},
      {"no season", no_season, false, false, false, false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    // The arguments are the inputs, whether the others section is open, the count text "3" and an
    // empty search.
    scene.view.set_state(c.in, c.open, "3", "");
    scene.grab();
    // The title shows in every case.
    EXPECT_TRUE(scene.shown("anvil-title")) << c.what;
    EXPECT_EQ(scene.shown("anvil-count"), c.pill) << c.what;
    EXPECT_EQ(scene.shown("hand"), c.hand) << c.what;
    EXPECT_EQ(scene.shown("anvil-notice"), c.notice) << c.what;
    EXPECT_EQ(scene.shown("others-section"), c.others) << c.what;
    EXPECT_EQ(scene.shown("others-controls"), c.controls) << c.what;
    if (c.others) {
      EXPECT_EQ(scene.item("others-label")->property("text").toString(), QString::fromUtf8(c.label))
          << c.what;
      EXPECT_EQ(scene.item("others-chevron")->property("open").toBool(), c.open) << c.what;
    }
    if (c.notice) {
      EXPECT_EQ(scene.item("anvil-notice")->property("text").toString(),
                QString::fromUtf8(c.notice_text))
          << c.what;
    }
  }
  // Every state change above must have left no QML warnings.
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

TEST(ChampSelectView, ToggleAndSearchGoToThePage) {
  Scene scene(hand_cards(3));
  scene.view.set_state(test::ready_inputs(3), true, "3", "ah");
  scene.grab();
  // The clicked signal is invoked directly on the toggle, so the handler should run exactly once.
  QMetaObject::invokeMethod(scene.item("others-toggle"), "clicked");
  EXPECT_EQ(scene.toggles, 1);
  QQuickItem* search = scene.item("others-search");
  ASSERT_TRUE(search);
  EXPECT_EQ(search->property("text").toString(), "ah");
  search->forceActiveFocus();
  // Inserting "r" at position 2 after the shown "ah" makes "ahr". The textEdited signal is then
  // invoked by hand, and the last recorded search must be the whole field text.
  QMetaObject::invokeMethod(search, "insert", Q_ARG(int, 2), Q_ARG(QString, "r"));
  QMetaObject::invokeMethod(search, "textEdited");
  ASSERT_FALSE(scene.searches.empty());
  EXPECT_EQ(scene.searches.back(), "ahr");
}

TEST(ChampSelectView, HandBoxHoldsTheGridsRowsAndTheDealDrawsOverIt) {
  Scene scene(hand_cards(8));
  scene.view.set_state(test::ready_inputs(8), false, "8", "");
  scene.grab();
  // W = 1400: 6 columns with 14 px gaps; 8 cards make two rows.
  const CardGridLayout layout = card_grid_layout(kWidth);
  EXPECT_EQ(layout.columns, 6);
  // The hand box is two rows tall, and each row takes the card height plus a 14 px gap.
  EXPECT_NEAR(scene.item("hand")->height(), 2 * (14 + layout.height), 1e-3);

  auto* canvas = qobject_cast<HandCanvas*>(scene.item("hand-canvas"));
  ASSERT_TRUE(canvas);
  // The deal starts at an arbitrary five-hour mark, and the clock reads 1150 ms after it. The
  // lambda returns now by reference, so the canvas sees any later change to it.
  const MonoTime deal = MonoTime{} + std::chrono::hours(5);
  MonoTime now = deal + std::chrono::milliseconds(1150);
  canvas->set_clock([&now] { return now; });
  // The grid is rendered before the stage is set, so the deal acts on cards already drawn.
  qobject_cast<CardGridView*>(scene.item("hand-grid"))->render();
  scene.grab();
  // Deal times for 8 cards are set from the deal start. At 1150 ms the canvas must still be moving
  // and drawing.
  canvas->set_stage(deal_stage_times(deal, 8));
  const QImage image = scene.grab();
  scene.harness.save_png(image, "champ_select_mid_deal");
  EXPECT_TRUE(canvas->moving());
  EXPECT_FALSE(canvas->draw_list().empty());
  // The count pill must hold at least one child item.
  EXPECT_EQ(scene.item("anvil-count")->findChild<QQuickItem*>() != nullptr, true);
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace th
