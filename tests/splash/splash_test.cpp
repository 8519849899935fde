/*
 * Tests the splash helpers that parse cached splash file names into a key and two coordinates,
 * list such files from a folder, and search a splash for the face shown in a loading art. The
 * listing test builds a real folder under the temp directory and removes it afterwards. The focal
 * tests decode JPEGs made by the fake champion data and turn each loading art into a greyscale
 * template with splash_template. find_focal_point then searches the splash with that template and
 * returns a point in percentages. A flat or uncorrelated template yields kDefaultFocalPoint, and
 * among equal scores the later window wins.
 */
#include "core/splash/splash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/fakes/champion_data/champion_data.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeChampionData;

// The table spells out the accepted name format: a key, two decimal numbers with at most one
// leading '+', and a lowercase ".jpg" suffix. Leading zeros are allowed, so "007" gives 7. An x of
// 101 or a y of 256 is refused, and so is an empty field, a lone sign, a space, a minus, a fourth
// field or a number too large to read.
TEST(SplashNameTest, ListingGrammar) {
  struct Case {
    std::string name;
    bool listed;
    std::string key;
    int x, y;
  };
  const Case cases[] = {
      {"Aatrox.50.30.jpg", true, "Aatrox", 50, 30},
      {"Aatrox.+5.007.jpg", true, "Aatrox", 5, 7},
      {"Aatrox.0.100.jpg", true, "Aatrox", 0, 100},
      {"Aatrox.101.30.jpg", false, "", 0, 0},
      {"Aatrox.50.256.jpg", false, "", 0, 0},
      {"Aatrox.50.30.JPG", false, "", 0, 0},
      {"Aatrox.jpg", false, "", 0, 0},
      {"Aatrox.50.jpg", false, "", 0, 0},
      {"Aatrox.50.30.5.jpg", false, "", 0, 0},
      {"Aatrox.50.30.part", false, "", 0, 0},
      {"Aatrox.-5.30.jpg", false, "", 0, 0},
      {"Aatrox.++5.30.jpg", false, "", 0, 0},
      {"Aatrox.+.30.jpg", false, "", 0, 0},
      {"Aatrox..30.jpg", false, "", 0, 0},
      {"Aatrox. 5.30.jpg", false, "", 0, 0},
      {"Aatrox.99999999999999999999.30.jpg", false, "", 0, 0},
      {"\xFF\xFE.50.30.jpg", false, "", 0, 0},  // not UTF-8
      {".jpg", false, "", 0, 0},
  };
  // ASSERT_EQ returns from the test at the first case whose acceptance differs, so the field
  // checks never read an empty optional.
  for (const Case& c : cases) {
    const std::optional<SplashName> parsed = parse_splash_file_name(c.name);
    ASSERT_EQ(parsed.has_value(), c.listed) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(parsed->key, c.key);
    EXPECT_EQ(parsed->x, c.x);
    EXPECT_EQ(parsed->y, c.y);
  }
}

