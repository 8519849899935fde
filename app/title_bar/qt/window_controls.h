#pragma once
// The title bar's link to its window: whether it is maximised (followed through the window's
// state changes, whoever made them), the maximise button's tooltip and icon, and the window
// operations of the buttons and of the bar itself (drag, double-click).
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

namespace th {

class WindowControls : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE set_window NOTIFY window_changed)
  Q_PROPERTY(bool maximized READ maximized NOTIFY state_changed)
  Q_PROPERTY(QString maximizeTooltip READ maximize_tooltip NOTIFY state_changed)
  Q_PROPERTY(QString maximizeIcon READ maximize_icon NOTIFY state_changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString minimizeTooltip READ minimize_tooltip CONSTANT)
  Q_PROPERTY(QString closeTooltip READ close_tooltip CONSTANT)
  Q_PROPERTY(QColor closeHoverBackground READ close_hover_background CONSTANT)
  Q_PROPERTY(QColor closePressedBackground READ close_pressed_background CONSTANT)
  Q_PROPERTY(QColor closeActiveIcon READ close_active_icon CONSTANT)

 public:
  explicit WindowControls(QObject* parent = nullptr);

  QQuickWindow* window() const { return window_; }
  void set_window(QQuickWindow* window);
  bool maximized() const;
  QString maximize_tooltip() const;
  QString maximize_icon() const;
  QString title() const;
  QString minimize_tooltip() const;
  QString close_tooltip() const;
  QColor close_hover_background() const;
  QColor close_pressed_background() const;
  QColor close_active_icon() const;

  Q_INVOKABLE void minimize();
  // Restores a maximised window, maximises any other.
  Q_INVOKABLE void toggleMaximize();
  // Asks the window to close: its close handler may turn that into hiding to the tray.
  Q_INVOKABLE void close();
  Q_INVOKABLE void startMove();

 signals:
  void window_changed();
  void state_changed();

 private:
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection state_connection_;
};

}  // namespace th
