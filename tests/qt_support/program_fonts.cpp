/*
 * Adds each .ttf file in the source tree's app/theme/qt/fonts folder, in name order, to Qt's
 * application font database.
 */
#include "tests/qt_support/program_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace th::test {

void register_program_fonts() {
  // A function-local static runs this scan only on the first call, so repeated calls do not add
  // the fonts again.
  static const bool done = [] {
    const QDir fonts(QStringLiteral(TH_SOURCE_DIR "/app/theme/qt/fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
      QFontDatabase::addApplicationFont(fonts.filePath(file));
    return true;
  }();
  (void)done;
}

}  // namespace th::test
