#include "app/card/paint/card_paint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "app/card_images/qt/qt_card_images.h"
#include "app/card_lift/qt/lift_painter.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"

namespace th {
namespace {

// A colourful picture of card proportions: red to the left, blue to the right, green below.
CardImageHandle colourful_art() {
  QImage image(308, 453, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(220 - x * 200 / 308, 60 + y * 150 / 453, 40 + x * 200 / 308));
    }
  }
  auto art = std::make_shared<CardImage>();
  art->image = image;
  return art;
}

std::shared_ptr<CardModel> model(std::vector<CardBadge> badges) {
  auto card = std::make_shared<CardModel>();
  card->name = std::make_shared<const std::string>("Ahri");
  card->image = std::make_shared<const std::filesystem::path>("/cards/Ahri.jpg");
  card->badges = std::move(badges);
  card->champion_id = 103;
  card->played = 1;
  card->won = 1;
  card->stat_lines = {{kStatGames, "12"}, {kStatWins, "4"}};
  return card;
}

constexpr QSize kCard(196, 288);
const QColor kBackdrop(0x11, 0x15, 0x2a);

QImage paint(const CardFaceSpec& spec, QSize size = kCard) {
  test::register_program_fonts();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(kBackdrop);
  QPainter p(&image);
  paint_card_face(p, spec, QSizeF(size));
  p.end();
  return image;
}

bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PaintCardFace, ValidatedArtIsGreyWithTheGoldPill) {
  const CardFaceTheme theme = CardFaceTheme::of(ThemeMode::dark);
  const CardFaceSpec spec =
      card_face_spec(model({CardBadge::Validated}), colourful_art(), CardFaceParams{}, theme);
  const QImage image = paint(spec);
  test::QmlHarness().save_png(image, "card_face_validated");
  // The upper half, below the badge row and above the bottom shade.
  for (QPoint at : {QPoint(30, 60), QPoint(98, 100), QPoint(170, 130)}) {
    const QColor c = image.pixelColor(at);
    EXPECT_EQ(c.red(), c.green()) << at.x() << "," << at.y();
    EXPECT_EQ(c.green(), c.blue()) << at.x() << "," << at.y();
  }
  // The pill's left end, before its crown: the gold of the badge.
  EXPECT_TRUE(near(image.pixelColor(11, 16), QColor(0xF5, 0xB8, 0x3D), 2))
      << image.pixelColor(11, 16).name().toStdString();
}

TEST(PaintCardFace, UnbadgedCardKeepsItsColourAndRoundCorners) {
  const CardFaceTheme theme = CardFaceTheme::of(ThemeMode::light);
  const CardFaceSpec spec = card_face_spec(model({}), colourful_art(), CardFaceParams{}, theme);
  const QImage image = paint(spec);
  test::QmlHarness().save_png(image, "card_face_plain");
  const QColor left = image.pixelColor(30, 60);
  EXPECT_GT(left.red(), left.blue() + 80) << left.name().toStdString();
  const QColor right = image.pixelColor(170, 60);
  EXPECT_GT(right.blue(), right.red() + 80) << right.name().toStdString();
  // Outside the 10 px radius the backdrop shows; just inside the corner the frame does.
  for (QPoint at : {QPoint(0, 0), QPoint(195, 0), QPoint(0, 287), QPoint(195, 287), QPoint(1, 1)}) {
    EXPECT_EQ(image.pixelColor(at), kBackdrop) << at.x() << "," << at.y();
  }
  EXPECT_NE(image.pixelColor(10, 0), kBackdrop);
  // The bottom shade darkens the lower part of the art towards #090B18.
  const QColor low = image.pixelColor(98, 280);
  EXPECT_LT(low.red() + low.green() + low.blue(), 90) << low.name().toStdString();
}

TEST(PaintCardFace, CardWithoutArtShowsTheMutedColour) {
  const CardFaceTheme theme = CardFaceTheme::of(ThemeMode::light);
  auto card = model({});
  card->image.reset();
  const QImage image = paint(card_face_spec(card, nullptr, CardFaceParams{}, theme));
  EXPECT_EQ(image.pixelColor(98, 60), QColor(theme.muted.r, theme.muted.g, theme.muted.b));
}

