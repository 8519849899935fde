/*
 * TrayMode decides, for one window, whether a close request closes it or hides it behind a
 * notification-area icon, and it brings the window back on an icon activation, a menu command, a
 * host restart or quit. The one shared state is icon_shown_. Every path that shows the window
 * again goes through remove_icon, which calls icon_.remove() only while that flag is set and
 * clears it first.
 */
#include "app/tray/tray_mode.h"

namespace th {

TrayMode::TrayMode(TrayIcon& icon, TrayWindow& window, std::function<void()> notice)
    : icon_(icon), window_(window), notice_(std::move(notice)) {}

TrayMode::Close TrayMode::on_close() {
  if (!close_to_tray_) return Close::Proceed;
  if (icon_shown_) return Close::Keep;
  if (!icon_.add()) {
    window_.warn(kTrayUnavailableText);
    return Close::Keep;
  }
  icon_shown_ = true;
  window_.hide();
  if (notice_) {
    // The callback is moved out before the balloon so that notice_pending() is already false while
    // it runs. It is put back only when the balloon was refused.
    std::function<void()> notice = std::move(notice_);
    notice_ = nullptr;
    if (icon_.show_balloon(kTrayBalloonTitle, kTrayBalloonText)) {
      notice();
    } else {
      notice_ = std::move(notice);  // the next close tries again
    }
  }
  return Close::Keep;
}

void TrayMode::on_activated(TrayActivation activation) {
  if (!icon_shown_) return;
  if (activation == TrayActivation::DoubleClick || activation == TrayActivation::KeySelect) {
    restore();
  }
}

void TrayMode::on_command(TrayCommand command) {
  switch (command) {
    case TrayCommand::Open:
      restore();
      return;
    case TrayCommand::Quit:
      remove_icon();
      window_.quit();
      return;
  }
}

void TrayMode::on_host_restarted() {
  if (!icon_shown_) return;
  // When add() fails again, the window is shown so that it is not left hidden with no icon to
  // reach it.
  if (icon_.add()) return;
  restore();
  window_.warn(kTrayUnavailableText);
}

void TrayMode::on_quit() {
  remove_icon();
}

void TrayMode::remove_icon() {
  if (!icon_shown_) return;
  icon_shown_ = false;
  icon_.remove();
}

void TrayMode::restore() {
  remove_icon();
  window_.restore();
}

void TrayMode::show_without_activation(bool raise) {
  remove_icon();
  window_.show_inactive(raise);
}

void TrayMode::start_hidden_at_logon() {
  if (icon_.add()) {
    icon_shown_ = true;
    window_.hide();
    return;
  }
  window_.show_minimized_inactive();
}

void start_hidden_at_logon(TrayMode* mode, TrayWindow& window) {
  if (mode) {
    mode->start_hidden_at_logon();
  } else {
    window.show_minimized_inactive();
  }
}

}  // namespace th
