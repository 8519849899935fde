#include "app/banner_art/state/banner_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/splash/image.h"

namespace th {
namespace {

// Loads that the test finishes by hand, in any order.
class ManualLoader final : public BannerArtLoader {
 public:
  struct Pending {
    std::string path;
    BannerDecodeSize size;
    std::function<void(SharedBannerImage)> done;
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
  };

  std::unique_ptr<BannerArtLoad> start(std::string path, BannerDecodeSize size,
                                       std::function<void(SharedBannerImage)> done) override {
    pending.push_back({std::move(path), size, std::move(done)});
    return std::make_unique<Handle>(pending.back().cancelled);
  }

  // Finishes load i with an image of that id and size (id 0: a failed decode); false when it
  // was cancelled.
  bool finish(std::size_t i, uint64_t image_id, uint32_t width = 1, uint32_t height = 1) {
    Pending& p = pending.at(i);
    if (*p.cancelled) return false;
    SharedBannerImage image;
    if (image_id != 0) {
      auto made = std::make_shared<BannerImage>();
      made->id = image_id;
      made->width = width;
      made->height = height;
      made->pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
      image = made;
    }
    p.done(std::move(image));
    return true;
  }

  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const Pending& p : pending) out.push_back(p.path);
    return out;
  }

  std::vector<Pending> pending;

 private:
  struct Handle final : BannerArtLoad {
    explicit Handle(std::shared_ptr<bool> c) : cancelled(std::move(c)) {}
    ~Handle() override { *cancelled = true; }
    std::shared_ptr<bool> cancelled;
  };
};

SharedBannerSource source(std::string path, uint8_t x = 50, uint8_t y = 30) {
  return std::make_shared<const BannerSource>(BannerSource{std::move(path), kSplashFileKind, x, y});
}

struct Fixture {
  ManualLoader loader;
  ManualClock clock;
  bool animations = true;
  int animation_reads = 0;
  int notified = 0;
  BannerArt art{loader, clock,
                [this] {
                  ++animation_reads;
                  return animations;
                },
                [this] { ++notified; }};

  // One paint of the shown layer.
  std::optional<BannerArtLayer> paint() { return art.banner_art_layer(false, 1); }
  uint64_t shown_id() const { return art.shown_image() ? art.shown_image()->id : 0; }
};

TEST(BannerArt, EqualSourceDoesNothing) {
  Fixture f;
  const SharedBannerSource a = source("a.jpg", 10, 20);
  f.art.set_banner_source(a, true);
  EXPECT_EQ(f.notified, 1);
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::armed);
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 1u);

  // The same record, then an equal one: nothing moves, the zoom stays armed, nothing reloads.
  f.art.set_banner_source(a);
  f.art.set_banner_source(source("a.jpg", 10, 20));
  EXPECT_EQ(f.notified, 1);
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::armed);
  EXPECT_EQ(f.art.wanted_source(), a);
  f.art.set_banner_source(nullptr);
  f.art.set_banner_source(nullptr);
  EXPECT_EQ(f.notified, 2);
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::none);
  EXPECT_FALSE(f.art.wanted_source());

  // Any field that differs is another source.
  const std::vector<BannerSource> others = {{"a.jpg", kSplashFileKind, 11, 20},
                                            {"a.jpg", kSplashFileKind, 10, 21},
                                            {"A.jpg", kSplashFileKind, 10, 20},
                                            {"a.jpg", 1, 10, 20}};
  for (const BannerSource& other : others) {
    EXPECT_FALSE(same_banner_source(a, std::make_shared<const BannerSource>(other))) << other.path;
  }
  EXPECT_FALSE(same_banner_source(a, nullptr));
  EXPECT_TRUE(same_banner_source(nullptr, nullptr));
}

