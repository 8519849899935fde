// Frame time of the champion-select hand while 10 cards are dealt under the sweep (software
// renderer, 1400 × 900 window): each frame samples the stage at an instant 16 ms after the last,
// the hand canvas covers and draws the rising cards and the backdrop paints its bands. The deal
// starts again once its last card has settled. Goal: under 8 ms a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QFontDatabase>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/stage/view/stage_items.h"
#include "tests/qt_support/qml_harness.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_StagePlugin)

namespace th {
namespace {

// Card art answered at once, a gradient per champion.
class ArtLoader final : public CardImageLoader {
 public:
  void load(const std::filesystem::path& path, std::function<void(CardImageHandle)> done) override {
    const int id = std::stoi(path.stem().string());
    QImage image(308, 453, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        image.setPixelColor(x, y, QColor::fromHsv((id * 37) % 360, 160, 100 + y * 140 / 453));
      }
    }
    auto art = std::make_shared<CardImage>();
    art->image = image;
    done(art);
  }
};

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times every frame of a window from its update request to the end of the swap.
struct FrameTimer : QObject {
  explicit FrameTimer(QQuickWindow* window) {
    window->installEventFilter(this);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
          if (!started) return;
          started = false;
          const double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
          total_ms += ms;
          cpu_ms += thread_cpu_ms() - cpu_start;
          max_ms = std::max(max_ms, ms);
          ++frames;
        },
        Qt::DirectConnection);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) {
      start = std::chrono::steady_clock::now();
      cpu_start = thread_cpu_ms();
      started = true;
    }
    return false;
  }
  std::chrono::steady_clock::time_point start;
  bool started = false;
  double cpu_start = 0;
  double cpu_ms = 0;
  int frames = 0;
  double total_ms = 0;
  double max_ms = 0;
};

void BM_TenCardDealFrame(benchmark::State& state) {
  for (const char* f : {"InterVariable-Regular.ttf", "InterVariable-SemiBold.ttf"}) {
    QFontDatabase::addApplicationFont(QStringLiteral(TH_SOURCE_DIR "/app/theme/qt/fonts/") + f);
  }
  auto grid = CardGrid::new_card_grid_state(std::make_shared<ArtLoader>());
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
  StageBackdrop { objectName: "backdrop"; anchors.fill: parent; dark: true }
}
)")
                                        .arg(height)
                                        .toUtf8());
  auto* view = qobject_cast<CardGridView*>(test::QmlHarness::find(root, "hand"));
  auto* canvas = qobject_cast<HandCanvas*>(test::QmlHarness::find(root, "canvas"));
  auto* backdrop = qobject_cast<StageBackdrop*>(test::QmlHarness::find(root, "backdrop"));
  if (!view || !canvas || !backdrop) {
    state.SkipWithError("the window did not come up");
    return;
  }
  view->set_grid(grid.get());
  canvas->set_grid(view);
  MonoTime now = MonoTime{} + std::chrono::hours(1);
  canvas->set_clock([&now] { return now; });
  backdrop->set_clock([&now] { return now; });
  QQuickWindow* window = harness.show(root, QSize(1400, 900));
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    harness.grab(window);
  }
  view->render();
  harness.grab(window);

  FrameTimer timer(window);
  MonoTime deal = now;
  const auto start_deal = [&] {
    deal = now;
    const StageTimes stage = deal_stage_times(deal, cards->size());
    canvas->set_stage(stage);
    backdrop->set_stage(stage);
  };
  start_deal();
  for (auto _ : state) {
    now += std::chrono::milliseconds(16);
    if (now - deal >= std::chrono::milliseconds(2450)) start_deal();
    const int before = timer.frames;
    canvas->refresh();
    backdrop->refresh();
    QTest::qWaitFor([&] { return timer.frames > before; }, 1000);
  }
  state.counters["frames"] = timer.frames;
  state.counters["ms_per_frame"] = timer.total_ms / std::max(1, timer.frames);
  state.counters["max_ms"] = timer.max_ms;
  state.counters["cpu_ms_per_frame"] = timer.cpu_ms / std::max(1, timer.frames);
}
BENCHMARK(BM_TenCardDealFrame)->Unit(benchmark::kMillisecond)->Iterations(460);

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_QUICK_BACKEND", "software", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