TEST(PaintCardLift, RaisedCardStandsAboveItsPlace) {
  test::register_program_fonts();
  const CardFaceTheme theme = CardFaceTheme::of(ThemeMode::dark);
  auto cards = std::make_shared<std::vector<CardModel>>();
  CardModel plain = *model({});
  plain.image.reset();
  cards->push_back(plain);
  auto bounds = std::make_shared<CardBoundsMap>();
  (*bounds)[103] = {{20, 40, 196, 288}, {0, 0, 400, 400}, 0};
  const auto draw = [&](float value) {
    LiftOverlayState state;
    state.bounds = bounds;
    state.cards = cards;
    state.samples = {{103, value}};
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackdrop);
    QPainter p(&image);
    paint_lift_draw_list(p, paint_card_lift(state, theme.background), theme);
    p.end();
    return image;
  };
  const QColor muted(theme.muted.r, theme.muted.g, theme.muted.b);
  const QImage up = draw(1);
  test::QmlHarness().save_png(up, "card_lift_raised");
  // Raised by 10 px: its muted body begins 10 px higher than the place it covers.
  EXPECT_EQ(up.pixelColor(118, 35), muted);
  EXPECT_NE(up.pixelColor(118, 28), muted);
  const QImage rest = draw(0);
  EXPECT_NE(rest.pixelColor(118, 35), muted);
  EXPECT_EQ(rest.pixelColor(118, 45), muted);
  // The gold glow reaches out beside the raised card.
  const QColor glow = up.pixelColor(14, 150);
  EXPECT_GT(glow.red(), kBackdrop.red() + 10) << glow.name().toStdString();
}

TEST(CardShadowPicture, BlurredAndCached) {
  const CardShadow shadow{rgb(0, 166), 0, 18, 34, -14};
  const ShadowPicture a = card_shadow_picture(QSizeF(196, 288), shadow, 1);
  const ShadowPicture b = card_shadow_picture(QSizeF(196, 288), shadow, 1);
  EXPECT_EQ(a.image.cacheKey(), b.image.cacheKey());
  EXPECT_EQ(a.origin, QPointF(14 - 34, 18 + 14 - 34));
  // Opaque at the centre, fading to nothing at the edges, smoothly.
  const QImage& img = a.image;
  EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255);
  EXPECT_LT(qAlpha(img.pixel(0, img.height() / 2)), 12);  // two sigmas out
  const int mid = qAlpha(img.pixel(34, img.height() / 2));
  EXPECT_GT(mid, 60);
  EXPECT_LT(mid, 200);
}

TEST(CrownIcon, BuiltOnceFromItsSvg) {
  EXPECT_TRUE(crown_svg().contains("fill=\"#161b2e\""));
  EXPECT_FALSE(crown_svg().contains("currentColor"));
  const QImage& crown = crown_icon();
  EXPECT_EQ(&crown, &crown_icon());
  ASSERT_EQ(crown.size(), QSize(48, 48));
  EXPECT_EQ(QColor::fromRgba(crown.pixel(24, 40)).rgb(), QColor(0x16, 0x1b, 0x2e).rgb());
  EXPECT_EQ(qAlpha(crown.pixel(2, 2)), 0);
}

}  // namespace
}  // namespace th

namespace th {
namespace {

TEST(QtCardImageLoader, DecodesInTheBackgroundByTheBytes) {
  QTemporaryDir dir;
  // A PNG under a .jpg name: the format comes from the bytes, not the name.
  QImage picture(30, 44, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  const QString png = dir.filePath(QStringLiteral("Ahri.jpg"));
  ASSERT_TRUE(picture.save(png, "PNG"));
  const QString garbage = dir.filePath(QStringLiteral("Bad.jpg"));
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image at all");
  }
  int loaded = 0;
  CardImages cache(std::make_shared<QtCardImageLoader>(), [&loaded] { ++loaded; });
  cache.start_image_frame();
  for (const QString& path : {png, garbage, dir.filePath(QStringLiteral("Missing.jpg"))}) {
    EXPECT_EQ(cache.load_card_image(path.toStdString()).status, CardImageStatus::Loading);
  }
  ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded == 3; }, test::kWaitLimitMs));
  const CardImageAnswer good = cache.load_card_image(png.toStdString());
  ASSERT_EQ(good.status, CardImageStatus::Loaded);
  EXPECT_EQ(good.image->image.size(), QSize(30, 44));
  EXPECT_EQ(good.image->image.pixelColor(5, 5), QColor(10, 200, 30));
  EXPECT_EQ(cache.load_card_image(garbage.toStdString()).status, CardImageStatus::Failed);
  EXPECT_EQ(cache.load_card_image(dir.filePath(QStringLiteral("Missing.jpg")).toStdString()).status,
            CardImageStatus::Failed);
}

