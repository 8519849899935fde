#pragma once
// Keeps the theme mode on what the preference asks for: with "system" it follows every change of
// the desktop's appearance at once; with "light" or "dark" the desktop changes nothing.
#include <QObject>

#include "app/theme/qt/desktop_appearance.h"
#include "core/config/config.h"

namespace th {

class ThemeFollower : public QObject {
  Q_OBJECT

 public:
  // Applies `preference` at once.
  ThemeFollower(DesktopAppearance& desktop, ThemePreference preference, QObject* parent = nullptr);

  ThemePreference preference() const { return preference_; }
  void set_preference(ThemePreference preference);

 private:
  void apply();

  DesktopAppearance& desktop_;
  ThemePreference preference_;
};

}  // namespace th
