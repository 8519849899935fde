#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/stage/view/stage_items.h"
#include "tests/app/card_images/gradient_art.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)

namespace th {
namespace {

using std::chrono::milliseconds;

CardModel card(std::int32_t id, std::vector<CardBadge> badges = {}) {
  CardModel c;
  c.champion_id = id;
  c.name = std::make_shared<const std::string>("Champion " + std::to_string(id));
  c.image = std::make_shared<const std::filesystem::path>("/cards/" + std::to_string(id) + ".jpg");
  c.badges = std::move(badges);
  c.played = 1;
  c.stat_lines = {{kStatGames, "3"}, {kStatWins, "1"}};
  return c;
}

QColor colour(Rgba c) {
  return QColor(c.r, c.g, c.b);
}

constexpr QSize kWindow(1400, 900);
const MonoTime kDeal = MonoTime{} + std::chrono::hours(3);

// The hand of a champion-select page: a whole-rows grid at the column's place and the canvas over
// the whole window, on a clock the test sets.
struct HandScene {
  // The grid outlives the window's items, which hold it.
  std::unique_ptr<CardGrid> grid =
      CardGrid::new_card_grid_state(std::make_shared<test::GradientArtLoader>());
  test::QmlHarness harness;
  QQuickWindow* window = nullptr;
  CardGridView* view = nullptr;
  HandCanvas* canvas = nullptr;
  MonoTime now = kDeal;
  Rgba page = palette_color(ThemeMode::dark, "background").value();

