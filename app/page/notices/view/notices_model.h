#pragma once
// The notices above the page and the header's status line for QML: each notice as its id, text,
// tone ("information", "warning", "error") and icon name, and the status text.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

#include "app/page/notices/notices.h"
#include "app/page/view_kit/view_palette.h"

namespace th {

class NoticesModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page host")
  Q_PROPERTY(QVariantList notices READ notices NOTIFY changed)
  Q_PROPERTY(QString statusText READ status_text NOTIFY changed)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)

 public:
  explicit NoticesModel(ViewPalette* palette, QObject* parent = nullptr);

  QVariantList notices() const { return list_; }
  QString status_text() const { return QString::fromStdString(status_); }
  ViewPalette* palette() const { return palette_; }

  // What the page shows at this render; nothing is emitted when it equals what is held.
  void set(std::vector<Notice> notices, std::string status);

 signals:
  void changed();

 private:
  QPointer<ViewPalette> palette_;
  std::vector<Notice> notices_;
  std::string status_;
  QVariantList list_;
};

}  // namespace th
