#pragma once
// The decisions of the two root windows that need no window: the window's options, which body
// the main window shows (the mode machine Setup -> Page <-> Settings), when its title-bar
// buttons are enabled, what the settings view's notices and the page's events do, and the lines
// of the start-up failure window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/page/page_event.h"
#include "app/settings/key_form.h"
#include "core/error/error.h"
#include "core/store/records.h"
#include "core/util/result.h"

namespace th {

// The one window of the process, as the launch step opens it.
struct WindowOptions {
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 860;
  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 216;
  static constexpr const char* kTitle = "Tallyhorn";

  bool started_at_logon = false;
  // Started at logon, the window is created hidden and unfocused.
  bool show_on_open() const { return !started_at_logon; }
  bool focus_on_open() const { return !started_at_logon; }
};

struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

// 1280 × 860 centred on the screen area given (halves rounded towards the top left).
Bounds centred_bounds(const Bounds& screen);

// The update notice, a line break, then the loading notice; one alone unchanged; none.
std::optional<std::string> join_notices(std::optional<std::string> update_notice,
                                        std::optional<std::string> loading_notice);

// True when no Riot API key is set and no account is stored (a listing that failed counts as
// none): the main window then opens on the first-run key screen.
bool needs_setup(const std::string& riot_api_key,
                 const CoreResult<std::vector<AccountRow>>& accounts);

// The lines of the start-up failure window: the failure's, then the update notice.
std::vector<std::string> unavailable_lines(std::vector<std::string> failure_lines,
                                           const std::optional<std::string>& update_notice);

enum class ViewMode : std::uint8_t { Setup = 0, Page = 1, Settings = 2 };

// The settings view's change notice, by kind.
struct ChangeNotice {
  enum class Kind : std::uint8_t {
    KeySaved = 0,
    Back = 1,
    UpdateReady = 2,
    OpenRecapAtMatchEnd = 3,
    AccountDeleted = 4,
  };
  ChangeNotice(Kind k, bool f = false, std::string p = {})
      : kind(k), flag(f), puuid(std::move(p)) {}

  Kind kind;
  bool flag;          // OpenRecapAtMatchEnd
  std::string puuid;  // AccountDeleted
};
ChangeNotice change_notice_of(const KeyFormEvent& event);

// What the page tells about its own work, for the refresh button.
struct PageActivity {
  bool progress_running = false;   // an import or refresh shows its progress
  bool refresh_in_flight = false;  // an account refresh job runs
  bool syncing = false;
};

// The mode machine of the main window. Every effect goes through `Effects`, so the machine is
// the same for the window and for the tests.
class RootViewState {
 public:
  struct Effects {
    std::function<void()> start_workers;
    std::function<void()> set_page_syncing;
    std::function<void()> request_account_refresh;
    std::function<void(bool)> set_open_recap_at_match_end;
    std::function<void(const std::string&)> settle_account_selection;
    std::function<void()> settings_shown;   // the settings view re-reads its panes
    std::function<void()> settings_hidden;  // the settings view resets
    std::function<void()> hold_page_motion;
    std::function<void()> release_page_motion;
    std::function<void(bool raise)> show_without_activation;
    std::function<void()> redraw;
  };

  // Starts at Page (the window opener starts the workers) or at Setup.
  RootViewState(bool needs_setup, bool started_at_logon, Effects effects);

  ViewMode mode() const { return mode_; }
  bool workers_started() const { return workers_started_; }
  // Started at logon the body stays empty until the deferred update after the first render.
  bool started_at_logon() const { return started_at_logon_; }
  void clear_started_at_logon();

  // The body is built after the window has drawn its first frame, so that frame is only the
  // title bar over the background and comes as soon as the platform allows. From then on the
  // page is built; the settings view is built the first time it is shown (at once when the
  // window opens on the key screen) and kept.
  void on_first_frame();
  bool first_frame_drawn() const { return first_frame_drawn_; }
  bool page_built() const { return first_frame_drawn_; }
  bool settings_view_built() const { return first_frame_drawn_ && settings_reached_; }

  bool refresh_enabled(bool key_saved, const PageActivity& page) const;
  bool settings_enabled() const { return mode_ == ViewMode::Page; }
  bool update_enabled() const { return mode_ == ViewMode::Page; }

  // The workers start here when the window opened in Page mode.
  void start();
  void open_settings();
  void show_page();
  void on_change_notice(const ChangeNotice& notice);
  void on_page_event(PageEvent event);

 private:
  void start_workers_once();
  static void call(const std::function<void()>& f) {
    if (f) f();
  }

  ViewMode mode_;
  bool started_at_logon_;
  bool workers_started_ = false;
  bool first_frame_drawn_ = false;
  bool settings_reached_;
  Effects effects_;
};

}  // namespace th
