/*
 * Re-applies the theme preference against the desktop's appearance: once on construction, when the
 * preference is set, and on each `appearance_changed` of the desktop source.
 */
#include "app/theme/qt/theme_follower.h"

#include "app/theme/qt/app_theme.h"

namespace th {

ThemeFollower::ThemeFollower(DesktopAppearance& desktop, ThemePreference preference,
                             QObject* parent)
    : QObject(parent), desktop_(desktop), preference_(preference) {
  // The lambda ignores the signal's value and reads `desktop_.appearance()` again, so one path
  // serves every trigger.
  connect(&desktop_, &DesktopAppearance::appearance_changed, this, [this] { apply(); });
  apply();
}

void ThemeFollower::set_preference(ThemePreference preference) {
  preference_ = preference;
  apply();
}

void ThemeFollower::apply() {
  apply_theme_preference(preference_, desktop_.appearance());
}

}  // namespace th
