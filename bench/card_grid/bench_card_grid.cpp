// Frame time of the 172-card grid while one card rises and another sinks (software renderer), and
// the resident memory of a test window with that grid once every card image is loaded. Goals:
// under 8 ms a frame, under 120 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "app/card/paint/card_paint.h"
#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "tests/app/card_grid_view/grid_window.h"

namespace th {
namespace {

// VmRSS or VmHWM of this process, in MB.
double status_mb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) {
      return line.mid(static_cast<int>(strlen(field)) + 1)
                 .trimmed()
                 .split(' ')
                 .value(0)
                 .toDouble() /
             1024.0;
    }
  }
  return 0;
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
  static double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double cpu_start = 0;
  double cpu_ms = 0;
  int frames = 0;
  double total_ms = 0;
  double max_ms = 0;
};

void BM_LiftAndSinkFrame(benchmark::State& state) {
  test::GridWindow w(QSize(1400, 900), true);
  if (!w.window() || !w.wait_for_art()) {
    state.SkipWithError("the test window did not come up");
    return;
  }
  const std::int32_t a = w.grid().cards()->at(7).champion_id;
  const std::int32_t b = w.grid().cards()->at(8).champion_id;
  w.hover(a);
  w.frame_after(400);
  // A frame is the window's handling of its update request: polish, sync, render, swap.
  FrameTimer timer(w.window());
  bool on_b = false;
  int elapsed = 0;
  for (auto _ : state) {
    if (elapsed >= 350) {  // the rise is over: the other card takes the lift, this one sinks
      on_b = !on_b;
      w.hover(on_b ? b : a);
      elapsed = 0;
    }
    w.clock().advance(std::chrono::milliseconds(16));
    elapsed += 16;
    const int before = timer.frames;
    w.overlay()->refresh();
    QTest::qWaitFor([&] { return timer.frames > before; }, 1000);
  }
  state.counters["frames"] = timer.frames;
  state.counters["ms_per_frame"] = timer.total_ms / std::max(1, timer.frames);
  state.counters["max_ms"] = timer.max_ms;
  // The UI thread's own time in the frame: what the frame costs without the other processes of a
  // loaded machine.
  state.counters["cpu_ms_per_frame"] = timer.cpu_ms / std::max(1, timer.frames);
}
BENCHMARK(BM_LiftAndSinkFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// One raised card with its shadows and glow, half lifted, painted on an image of its area.
void BM_PaintRaisedCard(benchmark::State& state) {
  test::register_card_fonts();
  auto card = std::make_shared<CardModel>();
  card->name = std::make_shared<const std::string>("Champion 94");
  card->image = std::make_shared<const std::filesystem::path>("/cards/C94.jpg");
  card->stat_lines = {{kStatGames, "3"},
                      {kStatWins, "1"},
                      {kStatBestPlacement, "6\u1D49"},
                      {kStatAttempts, "3"},
                      {kStatMastery, "236\u202F467"}};
  auto art = std::make_shared<CardImage>();
  art->image = QImage(308, 453, QImage::Format_RGB32);
  art->image.fill(QColor(80, 120, 200));
  CardFaceParams params;
  params.lift = state.range(0) / 100.0f;
  params.mode = CardFaceMode::LiftedMoving;
  const CardFaceSpec spec = card_face_spec(card, art, params, CardFaceTheme::of(ThemeMode::dark));
  QImage target(330, 420, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    target.fill(Qt::transparent);
    QPainter p(&target);
    p.translate(64, 64);
    paint_card_with_glow(p, spec, QSizeF(196.33, 288.73));
  }
}
BENCHMARK(BM_PaintRaisedCard)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// Every card on screen at once (whole rows): every image decoded and held.
void BM_MemoryAllCardsShown(benchmark::State& state) {
  for (auto _ : state) {
    test::GridWindow w(QSize(1400, 900), false, 172, true);
    if (!w.window() || !w.wait_for_art()) {
      state.SkipWithError("the test window did not come up");
      return;
    }
    state.counters["cards_built"] = static_cast<double>(w.view()->card_items().size());
    state.counters["images_loaded"] = static_cast<double>(w.grid().images()->loaded_count());
    state.counters["rss_mb"] = status_mb("VmRSS:");
    state.counters["peak_mb"] = status_mb("VmHWM:");
  }
}
BENCHMARK(BM_MemoryAllCardsShown)->Unit(benchmark::kMillisecond)->Iterations(1);

// The home grid's own list scrolled from the first row to the last: every image loaded once, the
// cache holding those of the visible rows.
void BM_MemoryOwnListScrolledThrough(benchmark::State& state) {
  for (auto _ : state) {
    test::GridWindow w(QSize(1400, 900), false);
    state.counters["rss_before_art_mb"] = status_mb("VmRSS:");
    if (!w.window() || !w.wait_for_art()) {
      state.SkipWithError("the test window did not come up");
      return;
    }
    QObject* list = test::QmlHarness::find(w.view(), QStringLiteral("cards"));
    const double pitch = w.view()->row_pitch();
    std::size_t loaded = 0;
    for (int row = 0; row < w.view()->row_count(); row += 2) {
      list->setProperty("contentY", pitch * row);
      w.wait_for_art();
      loaded += w.grid().images()->loaded_count();
    }
    state.counters["images_held_at_end"] = static_cast<double>(w.grid().images()->loaded_count());
    state.counters["rss_mb"] = status_mb("VmRSS:");
    state.counters["peak_mb"] = status_mb("VmHWM:");
    // What stays once the allocator hands back the pages of the images already released.
    malloc_trim(0);
    state.counters["rss_trimmed_mb"] = status_mb("VmRSS:");
  }
}
BENCHMARK(BM_MemoryOwnListScrolledThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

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
