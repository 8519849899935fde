#include "core/splash/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/splash/resample.h"
#include "core/util/atomic_file.h"

namespace th {
namespace {

Image gradient(uint32_t w, uint32_t h, uint32_t channels) {
  Image img = blank_image(w, h, channels);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t c = 0; c < channels; ++c)
        img.pixels[(static_cast<size_t>(y) * w + x) * channels + c] =
            static_cast<uint8_t>((x * 7 + y * 3 + c * 50) % 256);
  return img;
}

// A PNG that announces the given size and holds no pixel data.
std::string png_header_only(uint32_t w, uint32_t h) {
  std::string b = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 0xff));
  };
  be32(13);
  b += "IHDR";
  be32(w);
  be32(h);
  b += std::string("\x08\x02\x00\x00\x00", 5);
  be32(0);  // CRC (not checked by the decoder)
  return b;
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndChannels) {
  for (uint32_t channels : {1u, 2u, 3u, 4u}) {
    const Image img = gradient(17, 9, channels);
    auto png = encode_png(img);
    ASSERT_TRUE(png.ok()) << png.error();
    auto back = decode_image(*png);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, img) << channels;
  }
}

TEST(ImageTest, JpegRoundTripIsClose) {
  Image img = blank_image(32, 16, 3);
  for (size_t i = 0; i < img.pixels.size(); i += 3) {
    img.pixels[i] = 200;
    img.pixels[i + 1] = 40;
    img.pixels[i + 2] = 90;
  }
  auto jpeg = encode_jpeg(img, 90);
  ASSERT_TRUE(jpeg.ok());
  auto back = decode_image(*jpeg);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->width, 32u);
  EXPECT_EQ(back->height, 16u);
  EXPECT_EQ(back->channels, 3u);
  EXPECT_NEAR(back->at(10, 8, 0), 200, 6);
  EXPECT_NEAR(back->at(10, 8, 1), 40, 6);
  EXPECT_NEAR(back->at(10, 8, 2), 90, 6);
}

TEST(ImageTest, DecodeRefusesOtherFormatsGarbageAndHugeSizes) {
  const std::string refused[] = {
      "",
      "not an image",
      "GIF89a\x01\x00\x01\x00\x00\x00\x00",
      "BM\x1e\x00\x00\x00",
      "\x89PNG\r\n\x1a\n",                    // signature only
      "\xFF\xD8\xFF\xE0 truncated",           // JPEG start only
      png_header_only(kMaxImageSide + 1, 4),  // side over the limit
      png_header_only(8000, 8000),            // 64 Mi pixels: over the pixel limit
  };
  for (const std::string& bytes : refused) EXPECT_FALSE(decode_image(bytes).ok()) << bytes.size();
  EXPECT_EQ(decode_image(png_header_only(8000, 8000)).error(), "image dimensions too large");
}

// The picture of the JPEG files of tests/data/images (written by tools/jpeg_fixtures): 64 × 48,
// red on its left half, (0, 64, 128) on its right.
Image halves() {
  Image img = blank_image(64, 48, 3);
  for (uint32_t y = 0; y < 48; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * 64 + x) * 3;
      const uint8_t rgb[3] = {static_cast<uint8_t>(x < 32 ? 255 : 0),
                              static_cast<uint8_t>(x < 32 ? 0 : 64),
                              static_cast<uint8_t>(x < 32 ? 0 : 128)};
      std::copy_n(rgb, 3, p);
    }
  }
  return img;
}

std::string image_file(const std::string& name) {
  auto read = read_file(std::string(TH_TEST_DATA_DIR) + "/images/" + name);
  EXPECT_TRUE(read.ok()) << name;
  return read.ok() ? *read : std::string();
}

