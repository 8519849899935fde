#pragma once
// The two root windows: the main window (title bar, then the page or the settings view) and the
// start-up failure window. Each opener builds its window in a fixed order and gives it back, or
// the reason the window could not be created.
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/state/root_view_state.h"
#include "app/main/window/root_view_model.h"
#include "app/main/window/worker_pump.h"
#include "app/motion/motion_watch.h"
#include "app/page/page.h"
#include "app/release/update_check_job.h"
#include "app/settings/key_form.h"
#include "app/settings/qt/key_form_model.h"
#include "app/settings/qt/threaded_config_saver.h"
#include "app/theme/qt/desktop_appearance.h"
#include "app/theme/qt/theme_follower.h"
#include "app/tray/qt/qt_tray.h"
#include "app/worker/game_data_thread.h"
#include "app/worker/threads.h"
#include "app/worker/worker_message.h"
#include "core/util/result.h"
#include "platform/credentials/credential_store.h"

namespace th {

// What the main window is opened with: the products of the launch-time loading.
struct MainWindowInit {
  std::string configured_riot_id;
  std::filesystem::path config_path;
  Config config;
  std::shared_ptr<RiotClient> riot_client;
  std::optional<std::filesystem::path> game_data_folder;
  std::optional<std::string> startup_notice;
  std::shared_ptr<MatchStore> store;
};

// What the page hosted by the main window gives it.
struct PageHooks {
  std::function<void(WorkerMessage)> on_message;  // each message of the worker channel
  std::function<PageActivity()> activity;
  std::function<void()> request_account_refresh;
  std::function<void()> set_syncing;
  std::function<void(bool)> set_open_recap_at_match_end;
  std::function<void(const std::string&)> settle_account_selection;
  std::function<void()> hold_motion;
  std::function<void()> release_motion;
  std::function<uint8_t()> champion_sort;  // the page's card sort: 0 mastery, 1 name
  // The window's animation-suppression flag changed: set while the window is not shown
  // (minimised, hidden in the notification area, or not exposed).
  std::function<void(bool)> set_animations_suppressed;
};

// The page of the main window: the object its QML draws (the window's `root.page`) and its
// hooks.
struct HostedPage {
  std::unique_ptr<QObject> host;
  PageHooks hooks;
};
// Builds the main window's page on the store with its start-up values and a sender of the
// worker channel; the page reports its events and its redraws through the two callbacks.
using PageFactory = std::function<HostedPage(
    std::shared_ptr<MatchStore> store, const PageInit& init, WorkerSender sender,
    std::function<void(PageEvent)> on_event, std::function<void()> on_redraw)>;

// The pieces of the process the windows use; the program gives the real ones, tests their own.
struct WindowServices {
  DesktopAppearance* desktop = nullptr;          // the desktop's colour scheme
  std::shared_ptr<CredentialStore> credentials;  // used by the saving thread only
  // The background threads; the defaults are the program's.
  std::function<std::shared_ptr<GameDataWorker>(const std::filesystem::path&, const WorkerSender&)>
      start_game_data;
  std::function<void(std::shared_ptr<MatchStore>, std::string, std::shared_ptr<GameDataWorker>,
                     const WorkerSender&)>
      start_workers;
  // Starts one update check (beta channel or not) that reports on the settings view's update
  // channel; none: no check.
  std::function<void(bool beta, release::UpdateSender)> start_update_check;
  // The desktop's animation setting; none: the desktop's own.
  std::function<std::unique_ptr<AnimationSetting>()> animation_setting;
  // Close to tray's notification area; none: the desktop's.
  std::function<std::unique_ptr<TrayIcon>()> tray_icon;
  // The page; none: the window opens without a page (messages are dropped).
  PageFactory make_page;
};

class MainWindow : public QObject {
  Q_OBJECT

 public:
  ~MainWindow() override;