TEST(SplashListingTest, ListsValidFilesByKey) {
  // The process id keeps parallel test runs out of each other's folders, and remove_all clears
  // anything an aborted run left behind.
  const fs::path dir = fs::temp_directory_path() / ("th_splash_list_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Only the first two names follow the format; the others fail on a fourth field, the ".part"
  // suffix and the missing numbers.
  for (const char* name :
       {"Aatrox.50.30.jpg", "Ahri.+5.007.jpg", "Kaisa.50.30.5.jpg", "Nunu.50.30.part", "Nunu.jpg"})
    std::ofstream(dir / name) << "x";
  // A directory and a symlink, both with valid names, are left out of the listing, as the count of
  // two below shows.
  fs::create_directories(dir / "Zed.50.30.jpg");
  fs::create_symlink(dir / "Aatrox.50.30.jpg", dir / "Link.10.10.jpg");
  const auto listed = list_cached_splashes(dir);
  ASSERT_EQ(listed.size(), 2u);
  // Each entry keeps the full path and the parsed coordinates under the parsed key.
  EXPECT_EQ(listed.at("Aatrox"), (SplashArt{"Aatrox", dir / "Aatrox.50.30.jpg", 50, 30}));
  EXPECT_EQ(listed.at("Ahri"), (SplashArt{"Ahri", dir / "Ahri.+5.007.jpg", 5, 7}));
  // A missing folder gives an empty map rather than a failure.
  EXPECT_TRUE(list_cached_splashes(dir / "missing").empty());
  fs::remove_all(dir);
  EXPECT_EQ(splash_folder("/data/portraits"), fs::path("/data/portraits/splashes"));
}

// For a 1215x717 splash and a 35x64 template, the seven scales go from 154 down to 108 wide. Each
// height keeps the splash's aspect ratio, for example 154 * 717 / 1215 ≈ 90.9, rounded to 91.
TEST(FocalSearchTest, ScalesOfTheWorkedSplash) {
  const std::vector<FocalScale> expected = {{154, 91}, {144, 85}, {136, 80}, {127, 75},
                                            {120, 71}, {114, 67}, {108, 64}};
  EXPECT_EQ(focal_search_scales(1215, 717, 35, 64), expected);
  // Scales wider than the search copy or narrower than the template are left out.
  for (const FocalScale& s : focal_search_scales(4000, 717, 35, 64)) EXPECT_LE(s.width, 160u);
  // A splash only 100 pixels wide leaves no scale at all.
  EXPECT_TRUE(focal_search_scales(100, 717, 35, 64).empty());
}

TEST(FocalSearchTest, TemplateOfALoadingArt) {
  auto art = decode_image(FakeChampionData::loading_jpeg("Aatrox"));
  ASSERT_TRUE(art.ok()) << art.error();
  const SplashTemplate t = splash_template(*art);
  EXPECT_EQ(t.grey.width, 35u);
  EXPECT_EQ(t.grey.height, 64u);
  EXPECT_EQ(t.grey.channels, 1u);
}

// For every default fake champion, the point found must lie within two percentage points of the
// drawn face, on each axis.
TEST(FocalSearchTest, FindsTheFaceOfGeneratedSplashes) {
  for (const auto& champion : FakeChampionData::default_champions()) {
    auto art = decode_image(FakeChampionData::loading_jpeg(champion.key));
    auto splash = decode_image(FakeChampionData::splash_jpeg(champion.key));
    ASSERT_TRUE(art.ok() && splash.ok());
    const FocalPoint p = find_focal_point(splash_template(*art), *splash);
    const fakes::DrawnFace face = FakeChampionData::splash_face(champion.key);
    EXPECT_NEAR(p.x, face.x_percent, 2.0) << champion.key;
    EXPECT_NEAR(p.y, face.y_percent, 2.0) << champion.key;
  }
}

TEST(FocalSearchTest, FlatOrUnmatchedTemplatesGiveTheDefault) {
  auto splash = decode_image(FakeChampionData::splash_jpeg("Ahri"));
  ASSERT_TRUE(splash.ok());
  // A template of one uniform grey must give exactly kDefaultFocalPoint, not some arbitrary
  // window.
  SplashTemplate flat{blank_image(35, 64, 1)};
  std::fill(flat.grey.pixels.begin(), flat.grey.pixels.end(), 128);
  EXPECT_EQ(find_focal_point(flat, *splash), kDefaultFocalPoint);

  // A fine checkerboard correlates with nothing in a smooth splash.
  SplashTemplate checker{blank_image(35, 64, 1)};
  // Pixels alternate between 0 and 255 with the parity of x + y.
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 35; ++x) checker.grey.pixels[y * 35 + x] = ((x + y) % 2) ? 255 : 0;
  EXPECT_EQ(find_focal_point(checker, *splash), kDefaultFocalPoint);
}

TEST(FocalSearchTest, LaterWindowsWinTies) {
  // A splash of horizontal bands: every window of a row scores the same, so the last one (the
  // rightmost) gives the point across.
  Image splash = blank_image(1215, 717, 3);
  // The splash changes only with y, and each pixel repeats its row's value in all three channels.
  for (uint32_t y = 0; y < 717; ++y) {
    const auto v = static_cast<uint8_t>(128 + 100 * std::sin(y * 0.02));
    for (uint32_t x = 0; x < 1215; ++x)
      for (uint32_t c = 0; c < 3; ++c) splash.pixels[(y * 1215 + x) * 3 + c] = v;
  }
  // The template's bands change per row at 0.25 against the splash's 0.02, so the vertical
  // position is decided while every horizontal offset ties.
  SplashTemplate bands{blank_image(35, 64, 1)};
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 35; ++x)
      bands.grey.pixels[y * 35 + x] = static_cast<uint8_t>(128 + 100 * std::sin(y * 0.25));
  const FocalPoint p = find_focal_point(bands, splash);
  EXPECT_GE(p.x, 80);  // the leftmost window would give 11 to 16
  EXPECT_NE(p, kDefaultFocalPoint);
}

}  // namespace
}  // namespace th
