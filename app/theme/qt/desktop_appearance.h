#pragma once
// The desktop's colour scheme, read from the desktop portal's setting
// "org.freedesktop.appearance" / "color-scheme" over D-Bus and followed through the portal's
// change signal. A portal that is missing or gives anything unexpected counts as light.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "app/theme/theme_choice.h"

namespace th {

class DesktopAppearance : public QObject {
  Q_OBJECT

 public:
  // Reads the setting once (a short blocking call) and subscribes to its changes.
  explicit DesktopAppearance(QDBusConnection connection = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);

  Appearance appearance() const { return appearance_; }

  // The scheme value of the portal: 1 prefers dark; 0 (no preference), 2 (prefers light) and
  // everything else are light.
  static Appearance from_color_scheme(const QVariant& value);

 signals:
  void appearance_changed(th::Appearance appearance);

 private slots:
  void on_setting_changed(const QDBusMessage& message);

 private:
  QDBusConnection connection_;
  Appearance appearance_ = Appearance::light;
};

inline constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";

}  // namespace th