  QQuickWindow* window() const { return window_; }
  RootViewState& state() { return *state_; }
  KeyForm& key_form() { return *form_; }
  RootViewModel& model() { return *model_; }
  TrayInstall* tray() const { return tray_.get(); }
  bool needs_setup() const { return needs_setup_; }
  // The page of the main window, built with it (none without a page factory).
  QObject* page_host() const { return page_host_.get(); }
  const std::optional<std::string>& startup_notice() const { return startup_notice_; }

  // The page's side of the window (none yet: messages are dropped, the page is idle).
  void set_page_hooks(PageHooks hooks);
  // A page event reported to the root view.
  void on_page_event(PageEvent event);

 private:
  friend Result<std::unique_ptr<MainWindow>, std::string> open_main_window(QQmlEngine&,
                                                                           MainWindowInit,
                                                                           WindowServices,
                                                                           WindowOptions, Bounds);
  MainWindow() = default;
  bool deliver_one();
  // Tells the page when the window's animation-suppression flag changed: set while the window
  // is hidden, minimised or not exposed.
  void follow_visibility();
  void follow_visibility_soon();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The tray mode's one-time balloon notice while the settings have not recorded it; none after.
  std::function<void()> tray_notice();

  MainWindowInit init_;
  WindowServices services_;
  bool needs_setup_ = false;
  std::optional<std::string> startup_notice_;
  PageHooks page_;
  bool page_suppressed_ = false;  // the flag as the page was last told it
  std::unique_ptr<ThreadedConfigSaver> saver_;
  std::unique_ptr<KeyForm> form_;
  std::unique_ptr<KeyFormModel> form_model_;
  std::unique_ptr<RootViewState> state_;
  std::unique_ptr<RootViewModel> model_;
  std::unique_ptr<ThemeFollower> theme_;
  std::unique_ptr<MotionWatch> motion_;
  std::optional<WorkerSender> sender_;
  std::optional<WorkerReceiver> receiver_;
  std::unique_ptr<WorkerPump> pump_;
  std::shared_ptr<GameDataWorker> game_data_;
  std::shared_ptr<TrayInstall> tray_;
  std::unique_ptr<QObject> page_host_;  // goes after the window, whose page view draws it
  QPointer<QQuickWindow> window_;
};

// Opens the main window: the window, the reduced-motion watch, the worker channel and its pump,
// the game-data thread, the settings view (theme, close to tray, the first update check), the
// subscriptions, the background threads unless the first-run key screen shows, and the placement
// (shown centred, or hidden at logon).
Result<std::unique_ptr<MainWindow>, std::string> open_main_window(QQmlEngine& engine,
                                                                  MainWindowInit init,
                                                                  WindowServices services,
                                                                  WindowOptions options,
                                                                  Bounds bounds);

class UnavailableWindow : public QObject {
  Q_OBJECT

 public:
  ~UnavailableWindow() override;
  QQuickWindow* window() const { return window_; }
  TrayInstall* tray() const { return tray_.get(); }

 private:
  friend Result<std::unique_ptr<UnavailableWindow>, std::string> open_unavailable_window(
      QQmlEngine&, std::vector<std::string>, Preferences, std::optional<std::string>,
      WindowServices, WindowOptions, Bounds);
  UnavailableWindow() = default;

  std::unique_ptr<UnavailableModel> model_;
  std::unique_ptr<ThemeFollower> theme_;
  std::shared_ptr<TrayInstall> tray_;
  QPointer<QQuickWindow> window_;
};

// Opens the start-up failure window with the failure's lines (then the update notice), the theme
// of the failure's preferences, close to tray when they ask for it, and no background work.
Result<std::unique_ptr<UnavailableWindow>, std::string> open_unavailable_window(
    QQmlEngine& engine, std::vector<std::string> lines, Preferences preferences,
    std::optional<std::string> update_notice, WindowServices services, WindowOptions options,
    Bounds bounds);

}  // namespace th
