#pragma once
// RowListModel: a list model of plain rows (one value per named role) for the repeaters of the
// views. A new set of rows changes the model in place: a row whose values are equal keeps its
// delegate untouched, a row whose values differ reports only that change, and rows beyond the
// old or new count are added or removed at the end; so a refresh rebuilds no delegate of a row
// that is still there.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>

namespace th {

class RowListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the views")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using Row = QList<QVariant>;  // one value per role, in the order of the role names

  explicit RowListModel(QList<QByteArray> roles, QObject* parent = nullptr);

  // Replaces the rows in place (see above); true when anything changed.
  bool set_rows(QList<Row> rows);
  const QList<Row>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  QList<QByteArray> roles_;
  QList<Row> rows_;
};

}  // namespace th
