/*
 * Builds the GUI at launch: the control style, the QML engine, the theme, the centred bounds, and
 * then either the main window or, when launch-state loading fails, the start-up failure window.
 * The opened window is wrapped in QtWindowOperations and given a reopen listener, whose socket a
 * QSocketNotifier watches so that requests are served on the event loop. An optional hook runs on
 * the first swapped frame, and the starting mutex is released last. Everything made is owned by
 * the returned Launched.
 */
#include "app/main/window/launch_step.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QScreen>
#include <iostream>

#include "app/test_hooks/test_hooks.h"
#include "app/theme/qt/app_theme.h"

namespace th {
namespace {

// The reopen answer of a second copy, on a root window and the tray mode it holds at the time
// of the request (the settings install and remove it while the window lives).
class QtWindowOperations : public app::WindowOperations {
 public:
  // The tray is reached through a function, so the tray mode in place when the request arrives is
  // the one that is used.
  QtWindowOperations(QQuickWindow* window, std::function<TrayInstall*()> tray)
      : window_(window), tray_(std::move(tray)) {}
  // QPointer turns null when the window is destroyed, so the mark disappears together with the
  // window.
  bool has_reopen_mark() const override { return !window_.isNull(); }
  void leave_notification_area() override {
    // Does nothing when there is no tray getter or it returns no tray.
    if (TrayInstall* tray = tray_ ? tray_() : nullptr) tray->mode().leave_tray();
  }
  bool is_minimized() const override {
    return window_ && (window_->windowStates() & Qt::WindowMinimized);
  }
  void restore() override {
    if (window_) window_->showNormal();
  }
  void show() override {
    if (window_) window_->show();
  }
  void bring_to_front() override {
    if (!window_) return;
    window_->raise();
    // Raising alone does not move the focus, so activation is requested as well.
    window_->requestActivate();
  }

 private:
  QPointer<QQuickWindow> window_;
  std::function<TrayInstall*()> tray_;
};

// With no primary screen the area equals the window's size, so centred_bounds places the window at
// 0,0.
Bounds screen_bounds() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return Bounds{0, 0, WindowOptions::kWidth, WindowOptions::kHeight};
  // availableGeometry leaves out the space reserved for panels and taskbars.
  QRect r = screen->availableGeometry();
  return Bounds{r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QQuickWindow* Launched::window() const {
  // main is checked first; after a successful launch only one of the two windows is set.
  if (main) return main->window();
  if (failure) return failure->window();
  return nullptr;
}

Result<std::unique_ptr<Launched>, std::string> on_application_launch(
    QApplication& app, LaunchArgs args, CredentialStore& credentials,
    std::shared_ptr<CredentialStore> saving_credentials, FirstFrameHook first_frame) {
  auto launched = std::make_unique<Launched>();
  // 1. The component kit: Qt Quick Controls in their plain style, our palette on top.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  // The style is set before the engine exists, so every QML file that is loaded picks it up.
  launched->engine = std::make_unique<QQmlApplicationEngine>();
  launched->engine->addImportPath(QStringLiteral("qrc:/"));
  // 3. Fonts and both palettes.
  apply_app_theme(app);
  launched->desktop = std::make_unique<DesktopAppearance>();
  // 4. The window's options and centred bounds, computed once.
  WindowOptions options{args.started_at_logon};
  const Bounds bounds = centred_bounds(screen_bounds());

  WindowServices services;
  services.desktop = launched->desktop.get();
  services.credentials = std::move(saving_credentials);
  services.start_game_data = [](const std::filesystem::path& folder, const WorkerSender& sender) {
    return start_game_data_worker(folder, sender);
  };
  services.start_workers = [](std::shared_ptr<MatchStore> store, std::string riot_id,
                              std::shared_ptr<GameDataWorker> game_data,
                              const WorkerSender& sender) {
    // Workers get their clock from the test hooks, which lets tests control time.
    start_workers(std::move(store), std::move(riot_id), std::move(game_data), sender,
                  test_hooks::worker_clock());
  };
  services.start_update_check = [](bool beta, release::UpdateSender reply) {
    release::spawn_update_check(beta, std::move(reply));
  };
  services.make_page = std::move(args.make_page);

  // 5. Launch-time loading.
  auto loaded = app::load_launch_state(credentials);
  std::function<TrayInstall*()> tray;
  // A failed load opens the failure window instead; in both branches tray ends up pointing at the
  // opened window's tray.
  if (!loaded) {
    // 6. The start-up failure window.
    app::LaunchFailure failure = std::move(loaded).error();
    auto opened =
        open_unavailable_window(*launched->engine, std::move(failure.lines), failure.preferences,
                                args.update_notice, services, options, bounds);
    if (!opened) return err(opened.error());
    launched->failure = std::move(opened).value();
    UnavailableWindow* opened_failure = launched->failure.get();
    // A raw pointer is captured because Launched owns the window until the event loop ends.
    tray = [opened_failure] { return opened_failure->tray(); };
  } else {
    // 7. The main window, with the update notice before the loading's notice.
    app::LaunchState state = std::move(loaded).value();
    MainWindowInit init;
    init.configured_riot_id = state.configured_riot_id;
    init.config_path = state.config_path;
    init.config = state.config;
    init.riot_client = state.riot_client;
    init.game_data_folder = state.game_data_folder;
    // The update notice goes before the loading notice, joined by a line break.
    init.startup_notice = join_notices(args.update_notice, state.startup_notice);
    init.store = state.store;
    auto opened = open_main_window(*launched->engine, std::move(init), services, options, bounds);
    if (!opened) return err(opened.error());
    launched->main = std::move(opened).value();
    MainWindow* main = launched->main.get();
    tray = [main] { return main->tray(); };
  }
  QQuickWindow* window = launched->window();

  // The window's mark: a second copy asks it to come to the front.
  launched->operations = std::make_unique<QtWindowOperations>(window, std::move(tray));
  // A failure here prints a message and leaves the window without reopen support; the launch goes
  // on.
  launched->reopen = app::install_reopen_handler(*launched->operations, std::cerr);
  if (launched->reopen) {
    launched->reopen_notifier =
        std::make_unique<QSocketNotifier>(launched->reopen->native_handle(), QSocketNotifier::Read);
    // The pointer stays valid because Launched lives on the heap and returning the unique_ptr does
    // not move it.
    app::ReopenHandler* handler = &*launched->reopen;
    // Using the window as the context object drops this connection when the window is destroyed.
    QObject::connect(launched->reopen_notifier.get(), &QSocketNotifier::activated, window,
                     [handler] { handler->handle_pending(); });
  }
  if (first_frame) {
    // The shared connection lets the lambda disconnect itself, so the hook runs for the first
    // frame only.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                   [window, first_frame, connection] {
                                     QObject::disconnect(*connection);
                                     first_frame(*window);
                                   });
  }

  // 9. A second copy started from now on finds this window.
  if (args.starting) app::release_and_close_mutex(*args.starting);
  // The starting mutex has just been released, so a second copy that was waiting on it now finds
  // the listener already in place.
  return launched;
}

}  // namespace th