TEST(BannerArt, LoadStartsAtThePaintAndShowsWhenDone) {
  Fixture f;
  f.art.set_banner_source(source("a.jpg", 10, 90));
  EXPECT_TRUE(f.loader.pending.empty());  // setting loads nothing by itself
  EXPECT_FALSE(f.paint());
  EXPECT_FALSE(f.paint());
  ASSERT_EQ(f.loader.paths(), std::vector<std::string>{"a.jpg"});  // one load in flight
  EXPECT_EQ(f.notified, 1);

  ASSERT_TRUE(f.loader.finish(0, 7));
  EXPECT_EQ(f.notified, 2);
  EXPECT_FALSE(f.art.loading_source());
  const std::optional<BannerArtLayer> layer = f.art.banner_art_layer(false, 1.1);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->image->id, 7u);
  EXPECT_EQ(layer->focal_x, 10);
  EXPECT_EQ(layer->focal_y, 90);
  EXPECT_DOUBLE_EQ(layer->zoom, 1.1);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 1u);  // shown: no more loads
  // Nothing was shown before, so nothing fades out.
  EXPECT_FALSE(f.art.previous_art());
}

TEST(BannerArt, SourceChangedDuringALoadRestartsOnceForTheNewest) {
  Fixture f;
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  f.art.set_banner_source(source("b.jpg"));
  f.paint();
  f.art.set_banner_source(source("c.jpg"));
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 1u);  // a still in flight

  const int before = f.notified;
  ASSERT_TRUE(f.loader.finish(0, 1));
  // The result of a is dropped and c is loaded, b never.
  EXPECT_EQ(f.loader.paths(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
  EXPECT_FALSE(f.art.shown_source());
  EXPECT_EQ(f.notified, before);
  ASSERT_TRUE(f.loader.finish(1, 3));
  EXPECT_EQ(f.art.shown_source()->path, "c.jpg");
  EXPECT_EQ(f.shown_id(), 3u);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 2u);
}

TEST(BannerArt, StaleLoadWhileTheWantedSourceIsShownLoadsNothing) {
  Fixture f;
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  ASSERT_TRUE(f.loader.finish(0, 1));
  // b is set, then a again before b's load ends: a is already shown.
  f.animations = false;
  f.art.set_banner_source(source("b.jpg"));
  f.paint();
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  ASSERT_TRUE(f.loader.finish(1, 2));
  EXPECT_EQ(f.loader.pending.size(), 2u);
  EXPECT_EQ(f.art.shown_source()->path, "a.jpg");
  EXPECT_EQ(f.shown_id(), 1u);
}

TEST(BannerArt, FailedDecodeShowsNoImageAndIsNotReloadedUntilReleased) {
  Fixture f;
  f.art.set_banner_source(source("broken.jpg"), true);
  f.paint();
  ASSERT_TRUE(f.loader.finish(0, 0));
  EXPECT_EQ(f.art.shown_source()->path, "broken.jpg");
  EXPECT_FALSE(f.art.shown_image());
  EXPECT_EQ(f.animation_reads, 0);  // no image: the setting is not read
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.paint());
  EXPECT_EQ(f.loader.pending.size(), 1u);
  // The armed zoom is cancelled.
  EXPECT_EQ(f.art.start_armed_zoom(f.clock.monotonic()).state, BannerZoom::State::none);

  f.art.release_banner_art();
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 2u);
  ASSERT_TRUE(f.loader.finish(1, 0));
  // Another source loads at once.
  f.art.set_banner_source(source("good.jpg"));
  f.paint();
  EXPECT_EQ(f.loader.paths().back(), "good.jpg");
}

