#pragma once
// The window's last input kind: whether the last key, button or touch input came from the
// keyboard. Views use it for their focus-visible styles (a focus given by a click shows none).

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace th {

class InputKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per application: InputKind::instance()")
  Q_PROPERTY(bool keyboard READ keyboard NOTIFY changed)

 public:
  // Watches the application's input events from the first call on.
  static InputKind* instance();

  bool keyboard() const { return keyboard_; }

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
  void set_keyboard(bool keyboard);

  bool keyboard_ = false;
};

}  // namespace th
