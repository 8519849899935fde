// th_screen_grab OUT.png WIDTH HEIGHT TIMEOUT_S
// Waits (up to TIMEOUT_S) for a top-level window titled "Tallyhorn" on the X server of DISPLAY,
// moves it to the top-left corner at WIDTH × HEIGHT (there is no window manager under Xvfb),
// waits until the screen shows a drawn picture that no longer changes, and writes the whole
// screen to OUT.png. Exit code 1 when no such window showed.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string window_name(xcb_connection_t* c, xcb_window_t w) {
  auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return {};
  std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                   xcb_get_property_value_length(reply));
  free(reply);
  return name;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
  auto reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  if (!reply) return false;
  bool shown = reply->map_state == XCB_MAP_STATE_VIEWABLE;
  free(reply);
  return shown;
}

xcb_window_t find_program_window(xcb_connection_t* c, xcb_window_t root) {
  auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return 0;
  xcb_window_t found = 0;
  xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    if (window_name(c, children[i]) == "Tallyhorn" && viewable(c, children[i])) {
      found = children[i];
    }
  }
  free(tree);
  return found;
}

bool flat(const QImage& image) {
  if (image.isNull()) return true;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      if (image.pixel(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUT.png WIDTH HEIGHT TIMEOUT_S\n", argv[0]);
    return 2;
  }
  const char* out = argv[1];
  const uint32_t width = static_cast<uint32_t>(std::atoi(argv[2]));
  const uint32_t height = static_cast<uint32_t>(std::atoi(argv[3]));
  const int timeout_ms = std::atoi(argv[4]) * 1000;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QGuiApplication app(argc, argv);

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X server\n");
    return 2;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  QElapsedTimer waited;
  waited.start();
  xcb_window_t window = 0;
  while (!(window = find_program_window(c, root)) && waited.elapsed() < timeout_ms) {
    QThread::msleep(100);
  }
  if (window) {
    const uint32_t values[] = {0, 0, width, height};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
  } else {
    std::fprintf(stderr, "no window titled Tallyhorn after %d s\n", timeout_ms / 1000);
  }
  // The picture once the program has drawn: not one flat colour, and the same twice in a row.
  QImage screen;
  QImage previous;
  do {
    QThread::msleep(300);
    previous = screen;
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  } while (window && waited.elapsed() < timeout_ms && (flat(screen) || screen != previous));
  xcb_disconnect(c);
  if (!screen.save(QString::fromLocal8Bit(out))) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 2;
  }
  return window ? 0 : 1;
}
