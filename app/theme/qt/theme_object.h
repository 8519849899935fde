/*
 * Exposes the theme to QML as one singleton whose properties all read colour roles by key from the
 * current mode. Every getter goes through `color`, which goes through `color_of`, so a property
 * and `Theme.color(key)` always agree. Because the single `changed` signal notifies every
 * property, any change re-evaluates every binding. The process-wide object is created lazily by
 * `instance()` and handed to QML by `create`. The families are stored together with the kit's own
 * family, which `display_family` falls back to.
 */
#pragma once
// The theme as QML sees it: one application-wide object with the colour roles of the current
// mode, the text and display families, and the mode itself. Every property notifies `changed`,
// so a switch of mode repaints every open window at once.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

#include "app/theme/palette.h"
#include "app/theme/theme_choice.h"

// Forward declarations are enough for the pointer parameters of `create`.
class QQmlEngine;
class QJSEngine;

namespace th {

class ThemeObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QString textFamily READ text_family NOTIFY changed)
  Q_PROPERTY(QString displayFamily READ display_family NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
  Q_PROPERTY(QColor mutedForeground READ muted_foreground NOTIFY changed)
  Q_PROPERTY(QColor mutedBackground READ muted_background NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor inputBorder READ input_border NOTIFY changed)
  Q_PROPERTY(QColor titleBarBackground READ title_bar_background NOTIFY changed)
  Q_PROPERTY(QColor titleBarBorder READ title_bar_border NOTIFY changed)
  Q_PROPERTY(QColor windowBorder READ window_border NOTIFY changed)
  Q_PROPERTY(QColor primaryBackground READ primary_background NOTIFY changed)
  Q_PROPERTY(QColor primaryHoverBackground READ primary_hover_background NOTIFY changed)
  Q_PROPERTY(QColor primaryActiveBackground READ primary_active_background NOTIFY changed)
  Q_PROPERTY(QColor primaryForeground READ primary_foreground NOTIFY changed)
  Q_PROPERTY(QColor buttonBackground READ button_background NOTIFY changed)
  Q_PROPERTY(QColor buttonHoverBackground READ button_hover_background NOTIFY changed)
  Q_PROPERTY(QColor buttonActiveBackground READ button_active_background NOTIFY changed)
  Q_PROPERTY(QColor secondaryBackground READ secondary_background NOTIFY changed)
  Q_PROPERTY(QColor secondaryHoverBackground READ secondary_hover_background NOTIFY changed)
  Q_PROPERTY(QColor secondaryActiveBackground READ secondary_active_background NOTIFY changed)
  Q_PROPERTY(QColor popoverBackground READ popover_background NOTIFY changed)
  Q_PROPERTY(QColor popoverForeground READ popover_foreground NOTIFY changed)
  Q_PROPERTY(QColor accentBackground READ accent_background NOTIFY changed)
  Q_PROPERTY(QColor accentForeground READ accent_foreground NOTIFY changed)
  Q_PROPERTY(QColor dangerBackground READ danger_background NOTIFY changed)
  Q_PROPERTY(QColor warningBackground READ warning_background NOTIFY changed)
  Q_PROPERTY(QColor infoBackground READ info_background NOTIFY changed)
  Q_PROPERTY(QColor successBackground READ success_background NOTIFY changed)
  Q_PROPERTY(QColor link READ link NOTIFY changed)
  Q_PROPERTY(QColor caret READ caret NOTIFY changed)
  Q_PROPERTY(QColor ring READ ring NOTIFY changed)
  Q_PROPERTY(QColor selectionBackground READ selection_background NOTIFY changed)
  Q_PROPERTY(QColor listActiveBackground READ list_active_background NOTIFY changed)

 public:
  // The one object of the process (QML's singleton is this same object).
  static ThemeObject& instance();
  // The factory QML calls for the singleton; both arguments are unused and the shared instance is
  // returned.
  static ThemeObject* create(QQmlEngine*, QJSEngine*);

  ThemeMode mode() const { return mode_; }
  bool dark() const { return mode_ == ThemeMode::dark; }
  // Switches the palette (and the application palette of the controls); nothing happens when
  // the mode is already `mode`.
  void set_mode(ThemeMode mode);

  // The colour of a role in the current mode; a cleared role gives the kit's derived shade,
  // an unknown role an invalid colour.
  Q_INVOKABLE QColor color(const QString& key) const;
  // The mode is passed in, so a colour can be computed for either mode without switching the
  // object.
  static QColor color_of(ThemeMode mode, std::string_view key);

  QString text_family() const { return text_family_; }
  QString display_family() const;
  // `kit_family`: the application font's family before the program set its own.
  void set_families(QString text_family, std::optional<DisplayFont> display, QString kit_family);

  // Each getter's key must match a palette role name; a misspelt key gives an invalid colour
  // instead of a compile error.
  QColor background() const { return color("background"); }
  QColor foreground() const { return color("foreground"); }
  QColor muted_foreground() const { return color("muted.foreground"); }
  QColor muted_background() const { return color("muted.background"); }
  QColor border() const { return color("border"); }
  QColor input_border() const { return color("input.border"); }
  QColor title_bar_background() const { return color("title_bar.background"); }
  QColor title_bar_border() const { return color("title_bar.border"); }
  QColor window_border() const { return color("window.border"); }
  QColor primary_background() const { return color("primary.background"); }
  // These two roles are produced by the derived-shade branch of `color_of` when the palette gives
  // them no value.
  QColor primary_hover_background() const { return color("primary.hover.background"); }
  QColor primary_active_background() const { return color("primary.active.background"); }
  QColor primary_foreground() const { return color("primary.foreground"); }
  QColor button_background() const { return color("button.background"); }
  QColor button_hover_background() const { return color("button.hover.background"); }
  QColor button_active_background() const { return color("button.active.background"); }
  QColor secondary_background() const { return color("secondary.background"); }
  QColor secondary_hover_background() const { return color("secondary.hover.background"); }
  QColor secondary_active_background() const { return color("secondary.active.background"); }
  QColor popover_background() const { return color("popover.background"); }
  QColor popover_foreground() const { return color("popover.foreground"); }
  QColor accent_background() const { return color("accent.background"); }
  QColor accent_foreground() const { return color("accent.foreground"); }
  QColor danger_background() const { return color("danger.background"); }
  QColor warning_background() const { return color("warning.background"); }
  QColor info_background() const { return color("info.background"); }
  QColor success_background() const { return color("success.background"); }
  QColor link() const { return color("link"); }
  QColor caret() const { return color("caret"); }
  QColor ring() const { return color("ring"); }
  QColor selection_background() const { return color("selection.background"); }
  QColor list_active_background() const { return color("list.active.background"); }

 signals:
  // One signal for every property: a property added later needs no signal of its own, but each
  // emission refreshes all bindings.
  void changed();

 private:
  // Private, so `instance()` is the only way to get the object.
  ThemeObject() = default;
  void apply_application_palette() const;

  // Light until `set_mode` is called, which matches the light fallback of an unreadable desktop
  // setting.
  ThemeMode mode_ = ThemeMode::light;
  QString text_family_;
  // Empty, or holding an empty family, means headings use `kit_family_`.
  std::optional<DisplayFont> display_;
  QString kit_family_;
};

// Qt reads "#aarrggbb": our colours always go through this conversion instead.
inline QColor to_qcolor(Rgba color) {
  // The channels are passed one by one, so no hex string is parsed and no channel order has to be
  // assumed.
  return QColor(color.r, color.g, color.b, color.a);
}

}  // namespace th