TEST(QtCardImageLoader, StopJoinsItsThreadsAndNothingAnswersAfterIt) {
  QTemporaryDir dir;
  QImage picture(600, 900, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 30));
  std::vector<std::string> paths;
  for (int i = 0; i < 24; ++i) {
    const QString path = dir.filePath(QStringLiteral("C%1.png").arg(i));
    ASSERT_TRUE(picture.save(path, "PNG"));
    paths.push_back(path.toStdString());
  }
  auto loader = std::make_shared<QtCardImageLoader>(2);
  int answered = 0;
  const auto settled = [&] {
    loader->wait_for_loads();
    QCoreApplication::processEvents();
    return answered;
  };
  {
    CardImages cache(loader, [&answered] { ++answered; });
    cache.start_image_frame();
    for (const std::string& path : paths) (void)cache.load_card_image(path);
    EXPECT_GE(loader->threads(), 1u);
    EXPECT_LE(loader->threads(), 2u) << "no more threads than asked for";
    // Stopped with decodes running and more queued: the threads are joined, the decodes that
    // ran have posted their answers, and the queued ones never answer.
    loader->stop();
    EXPECT_EQ(loader->threads(), 0u);
    QCoreApplication::processEvents();
    const int after_stop = answered;
    EXPECT_EQ(settled(), after_stop) << "nothing decodes after the stop";

    // A later load starts a thread again; wait_for_loads returns once its answer is posted.
    ASSERT_TRUE(cache.release_all_images());
    (void)cache.load_card_image(paths[0]);
    EXPECT_EQ(settled(), after_stop + 1);
    EXPECT_EQ(cache.load_card_image(paths[0]).status, CardImageStatus::Loaded);

    // Loads in flight as their cache goes answer no one.
    for (std::size_t i = 1; i < paths.size(); ++i) (void)cache.load_card_image(paths[i]);
  }
  const int before = answered;
  EXPECT_EQ(settled(), before);
  // The loader goes with decodes running: its destructor joins them, and their answers, posted
  // or not, are dropped.
  for (const std::string& path : paths) {
    loader->load(path, [&answered](CardImageHandle) { ++answered; });
  }
  loader.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(answered, before);
}

// Art decoded for the box it fills: the decoder scales it to cover the box and keeps the box's
// centre, in grey when asked; the card face then draws it as it is, without a scaled copy.
TEST(QtCardImageLoader, DecodesToTheBoxItIsShownIn) {
  QTemporaryDir dir;
  // 308 x 453, red in its top 60 rows and blue below: covering a 100 x 100 box scales it to
  // 100 x 147 and keeps rows 23 to 122, past the red band.
  QImage picture(308, 453, QImage::Format_RGB32);
  picture.fill(QColor(20, 40, 220));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 308; ++x) picture.setPixelColor(x, y, QColor(230, 20, 20));
  const QString jpeg = dir.filePath(QStringLiteral("Ahri.jpg"));
  ASSERT_TRUE(picture.save(jpeg, "JPEG", 95));
  const std::filesystem::path path = jpeg.toStdString();

  EXPECT_EQ(decode_card_image(path).size(), QSize(308, 453));
  const QImage fitted = decode_card_image(path, {100, 100, false});
  ASSERT_EQ(fitted.size(), QSize(100, 100));
  EXPECT_GT(fitted.pixelColor(50, 2).blue(), 180);
  EXPECT_LT(fitted.pixelColor(50, 2).red(), 60);
  const QImage gray = decode_card_image(path, {100, 100, true});
  ASSERT_EQ(gray.size(), QSize(100, 100));
  const QColor g = gray.pixelColor(50, 50);
  EXPECT_TRUE(g.red() == g.green() && g.green() == g.blue()) << g.name().toStdString();
  // Rounded corners, in colour and in grey: clear outside the radius, untouched inside.
  for (const bool grey : {false, true}) {
    const QImage rounded = decode_card_image(path, {100, 100, grey, 9});
    ASSERT_EQ(rounded.size(), QSize(100, 100));
    ASSERT_TRUE(rounded.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)})
      EXPECT_EQ(qAlpha(rounded.pixel(corner)), 0) << grey;
    for (const QPoint inside : {QPoint(9, 9), QPoint(50, 0), QPoint(0, 50), QPoint(90, 90)})
      EXPECT_EQ(qAlpha(rounded.pixel(inside)), 255) << grey;
    EXPECT_EQ(rounded.pixel(50, 50), (grey ? gray : fitted).pixel(50, 50)) << grey;
  }

  // Through the cache: a new box is a new decode; the previous image answers until it is done.
  int loaded = 0;
  CardImages cache(std::make_shared<QtCardImageLoader>(), [&loaded] { ++loaded; });
  cache.start_image_frame();
  ASSERT_EQ(cache.load_card_image(path, {100, 100, false}).status, CardImageStatus::Loading);
  ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded == 1; }, test::kWaitLimitMs));
  const CardImageHandle small = cache.load_card_image(path, {100, 100, false}).image;
  ASSERT_TRUE(small);
  EXPECT_EQ(small->image.size(), QSize(100, 100));
  cache.start_image_frame();
  const CardImageAnswer resized = cache.load_card_image(path, {150, 220, false});
  EXPECT_EQ(resized.status, CardImageStatus::Loading);
  EXPECT_EQ(resized.image, small);
  ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded == 2; }, test::kWaitLimitMs));
  cache.start_image_frame();
  EXPECT_EQ(cache.load_card_image(path, {150, 220, false}).image->image.size(), QSize(150, 220));
  cache.start_image_frame();  // the 100 x 100 image was not asked for in the last frame
  EXPECT_EQ(cache.entry_count(), 1u);

  // The face draws the fitted image itself.
  CardFaceSpec spec;
  spec.art_layer = true;
  spec.art = small;
  QImage target(102, 102, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);
  paint_card_face(painter, spec, QSizeF(102, 102));
  painter.end();
  EXPECT_TRUE(small->variants.empty());
}

}  // namespace
}  // namespace th
