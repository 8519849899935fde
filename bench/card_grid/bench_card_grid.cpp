// Frame time of the 172-card grid while one card rises and another sinks (software renderer), and
// the resident memory of a test window with that grid once every card image is loaded. Goals:
// under 8 ms a frame, under 120 MB. The grid reads and decodes its art with the window's shared
// loader (`shared_card_image_loader`), the one the page host gives the page's three card grids,
// so what is measured here is the program's own loading.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <cstring>

#include "app/card/paint/card_paint.h"
#include "app/card_grid/view/card_grid_view.h"
#include "app/card_images/qt/qt_card_images.h"
#include "bench/qt_support/frame_timer.h"
#include "tests/app/card_grid_view/grid_window.h"
#include "tests/qt_support/program_fonts.h"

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
  bench::FrameTimer timer(w.window());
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
    (void)QTest::qWaitFor([&] { return timer.frames > before; }, 1000);
  }
  bench::report_frames(state, timer);
}
BENCHMARK(BM_LiftAndSinkFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// One raised card with its shadows and glow, half lifted, painted on an image of its area.
void BM_PaintRaisedCard(benchmark::State& state) {
  test::register_program_fonts();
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
  return th::bench::run_window_benchmarks(argc, argv);
}
