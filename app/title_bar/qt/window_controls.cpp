/*
 * Bridges a title bar in QML to the QQuickWindow it controls. The tooltip and icon texts come from
 * the toolkit-free button table, so they match the widget-free tests. `set_window` keeps one
 * connection to the window's state changes, which re-notifies the properties that depend on
 * maximisation. Every window operation does nothing when no window is set.
 */
#include "app/title_bar/qt/window_controls.h"

#include "app/theme/qt/theme_object.h"
#include "app/title_bar/title_bar.h"

namespace th {
namespace {

// The view carries an explicit length, since a string_view need not end in a null byte.
QString text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

WindowControls::WindowControls(QObject* parent) : QObject(parent) {}

void WindowControls::set_window(QQuickWindow* window) {
  if (window == window_) return;
  // The old window's connection is dropped first, so its state changes no longer reach this
  // object.
  disconnect(state_connection_);
  window_ = window;
  if (window_) {
    state_connection_ =
        connect(window_, &QWindow::windowStateChanged, this, &WindowControls::state_changed);
  }
  emit window_changed();
  // Both are emitted, because `maximized`, the tooltip and the icon depend on which window is set.
  emit state_changed();
}

bool WindowControls::maximized() const {
  // No window, or one already destroyed and cleared by QPointer, reads as not maximised.
  return window_ && (window_->windowStates() & Qt::WindowMaximized);
}

QString WindowControls::maximize_tooltip() const {
  return text(maximize_button(maximized()).tooltip);
}
QString WindowControls::maximize_icon() const {
  return text(maximize_button(maximized()).icon);
}
QString WindowControls::title() const {
  return text(kWindowTitle);
}
QString WindowControls::minimize_tooltip() const {
  // Indices 0 and 2 are minimise and close. Their entries do not depend on the argument, so
  // `false` is arbitrary.
  return text(window_buttons(false)[0].tooltip);
}
QString WindowControls::close_tooltip() const {
  return text(window_buttons(false)[2].tooltip);
}
QColor WindowControls::close_hover_background() const {
  return to_qcolor(kCloseHoverBackground);
}
QColor WindowControls::close_pressed_background() const {
  return to_qcolor(kClosePressedBackground);
}
QColor WindowControls::close_active_icon() const {
  return to_qcolor(kCloseActiveIcon);
}

void WindowControls::minimize() {
  if (window_) window_->showMinimized();
}

void WindowControls::toggleMaximize() {
  if (!window_) return;
  if (maximized()) {
    window_->showNormal();
  } else {
    window_->showMaximized();
  }
}

void WindowControls::close() {
  if (window_) window_->close();
}

void WindowControls::startMove() {
  if (window_) window_->startSystemMove();
}

}  // namespace th
