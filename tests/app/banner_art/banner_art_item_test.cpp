/*
 * Tests the banner art loader and its Qt Quick item. ThreadBannerArtLoader is driven with injected
 * lowering and decode functions, to check which thread decodes, which thread receives the
 * callback, and that dropped loads never call back. BannerArtItem is loaded from a QML page inside
 * QmlHarness and fed a JPEG written to a temporary folder. It is checked through window grabs,
 * decode sizes, and release when moved outside the window. Every test pumps the Qt event loop
 * through wait_until, since results reach the test thread through it.
 */
#include "app/banner_art/banner_art_item.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/banner_art/thread_loader.h"
#include "app/theme/palette.h"
#include "core/splash/image.h"
#include "platform/thread_priority/thread_priority.h"
#include "tests/qt_support/qml_harness.h"

// Imports the statically linked QML module so the page's "import Tallyhorn.BannerArt" resolves.
Q_IMPORT_QML_PLUGIN(Tallyhorn_BannerArtPlugin)

namespace th {
namespace {

// Runs the event loop until `done` holds; false after a generous deadline.
template <typename Pred>
bool wait_until(Pred done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // 20 seconds bounds a test that would otherwise spin forever waiting on a lost callback.
    if (timer.elapsed() > 20000) return false;
    // Each pass handles pending events for up to 20 ms; this is how queued decode results reach
    // the test thread.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A fake splash on disk: a warm sky over a dark ground, a bright figure right of the centre.
struct SplashFiles {
  // The process id keeps this folder apart from those of other test processes running at the same
  // time.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("banner_item_" + std::to_string(::getpid()));
  std::filesystem::path splash = dir / "Ahri.70.40.jpg";
  std::filesystem::path broken = dir / "Broken.50.30.jpg";

  SplashFiles() {
    std::filesystem::create_directories(dir);
    Image image = blank_image(1215, 717, 3);
    for (uint32_t y = 0; y < 717; ++y) {
      for (uint32_t x = 0; x < 1215; ++x) {
        uint8_t* px = &image.pixels[(std::size_t{y} * 1215 + x) * 3];
        // The figure is an ellipse centred at (850, 290), with half-axes of 120 across and 200
        // down.
        const double dx = (x - 850.0) / 120, dy = (y - 290.0) / 200;
        const bool figure = dx * dx + dy * dy < 1;
        // Above row 430 the sky shifts with height: row 0 gives (200, 120, 90) and row 400 gives
        // (100, 54, 170). Below it, the ground is a flat (40, 30, 60).
        px[0] = figure ? 250 : static_cast<uint8_t>(y < 430 ? 200 - y / 4 : 40);
        px[1] = figure ? 240 : static_cast<uint8_t>(y < 430 ? 120 - y / 6 : 30);
        px[2] = figure ? 230 : static_cast<uint8_t>(y < 430 ? 90 + y / 5 : 60);
      }
    }
    std::ofstream(splash, std::ios::binary) << *encode_jpeg(image, 90);
    // Plain text that no image decoder accepts, for the failed-decode case.
    std::ofstream(broken, std::ios::binary) << "not a picture";
  }
  ~SplashFiles() { std::filesystem::remove_all(dir); }

  SharedBannerSource source(const std::filesystem::path& path, uint8_t x, uint8_t y) const {
    return std::make_shared<const BannerSource>(BannerSource{path.string(), kSplashFileKind, x, y});
  }
};

QColor to_qcolor_for_test(ThemeMode mode) {
  // value() throws when the palette has no background colour, so the test fails instead of
  // comparing against a default.
  const Rgba c = palette_color(mode, "background").value();
  return QColor(c.r, c.g, c.b, c.a);
}

long thread_id() {
  // The kernel thread id, the same id the priority calls use; it tells the UI thread from a decode
  // thread.
  return ::syscall(SYS_gettid);
}

TEST(ThreadBannerArtLoader, DecodesOnALoweredThreadOfItsOwn) {
  SplashFiles files;
  const long ui = thread_id();
  std::atomic<long> lowered_on{0};
  std::atomic<long> decoded_on{0};
  std::atomic<bool> lowered_first{false};
  // The first function runs on the decode thread before decoding. Recording its thread lets the
  // decode function check that the lowering ran on the same thread, and ran first.
  ThreadBannerArtLoader loader([&] { lowered_on = thread_id(); },
                               [&](const std::string& path, BannerDecodeSize size) {
                                 decoded_on = thread_id();
                                 lowered_first = lowered_on.load() == decoded_on.load();
                                 return decode_banner_art(path, size);
                               });
  SharedBannerImage got;
  bool called = false;
  long done_on = 0;
  // start returns a handle that must stay alive. Another test shows that dropping it early means
  // its callback never runs.
  auto load = loader.start(files.splash.string(), {}, [&](SharedBannerImage image) {
    called = true;
    done_on = thread_id();
    got = std::move(image);
  });
  ASSERT_TRUE(wait_until([&] { return called; }));
  EXPECT_NE(decoded_on.load(), ui);
  EXPECT_TRUE(lowered_first.load());
  // The result is delivered on the UI thread, through the event loop.
  EXPECT_EQ(done_on, ui);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width, 1215u);
  EXPECT_EQ(got->height, 717u);
  // threads() counts live decode threads; 0 shows the thread ended after delivering its result.
  EXPECT_EQ(loader.threads(), 0u);  // the thread is gone

  // Each load gets a fresh thread.
  called = false;
  const long first = decoded_on;
  // Reassigning load drops the earlier handle, whose load has already finished.
  load = loader.start(files.broken.string(), {}, [&](SharedBannerImage image) {
    called = true;
    got = std::move(image);
  });
  ASSERT_TRUE(wait_until([&] { return called; }));
  EXPECT_FALSE(got);  // bytes that do not decode
  EXPECT_NE(decoded_on.load(), first);
}

TEST(ThreadBannerArtLoader, DecodesBelowNormalByDefault) {
  const std::optional<int> ui_before = current_thread_nice();
  std::atomic<int> decode_nice{-100};
  // The real lowering function, so the test checks the actual priority change rather than an
  // injected one.
  ThreadBannerArtLoader loader(ThreadBannerArtLoader::lower_to_below_normal,
                               [&](const std::string&, BannerDecodeSize) -> SharedBannerImage {
                                 // -100 marks "not read": nice values never go below -20.
                                 decode_nice = current_thread_nice().value_or(-100);
                                 return nullptr;
                               });
  bool called = false;
  auto load = loader.start("any", {}, [&](SharedBannerImage) { called = true; });
  ASSERT_TRUE(wait_until([&] { return called; }));
  EXPECT_GE(decode_nice.load(), kBelowNormalNice);
  // The lowering ran only on the decode thread, so the UI thread's nice value is unchanged.
  EXPECT_EQ(current_thread_nice(), ui_before);  // the UI thread keeps its priority
}

TEST(ThreadBannerArtLoader, DroppedLoadsAndFailuresNeverCallBack) {
  std::atomic<int> decodes{0};
  std::atomic<bool> open{false};
  {
    ThreadBannerArtLoader loader(
        {}, [&](const std::string& path, BannerDecodeSize) -> SharedBannerImage {
          while (!open) std::this_thread::yield();
          ++decodes;
          if (path == "throws") throw std::runtime_error("decoder broke");
          return nullptr;
        });
    int calls = 0;
    bool thrown_done = false;
    // Starts non-null, so the check below proves the callback received a null image.
    SharedBannerImage thrown_image = std::make_shared<BannerImage>();
    {
      auto dropped = loader.start("a", {}, [&](SharedBannerImage) { ++calls; });
    }  // cancelled before its decode ends
    auto kept = loader.start("throws", {}, [&](SharedBannerImage image) {
      thrown_done = true;
      thrown_image = std::move(image);
    });
    open = true;
    ASSERT_TRUE(wait_until([&] { return thrown_done; }));
    // Both threads must finish, the dropped one included, before calls is checked. Otherwise the
    // dropped callback could still arrive afterwards.
    ASSERT_TRUE(wait_until([&] { return loader.threads() == 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(thrown_image);  // an unexpected failure is a failed decode

    // A loader destroyed while a decode runs waits for it and drops its result.
    open = false;
    // Started with the gate closed, so the loader is destroyed at the closing brace while this
    // decode is still blocked.
    auto last = loader.start("b", {}, [&](SharedBannerImage) { ++calls; });
    open = true;
  }
  // Three decodes ran ("a", "throws" and "b"), so the dropped load was decoded even though its
  // callback never ran.
  EXPECT_EQ(decodes.load(), 3);
  // Flushes any events the destroyed loader may have queued, before the test ends.
  QCoreApplication::processEvents();
}

// harness is declared last, so it is destroyed first, before art, loader and files. canvas is
// declared before the lambda that reads it.
struct BannerFixture {
  SplashFiles files;
  ManualClock clock;
  ThreadBannerArtLoader loader;
  int notified = 0;
  BannerArtItem* canvas = nullptr;
  // The third argument always answers true. The fourth runs on each notification: it counts it
  // and, once canvas is set, asks the canvas to refresh.
  BannerArt art{loader, clock, [] { return true; },
                [this] {
                  ++notified;
                  if (canvas) canvas->refresh();
                }};
  test::QmlHarness harness;
};

// The art item is inset 24 px on every side of a page in the theme's background colour, so the
// item's corners can be compared with that page colour.
QByteArray banner_page(ThemeMode mode) {
  const std::string bg = format_rgba(palette_color(mode, "background").value());
  return QByteArray(
             "import QtQuick\nimport Tallyhorn.BannerArt\n"
             "Rectangle { color: '") +
         bg.c_str() +
         "'\n  BannerArt { objectName: 'art'; x: 24; y: 24; width: parent.width - 48;"
         " height: parent.height - 48 } }\n";
}

TEST(BannerArtItem, LoadsShowsAndReleasesOutsideTheWindow) {
  BannerFixture f;
  QObject* root = f.harness.load_text(banner_page(ThemeMode::dark));
  ASSERT_TRUE(root) << f.harness.warnings().join("\n").toStdString();
  QQuickWindow* window = f.harness.show(root, QSize(900, 320));
  // The drawn child has its own object name, apart from the "art" item that the test resizes and
  // moves.
  f.canvas = qobject_cast<BannerArtItem*>(test::QmlHarness::find(root, "banner-art-shown"));
  ASSERT_TRUE(f.canvas);
  f.canvas->set_banner_art(&f.art);
  f.art.set_banner_source(f.files.source(f.files.splash, 70, 40), true);
  // The first paint asks for the art; the decode ends on its own thread.
  ASSERT_TRUE(wait_until([&] { return f.art.shown_image() != nullptr; }));
  QImage image = f.harness.grab(window);
  EXPECT_TRUE(f.harness.warnings().isEmpty()) << f.harness.warnings().join("\n").toStdString();
  // Focal x 70 brings the bright figure towards the middle of the 852-wide canvas.
  const QColor middle = image.pixelColor(24 + 426 + 40, 24 + 120);
  EXPECT_GT(middle.red(), 200);
  EXPECT_GT(middle.green(), 200);
  // The top-right corner is rounded: the page shows through.
  EXPECT_EQ(image.pixelColor(24 + 851, 24), to_qcolor_for_test(ThemeMode::dark));
  EXPECT_NE(image.pixelColor(24, 24), to_qcolor_for_test(ThemeMode::dark));

  // The canvas's size decides the decode (852 x 272: 1280 wide at the largest zoom, more than
  // the file has); narrower, the shown art is decoded again at the new size.
  EXPECT_EQ(f.art.decode_size(), (BannerDecodeSize{1280, 755}));
  // With a requested width of 1280, wider than the file, the shown image keeps the file's own 1215
  // x 717.
  EXPECT_EQ(f.art.shown_image()->width, 1215u);
  auto* art_item = qobject_cast<QQuickItem*>(test::QmlHarness::find(root, "art"));
  art_item->setWidth(400);
  // At 400 wide the canvas is 352 px, and the new decode is 768 x 453, again the file's ratio (768
  // * 717 / 1215 ≈ 453.2).
  ASSERT_TRUE(wait_until([&] { return f.art.shown_image()->width == 768u; }));
  EXPECT_EQ(f.art.shown_image()->height, 453u);
  art_item->setWidth(852);
  // Widening back to 852 restores the full-size decode.
  ASSERT_TRUE(wait_until([&] { return f.art.shown_image()->width == 1215u; }));

  // Moved out of the window, the canvas releases the art.
  art_item->setX(-2000);
  ASSERT_TRUE(wait_until([&] { return f.art.shown_source() == nullptr; }));
  EXPECT_FALSE(f.art.shown_image());
  // Back in view, it loads again.
  art_item->setX(24);
  ASSERT_TRUE(wait_until([&] { return f.art.shown_image() != nullptr; }));
}

// The banner art over the page in both themes, for a person to look at.
TEST(BannerArtItem, ScreensInBothThemes) {
  // A fresh fixture for each theme, so each screenshot starts with its own loader, art and window.
  for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
    BannerFixture f;
    QObject* root = f.harness.load_text(banner_page(mode));
    ASSERT_TRUE(root);
    QQuickWindow* window = f.harness.show(root, QSize(900, 320));
    f.canvas = qobject_cast<BannerArtItem*>(test::QmlHarness::find(root, "banner-art-shown"));
    ASSERT_TRUE(f.canvas);
    f.canvas->set_banner_art(&f.art);
    f.art.set_banner_source(f.files.source(f.files.splash, 70, 40));
    ASSERT_TRUE(wait_until([&] { return f.art.shown_image() != nullptr; }));
    const QImage image = f.harness.grab(window);
    EXPECT_TRUE(f.harness.warnings().isEmpty());
    // Saved for a person to inspect; the test itself checks only that loading and painting raise
    // no warnings.
    f.harness.save_png(image,
                       std::string("banner_art_") + (mode == ThemeMode::dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace th
