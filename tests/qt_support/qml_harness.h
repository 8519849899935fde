#pragma once
// Loads QML components for tests, collects every warning of the engine, and shows and grabs items
// in a window of their own.
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>

namespace th::test {

// The one limit of the view tests' waits for a condition: generous, for sanitizer builds on a
// loaded machine (a wait that succeeds returns as soon as its condition holds).
inline constexpr std::chrono::milliseconds kWaitLimit{60000};
inline constexpr int kWaitLimitMs = static_cast<int>(kWaitLimit.count());

class QmlHarness {
 public:
  QmlHarness();
  ~QmlHarness();

  QQmlEngine& engine() { return engine_; }

  // Creates the component at `url` (qrc:/Tallyhorn/...) or from QML source text, with the given
  // initial properties. Returns null and records the errors as warnings when it cannot be created.
  QObject* load(const QUrl& url, const QVariantMap& properties = {});
  QObject* load_text(const QByteArray& qml, const QVariantMap& properties = {});

  // Puts an item root into a window of its own of the given size and shows it (an object that is
  // a window itself is shown as it is).
  QQuickWindow* show(QObject* root, QSize size);

  // Renders the window now (software renderer) and returns the picture.
  QImage grab(QQuickWindow* window);
  // Writes the picture as <screens folder>/<name>.png for a person to look at; returns the path.
  std::string save_png(const QImage& image, const std::string& name);

  // Every engine warning since the harness was created (or since clear_warnings).
  const QStringList& warnings() const { return warnings_; }
  void clear_warnings() { warnings_.clear(); }

  // Finds a descendant by objectName (the window's element ids).
  static QObject* find(QObject* root, const QString& object_name);

  // Frames rendered in `window` since it was shown.
  int frames(QQuickWindow* window) const;
  // Processes events until `window` has drawn no frame for `quiet` (a window where nothing moves
  // asks for none); false when it still draws after kWaitLimit.
  bool wait_until_idle(QQuickWindow* window,
                       std::chrono::milliseconds quiet = std::chrono::milliseconds(200));

 private:
  QObject* create(class QQmlComponent& component, const QVariantMap& properties);

  QQmlEngine engine_;
  QStringList warnings_;
  std::vector<std::unique_ptr<QObject>> owned_;
  std::vector<std::unique_ptr<QQuickWindow>> windows_;
  std::shared_ptr<std::map<QQuickWindow*, int>> frames_;
};

// The folder of the PNGs written by the view tests.
std::string screens_dir();

// Runs pending events (deferred calls and deletions included) and draws a frame of every shown
// window, so that lists and positioners have laid out their items and replaced items are gone.
void settle();

}  // namespace th::test
