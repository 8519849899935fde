/*
 * Serves a line-based text protocol over a Unix socket, so that a test program can inspect and
 * drive the Qt Quick windows. start_driver binds the socket path given by driver_socket and leaves
 * a Driver object that accepts one same-user client at a time. Driver collects newline-ended
 * requests and sends each reply from answer, in order. answer splits a request into a verb, an
 * object path and an argument: window verbs act on first_window or run the structural checks of
 * checks.h, while the others find an object by its slash path to read or set properties or to send
 * it input events. With TH_TEST_HOOKS set to 0, start_driver does nothing.
 */
#include "app/test_hooks/driver/driver.h"

#ifndef TH_TEST_HOOKS
#error "TH_TEST_HOOKS must be defined to 0 or 1"
#endif

#if TH_TEST_HOOKS
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWindow>
#include <cstring>
#include <string>

#include "app/test_hooks/driver/checks.h"
#include "app/test_hooks/test_hooks.h"
#endif

namespace th::test_hooks {

#if TH_TEST_HOOKS
namespace {

// Prefers the first visible Quick window in top-level order, falls back to the first hidden one,
// and gives null when there is no Quick window.
QQuickWindow* first_window() {
  QQuickWindow* fallback = nullptr;
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(w);
    if (!quick) continue;
    if (quick->isVisible()) return quick;
    if (!fallback) fallback = quick;
  }
  return fallback;
}

// Every item below `item` (itself included), visual children first, then plain QObject
// children, the first of that name. An item is most often both a visual and a QObject child of
// its parent: each object is looked at once, or a deep tree would be walked exponentially often.
QObject* find_in(QObject* object, const QString& name, QSet<QObject*>& seen) {
  if (!object || seen.contains(object)) return nullptr;
  seen.insert(object);
  // The object is tested before its children, so a match higher in the tree wins over deeper ones
  // of the same name.
  if (object->objectName() == name) return object;
  if (auto* item = qobject_cast<QQuickItem*>(object)) {
    for (QQuickItem* child : item->childItems()) {
      if (QObject* found = find_in(child, name, seen)) return found;
    }
  }
  for (QObject* child : object->children()) {
    if (QObject* found = find_in(child, name, seen)) return found;
  }
  return nullptr;
}

QObject* find_in(QObject* object, const QString& name) {
  // Each lookup starts with an empty set, so separate searches never skip objects seen by one
  // another.
  QSet<QObject*> seen;
  return find_in(object, name, seen);
}

QObject* find_named(const QString& name) {
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(w);
    if (!quick) continue;
    // The name "window" matches only the window that first_window picks. Otherwise each window's
    // items are searched from its content item, in top-level order.
    if (name == QLatin1String("window") && quick == first_window()) return quick;
    if (QObject* found = find_in(quick->contentItem(), name)) return found;
  }
  return nullptr;
}

// "a/b/c": c below b below a, each the first of its name under the one before.
QObject* find_object(const QString& path) {
  // For "page/list", "page" is found anywhere in any window and "list" is the first of that name
  // below it. An empty segment matches the first object with an empty object name.
  const QStringList names = path.split(QLatin1Char('/'));
  QObject* object = find_named(names.front());
  for (qsizetype i = 1; object && i < names.size(); ++i) {
    QObject* below = nullptr;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      for (QQuickItem* child : item->childItems()) {
        if ((below = find_in(child, names[i]))) break;
      }
    }
    // Plain QObject children are searched only when no visual child holds the name.
    if (!below) {
      for (QObject* child : object->children()) {
        if ((below = find_in(child, names[i]))) break;
      }
    }
    // A segment that matches nothing leaves null here, which ends the loop and makes the whole
    // path missing.
    object = below;
  }
  return object;
}