TEST(BannerArt, PreviousLayerOnlyWithAnimations) {
  struct Case {
    const char* name;
    bool setting;
    bool reduced_motion;
    bool previous;
  };
  const Case cases[] = {
      {"animations on", true, false, true},
      {"system animations off", false, false, false},
      {"reduced motion", true, true, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.animations = c.setting;
    f.art.set_reduced_motion(c.reduced_motion);
    f.art.set_banner_source(source("a.jpg"));
    f.paint();
    ASSERT_TRUE(f.loader.finish(0, 1));
    std::weak_ptr<const BannerImage> first = f.art.shown_image();

    f.clock.advance(Millis(250));
    f.art.set_banner_source(source("b.jpg"));
    f.paint();
    ASSERT_TRUE(f.loader.finish(1, 2)) << c.name;
    EXPECT_EQ(f.shown_id(), 2u) << c.name;
    EXPECT_EQ(f.art.previous_art().has_value(), c.previous) << c.name;
    EXPECT_EQ(f.art.banner_art_layer(true, 1.1).has_value(), c.previous) << c.name;
    if (c.previous) {
      EXPECT_EQ(f.art.previous_art()->source->path, "a.jpg");
      EXPECT_EQ(f.art.previous_art()->since, f.clock.monotonic());
      EXPECT_EQ(f.art.banner_art_layer(true, 1.1)->zoom, 1);
      // While it fades, a newer source waits for the fade to end.
      f.art.set_banner_source(source("c.jpg"));
      f.paint();
      EXPECT_EQ(f.loader.pending.size(), 2u);
      f.art.drop_previous_art();
      f.paint();
      EXPECT_EQ(f.loader.pending.size(), 3u);
    }
    // The replaced image is freed once no layer holds it.
    EXPECT_TRUE(first.expired()) << c.name;
  }
}

TEST(BannerArt, ReleaseDropsTheFadingArtAndKeepsTheSetSource) {
  Fixture f;
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  f.loader.finish(0, 1);
  f.art.set_banner_source(source("b.jpg"));
  f.paint();
  f.loader.finish(1, 2);
  ASSERT_TRUE(f.art.previous_art());
  std::weak_ptr<const BannerImage> oldest = f.art.previous_art()->image;
  f.art.set_banner_source(source("c.jpg"));
  f.art.release_banner_art();
  EXPECT_TRUE(oldest.expired());
  EXPECT_FALSE(f.art.previous_art());
  EXPECT_FALSE(f.art.shown_source());
  EXPECT_FALSE(f.art.shown_image());
  EXPECT_FALSE(f.art.wanted_source());
  EXPECT_EQ(f.art.set_source()->path, "c.jpg");  // the set source stays
}

TEST(BannerArt, ZoomHandOff) {
  Fixture f;
  const MonoTime t0 = f.clock.monotonic();
  f.art.set_banner_source(nullptr, true);  // nothing set: no zoom, no change
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::none);
  f.art.set_banner_source(source("a.jpg"), true);
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::armed);
  // Not shown yet: stays armed.
  EXPECT_EQ(f.art.start_armed_zoom(t0).state, BannerZoom::State::armed);
  f.paint();
  f.loader.finish(0, 1);
  f.clock.advance(Millis(40));
  const BannerZoom& zoom = f.art.start_armed_zoom(f.clock.monotonic());
  EXPECT_EQ(zoom.state, BannerZoom::State::started);
  EXPECT_EQ(zoom.start, f.clock.monotonic());
  // A started zoom keeps its instant.
  EXPECT_EQ(f.art.start_armed_zoom(f.clock.monotonic() + Millis(500)).start, zoom.start);
  f.art.end_zoom();
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::none);

  // A zoom asked for a source other than the shown one waits for it.
  f.art.set_banner_source(source("b.jpg"), true);
  EXPECT_EQ(f.art.start_armed_zoom(f.clock.monotonic()).state, BannerZoom::State::armed);
  // Without the zoom flag a new source drops an armed zoom.
  f.art.set_banner_source(source("c.jpg"));
  EXPECT_EQ(f.art.zoom().state, BannerZoom::State::none);
}

TEST(BannerArt, ReleaseForgetsTheArtAndAPaintLoadsItAgain) {
  Fixture f;
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  f.loader.finish(0, 1);
  std::weak_ptr<const BannerImage> shown = f.art.shown_image();
  f.art.release_banner_art();
  EXPECT_TRUE(shown.expired());
  EXPECT_FALSE(f.paint());
  EXPECT_EQ(f.loader.pending.size(), 2u);
  f.loader.finish(1, 5);
  EXPECT_EQ(f.shown_id(), 5u);
}

TEST(BannerArt, DestroyingTheArtCancelsItsLoad) {
  ManualLoader loader;
  ManualClock clock;
  {
    BannerArt art(loader, clock, [] { return true; });
    art.set_banner_source(source("a.jpg"));
    art.banner_art_layer(false, 1);
  }
  EXPECT_FALSE(loader.finish(0, 1));
}

