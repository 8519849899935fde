#include "app/theme/qt/app_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QResource>
#include <cstdio>

#include "app/theme/qt/theme_object.h"

namespace th {

QString font_resource(const char* file_name) {
  return QStringLiteral(":/Tallyhorn/Theme/fonts/") + QString::fromLatin1(file_name);
}

bool register_font(const QByteArray& data, const QString& family, int weight) {
  int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) {
    std::fprintf(stderr, "Failed to load %s: %s\n", family.toUtf8().constData(),
                 data.isEmpty() ? "no font data" : "the font data was refused");
    return false;
  }
  QFont asked(family);
  asked.setWeight(static_cast<QFont::Weight>(weight));
  asked.setStyle(QFont::StyleNormal);
  QFontInfo resolved(asked);
  return font_usable(
      FontDescription{family.toStdString(), weight, false},
      FontDescription{resolved.family().toStdString(), resolved.weight(), resolved.italic()});
}

namespace {

// A carried file's bytes. A file stored uncompressed is not copied: the bytes stay where they lie
// in the program, which lives as long as the font database that keeps them.
QByteArray read_resource(const QString& path) {
  QResource resource(path);
  if (!resource.isValid()) return {};
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   static_cast<qsizetype>(resource.size()));
  }
  return resource.uncompressedData();
}

}  // namespace

ThemeFonts apply_app_theme(QGuiApplication& app) {
  ThemeFonts fonts;
  const QString text_family = QString::fromUtf8(kTextFamily.data(), kTextFamily.size());
  const QString display_family = QString::fromUtf8(kDisplayFamily.data(), kDisplayFamily.size());
  // The text family comes as static instances: Qt exposes only the default instance of a
  // variable font added at run time.
  struct TextFile {
    const char* name;
    int weight;
  };
  fonts.text = true;
  for (TextFile file :
       {TextFile{"InterVariable-Regular.ttf", 400}, TextFile{"InterVariable-Medium.ttf", 500},
        TextFile{"InterVariable-SemiBold.ttf", 600}, TextFile{"InterVariable-Bold.ttf", 700}}) {
    fonts.text = register_font(read_resource(font_resource(file.name)), text_family, file.weight) &&
                 fonts.text;
  }
  fonts.display = register_font(read_resource(font_resource("Unbounded_600SemiBold.ttf")),
                                display_family, kDisplayWeight);

  ThemeObject& theme = ThemeObject::instance();
  // The family the application had before it gets ours: headings fall back to it.
  QString kit_family = QGuiApplication::font().family();
  std::optional<DisplayFont> display;
  if (fonts.display) display = DisplayFont{display_family.toStdString()};
  if (fonts.text) {
    QFont font = QGuiApplication::font();
    font.setFamily(text_family);
    font.setPixelSize(14);
    app.setFont(font);
  }
  theme.set_families(fonts.text ? text_family : kit_family, display, kit_family);
  return fonts;
}

QFont display_font_text(QFont base) {
  base.setFamily(ThemeObject::instance().display_family());
  base.setWeight(QFont::DemiBold);
  return base;
}

void apply_theme_preference(ThemePreference preference, Appearance appearance) {
  ThemeObject::instance().set_mode(wanted_theme_mode(preference, appearance));
}

}  // namespace th