// "a.b.c": property c of the object or map that property b of the object's property a holds.
QVariant property_at(QObject* object, const std::string& path) {
  QVariant value = QVariant::fromValue(object);
  for (const QString& part : QString::fromStdString(path).split(QLatin1Char('.'))) {
    // A QML "var" property holds a script value.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
      value = value.value<QJSValue>().toVariant();
    // A map value is read by key, and a missing key gives an invalid value, which answer reports
    // as "missing".
    if (value.metaType().id() == QMetaType::QVariantMap) {
      const QVariantMap map = value.toMap();
      if (!map.contains(part)) return {};
      value = map.value(part);
      continue;
    }
    // A value in mid-path that is neither a map nor an object gives a null holder, so the path is
    // missing.
    QObject* holder = value.value<QObject*>();
    if (!holder) return {};
    value = holder->property(part.toUtf8().constData());
    if (!value.isValid()) return {};
  }
  return value;
}

// A small window of the driver's own that takes the focus, as another program's window would.
void take_focus_away() {
  // The QPointer turns null if the window is destroyed, and the next call then makes a new one.
  static QPointer<QWindow> holder;
  if (!holder) {
    holder = new QWindow;
    holder->setObjectName(QStringLiteral("driver-focus-holder"));
    holder->setFlag(Qt::FramelessWindowHint);
    holder->resize(1, 1);
  }
  holder->show();
  holder->requestActivate();
}

bool effectively_enabled(QQuickItem* item) {
  // An item counts as enabled only if it and every ancestor are enabled.
  for (QQuickItem* i = item; i; i = i->parentItem()) {
    if (!i->isEnabled()) return false;
  }
  return true;
}

std::string text_of(const QVariant& value) {
  if (!value.isValid()) return {};
  // A value that converts to text is sent as text, and any other value as its type name in angle
  // brackets.
  if (value.canConvert<QString>()) return value.toString().toStdString();
  return value.typeName() ? std::string("<") + value.typeName() + ">" : "<value>";
}

// "ok" without faults, else "faults " and the faults separated by " | ".
std::string fault_answer(const QStringList& faults) {
  if (faults.isEmpty()) return "ok";
  return "faults " + faults.join(QStringLiteral(" | ")).toStdString();
}

