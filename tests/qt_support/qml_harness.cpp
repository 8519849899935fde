/*
 * Holds one QML engine for tests and builds components from a URL or from inline text through a
 * shared create step, which turns creation errors into recorded warnings. Every created object and
 * every wrapping window stays alive until the harness is destroyed. show places a non-window root
 * in a window of its own and hooks afterRendering to a frame counter kept in a shared map; frames
 * and wait_until_idle read that map to tell when rendering has stopped. The free functions pick
 * the folder for saved pictures and pump events and draw one frame, so layouts are done before a
 * test looks.
 */
#include "tests/qt_support/qml_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>
#include <QWindow>
#include <map>

namespace th::test {

// With TH_SCREENS_DIR defined at build time, that folder is used; otherwise "screens" under the
// working directory. The folder is created on every call, so save_png can write without checking
// that it exists.
std::string screens_dir() {
#ifdef TH_SCREENS_DIR
  std::string dir = TH_SCREENS_DIR;
#else
  std::string dir = QDir::currentPath().toStdString() + "/screens";
#endif
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

// frames_ is a shared_ptr so that each connection lambda made in show can hold its own reference
// to the map instead of capturing this.
QmlHarness::QmlHarness() : frames_(std::make_shared<std::map<QQuickWindow*, int>>()) {
  engine_.addImportPath(QStringLiteral("qrc:/"));
  // Warnings reach only warnings_, through the signal below, so tests can assert on them instead
  // of reading stderr.
  engine_.setOutputWarningsToStandardError(false);
  QObject::connect(&engine_, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
    for (const QQmlError& e : errors) warnings_.append(e.toString());
  });
}

QmlHarness::~QmlHarness() {
  // Items go before their windows, windows before the engine.
  owned_.clear();
  // Without these explicit clears, members would be destroyed in reverse declaration order, which
  // would destroy windows_ before owned_; engine_ is declared first, so it goes last either way.
  windows_.clear();
}

// Both failure paths copy the component's errors into warnings_ and return null. A component that
// is already in error is never instantiated. On success the harness takes ownership through
// owned_.
QObject* QmlHarness::create(QQmlComponent& component, const QVariantMap& properties) {
  if (component.isError()) {
    for (const QQmlError& e : component.errors()) warnings_.append(e.toString());
    return nullptr;
  }
  QObject* object = component.createWithInitialProperties(properties);
  if (!object) {
    for (const QQmlError& e : component.errors()) warnings_.append(e.toString());
    return nullptr;
  }
  owned_.emplace_back(object);
  return object;
}

QObject* QmlHarness::load(const QUrl& url, const QVariantMap& properties) {
  QQmlComponent component(&engine_, url);
  return create(component, properties);
}

QObject* QmlHarness::load_text(const QByteArray& qml, const QVariantMap& properties) {
  QQmlComponent component(&engine_);
  // Inline text needs a URL of its own; errors raised from it are reported under this URL.
  component.setData(qml, QUrl(QStringLiteral("qrc:/tests/inline.qml")));
  return create(component, properties);
}

// A root that is already a QQuickWindow is shown as it is. Any other root gets a new window owned
// by windows_, but only a QQuickItem root is parented into its content item and sized; a plain
// QObject leaves the new window empty. Each call resets the window's counter to 0.
QQuickWindow* QmlHarness::show(QObject* root, QSize size) {
  QQuickWindow* window = qobject_cast<QQuickWindow*>(root);
  if (!window) {
    auto owned = std::make_unique<QQuickWindow>();
    window = owned.get();
    windows_.push_back(std::move(owned));
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
      item->setParentItem(window->contentItem());
      item->setSize(size);
    }
  }
  window->resize(size);
  auto frames = frames_;
  (*frames)[window] = 0;
  // The lambda copies the shared pointer rather than capturing this. DirectConnection makes the
  // count rise when the signal is emitted, on whichever thread renders, without waiting for the
  // window's event loop.
  QObject::connect(
      window, &QQuickWindow::afterRendering, window, [frames, window] { ++(*frames)[window]; },
      Qt::DirectConnection);
  window->show();
  return window;
}

QImage QmlHarness::grab(QQuickWindow* window) {
  return window->grabWindow();
}

std::string QmlHarness::save_png(const QImage& image, const std::string& name) {
  std::string path = screens_dir() + "/" + name + ".png";
  image.save(QString::fromStdString(path));
  return path;
}

// Search order: the root itself, then its QObject descendants through findChild, then the visual
// children of an item, depth first, then a window's content item. The first match wins, and a null
// root gives null.
QObject* QmlHarness::find(QObject* root, const QString& object_name) {
  if (!root) return nullptr;
  if (root->objectName() == object_name) return root;
  if (QObject* child = root->findChild<QObject*>(object_name)) return child;
  // Visual children of items are not always QObject children.
  if (auto* item = qobject_cast<QQuickItem*>(root)) {
    for (QQuickItem* child : item->childItems()) {
      if (QObject* found = find(child, object_name)) return found;
    }
  }
  if (auto* window = qobject_cast<QQuickWindow*>(root))
    return find(window->contentItem(), object_name);
  return nullptr;
}

// A window that this harness never showed counts 0 frames.
int QmlHarness::frames(QQuickWindow* window) const {
  auto it = frames_->find(window);
  return it == frames_->end() ? 0 : it->second;
}

// Polls every 10 ms, and each change in the frame count restarts the quiet period. Example with
// quiet 200 ms: frames land at 0, 50 and 120 ms and then stop, so it returns true at about 320 ms.
// It returns false only if 60 s pass without a 200 ms gap between frames.
bool QmlHarness::wait_until_idle(QQuickWindow* window, std::chrono::milliseconds quiet) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kWaitLimit;
  int seen = frames(window);
  auto since = Clock::now();
  while (Clock::now() < deadline) {
    QTest::qWait(10);
    if (const int now = frames(window); now != seen) {
      seen = now;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

void settle() {
  // Several passes, because handling posted events or deletions can post more of them.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    // Items a view replaced go away now, so a search by name finds only the shown ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A frame now: positioners and lists lay out their items when a frame is drawn, and a loaded
  // machine may not have drawn one yet.
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // grabWindow renders the window synchronously, which forces the frame even if the render loop
    // has not yet scheduled one.
    if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
      (void)quick->grabWindow();
  }
  QCoreApplication::processEvents();
}

}  // namespace th::test
