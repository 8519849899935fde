/*
 * Binds the toolkit-free tray mode to Qt: a QSystemTrayIcon with an Open/Quit menu, a QWindow
 * wrapper and a close-event filter. `TrayInstall` owns all of these. It forwards icon activations,
 * menu commands, host restarts and application quit into `TrayMode`. It also asks `TrayMode` on
 * each window close whether to keep the window, ignoring the event when told to. The free
 * functions create or drop an install and show a window without focus, through the tray mode when
 * there is one.
 */
#include "app/tray/qt/qt_tray.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaMethod>

namespace th {
namespace {

QString text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

constexpr const char kStatusNotifierWatcher[] = "org.kde.StatusNotifierWatcher";

}  // namespace

// Either source may be absent. The object then just never emits, and both can be active together.
TrayHostWatch::TrayHostWatch(QObject* parent) : QObject(parent) {
  // Qt's X11 platform tells of a new or a vanished owner of the system-tray selection through a
  // signal of its native interface (a plain QObject); other platforms have no such signal.
  if (auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface())) {
    const QMetaObject* meta = native->metaObject();
    // The signal is looked up by name, so a platform without it yields -1 and nothing is
    // connected.
    const int index =
        meta->indexOfSignal(QMetaObject::normalizedSignature("systemTrayWindowChanged(QScreen*)"));
    if (index >= 0) {
      // The connection goes through QMetaMethod because the sender's class is only known at run
      // time.
      connect(native, meta->method(index), this,
              metaObject()->method(metaObject()->indexOfSignal("host_changed()")));
    }
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus no watcher is created, and only the X11 path, if any, reports changes.
  if (bus.isConnected()) {
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHostWatch::host_changed);
  }
}

QtTrayIcon::QtTrayIcon() {
  QAction* open = menu_.addAction(text(kTrayMenuOpen));
  QAction* quit = menu_.addAction(text(kTrayMenuQuit));
  // Menu actions become `command` signals, so the toolkit-free TrayMode decides what Open and Quit
  // do.
  connect(open, &QAction::triggered, this, [this] { emit command(TrayCommand::Open); });
  connect(quit, &QAction::triggered, this, [this] { emit command(TrayCommand::Quit); });
  icon_.setContextMenu(&menu_);
  icon_.setToolTip(text(kTrayTooltip));
  QIcon app_icon = QGuiApplication::windowIcon();
  // Falls back to the bundled frame icon when the application has set no window icon.
  if (app_icon.isNull()) app_icon = QIcon(QStringLiteral(":/Tallyhorn/Theme/icons/frame.svg"));
  icon_.setIcon(app_icon);
  connect(&icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Everything other than a double-click or a context request, including a single click
            // and a middle click, is reported as `Click`.
            switch (reason) {
              case QSystemTrayIcon::DoubleClick:
                emit activated(TrayActivation::DoubleClick);
                break;
              case QSystemTrayIcon::Context:
                emit activated(TrayActivation::Context);
                break;
              default:
                emit activated(TrayActivation::Click);
                break;
            }
          });
}

bool QtTrayIcon::add() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  // Shown already: a new host knows nothing of it yet.
  if (icon_.isVisible()) icon_.hide();
  icon_.show();
  // Success is whether Qt reports the icon visible after `show`, not merely that a tray existed.
  return icon_.isVisible();
}

void QtTrayIcon::remove() {
  icon_.hide();
}

bool QtTrayIcon::show_balloon(std::string_view title, std::string_view body) {
  // Returning false tells the caller the balloon was not shown, so it can use another notice.
  if (!QSystemTrayIcon::supportsMessages()) return false;
  icon_.showMessage(text(title), text(body), QSystemTrayIcon::Information, 0);
  return true;
}

void QtTrayWindow::hide() {
  if (window_) window_->hide();
}

void QtTrayWindow::restore() {
  if (!window_) return;
  // A minimised window needs `showNormal`; a plain `show` would leave it minimised.
  if (window_->windowStates() & Qt::WindowMinimized) {
    window_->showNormal();
  } else {
    window_->show();
  }
  // Raise and activate come after showing, because an unmapped window cannot take focus.
  window_->raise();
  window_->requestActivate();
}