std::string answer(const std::string& line) {
  // For "set page/box width 300", verb is "set", name is "page/box" and argument is "width 300". A
  // line without a space is all verb.
  const auto space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
  const auto second = rest.find(' ');
  const QString name = QString::fromStdString(rest.substr(0, second));
  const std::string argument =
      second == std::string::npos ? std::string() : rest.substr(second + 1);

  if (verb == "menu") {
    // The entry of that text in any popup menu of the program (the notification-area icon's).
    const QString text = QString::fromStdString(rest);
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* menu = qobject_cast<QMenu*>(widget);
      if (!menu) continue;
      for (QAction* action : menu->actions()) {
        if (action->text() == text && action->isEnabled()) {
          QPointer<QAction> target(action);
          // After the answer is sent: the entry may end the process.
          QTimer::singleShot(50, action, [target] {
            if (target) target->trigger();
          });
          return "ok";
        }
      }
    }
    return "missing";
  }
  if (verb == "windows") {
    std::string titles;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (!titles.empty()) titles += '|';
      titles += w->title().toStdString();
    }
    return "ok " + titles;
  }
  if (verb == "blur") {
    take_focus_away();
    return "ok";
  }
  if (verb == "window" || verb == "grab" || verb == "minimize" || verb == "resize" ||
      verb == "images" || verb == "loading" || verb == "lists" || verb == "texts" ||
      verb == "row-ends" || verb == "lifts" || verb == "away") {
    // These verbs use first_window and never look up an object by name.
    QQuickWindow* window = first_window();
    if (!window) return "missing";
    if (verb == "resize") {
      bool wide = false, high = false;
      const int width = name.toInt(&wide);
      const int height = QString::fromStdString(argument).toInt(&high);
      // "resize 800 600" takes its width from the name slot and its height from the argument.
      if (!wide || !high || width <= 0 || height <= 0) return "unknown";
      window->resize(width, height);
      return "ok";
    }
    if (verb == "away") {
      // The window forgets where the pointer was, so that no frame hovers it there again.
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(window, &leave);
      return "ok";
    }
    if (verb == "loading") return "ok " + std::to_string(images_loading(*window));
    if (verb == "images") return fault_answer(image_faults(*window));
    if (verb == "lists") return fault_answer(list_faults(*window));
    if (verb == "texts") return fault_answer(text_and_clip_faults(*window));
    if (verb == "lifts") return fault_answer(lift_faults(*window));
    if (verb == "row-ends") {
      // "row-ends <prefix>": "ok <rows seen>" or the faults.
      int checked = 0;
      // The prefix is the whole rest of the line.
      const QStringList faults = row_end_faults(*window, QString::fromStdString(rest), checked);
      return faults.isEmpty() ? "ok " + std::to_string(checked) : fault_answer(faults);
    }
    if (verb == "minimize") {
      window->showMinimized();
      return "ok";
    }
    if (verb == "grab") {
      const QImage image = window->grabWindow();
      // The rest of the line is the file path. A failed grab and a failed save both answer
      // "failed".
      return !image.isNull() && image.save(QString::fromStdString(rest), "PNG") ? "ok" : "failed";
    }
    // The plain "window" verb reads the attribute named by the rest of the line, and an unknown
    // attribute answers "missing".
    if (rest == "title") return "ok " + window->title().toStdString();
    if (rest == "width") return "ok " + std::to_string(window->width());
    if (rest == "height") return "ok " + std::to_string(window->height());
    if (rest == "visible") return std::string("ok ") + (window->isVisible() ? "true" : "false");
    if (rest == "active") return std::string("ok ") + (window->isActive() ? "true" : "false");
    if (rest == "minimized") {
      return std::string("ok ") +
             ((window->windowStates() & Qt::WindowMinimized) ? "true" : "false");
    }
    return "missing";
  }
  // Every remaining verb needs an object path as its second word.
  QObject* object = find_object(name);
  if (!object) return "missing";
  if (verb == "get") {
    const QVariant value = property_at(object, argument);
    if (!value.isValid()) return "missing";
    return "ok " + text_of(value);
  }
  if (verb == "set") {
    // "set <name> <property> <value>": the value converted to the property's type.
    const auto space = argument.find(' ');
    if (space == std::string::npos) return "unknown";
    const QByteArray property = QByteArray::fromStdString(argument.substr(0, space));
    const int index = object->metaObject()->indexOfProperty(property.constData());
    if (index < 0) return "missing";
    // The text is converted to the property's own type. For an int property, "300" converts and
    // "abc" answers "failed".
    QVariant value(QString::fromStdString(argument.substr(space + 1)));
    if (!value.convert(object->metaObject()->property(index).metaType())) return "failed";
    return object->setProperty(property.constData(), value) ? "ok" : "failed";
  }
  // Input and geometry verbs need an item that is shown in a window.
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item || !item->window()) return "missing";
  if (verb == "inside") {
    // "inside <name> <prefix>": "ok <items seen>" or the items named so that lie outside it.
    if (!item->isVisible()) return "hidden";
    int checked = 0;
    const QStringList faults = outside_faults(*item, QString::fromStdString(argument), checked);
    return faults.isEmpty() ? "ok " + std::to_string(checked) : fault_answer(faults);
  }
  if (verb == "holds") {
    if (!item->isVisible()) return "hidden";
    return "ok " + std::to_string(covered_percent(*item));
  }
  if (verb == "click") {
    if (!item->isVisible()) return "hidden";
    if (!effectively_enabled(item)) return "disabled";
    // The click lands at the item's centre. Events go to the window, which delivers them to
    // whatever item lies on top at that point.
    const QPointF local(item->width() / 2, item->height() / 2);
    const QPointF scene = item->mapToScene(local);
    const QPointF global = item->mapToGlobal(local);
    // Timestamps as a device gives them: press and release are told apart from a double click.
    static ulong stamp = 1000;
    QMouseEvent move(QEvent::MouseMove, scene, scene, global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The stamp keeps growing across calls, so each click is 500 ms of event time after the one
    // before.
    move.setTimestamp(stamp += 500);
    QMouseEvent press(QEvent::MouseButtonPress, scene, scene, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(stamp += 50);
    QMouseEvent release(QEvent::MouseButtonRelease, scene, scene, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(stamp += 50);
    QCoreApplication::sendEvent(item->window(), &move);
    QCoreApplication::sendEvent(item->window(), &press);
    QCoreApplication::sendEvent(item->window(), &release);
    return "ok";
  }
  if (verb == "key") {
    // A named key on the focused item: "return" or "escape".
    item->forceActiveFocus();
    // Any argument other than "escape" sends Return.
    const int key = argument == "escape" ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &press);
    QCoreApplication::sendEvent(item->window(), &release);
    return "ok";
  }
  if (verb == "type") {
    item->forceActiveFocus();
    for (const QChar c : QString::fromStdString(argument)) {
      // Each character goes as text with key code 0, so only the text reaches the focused item.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(item->window(), &press);
      QCoreApplication::sendEvent(item->window(), &release);
    }
    return "ok";
  }
  return "unknown";
}

// One connection at a time; requests are answered in order.
class Driver : public QObject {
 public:
  explicit Driver(int listener) : listener_(listener) {
    // The listening socket turns readable when a connection waits to be accepted.
    accept_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(accept_, &QSocketNotifier::activated, this, [this] { accept_one(); });
  }

 private:
  void accept_one() {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    // Only a peer of the same user is kept. Others are closed at once, and a failed credential
    // query counts as a stranger.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
      ::close(fd);
      return;
    }
    // A new client replaces the current one, and any half-received request from the old client is
    // dropped.
    drop_client();
    client_ = fd;
    buffer_.clear();
    read_ = new QSocketNotifier(client_, QSocketNotifier::Read, this);
    connect(read_, &QSocketNotifier::activated, this, [this] { read_some(); });
  }

  void drop_client() {
    if (read_) {
      // The notifier is deleted before its descriptor is closed, so it never watches a closed or
      // reused descriptor.
      delete read_;
      read_ = nullptr;
    }
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

  void read_some() {
    char chunk[4096];
    const ssize_t n = ::read(client_, chunk, sizeof chunk);
    // Zero means the peer closed and a negative count means an error: both drop the client.
    if (n <= 0) {
      drop_client();
      return;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    // Every complete line is answered in order, and a partial line waits for the next read. "get a
    // x\nget b" answers the first request and keeps "get b".
    for (auto end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n')) {
      std::string reply = answer(buffer_.substr(0, end)) + "\n";
      buffer_.erase(0, end + 1);
      for (size_t sent = 0; sent < reply.size();) {
        // MSG_NOSIGNAL turns a peer that has gone away into an error here instead of a SIGPIPE
        // signal.
        const ssize_t w = ::send(client_, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) {
          drop_client();
          // The client is gone, so the rest of the buffer is left unanswered.
          return;
        }
        sent += static_cast<size_t>(w);
      }
    }
  }

  // The listening descriptor, which stays open for the life of the process.
  int listener_;
  // The connected client's descriptor, or -1 when there is none.
  int client_ = -1;
  QSocketNotifier* accept_ = nullptr;
  // The client's read notifier, null whenever client_ is -1.
  QSocketNotifier* read_ = nullptr;
  // Bytes received but not yet ended by a newline.
  std::string buffer_;
};

}  // namespace

void start_driver() {
  const auto path = driver_socket();
  // Without a socket path the driver is not started at all.
  if (!path) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero that the zeroed address already holds.
  if (path->size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path->c_str(), path->size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(path->c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return;
  }
  new Driver(fd);  // lives as long as the process, like the listening socket
}
#else
// With the test hooks compiled out, starting the driver does nothing.
void start_driver() {}
#endif

}  // namespace th::test_hooks
