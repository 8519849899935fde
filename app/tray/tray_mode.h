#pragma once
// Close to tray: with the preference on, closing the window hides it and leaves an icon in the
// notification area; the icon's menu ("Ouvrir", "Quitter") or a double-click brings it back.
// The icon and the window are reached through two small interfaces, so the decisions below are
// the same for the desktop's tray and for the fakes of the tests.
#include <functional>
#include <memory>
#include <string_view>

namespace th {

inline constexpr std::string_view kTrayUnavailableText =
    "La zone de notification est indisponible. La fenêtre reste accessible.";
inline constexpr std::string_view kTrayTooltip = "Tallyhorn";
inline constexpr std::string_view kTrayBalloonTitle = "Tallyhorn reste ouvert";
inline constexpr std::string_view kTrayBalloonText =
    "L’application continue dans la zone de notification. Double-cliquez sur son icône pour la "
    "rouvrir, ou faites un clic droit pour la quitter.";
inline constexpr std::string_view kTrayMenuOpen = "Ouvrir";
inline constexpr std::string_view kTrayMenuQuit = "Quitter";

// The notification-area icon.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Puts the icon (tooltip "Tallyhorn", menu "Ouvrir" / "Quitter") in the notification area;
  // false when there is none.
  virtual bool add() = 0;
  virtual void remove() = 0;
  // Shows the one-time balloon on the icon; false when the notification area refused it.
  virtual bool show_balloon(std::string_view title, std::string_view text) = 0;
};

// The window the icon stands for.
class TrayWindow {
 public:
  virtual ~TrayWindow() = default;
  virtual void hide() = 0;
  // Shows the window again (restored when it was minimised), in front and active.
  virtual void restore() = 0;
  // Shows the window without taking the focus (restored when minimised); `raise` brings it
  // above the other windows.
  virtual void show_inactive(bool raise) = 0;
  // A minimised, inactive window at its normal bounds (a start at logon without the icon).
  virtual void show_minimized_inactive() = 0;
  // A warning box on the window.
  virtual void warn(std::string_view text) = 0;
  // Ends the program ("Quitter").
  virtual void quit() = 0;
};

enum class TrayActivation { Click, DoubleClick, KeySelect, Context };
enum class TrayCommand { Open = 1, Quit = 2 };

// The tray mode of one window. `notice`, when given, is called once, after the first balloon the
// notification area accepted (the settings then record that it was shown).
class TrayMode {
 public:
  TrayMode(TrayIcon& icon, TrayWindow& window, std::function<void()> notice = nullptr);

  enum class Close { Proceed, Keep };
  // A close request of the window: Proceed lets the window close; Keep leaves it open or hidden.
  Close on_close();
  void on_activated(TrayActivation activation);
  void on_command(TrayCommand command);
  // The notification area came back after a restart of its host.
  void on_host_restarted();
  // The application quits or the session ends: no icon is left behind.
  void on_quit();

  // Back from the tray: the icon goes, the window shows in front.
  void restore();
  // The icon goes (the window is about to be shown by someone else: a reopen request).
  void leave_tray() { remove_icon(); }
  // A game moment: the window shows without taking the focus; the icon goes when shown.
  void show_without_activation(bool raise);
  // A start at logon: only the icon when it can be added, else a minimised inactive window.
  void start_hidden_at_logon();

  // The settings screen turns the preference off before it removes the mode.
  void set_close_to_tray(bool on) { close_to_tray_ = on; }
  bool close_to_tray() const { return close_to_tray_; }
  bool icon_shown() const { return icon_shown_; }
  bool notice_pending() const { return static_cast<bool>(notice_); }

 private:
  void remove_icon();

  TrayIcon& icon_;
  TrayWindow& window_;
  std::function<void()> notice_;
  bool close_to_tray_ = true;
  bool icon_shown_ = false;
};

// A window started at logon without any tray mode: minimised and inactive.
void start_hidden_at_logon(TrayMode* mode, TrayWindow& window);

}  // namespace th