// A JPEG decodes only when its rows are all there: a cut download is refused, not shown with
// its missing rows filled in, and so is a file whose image data libjpeg skipped bytes of. Bytes
// after a whole image and the warnings that leave the image whole (stray bytes between header
// segments, an unknown JFIF revision or Adobe transform code) do not matter. CMYK and YCCK
// files come out as RGB, Adobe's with their inks stored inverted.
TEST(ImageTest, JpegDecodesWholeOrNotAtAll) {
  auto jpeg = encode_jpeg(halves(), 90);
  ASSERT_TRUE(jpeg.ok());
  const std::string& whole = *jpeg;
  struct Case {
    std::string name;
    std::string bytes;
    bool decodes;
  };
  std::vector<Case> cases = {
      {"whole", whole, true},
      {"bytes after its end", whole + std::string(40, '\0'), true},
      {"no scan at all", whole.substr(0, whole.find("\xFF\xDA")), false},
      {"stray bytes before its quantisation tables", image_file("stray-bytes.jpg"), true},
      {"JFIF revision 2.01", image_file("jfif-2.jpg"), true},
      {"unknown Adobe transform code", image_file("adobe-transform.jpg"), true},
      {"Adobe CMYK", image_file("adobe-cmyk.jpg"), true},
      {"Adobe YCCK", image_file("adobe-ycck.jpg"), true},
      {"CMYK without an Adobe segment", image_file("plain-cmyk.jpg"), true},
      {"progressive", image_file("progressive.jpg"), true},
      {"stray bytes between two scans", image_file("stray-bytes-between-scans.jpg"), false},
  };
  const std::vector<std::pair<std::string, std::string>> cut = {
      {"whole", whole},
      {"progressive", image_file("progressive.jpg")},
      {"Adobe CMYK", image_file("adobe-cmyk.jpg")},
      {"Adobe YCCK", image_file("adobe-ycck.jpg")},
  };
  for (const auto& [name, bytes] : cut) {
    cases.push_back(
        {name + " cut just before its end marker", bytes.substr(0, bytes.size() - 2), false});
    cases.push_back({name + " cut at 3/5", bytes.substr(0, bytes.size() * 3 / 5), false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_image(c.bytes);
    EXPECT_EQ(decoded.ok(), c.decodes) << (decoded.ok() ? "" : decoded.error());
    if (!decoded.ok()) continue;
    ASSERT_EQ(decoded->width, 64u);
    ASSERT_EQ(decoded->height, 48u);
    ASSERT_EQ(decoded->channels, 3u);
    for (const auto& [x, rgb] : {std::pair{8u, std::array<int, 3>{255, 0, 0}},
                                 std::pair{56u, std::array<int, 3>{0, 64, 128}}}) {
      for (uint32_t ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(decoded->at(x, 24, ch), rgb[ch], 6) << "x " << x << ", channel " << ch;
      }
    }
  }
}

// Whatever a decode gives for the same bytes, it gives every time, whatever the memory it is
// handed held before.
TEST(ImageTest, DamagedJpegDecodesTheSameWhateverTheHeapHeld) {
  // A damaged download: its scans use Huffman tables that no segment of the file fills.
  auto read = read_file(std::string(TH_TEST_DATA_DIR) + "/images/damaged-huffman.jpg");
  ASSERT_TRUE(read.ok());
  const std::string bytes = *read;
  std::optional<Result<Image, std::string>> first;
  for (int round = 0; round < 8; ++round) {
    {
      // Freed memory full of a different pattern each round, for the decoder's next allocations.
      std::vector<std::unique_ptr<uint8_t[]>> blocks;
      for (size_t size : {256u, 4096u, 20000u, 65536u}) {
        blocks.emplace_back(new uint8_t[size]);
        std::memset(blocks.back().get(), 0x11 * (round + 1), size);
      }
    }
    Result<Image, std::string> decoded = decode_image(bytes);
    if (!first) {
      first.emplace(std::move(decoded));
      continue;
    }
    ASSERT_EQ(decoded.ok(), first->ok()) << round;
    if (decoded.ok()) {
      EXPECT_EQ(*decoded, **first) << round;
    } else {
      EXPECT_EQ(decoded.error(), first->error()) << round;
    }
  }
}

TEST(ImageTest, CropClipsAndConversionsUseLuma) {
  const Image img = gradient(10, 6, 3);
  const Image cut = crop_image(img, 8, 4, 5, 5);
  EXPECT_EQ(cut.width, 2u);
  EXPECT_EQ(cut.height, 2u);
  EXPECT_EQ(cut.at(1, 1, 2), img.at(9, 5, 2));

  Image px = blank_image(1, 1, 4);
  px.pixels = {255, 0, 0, 7};
  EXPECT_EQ(to_grey(px).pixels, std::vector<uint8_t>{76});  // 255 * 77 >> 8
  EXPECT_EQ(to_rgb(px).pixels, (std::vector<uint8_t>{255, 0, 0}));
  Image g = blank_image(1, 1, 2);
  g.pixels = {90, 3};
  EXPECT_EQ(to_rgb(g).pixels, (std::vector<uint8_t>{90, 90, 90}));
  EXPECT_EQ(to_grey(g).pixels, std::vector<uint8_t>{90});
}

TEST(ResampleTest, FitSizeKeepsAspect) {
  struct Case {
    uint32_t w, h, bw, bh, ew, eh;
  };
  const Case cases[] = {
      {308, 560, 64, 64, 35, 64}, {1215, 717, 160, 96, 160, 94}, {64, 64, 64, 64, 64, 64},
      {1, 1000, 64, 64, 1, 64},   {10, 10, 160, 96, 96, 96},     {1000, 3, 64, 64, 64, 1},
  };
  for (const Case& c : cases) {
    const auto [w, h] = fit_size(c.w, c.h, c.bw, c.bh);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
}

TEST(ResampleTest, FiltersKeepFlatImagesAndAverageWhenShrinking) {
  const ResizeFilter filters[] = {ResizeFilter::CatmullRom, ResizeFilter::Triangle,
                                  ResizeFilter::Lanczos3};
  Image flat = blank_image(37, 23, 3);
  std::fill(flat.pixels.begin(), flat.pixels.end(), 173);
  // A fine checkerboard shrinks to its mean.
  Image checker = blank_image(64, 64, 1);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) checker.pixels[y * 64 + x] = ((x + y) % 2) ? 200 : 100;
  for (const ResizeFilter f : filters) {
    for (const auto& [w, h] : {std::pair{11u, 5u}, std::pair{80u, 61u}, std::pair{1u, 1u}}) {
      const Image out = resize_exact(flat, w, h, f);
      ASSERT_EQ(out.width, w);
      ASSERT_EQ(out.height, h);
      for (const uint8_t v : out.pixels) ASSERT_EQ(v, 173);
    }
    const Image small = resize_exact(checker, 8, 8, f);
    for (const uint8_t v : small.pixels) EXPECT_NEAR(v, 150, 2) << static_cast<int>(f);
    EXPECT_EQ(resize_exact(checker, 64, 64, f), checker);  // same size: unchanged
  }
}

TEST(ResampleTest, EnlargingARampStaysMonotonic) {
  Image ramp = blank_image(8, 1, 1);
  for (uint32_t x = 0; x < 8; ++x) ramp.pixels[x] = static_cast<uint8_t>(x * 30);
  const Image out = resize_exact(ramp, 32, 1, ResizeFilter::Triangle);
  for (uint32_t x = 1; x < 32; ++x) EXPECT_GE(out.pixels[x], out.pixels[x - 1]) << x;
  EXPECT_LE(out.pixels[0], 15);
  EXPECT_GE(out.pixels[31], 195);
}

}  // namespace
}  // namespace th