void QtTrayWindow::show_inactive(bool raise) {
  if (!window_) return;
  // The no-focus flag is set only when it was absent, and cleared again afterwards, so a window
  // that already refuses focus keeps refusing it.
  const bool took_focus = !(window_->flags() & Qt::WindowDoesNotAcceptFocus);
  if (took_focus) window_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  if (window_->windowStates() & Qt::WindowMinimized) {
    window_->showNormal();
  } else {
    window_->show();
  }
  if (raise) window_->raise();
  if (took_focus) window_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

void QtTrayWindow::show_minimized_inactive() {
  if (!window_) return;
  const bool took_focus = !(window_->flags() & Qt::WindowDoesNotAcceptFocus);
  if (took_focus) window_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  window_->showMinimized();
  if (took_focus) window_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

void QtTrayWindow::warn(std::string_view message) {
  // Not modal: the box must not run an event loop of its own inside the window's close.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tallyhorn"), text(message),
                              QMessageBox::Ok);
  // The object name lets the box be found by name, for instance in tests.
  box->setObjectName(QStringLiteral("tray-warning"));
  // With delete-on-close and `open`, the box frees itself once dismissed, and nothing holds a
  // pointer to it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void QtTrayWindow::quit() {
  QCoreApplication::quit();
}

TrayInstall::TrayInstall(QWindow* window, std::unique_ptr<TrayIcon> icon,
                         std::function<void()> notice)
    : window_(window), icon_(std::move(icon)), tray_window_(window) {
  mode_ = std::make_unique<TrayMode>(*icon_, tray_window_, std::move(notice));
  // Only a QtTrayIcon has Qt signals. Any other TrayIcon gets no activation or menu wiring here.
  if (auto* qt_icon = dynamic_cast<QtTrayIcon*>(icon_.get())) {
    connect(qt_icon, &QtTrayIcon::activated, this,
            [this](TrayActivation activation) { mode_->on_activated(activation); });
    connect(qt_icon, &QtTrayIcon::command, this,
            [this](TrayCommand command) { mode_->on_command(command); });
  }
  // A notification area that comes back (or goes) while the window is in it.
  connect(&host_watch_, &TrayHostWatch::host_changed, this, [this] { mode_->on_host_restarted(); });
  // No icon is left behind when the program ends.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
          [this] { mode_->on_quit(); });
  // The filter is installed last, so no close event can reach `mode_` before everything it uses is
  // connected.
  window_->installEventFilter(this);
}

TrayInstall::~TrayInstall() {
  // The window may already be gone, which QPointer shows as null.
  if (window_) window_->removeEventFilter(this);
  mode_->on_quit();
}

bool TrayInstall::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) {
    // On `Keep` the close is ignored and consumed, so the window stays open. Any other answer lets
    // the event through unchanged.
    if (mode_->on_close() == TrayMode::Close::Keep) {
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

std::shared_ptr<TrayInstall> install_tray_mode(QWindow* window, std::function<void()> notice,
                                               std::unique_ptr<TrayIcon> icon) {
  // A null window gives a null install, which `remove_tray_mode` and `show_without_activation`
  // accept.
  if (!window) return nullptr;
  if (!icon) icon = std::make_unique<QtTrayIcon>();
  return std::make_shared<TrayInstall>(window, std::move(icon), std::move(notice));
}

void remove_tray_mode(std::shared_ptr<TrayInstall>& install) {
  if (!install) return;
  // Close to tray is turned off before the reference is dropped. Any other holder of the pointer
  // keeps an install that no longer hides the window on close.
  install->mode().set_close_to_tray(false);
  install.reset();
}

void show_without_activation(QWindow* window, TrayInstall* install, bool raise) {
  if (install) {
    install->mode().show_without_activation(raise);
    return;
  }
  // Without an install, a temporary wrapper gives the same focus-free show directly on the window.
  QtTrayWindow(window).show_inactive(raise);
}

}  // namespace th
