/*
 * Holds the process-wide theme state that QML reads as a singleton: the current mode, the font
 * families and the colour roles. Colours come from the palette tables, with two primary shades
 * derived here. `set_mode` and `set_families` first store the new state, then push it into the
 * application palette, then emit `changed`, so widgets and QML bindings see the same colours.
 */
#include "app/theme/qt/theme_object.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace th {

ThemeObject& ThemeObject::instance() {
  static ThemeObject* object = new ThemeObject();  // lives until the process ends
  return *object;
}

// QML gets the same object as `instance()`. C++ ownership keeps the QML engine from deleting it
// when the engine is torn down.
ThemeObject* ThemeObject::create(QQmlEngine*, QJSEngine*) {
  ThemeObject* object = &instance();
  QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  return object;
}

// A role found in the palette wins. Only a role the palette does not give falls through to the
// derived shades below.
QColor ThemeObject::color_of(ThemeMode mode, std::string_view key) {
  if (std::optional<Rgba> c = palette_color(mode, key)) return to_qcolor(*c);
  // The two cleared roles: shades of the primary colour, darker on light, lighter on dark.
  const bool dark = mode == ThemeMode::dark;
  if (key == "primary.hover.background") {
    QColor base = color_of(mode, "primary.background");
    // `lighter` and `darker` scale the HSV value. With a value of 200, 110 gives 220 and 108 gives
    // about 185.
    return dark ? base.lighter(110) : base.darker(108);
  }
  if (key == "primary.active.background") {
    QColor base = color_of(mode, "primary.background");
    return dark ? base.lighter(120) : base.darker(116);
  }
  // Any other missing role gives an invalid QColor, which callers receive as is.
  return QColor();
}

QColor ThemeObject::color(const QString& key) const {
  return color_of(mode_, key.toStdString());
}

void ThemeObject::set_mode(ThemeMode mode) {
  // The early return skips the palette push and the signal, so setting the same mode again
  // repaints nothing.
  if (mode == mode_) return;
  mode_ = mode;
  apply_application_palette();
  emit changed();
}

QString ThemeObject::display_family() const {
  return QString::fromStdString(display_font_family(display_, kit_family_.toStdString()));
}

void ThemeObject::set_families(QString text_family, std::optional<DisplayFont> display,
                               QString kit_family) {
  kit_family_ = std::move(kit_family);
  text_family_ = std::move(text_family);
  display_ = std::move(display);
  // The palette is pushed again here as well, and `changed` makes QML re-read `textFamily` and
  // `displayFamily`.
  apply_application_palette();
  emit changed();
}

void ThemeObject::apply_application_palette() const {
  // Without a QGuiApplication there is no application palette to change.
  if (!qGuiApp) return;
  // Starting from the current palette keeps every role that is not set below.
  QPalette p = QGuiApplication::palette();
  auto set = [&](QPalette::ColorRole role, const char* key) {
    // `QPalette::All` writes the same colour into the active, inactive and disabled groups.
    p.setColor(QPalette::All, role, color(QString::fromLatin1(key)));
  };
  set(QPalette::Window, "background");
  set(QPalette::WindowText, "foreground");
  set(QPalette::Base, "muted.background");
  set(QPalette::AlternateBase, "list.even.background");
  set(QPalette::Text, "foreground");
  set(QPalette::PlaceholderText, "muted.foreground");
  set(QPalette::Button, "button.background");
  set(QPalette::ButtonText, "foreground");
  set(QPalette::Highlight, "selection.background");
  set(QPalette::HighlightedText, "foreground");
  set(QPalette::ToolTipBase, "popover.background");
  set(QPalette::ToolTipText, "popover.foreground");
  set(QPalette::Mid, "border");
  set(QPalette::Dark, "border");
  set(QPalette::Light, "secondary.background");
  set(QPalette::Link, "link");
  // These run after the `All` writes so that disabled text stays muted. Reversing the order would
  // overwrite them.
  p.setColor(QPalette::Disabled, QPalette::Text, color("muted.foreground"));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, color("muted.foreground"));
  p.setColor(QPalette::Disabled, QPalette::WindowText, color("muted.foreground"));
  QGuiApplication::setPalette(p);
}

}  // namespace th
