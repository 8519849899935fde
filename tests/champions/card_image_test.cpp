#include "core/champions/card_image.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(CardCutTest, WorkedSizes) {
  struct Case {
    uint32_t w, h;
    CardCut cut;
  };
  const Case cases[] = {
      {308, 560, {0, 26, 308, 453, false}},   // narrower than the card: full width
      {1215, 717, {364, 0, 488, 717, true}},  // wider: full height, then resized
      {400, 400, {64, 0, 272, 400, false}},
      {308, 453, {0, 0, 308, 453, false}},  // already the card's shape
      {100, 400, {0, 61, 100, 147, false}},
      {1000, 100, {466, 0, 68, 100, false}},
      {1, 1, {0, 0, 1, 1, false}},
      {1, 1000, {0, 240, 1, 1, false}},
      {1000, 1, {500, 0, 1, 1, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(card_cut(c.w, c.h), c.cut) << c.w << "x" << c.h;
}

// An RGB art whose rows are red above `top`, green for the next `height` rows, blue below.
Image banded(uint32_t w, uint32_t h, uint32_t top, uint32_t height) {
  Image img = blank_image(w, h, 3);
  for (uint32_t y = 0; y < h; ++y) {
    const int channel = y < top ? 0 : (y < top + height ? 1 : 2);
    for (uint32_t x = 0; x < w; ++x) img.pixels[(y * w + x) * 3 + channel] = 255;
  }
  return img;
}

TEST(CardImageTest, EncodedCardsHaveTheCutSizeAndContent) {
  struct Case {
    uint32_t w, h, ew, eh;
  };
  const Case cases[] = {
      {308, 560, 308, 453}, {1215, 717, 308, 453}, {400, 400, 272, 400}, {308, 453, 308, 453}};
  for (const Case& c : cases) {
    const CardCut cut = card_cut(c.w, c.h);
    const Image art = banded(c.w, c.h, cut.top, cut.height);
    auto jpeg = encode_card_image(art);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    auto card = decode_image(*jpeg);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(card->width, c.ew);
    EXPECT_EQ(card->height, c.eh);
    EXPECT_EQ(card->channels, 3u);
    // Only the green band is kept: its first and last rows are the card's edges.
    for (const uint32_t y : {2u, c.eh / 2, c.eh - 3}) {
      EXPECT_LT(card->at(c.ew / 2, y, 0), 40) << c.w << "x" << c.h << " row " << y;
      EXPECT_GT(card->at(c.ew / 2, y, 1), 215) << c.w << "x" << c.h << " row " << y;
      EXPECT_LT(card->at(c.ew / 2, y, 2), 40) << c.w << "x" << c.h << " row " << y;
    }
  }
}

TEST(CardImageTest, EmptyArtIsNotEncodable) {
  auto r = encode_card_image(Image{});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind("Portrait non encodable : ", 0), 0u) << r.error();
}

TEST(CardImageTest, Paths) {
  EXPECT_EQ(cards_folder("/d/portraits"), std::filesystem::path("/d/portraits/cards"));
  EXPECT_EQ(card_image_path("/d/portraits", "Aatrox"),
            std::filesystem::path("/d/portraits/cards/Aatrox.jpg"));
}

}  // namespace
}  // namespace th
