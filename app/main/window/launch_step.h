#pragma once
// The GUI application's launch step: the component kit, the theme and fonts, the options and
// centred bounds of the one window, the launch-time loading, then the main window or the
// start-up failure window with its reopen listener, and the release of the starting mutex once
// the window exists.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main/launch.h"
#include "app/main/single_instance.h"
#include "app/main/window/windows.h"
#include "platform/credentials/credential_store.h"

namespace th {

struct LaunchArgs {
  std::optional<std::string> update_notice;
  platform::NamedMutex* starting = nullptr;  // released and closed once the window is open
  bool started_at_logon = false;
  PageFactory make_page;  // the main window's page; none: a window without a page
};

// Everything the launch step made; it lives until the event loop ends.
struct Launched {
  std::unique_ptr<QQmlApplicationEngine> engine;
  std::unique_ptr<DesktopAppearance> desktop;
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<UnavailableWindow> failure;
  std::unique_ptr<app::WindowOperations> operations;
  std::optional<app::ReopenHandler> reopen;
  std::unique_ptr<QSocketNotifier> reopen_notifier;

  QQuickWindow* window() const;
};

// Called once the window has drawn its first frame (the start-up benchmark measures it).
using FirstFrameHook = std::function<void(QQuickWindow&)>;

// The launch step. The error is the framework's reason when no window could be created; the
// caller stops the program with "Failed to open window".
Result<std::unique_ptr<Launched>, std::string> on_application_launch(
    QApplication& app, LaunchArgs args, CredentialStore& credentials,
    std::shared_ptr<CredentialStore> saving_credentials, FirstFrameHook first_frame = nullptr);

}  // namespace th
