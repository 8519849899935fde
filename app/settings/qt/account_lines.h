#pragma once
// The account lines' width sharing (account_line_fit) for QML.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

namespace th {

class AccountLines : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // labelWidth, noteWidth and noteShown of a line `lineWidth` wide; `noteWidth` 0 for a line
  // without the client's note.
  Q_INVOKABLE QVariantMap fit(double lineWidth, double labelWidth, double noteWidth,
                              double buttonWidth) const;
};

}  // namespace th