// The shown art follows its canvas: decoded again at the new size and swapped in without a
// fade; a bigger decode only while the shown one was cut down to what it asked for.
TEST(BannerArt, TheShownArtIsDecodedAgainWhenItsCanvasChangesSize) {
  Fixture f;
  f.art.set_art_box(900, 310);
  const BannerDecodeSize wide = f.art.decode_size();
  EXPECT_EQ(wide, (BannerDecodeSize{1280, 755}));
  f.art.set_banner_source(source("a.jpg"));
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 1u);
  EXPECT_EQ(f.loader.pending[0].size, wide);
  ASSERT_TRUE(f.loader.finish(0, 7, 1215, 717));  // the file is narrower than asked
  EXPECT_EQ(f.art.shown_decode_size(), wide);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 1u);

  // Smaller: decoded again; the shown art stays until the new one is there, then no fade.
  f.art.set_art_box(600, 300);
  EXPECT_EQ(f.art.decode_size(), (BannerDecodeSize{1024, 604}));
  EXPECT_EQ(f.paint()->image->id, 7u);
  ASSERT_EQ(f.loader.pending.size(), 2u);
  EXPECT_EQ(f.loader.pending[1].size, f.art.decode_size());
  const int notified = f.notified;
  ASSERT_TRUE(f.loader.finish(1, 8, 1024, 604));
  EXPECT_EQ(f.shown_id(), 8u);
  EXPECT_EQ(f.notified, notified + 1);
  EXPECT_FALSE(f.art.previous_art());

  // Bigger again: decoded again, up to the file's own width; past it, no more decodes.
  f.art.set_art_box(1400, 310);
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 3u);
  EXPECT_EQ(f.loader.pending[2].size, (BannerDecodeSize{2048, 1209}));
  ASSERT_TRUE(f.loader.finish(2, 9, 1215, 717));
  f.art.set_art_box(1600, 310);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 3u);

  // A decode at a new size that fails keeps the shown art and is not tried again.
  f.art.set_art_box(600, 300);
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 4u);
  ASSERT_TRUE(f.loader.finish(3, 0));
  EXPECT_EQ(f.shown_id(), 9u);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 4u);

  // An empty canvas asks for nothing new; a new source decodes at the canvas's size.
  f.art.set_art_box(0, 0);
  f.paint();
  EXPECT_EQ(f.loader.pending.size(), 4u);
  f.art.set_art_box(900, 310);
  f.art.set_banner_source(source("b.jpg"));
  f.paint();
  ASSERT_EQ(f.loader.pending.size(), 5u);
  EXPECT_EQ(f.loader.pending[4].path, "b.jpg");
  EXPECT_EQ(f.loader.pending[4].size, wide);
}

TEST(BannerDecodeSize, CoverFitAtTheLargestZoomInStepsOf256) {
  struct Case {
    double w, h;
    BannerDecodeSize expected;
  } cases[] = {
      {0, 0, {}},
      {-4, 300, {}},
      {900, 310, {1280, 755}},  // 1215 x 0.926 x 1.1 = 1237.5
      {600, 300, {1024, 604}},  // 825
      {300, 600, {1280, 755}},  // the height decides: 1215 x 0.837 x 1.1 = 1118
      {1e9, 1e9, {}},           // past any screen: the file's own size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(banner_decode_size(c.w, c.h), c.expected) << c.w << " x " << c.h;
  }
}

