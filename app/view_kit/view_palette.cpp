/*
 * Maps palette roles to QColors for a ThemeMode. ViewPalette rebuilds its whole colors map from
 * palette_entries() when it is constructed and on each change of mode, and it emits changed only
 * after the rebuild is done.
 */
#include "app/view_kit/view_palette.h"

namespace th {

QColor palette_qcolor(ThemeMode mode, std::string_view role) {
  if (auto color = palette_color(mode, role)) return to_qcolor(*color);
  return QColor(Qt::transparent);
}

QColor palette_qcolor(ThemeMode mode, std::optional<std::string_view> role) {
  return role ? palette_qcolor(mode, *role) : QColor(Qt::transparent);
}

ViewPalette::ViewPalette(ThemeMode mode, QObject* parent) : QObject(parent), mode_(mode) {
  fill();
}

void ViewPalette::set_dark(bool dark) {
  const ThemeMode mode = dark ? ThemeMode::dark : ThemeMode::light;
  if (mode == mode_) return;
  mode_ = mode;
  fill();
  emit changed();
}

void ViewPalette::fill() {
  // The map is cleared first so that no key from an earlier fill survives; each key gets its
  // colour for the current mode, or transparent when the mode sets none.
  colors_.clear();
  for (const PaletteEntry& entry : palette_entries()) {
    colors_.insert(QString::fromUtf8(entry.key.data(), static_cast<qsizetype>(entry.key.size())),
                   palette_qcolor(mode_, entry.key));
  }
}

}  // namespace th
