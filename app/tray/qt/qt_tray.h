#pragma once
// The tray mode on Qt: the icon as a QSystemTrayIcon with its menu, the window as a QWindow, and
// the close request of the window caught before the window closes.
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/tray/tray_mode.h"

namespace th {

// Tells when the desktop's notification-area host changed: a host took over or left the X
// system-tray selection (as Qt's X11 platform reports it), or the StatusNotifier watcher on the
// session bus got a new owner or lost it.
class TrayHostWatch : public QObject {
  Q_OBJECT

 public:
  explicit TrayHostWatch(QObject* parent = nullptr);

 signals:
  void host_changed();
};

// The desktop's notification area. `add` fails where there is none (offscreen, an X server
// without a tray host); called while the icon is shown, it registers the icon again with the
// host that is there now.
class QtTrayIcon : public QObject, public TrayIcon {
  Q_OBJECT

 public:
  QtTrayIcon();
  bool add() override;
  void remove() override;
  bool show_balloon(std::string_view title, std::string_view text) override;

 signals:
  void activated(th::TrayActivation activation);
  void command(th::TrayCommand command);

 private:
  QMenu menu_;
  QSystemTrayIcon icon_;
};

class QtTrayWindow : public TrayWindow {
 public:
  explicit QtTrayWindow(QWindow* window) : window_(window) {}
  void hide() override;
  void restore() override;
  void show_inactive(bool raise) override;
  void show_minimized_inactive() override;
  void warn(std::string_view text) override;
  void quit() override;

 private:
  QPointer<QWindow> window_;
};

// A window's tray mode with its icon and its close filter. The filter stays on the window while
// this object lives; the settings screen drops it when the preference is turned off.
class TrayInstall : public QObject {
  Q_OBJECT

 public:
  TrayInstall(QWindow* window, std::unique_ptr<TrayIcon> icon, std::function<void()> notice);
  ~TrayInstall() override;

  TrayMode& mode() { return *mode_; }
  QWindow* window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWindow> window_;
  std::unique_ptr<TrayIcon> icon_;
  QtTrayWindow tray_window_;
  std::unique_ptr<TrayMode> mode_;
  TrayHostWatch host_watch_;
};

// Installs close to tray on `window`; `icon` none: the desktop's notification area. None when
// there is no window to install it on.
std::shared_ptr<TrayInstall> install_tray_mode(QWindow* window, std::function<void()> notice,
                                               std::unique_ptr<TrayIcon> icon = nullptr);

// Turning the preference off: the next close closes the window.
void remove_tray_mode(std::shared_ptr<TrayInstall>& install);

// Shows a window without taking the focus (a game moment), out of the tray when it is there.
void show_without_activation(QWindow* window, TrayInstall* install, bool raise);

}  // namespace th
