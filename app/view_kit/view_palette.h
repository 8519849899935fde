#pragma once
// The colours the page views draw with, read from the plain palette for the current mode. QML
// binds to `colors["role"]`, so a change of mode repaints every bound colour at the next frame.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <optional>
#include <string_view>

#include "app/theme/palette.h"
#include "app/theme/qt/theme_object.h"

namespace th {

// The role's colour in `mode`; transparent for a role the palette does not set.
QColor palette_qcolor(ThemeMode mode, std::string_view role);
QColor palette_qcolor(ThemeMode mode, std::optional<std::string_view> role);

class ViewPalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the views' owner")
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY changed)
  Q_PROPERTY(QVariantMap colors READ colors NOTIFY changed)

 public:
  explicit ViewPalette(ThemeMode mode = ThemeMode::light, QObject* parent = nullptr);

  bool dark() const { return mode_ == ThemeMode::dark; }
  void set_dark(bool dark);
  ThemeMode mode() const { return mode_; }
  const QVariantMap& colors() const { return colors_; }
  QColor color(std::string_view role) const { return palette_qcolor(mode_, role); }

 signals:
  void changed();

 private:
  void fill();

  ThemeMode mode_;
  QVariantMap colors_;
};

}  // namespace th
