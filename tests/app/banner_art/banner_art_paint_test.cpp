/*
 * Checks paint_banner_art against synthetic images whose colours reveal which part of the picture
 * lands where. It covers cover-fit cropping around the focal point, zoom about the centre, corner
 * clipping, the empty case, and wrap_banner_image sharing the pixel buffer. Each image is 1215 x
 * 717 pixels stored as blue, green, red, alpha bytes. This is the order in which the wrapped
 * QImage reads them back as the colours the tests compare against.
 */
#include "app/banner_art/banner_art_paint.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

namespace th {
namespace {

// A splash-sized image (1215 x 717) whose quadrants are red, green (top right), blue (bottom
// left) and yellow.
SharedBannerImage quadrants() {
  auto image = std::make_shared<BannerImage>();
  image->id = next_banner_image_id();
  image->width = 1215;
  image->height = 717;
  image->pixels.resize(std::size_t{1215} * 717 * 4);
  for (uint32_t y = 0; y < 717; ++y) {
    for (uint32_t x = 0; x < 1215; ++x) {
      // 1215 / 2 + 1 is 608, so columns 0 to 607 are left and 608 to 1214 are right. Rows split
      // the same way, at 359.
      const bool right = x >= 1215 / 2 + 1;
      const bool bottom = y >= 717 / 2 + 1;
      const QRgb c = !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                             : (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255));
      uint8_t* px = &image->pixels[(std::size_t{y} * 1215 + x) * 4];
      px[0] = static_cast<uint8_t>(qBlue(c));
      px[1] = static_cast<uint8_t>(qGreen(c));
      px[2] = static_cast<uint8_t>(qRed(c));
      px[3] = 255;
    }
  }
  return image;
}

// Each pixel tells its place: red grows to the right, green downwards.
SharedBannerImage coordinates() {
  auto image = std::make_shared<BannerImage>();
  image->id = next_banner_image_id();
  image->width = 1215;
  image->height = 717;
  image->pixels.resize(std::size_t{1215} * 717 * 4);
  for (uint32_t y = 0; y < 717; ++y) {
    for (uint32_t x = 0; x < 1215; ++x) {
      uint8_t* px = &image->pixels[(std::size_t{y} * 1215 + x) * 4];
      px[0] = 0;
      // Both channels scale linearly, so the last column gives red 255 and the last row green 255.
      // A painted pixel's red and green therefore locate its source point.
      px[1] = static_cast<uint8_t>(y * 255 / 716);
      px[2] = static_cast<uint8_t>(x * 255 / 1214);
      px[3] = 255;
    }
  }
  return image;
}

// Paints onto a transparent premultiplied image, so any pixel left unpainted or clipped keeps
// alpha 0.
QImage paint(const SharedBannerImage& image, int w, int h, uint8_t fx, uint8_t fy, double zoom = 1,
             std::array<double, 4> radii = {}) {
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  paint_banner_art(painter, {BannerArtLayer{image, fx, fy, zoom}, radii}, QSizeF(w, h));
  return out;
}

TEST(BannerArtPaint, CoverFitShowsTheHalfAroundTheFocalPoint) {
  const SharedBannerImage image = quadrants();
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
             yellow = qRgb(255, 255, 0);
  struct Case {
    const char* name;
    int w, h;
    uint8_t fx, fy;
    QRgb top_left, top_right, bottom_left, bottom_right;
  };
  // 600 x 717 is narrower than the image's ratio, so the height fits (scale 1) and only 600 of the
  // 1215 columns show: focal x 0 takes the left edge, 100 the right. 1400 x 400 is wider, so the
  // width fits (scale ≈ 1.152) and only about 347 rows show; focal y then picks the top or the
  // bottom.
  const Case cases[] = {
      {"narrow, focal x 0: the left half", 600, 717, 0, 50, red, red, blue, blue},
      {"narrow, focal x 100: the right half", 600, 717, 100, 50, green, green, yellow, yellow},
      {"wide, focal y 0: the top half", 1400, 400, 50, 0, red, green, red, green},
      {"wide, focal y 100: the bottom half", 1400, 400, 50, 100, blue, yellow, blue, yellow},
  };
  for (const Case& c : cases) {
    const QImage out = paint(image, c.w, c.h, c.fx, c.fy);
    const int r = c.w - 3, b = c.h - 3;
    EXPECT_EQ(out.pixel(2, 2), c.top_left) << c.name;
    EXPECT_EQ(out.pixel(r, 2), c.top_right) << c.name;
    EXPECT_EQ(out.pixel(2, b), c.bottom_left) << c.name;
    EXPECT_EQ(out.pixel(r, b), c.bottom_right) << c.name;
    // Every pixel is covered.
    for (int y = 0; y < c.h; y += 37) {
      for (int x = 0; x < c.w; x += 37) ASSERT_EQ(qAlpha(out.pixel(x, y)), 255) << c.name;
    }
  }
}

TEST(BannerArtPaint, ZoomKeepsTheCentrePixel) {
  const SharedBannerImage image = coordinates();
  const QImage flat = paint(image, 800, 500, 30, 60, 1);
  const QImage zoomed = paint(image, 800, 500, 30, 60, 1.1);
  const auto near = [](QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance;
  };
  // Zoom 1.1 about the centre keeps pixel (400, 250) on the same source point, within one step of
  // rounding.
  EXPECT_TRUE(near(flat.pixel(400, 250), zoomed.pixel(400, 250), 1));
  // Away from the centre the zoom shows a point closer to it.
  EXPECT_FALSE(near(flat.pixel(20, 20), zoomed.pixel(20, 20), 3));
  // At (20, 20) the zoomed view samples nearer the centre, so it shows a point further right and
  // further down: more red and more green.
  EXPECT_GT(qRed(zoomed.pixel(20, 20)), qRed(flat.pixel(20, 20)));
  EXPECT_GT(qGreen(zoomed.pixel(20, 20)), qGreen(flat.pixel(20, 20)));
}

TEST(BannerArtPaint, CornerRadiiClipAndNoLayerPaintsNothing) {
  const SharedBannerImage image = quadrants();
  const QImage square = paint(image, 600, 300, 50, 50, 1, {0, 0, 0, 0});
  EXPECT_EQ(qAlpha(square.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(square.pixel(599, 299)), 255);
  // As the alpha checks below show, radius 16 in the second and third entries rounds the top-right
  // and bottom-right corners here, while the left corners stay square.
  const QImage rounded = paint(image, 600, 300, 50, 50, 1, {0, 16, 16, 0});
  EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(rounded.pixel(0, 299)), 255);
  EXPECT_EQ(qAlpha(rounded.pixel(599, 0)), 0);
  EXPECT_EQ(qAlpha(rounded.pixel(599, 299)), 0);
  // The middle of the right edge lies outside both 16 px arcs and stays painted.
  EXPECT_EQ(qAlpha(rounded.pixel(599, 150)), 255);

  QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  // A default-constructed argument with no layer paints nothing, so the centre stays transparent.
  paint_banner_art(painter, {}, QSizeF(100, 100));
  // Ending the painter before reading makes sure its drawing has reached out.
  painter.end();
  EXPECT_EQ(qAlpha(out.pixel(50, 50)), 0);
}

TEST(BannerArtPaint, WrappedPixelsAreSharedAndInTheirColours) {
  const SharedBannerImage image = quadrants();
  const QImage wrapped = wrap_banner_image(*image);
  // The same address as the source bytes: the QImage wraps the buffer instead of copying it, so
  // the BannerImage must outlive it.
  EXPECT_EQ(wrapped.constBits(), image->pixels.data());  // no copy
  EXPECT_EQ(wrapped.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(wrapped.pixel(1214, 0), qRgb(0, 255, 0));
  EXPECT_EQ(wrapped.pixel(0, 716), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace th
