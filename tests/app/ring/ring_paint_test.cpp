/*
 * Pixel tests for the ring. paint_ring_ticks draws the RingTicksSpec that Ring::render_ring
 * produces, and paint_ring draws one frame of a highlight animation. Both draw into an ARGB image,
 * and the tests then sample colours at design points. The ring is designed in a 560-unit square
 * centred at (280, 280), and at maps a design point into the image by multiplying by the scale
 * (the smaller image side / 560 here) and flooring. on_slot places sample points along a tick's
 * slot axis, mid_radius picks the middle of a kind's tick, and same_color compares with a
 * per-channel tolerance. The RingItem tests load the QML module through a harness and check that
 * the item paints the spec it is handed and that slot bounds reach a shared cell.
 */
#include "app/ring/ring_paint.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <cmath>
#include <numbers>
#include <string>

#include "app/ring/ring_item.h"
#include "tests/qt_support/qml_harness.h"

// Imports the statically linked ring QML plugin so the harness can resolve the ring module's
// types.
Q_IMPORT_QML_PLUGIN(Tallyhorn_RingPlugin)

namespace th {
namespace {

constexpr double kPi = std::numbers::pi;

// Every pixel nothing paints keeps alpha 0, which the tests use to assert empty space.
QImage blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage paint_ticks(const RingTicksSpec& spec, int w, int h) {
  QImage image = blank(w, h);
  QPainter painter(&image);
  paint_ring_ticks(painter, spec, QSizeF(w, h));
  return image;
}

// The colour at a design point for a ring painted at `scale`.
QColor at(const QImage& image, RingPoint design, double scale) {
  // Flooring picks the pixel containing the point. Example: design (280, 285) at scale 2 samples
  // pixel (560, 570).
  return image.pixelColor(static_cast<int>(std::floor(design.x * scale)),
                          static_cast<int>(std::floor(design.y * scale)));
}

// The design point at `radius` on slot i of n, moved `across` along the slot's normal.
RingPoint on_slot(std::size_t i, std::size_t n, double radius, double across = 0) {
  // The point is centre + radius·(cos t, sin t) + across·(−sin t, cos t), so across moves
  // perpendicular to the slot's axis.
  const double t = ring_slot_angle(i, n);
  return {280 + radius * std::cos(t) - across * std::sin(t),
          280 + radius * std::sin(t) + across * std::cos(t)};
}

double mid_radius(uint8_t kind) {
  const RingRadii r = ring_tick_radii(kind);
  // The sample falls on the tick's straight body. Example: never-played ticks run from 232 to 235,
  // giving 233.5; validated ticks run from 214 to 246, giving 230.
  return (r.inner + r.outer) / 2;
}

// Colours match when each channel, alpha included, is within `tolerance` (premultiplied
// storage rounds translucent colours).
::testing::AssertionResult same_color(const QColor& got, Rgba want, int tolerance = 3) {
  // Alpha is compared too, so a dimmed or missing tick fails even if its RGB matches.
  const int d[4] = {got.red() - want.r, got.green() - want.g, got.blue() - want.b,
                    got.alpha() - want.a};
  for (const int x : d) {
    if (std::abs(x) > tolerance) {
      return ::testing::AssertionFailure()
             << "got " << got.name(QColor::HexArgb).toStdString() << " want " << format_rgba(want);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RingPaint, EachKindAtTheMiddleOfItsTickFaceAndCrown) {
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    Ring ring;
    // Slots 2 and 3 both hold never-played ticks, so the loop checks one kind twice against
    // independent slots.
    ring.set_ring_ticks(
        {{1, kRingValidated}, {2, kRingPlayed}, {3, kRingNeverPlayed}, {4, kRingNeverPlayed}});
    const RingColors colors = ring_colors(mode);
    const double scale = 2;
    // A 1120 square gives scale 2, so every design unit covers two pixels.
    const QImage image = paint_ticks(ring.render_ring(colors), 1120, 1120);
    const uint8_t kinds[] = {kRingValidated, kRingPlayed, kRingNeverPlayed, kRingNeverPlayed};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(same_color(at(image, on_slot(i, 4, mid_radius(kinds[i])), scale),
                             ring_kind_color(colors, kinds[i])))
          << "slot " << i << " mode " << int(mode);
    }
    // Between the ticks, outside the face: nothing.
    EXPECT_EQ(at(image, {280, 280 - 230}, scale).alpha(), 0);
    // The face inside the ring, the crown in the centre.
    EXPECT_TRUE(same_color(at(image, {280, 120}, scale), colors.face));
    // Just below the centre is the crown, drawn in the validated colour.
    EXPECT_TRUE(same_color(at(image, {280, 285}, scale), colors.validated));
    // Farther down at 320 is face again, so the crown does not reach that far.
    EXPECT_TRUE(same_color(at(image, {280, 320}, scale), colors.face));
  }
}

TEST(RingPaint, HoveredTickIsWiderAndDimmedTicksFade) {
  const RingColors colors = ring_colors(ThemeMode::dark);
  Ring ring;
  ring.set_ring_ticks({{1, kRingValidated}, {2, kRingPlayed}, {3, kRingNeverPlayed}});
  const double scale = 2;
  // Validated ticks run 214 to 246, so this is 230.
  const double r0 = mid_radius(kRingValidated);
  // 2.8 units off the axis: outside a 4-wide tick, inside a 7-wide one.
  QImage image = paint_ticks(ring.render_ring(colors), 1120, 1120);
  // Both sides of the axis are checked so that the widening of the hovered tick below must be
  // symmetric.
  EXPECT_EQ(at(image, on_slot(0, 3, r0, 2.8), scale).alpha(), 0);
  EXPECT_EQ(at(image, on_slot(0, 3, r0, -2.8), scale).alpha(), 0);

  // Hover takes a champion id; champion 1 sits in slot 0.
  ring.set_ring_hover(1);
  image = paint_ticks(ring.render_ring(colors), 1120, 1120);
  EXPECT_TRUE(same_color(at(image, on_slot(0, 3, r0), scale), colors.hover));
  EXPECT_TRUE(same_color(at(image, on_slot(0, 3, r0, 2.8), scale), colors.hover));
  EXPECT_TRUE(same_color(at(image, on_slot(0, 3, r0, -2.8), scale), colors.hover));
  // The other ticks keep their colour.
  EXPECT_TRUE(same_color(at(image, on_slot(1, 3, mid_radius(kRingPlayed)), scale), colors.played));

  // Champion 3 highlighted: it is 7 wide in full colour, the others at 16 % of their alpha.
  ring.set_ring_hover(std::nullopt);
  // Champion 3 is the never-played tick in slot 2; the other two ticks become unlisted.
  ring.set_ring_highlights(std::vector<uint32_t>{3});
  image = paint_ticks(ring.render_ring(colors), 1120, 1120);
  const double r2 = mid_radius(kRingNeverPlayed);
  // The listed tick is drawn at emphasis width, so 2.8 off its axis is still covered, in full
  // colour.
  EXPECT_TRUE(same_color(at(image, on_slot(2, 3, r2, 2.8), scale), colors.never_played));
  // An unlisted tick keeps its colour with alpha scaled by kRingDimAlpha. The next check shows it
  // also keeps its narrow width.
  EXPECT_TRUE(same_color(at(image, on_slot(0, 3, r0), scale),
                         scale_alpha(colors.validated, kRingDimAlpha)));
  EXPECT_EQ(at(image, on_slot(0, 3, r0, 2.8), scale).alpha(), 0);
  // The geometry went into the shared cache for this size.
  ASSERT_TRUE(ring.geometry_cache()->geometry);
  EXPECT_EQ(ring.geometry_cache()->geometry->width, 1120);
}

TEST(RingPaint, WideBoundsKeepTheRingAtTheLeft) {
  Ring ring;
  ring.set_ring_ticks({{1, kRingValidated}, {2, kRingValidated}});
  const RingColors colors = ring_colors(ThemeMode::light);
  // 900×280 bounds give scale 0.5 from the height, so the ring is 280 pixels wide at the left
  // edge.
  const QImage image = paint_ticks(ring.render_ring(colors), 900, 280);
  EXPECT_TRUE(same_color(at(image, {280, 285}, 0.5), colors.validated));
  EXPECT_TRUE(same_color(at(image, on_slot(0, 2, 230), 0.5), colors.validated));
  // Every seventh pixel on the middle row right of the ring must stay transparent, so nothing is
  // centred or stretched into the extra width.
  for (int x = 290; x < 900; x += 7) ASSERT_EQ(image.pixelColor(x, 140).alpha(), 0) << x;
}

// Builds the spec paint_ring needs from the ring's current ticks and shared cache: slot, tick
// count, the slot's kind, mode, elapsed time and the three colours used.
RingHighlightSpec highlight(const Ring& ring, const RingColors& colors, std::size_t slot,
                            uint8_t mode, double elapsed) {
  RingHighlightSpec spec;
  spec.elapsed = elapsed;
  spec.slot = slot;
  spec.count = ring.ticks()->size();
  spec.mode = mode;
  spec.tick_kind = (*ring.ticks())[slot].kind;
  spec.cache = ring.geometry_cache();
  spec.validated = colors.validated;
  spec.hover = colors.hover;
  spec.face = colors.face;
  return spec;
}

TEST(RingPaint, HighlightSweepSwellAndRaisedCrown) {
  const RingColors colors = ring_colors(ThemeMode::dark);
  Ring ring;
  std::vector<RingTick> ticks;
  // Slots 0 to 3 are validated and 4 to 11 played, so the highlighted slot 6 is a played tick.
  for (uint32_t i = 0; i < 12; ++i) ticks.push_back({i, i < 4 ? kRingValidated : kRingPlayed});
  ring.set_ring_ticks(ticks);
  const double scale = 1;
  const std::size_t k = 6;
  // Celebration duration is 0.65 + 0.55 × slot / count, here 0.65 + 0.55 × 6/12 = 0.925 s.
  const double d = ring_sweep_duration(kRingHighlightCelebration, k, 12);
  const auto paint_at = [&](uint8_t mode, double t) {
    QImage image = blank(560, 560);
    QPainter painter(&image);
    paint_ring(painter, highlight(ring, colors, k, mode, t), QSizeF(560, 560));
    return image;
  };

  // Mid-sweep: the head dot in the hover colour, the trail behind it in the validated colour.
  const RingHighlightFrame sweep = ring_highlight_frame(d / 2, k, 12, 2, kRingPlayed);
  QImage image = paint_at(kRingHighlightCelebration, d / 2);
  EXPECT_TRUE(same_color(at(image, sweep.sweep->head, scale), colors.hover));
  // The trail reaches 0.8 rad behind the head on the 230 circle, so 0.4 behind lies on it.
  const RingPoint behind = ring_point_at(sweep.sweep->head_angle - 0.4, 230);
  EXPECT_TRUE(same_color(at(image, behind, scale), colors.validated));
  // Ahead of the head nothing is painted yet.
  EXPECT_EQ(at(image, ring_point_at(sweep.sweep->head_angle + 0.3, 230), scale).alpha(), 0);

  // Settle at m = 0.5: the swollen tick in the hover colour (mode 2), 9 wide.
  image = paint_at(kRingHighlightCelebration, d + 0.6);
  // Played ticks are centred at 232. Four units off the axis is inside the 9-wide swollen tick;
  // the looser tolerance allows for its edge.
  EXPECT_TRUE(same_color(at(image, on_slot(k, 12, 232, 4), scale), colors.hover, 4));
  // Mode 1 swells in the validated colour.
  image = paint_at(kRingHighlightTick, 0.6);
  EXPECT_TRUE(same_color(at(image, on_slot(k, 12, 232, 4), scale), colors.validated, 4));
  // Only the highlight is painted into a blank image, so the face pixel stays transparent in this
  // mode.
  EXPECT_EQ(at(image, {280, 120}, scale).alpha(), 0);  // no face repaint in mode 1

  // m = 0.25: the crown stands 14 units higher, the face shows where its foot was.
  image = paint_at(kRingHighlightCelebration, d + 0.3);
  // At m = 0.25 the crown is raised, so the point where its foot rests at (280, 300) shows face
  // colour.
  EXPECT_TRUE(same_color(at(image, {280, 300}, scale), colors.face));
  EXPECT_TRUE(same_color(at(image, {280, 285}, scale), colors.validated));
  // Over: nothing but the resting crown on its face.
  image = paint_at(kRingHighlightCelebration, d + 1.2);
  // Once the settle is over, the crown is back on its foot at (280, 300).
  EXPECT_TRUE(same_color(at(image, {280, 300}, scale), colors.validated));
  // After the settle the swollen tick is no longer drawn. No ticks were painted into this image,
  // so the slot is empty.
  EXPECT_EQ(at(image, on_slot(k, 12, 232), scale).alpha(), 0);
}

// A ring of 170 champions for a person to look at, mid-sweep, in both themes.
TEST(RingPaint, ScreensOfTheRingMidHighlight) {
  for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
    const RingColors colors = ring_colors(mode);
    Ring ring;
    std::vector<RingTick> ticks;
    for (uint32_t i = 0; i < 170; ++i) {
      // Kind 0 for ids 0 to 40, kind 1 for 41 to 119, and kind 2 for the remaining 50.
      ticks.push_back({i, static_cast<uint8_t>(i < 41 ? 0 : i < 120 ? 1 : 2)});
    }
    ring.set_ring_ticks(ticks);
    ring.set_ring_hover(60);
    QImage image(560, 560, QImage::Format_ARGB32_Premultiplied);
    // value() assumes the palette defines this role.
    image.fill(to_qcolor(palette_color(mode, "muted.background").value()));
    QPainter painter(&image);
    paint_ring_ticks(painter, ring.render_ring(colors), QSizeF(560, 560));
    // Slot 40 of 170; painting at 0.55 of its sweep duration shows the sweep in motion.
    const double d = ring_sweep_duration(kRingHighlightCelebration, 40, 170);
    paint_ring(painter, highlight(ring, colors, 40, kRingHighlightCelebration, d * 0.55),
               QSizeF(560, 560));
    painter.end();
    test::QmlHarness harness;
    const std::string name =
        std::string("ring_highlight_") + (mode == ThemeMode::dark ? "dark" : "light");
    // The images are for a person to inspect; the test only requires that saving returned a path.
    EXPECT_FALSE(harness.save_png(image, name).empty());
  }
}

TEST(RingItem, QmlRingDrawsTheSpecItIsGiven) {
  test::QmlHarness harness;
  // On a load failure, the harness warnings are printed to explain it.
  QObject* root = harness.load(QUrl("qrc:/Tallyhorn/Ring/Ring.qml"));
  ASSERT_TRUE(root) << harness.warnings().join("\n").toStdString();
  QQuickWindow* window = harness.show(root, QSize(300, 300));
  auto* ticks = qobject_cast<RingTicksItem*>(test::QmlHarness::find(root, "ring-ticks"));
  ASSERT_TRUE(ticks);
  // Each ring change calls this callback, which pushes a freshly rendered spec into the QML item,
  // so the ticks set on the next line reach the painted window.
  Ring ring([&] { ticks->set_spec(ring.render_ring(ring_colors(ThemeMode::dark))); });
  ring.set_ring_ticks({{1, kRingValidated}, {2, kRingPlayed}});
  const QImage image = harness.grab(window);
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join("\n").toStdString();
  // The 300-pixel window maps the 560 design square at about 0.536.
  const double scale = 300.0 / 560;
  const RingColors colors = ring_colors(ThemeMode::dark);
  EXPECT_TRUE(same_color(at(image, {280, 285}, scale), colors.validated));
  EXPECT_TRUE(same_color(at(image, {280, 120}, scale), colors.face));
  // At this scale a 4-unit validated tick is only about 2.1 pixels wide.
  EXPECT_TRUE(same_color(at(image, on_slot(0, 2, 230), scale), colors.validated, 8));
  harness.save_png(image, "ring_item_dark");
}

TEST(RingItem, SlotBoundsReachTheSharedCellEachFrame) {
  test::QmlHarness harness;
  QObject* root = harness.load_text(
      "import QtQuick\nimport Tallyhorn.Ring\n"
      "Item { Item { objectName: 'ring-slot'; x: 40; y: 30; width: 200; height: 180\n"
      "  RingSlotBounds { objectName: 'probe'; anchors.fill: parent } } }\n");
  ASSERT_TRUE(root) << harness.warnings().join("\n").toStdString();
  QQuickWindow* window = harness.show(root, QSize(400, 300));
  auto* probe = qobject_cast<RingSlotBoundsItem*>(test::QmlHarness::find(root, "probe"));
  ASSERT_TRUE(probe);
  // The cell is shared with the item. set_cell fills it at once with the slot's position in the
  // scene (40, 30) and its size.
  auto cell = std::make_shared<std::optional<RingSlotBounds>>();
  probe->set_cell(cell);
  EXPECT_EQ(*cell, (RingSlotBounds{40, 30, 200, 180}));
  auto* slot = qobject_cast<QQuickItem*>(test::QmlHarness::find(root, "ring-slot"));
  // Moving the slot only reaches the cell after a frame is rendered, which the grab forces.
  slot->setX(90);
  harness.grab(window);
  EXPECT_EQ(*cell, (RingSlotBounds{90, 30, 200, 180}));
  EXPECT_TRUE(harness.warnings().isEmpty());
}

}  // namespace
}  // namespace th
