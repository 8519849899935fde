// Repaints of the challenge ring with 170 champions at 280 x 280 px: a hover change or an
// animation frame fills the cached tick groups only, while a new tick list or size rebuilds the
// geometry first. The cached repaint should cost a small fraction of a 16 ms frame.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "app/ring/ring_paint.h"

namespace {

th::Ring ring_of_170() {
  th::Ring ring;
  std::vector<th::RingTick> ticks;
  for (uint32_t i = 0; i < 170; ++i) {
    ticks.push_back({i, static_cast<uint8_t>(i < 40 ? 0 : i < 120 ? 1 : 2)});
  }
  ring.set_ring_ticks(ticks);
  return ring;
}

void BM_RingRepaintCached(benchmark::State& state) {
  th::Ring ring = ring_of_170();
  const th::RingColors colors = th::ring_colors(th::ThemeMode::dark);
  QImage image(280, 280, QImage::Format_ARGB32_Premultiplied);
  uint32_t hover = 0;
  for (auto _ : state) {
    ring.set_ring_hover(hover++ % 170);
    QPainter painter(&image);
    th::paint_ring_ticks(painter, ring.render_ring(colors), QSizeF(280, 280));
  }
}
BENCHMARK(BM_RingRepaintCached);

void BM_RingRepaintRebuilt(benchmark::State& state) {
  th::Ring ring = ring_of_170();
  const th::RingColors colors = th::ring_colors(th::ThemeMode::dark);
  QImage image(280, 280, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    ring.geometry_cache()->geometry.reset();
    QPainter painter(&image);
    th::paint_ring_ticks(painter, ring.render_ring(colors), QSizeF(280, 280));
  }
}
BENCHMARK(BM_RingRepaintRebuilt);

}  // namespace
