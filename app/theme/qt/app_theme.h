#pragma once
// Set-up of the theme before the first window: the carried fonts, the families, the palette of
// the starting mode; and the mode choice that follows the preference and the desktop.
#include <QByteArray>
#include <QFont>
#include <QString>

#include "app/theme/theme_choice.h"

class QGuiApplication;

namespace th {

// Adds one font from its file data and tells whether it resolves to exactly `family` at
// `weight` in the normal style. A font the text system refuses gets the line
// "Failed to load {family}: {cause}" on the standard error stream.
bool register_font(const QByteArray& data, const QString& family, int weight);

// What `apply_app_theme` found usable.
struct ThemeFonts {
  bool text = false;     // the text family, every carried weight
  bool display = false;  // the display family at its weight
};

// Registers the carried fonts, makes the text family the application font, sets the display
// family of headings and installs the palette of the current mode. Once, before any window.
ThemeFonts apply_app_theme(QGuiApplication& app);

// A font of `base` in the family of headings (the display font, else the theme's family before
// the program set its own) at weight 600.
QFont display_font_text(QFont base = QFont());

// Applies the mode that `preference` asks for with the desktop's `appearance`, when it differs
// from the current one.
void apply_theme_preference(ThemePreference preference, Appearance appearance);

// The resource paths of the carried fonts.
QString font_resource(const char* file_name);

}  // namespace th
