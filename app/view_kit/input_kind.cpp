/*
 * A single application-wide event filter sets the keyboard flag on key presses and clears it on
 * mouse, touch and tablet presses. The changed signal fires only when the flag actually flips.
 */
#include "app/view_kit/input_kind.h"

#include <QCoreApplication>
#include <QEvent>

namespace th {

InputKind* InputKind::instance() {
  static InputKind* kind = [] {
    auto* created = new InputKind(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(created);
    return created;
  }();
  return kind;
}

bool InputKind::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      set_keyboard(true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      set_keyboard(false);
      break;
    default:
      break;
  }
  // The filter only observes, and returning the base result lets every event reach its target.
  return QObject::eventFilter(watched, event);
}

void InputKind::set_keyboard(bool keyboard) {
  if (keyboard_ == keyboard) return;
  keyboard_ = keyboard;
  emit changed();
}

}  // namespace th
