// Frame time of the champion-select hand while 10 cards are dealt (software renderer, 1400 × 900
// window): each frame samples the stage at an instant 16 ms after the last and the hand canvas
// covers and draws the rising cards. The deal starts again once its last card has settled. Goal:
// under 8 ms a frame.
#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickWindow>
#include <QTest>
#include <chrono>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/stage/view/stage_items.h"
#include "bench/qt_support/frame_timer.h"
#include "tests/app/card_images/gradient_art.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)

namespace th {
namespace {

// Art at the size the cards are drawn at in a 1400 px window.
const test::GradientArt kArt{QSize(308, 453), 37, 160, 100, 140};

void BM_TenCardDealFrame(benchmark::State& state) {
  test::register_program_fonts();
  auto grid = CardGrid::new_card_grid_state(std::make_shared<test::GradientArtLoader>(kArt));
  grid->set_whole_rows(true);
  auto cards = std::make_shared<std::vector<CardModel>>();
  for (int i = 0; i < 10; ++i) {
    CardModel c;
    c.champion_id = 500 + i;
    c.name = std::make_shared<const std::string>("Champion " + std::to_string(500 + i));
    c.image =
        std::make_shared<const std::filesystem::path>("/cards/" + std::to_string(500 + i) + ".jpg");
    c.played = 1;
    c.stat_lines = {{kStatGames, "4"}, {kStatWins, "1"}};
    cards->push_back(std::move(c));
  }
  grid->set_card_grid_cards(cards);
  grid->set_card_grid_order({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const float height = grid->card_grid_height(1400).second;

  test::QmlHarness harness;
  QObject* root = harness.load_text(QStringLiteral(R"(
import QtQuick
import Tallyhorn.CardGrid
import Tallyhorn.Stage
Rectangle {
  color: "#0f1221"
  CardGrid { objectName: "hand"; dark: true; x: 68; y: 160; width: 1248; height: %1 }
  HandCanvas { objectName: "canvas"; anchors.fill: parent }
}
)")
                                        .arg(height)
                                        .toUtf8());
  auto* view = qobject_cast<CardGridView*>(test::QmlHarness::find(root, "hand"));
  auto* canvas = qobject_cast<HandCanvas*>(test::QmlHarness::find(root, "canvas"));
  if (!view || !canvas) {
    state.SkipWithError("the window did not come up");
    return;
  }
  view->set_grid(grid.get());
  canvas->set_grid(view);
  MonoTime now = MonoTime{} + std::chrono::hours(1);
  canvas->set_clock([&now] { return now; });
  QQuickWindow* window = harness.show(root, QSize(1400, 900));
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    harness.grab(window);
  }
  view->render();
  harness.grab(window);

  bench::FrameTimer timer(window);
  MonoTime deal = now;
  const auto start_deal = [&] {
    deal = now;
    const StageTimes stage = deal_stage_times(deal, cards->size());
    canvas->set_stage(stage);
  };
  start_deal();
  for (auto _ : state) {
    now += std::chrono::milliseconds(16);
    if (now - deal >= std::chrono::milliseconds(2450)) start_deal();
    const int before = timer.frames;
    canvas->refresh();
    (void)QTest::qWaitFor([&] { return timer.frames > before; }, 1000);
  }
  bench::report_frames(state, timer);
}
BENCHMARK(BM_TenCardDealFrame)->Unit(benchmark::kMillisecond)->Iterations(460);

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  return th::bench::run_window_benchmarks(argc, argv);
}