TEST(BannerCoverFit, FocalPointAndZoom) {
  struct Case {
    const char* name;
    BannerRect bounds;
    uint8_t fx, fy;
    double zoom;
    BannerRect expected;
  };
  const double wide_k = 1400.0 / 972;
  const Case cases[] = {
      {"972 x 717, focal 0 0: top-left corners meet", {0, 0, 972, 717}, 0, 0, 1, {0, 0, 1215, 717}},
      {"972 x 717, focal 100 100: bottom-right corners meet",
       {0, 0, 972, 717},
       100,
       100,
       1,
       {-243, 0, 1215, 717}},
      {"972 x 717, focal 50 50: centred", {0, 0, 972, 717}, 50, 50, 1, {-121.5, 0, 1215, 717}},
      {"narrow, focal x 0", {0, 0, 600, 717}, 0, 50, 1, {0, 0, 1215, 717}},
      {"narrow, focal x 100", {0, 0, 600, 717}, 100, 50, 1, {-615, 0, 1215, 717}},
      {"wide, focal y 0", {0, 0, 1400, 400}, 50, 0, 1, {-175, 0, 1750, 717 * wide_k}},
      {"wide, focal y 100",
       {0, 0, 1400, 400},
       50,
       100,
       1,
       {-175, 400 - 717 * wide_k, 1750, 717 * wide_k}},
      {"origin moves the rectangle", {10, 20, 972, 717}, 0, 0, 1, {10, 20, 1215, 717}},
      {"zoom 1.1 about the centre", {0, 0, 972, 717}, 0, 0, 1.1, {-48.6, -35.85, 1336.5, 788.7}},
      {"empty bounds", {5, 5, 0, 0}, 50, 50, 1, {5, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    const BannerRect r = banner_cover_rect(c.bounds, c.fx, c.fy, c.zoom);
    EXPECT_NEAR(r.x, c.expected.x, 1e-9) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1e-9) << c.name;
    EXPECT_NEAR(r.width, c.expected.width, 1e-9) << c.name;
    EXPECT_NEAR(r.height, c.expected.height, 1e-9) << c.name;
    // The image always covers the bounds.
    EXPECT_LE(r.x, c.bounds.x + 1e-9) << c.name;
    EXPECT_LE(r.y, c.bounds.y + 1e-9) << c.name;
    EXPECT_GE(r.x + r.width, c.bounds.x + c.bounds.width - 1e-9) << c.name;
    EXPECT_GE(r.y + r.height, c.bounds.y + c.bounds.height - 1e-9) << c.name;
  }
  // The zoom keeps the bounds' centre on the same image point.
  const BannerRect flat = banner_cover_rect({0, 0, 800, 500}, 30, 70, 1);
  const BannerRect zoomed = banner_cover_rect({0, 0, 800, 500}, 30, 70, 1.1);
  EXPECT_NEAR((400 - flat.x) / flat.width, (400 - zoomed.x) / zoomed.width, 1e-12);
  EXPECT_NEAR((250 - flat.y) / flat.height, (250 - zoomed.y) / zoomed.height, 1e-12);
}

TEST(BannerDecode, FileToPremultipliedBgra) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("banner_decode_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Image rgba = blank_image(2, 1, 4);
  rgba.pixels = {200, 100, 50, 255, 200, 100, 50, 128};
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  const std::filesystem::path png = write("art.png", *encode_png(rgba));
  const std::filesystem::path junk = write("junk.jpg", "not an image");

  const SharedBannerImage a = decode_banner_art(png);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 2u);
  EXPECT_EQ(a->height, 1u);
  EXPECT_EQ(a->pixels, (std::vector<uint8_t>{50, 100, 200, 255, 25, 50, 100, 128}));
  const SharedBannerImage b = decode_banner_art(png);
  ASSERT_TRUE(b);
  EXPECT_GT(b->id, a->id);

  // A wider image is resampled down to the size asked for; a narrower one keeps its own.
  Image wide = blank_image(512, 256, 3);
  const std::filesystem::path big = write("big.png", *encode_png(wide));
  const SharedBannerImage cut = decode_banner_art(big, {256, 151});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 256u);
  EXPECT_EQ(cut->height, 151u);
  EXPECT_EQ(cut->pixels.size(), 256u * 151u * 4u);
  for (const BannerDecodeSize size : {BannerDecodeSize{1024, 604}, BannerDecodeSize{}}) {
    const SharedBannerImage kept = decode_banner_art(big, size);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 512u);
    EXPECT_EQ(kept->height, 256u);
  }

  EXPECT_FALSE(decode_banner_art(junk));
  EXPECT_FALSE(decode_banner_art(dir / "missing.jpg"));
  EXPECT_FALSE(decode_banner_art(dir));  // a folder
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace th