  explicit HandScene(std::vector<CardModel> cards) {
    test::register_program_fonts();
    grid->set_whole_rows(true);
    const auto n = cards.size();
    grid->set_card_grid_cards(std::make_shared<const std::vector<CardModel>>(std::move(cards)));
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    grid->set_card_grid_order(order);
    const auto [rows, height] = grid->card_grid_height(kWindow.width());
    QObject* root = harness.load_text(QStringLiteral(R"(
import QtQuick
import Tallyhorn.CardGrid
import Tallyhorn.Stage
Rectangle {
  color: "%1"
  CardGrid { objectName: "hand"; dark: true; x: 68; y: 120; width: 1248; height: %2 }
  HandCanvas { objectName: "canvas"; anchors.fill: parent }
}
)")
                                          .arg(colour(page).name())
                                          .arg(height)
                                          .toUtf8());
    EXPECT_TRUE(root) << harness.warnings().join('\n').toStdString();
    view = qobject_cast<CardGridView*>(test::QmlHarness::find(root, "hand"));
    canvas = qobject_cast<HandCanvas*>(test::QmlHarness::find(root, "canvas"));
    EXPECT_TRUE(view && canvas);
    view->set_grid(grid.get());
    canvas->set_grid(view);
    canvas->set_clock([this] { return now; });
    window = harness.show(root, kWindow);
    settle();
  }
  // Lets the grid lay out and measure its rows.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      harness.grab(window);
    }
  }
  void deal() {
    const StageTimes stage = deal_stage_times(kDeal, grid->cards()->size());
    canvas->set_stage(stage);
  }
  QImage frame_at(int ms) {
    now = kDeal + milliseconds(ms);
    canvas->refresh();
    return harness.grab(window);
  }
  MeasuredCard measured(std::int32_t id) const { return grid->bounds()->at(id); }
  QPoint centre(std::int32_t id) const {
    const GridRect b = measured(id).bounds;
    return QPoint(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
  }
  // Runs the event loop for a while, as the window would between frames.
  void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

std::vector<CardModel> ten_cards() {
  std::vector<CardModel> cards;
  for (int i = 0; i < 10; ++i) cards.push_back(card(200 + i));
  return cards;
}

TEST(HandCanvasFrames, CardsAreDealtInTurn) {
  HandScene scene(ten_cards());
  const QColor page = colour(scene.page);
  // Before any deal the grid shows every card.
  QImage image = scene.frame_at(0);
  EXPECT_NE(image.pixelColor(scene.centre(209)), page);
  scene.deal();

  // 1.1 s after the deal: the first card is rising (drawn by the canvas near its place), the
  // fourth has just started far below, the last has not started (its place is covered).
  image = scene.frame_at(1100);
  scene.harness.save_png(image, "hand_mid_deal");
  EXPECT_TRUE(scene.canvas->moving());
  EXPECT_NE(image.pixelColor(scene.centre(200)), page);
  EXPECT_EQ(image.pixelColor(scene.centre(209)), page);
  EXPECT_EQ(image.pixelColor(scene.centre(203)), page);
  std::size_t layers = 0;
  for (const auto& item : scene.canvas->draw_list()) {
    if (const auto* c = std::get_if<LiftCard>(&item)) {
      ++layers;
      EXPECT_LT(c->card->champion_id, 204) << "cards 4 to 9 have not started";
    }
  }
  EXPECT_EQ(layers, 4u);

  // Once the last card has settled the canvas draws nothing and asks for no frame.
  image = scene.frame_at(2450);
  EXPECT_FALSE(scene.canvas->moving());
  EXPECT_TRUE(scene.canvas->draw_list().empty());
  EXPECT_NE(image.pixelColor(scene.centre(209)), page);
  scene.spin(30);
  const int frames = scene.harness.frames(scene.window);
  scene.spin(100);
  EXPECT_EQ(scene.harness.frames(scene.window), frames);
  EXPECT_TRUE(scene.harness.warnings().isEmpty())
      << scene.harness.warnings().join('\n').toStdString();
}

TEST(HandCanvasFrames, AnAllyPickBumpsTheLoweredCard) {
  std::vector<CardModel> cards{card(300), card(301, {CardBadge::PickedByAlly}), card(302)};
  HandScene scene(cards);
  // The hand grid sets a taken card 8 px lower.
  EXPECT_FLOAT_EQ(scene.measured(301).bounds.y, scene.measured(300).bounds.y + 8);
  const AllyPickMark mark{kDeal, std::make_shared<const CardModel>(card(301)), 301};
  scene.canvas->set_marks({mark});
  QImage image = scene.frame_at(100);
  const float bump = sample_ally_pick_mark(mark, kDeal + milliseconds(100)).bump;
  ASSERT_GT(bump, 2);
  const auto& items = scene.canvas->draw_list();
  ASSERT_EQ(items.size(), 3u);  // its cover, the card, the old face fading over it
  const auto& raised = std::get<LiftCard>(items[1]);
  EXPECT_FLOAT_EQ(raised.bounds.y, scene.measured(301).bounds.y - bump);
  EXPECT_FLOAT_EQ(std::get<LiftCard>(items[2]).opacity, 0.8f);
  // Its top edge now shows above the place the grid gave it.
  const GridRect b = scene.measured(301).bounds;
  const QPoint above(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y - 1));
  EXPECT_NE(image.pixelColor(above), colour(scene.page));
  scene.harness.save_png(image, "hand_ally_pick_bump");
  // The bump settles in 0.35 s, the fade in 0.5 s; then nothing moves.
  scene.frame_at(500);
  EXPECT_FALSE(scene.canvas->moving());
}

TEST(HandCanvasFrames, ReducedMotionSettlesEverythingAtOnce) {
  HandScene scene(ten_cards());
  scene.canvas->set_motion(false);
  scene.deal();
  scene.canvas->set_marks({AllyPickMark{kDeal, std::make_shared<const CardModel>(card(205)), 205}});
  const QImage image = scene.frame_at(1100);
  EXPECT_FALSE(scene.canvas->moving());
  EXPECT_TRUE(scene.canvas->draw_list().empty());
  for (std::int32_t id = 200; id < 210; ++id) {
    EXPECT_NE(image.pixelColor(scene.centre(id)), colour(scene.page)) << id;
  }
  EXPECT_EQ(image.pixelColor(700, 60), colour(scene.page));
  scene.spin(30);
  const int frames = scene.harness.frames(scene.window);
  scene.spin(100);
  EXPECT_EQ(scene.harness.frames(scene.window), frames);
}

}  // namespace
}  // namespace th
