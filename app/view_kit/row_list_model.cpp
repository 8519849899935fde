/*
 * Holds rows as lists of QVariant, one per role, and exposes role i to QML as Qt::UserRole + 1 +
 * i; set_rows, data and roleNames all use that same numbering. set_rows compares the new rows with
 * the old ones position by position. Each differing row becomes one dataChanged signal, and the
 * difference in count becomes one insert or remove block at the tail.
 */
#include "app/view_kit/row_list_model.h"

#include <algorithm>
#include <utility>

namespace th {

RowListModel::RowListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

bool RowListModel::set_rows(QList<Row> rows) {
  // Equal lists change nothing and emit no signal; the caller gets false.
  if (rows == rows_) return false;
  const qsizetype kept = std::min(rows.size(), rows_.size());
  for (qsizetype i = 0; i < kept; ++i) {
    if (rows[i] == rows_[i]) continue;
    QList<int> changed;
    for (qsizetype r = 0; r < roles_.size(); ++r) {
      // QList::value gives a default QVariant past a row's end, so a row shorter than the role
      // list compares as null there.
      if (rows[i].value(r) != rows_[i].value(r)) changed.append(Qt::UserRole + 1 + int(r));
    }
    rows_[i] = std::move(rows[i]);
    const QModelIndex at = index(static_cast<int>(i));
    // Example: roles (name, win), old row [A, true], new row [A, false]: only role UserRole+2 is
    // reported.
    emit dataChanged(at, at, changed);
  }
  if (rows.size() > rows_.size()) {
    // Old count 3, new count 5: rows 3 to 4 are inserted; rows 0 to 2 were already updated by the
    // loop above.
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows.size() - 1));
    for (qsizetype i = rows_.size(); i < rows.size(); ++i) rows_.append(std::move(rows[i]));
    endInsertRows();
    emit countChanged();
  } else if (rows.size() < rows_.size()) {
    beginRemoveRows({}, static_cast<int>(rows.size()), static_cast<int>(rows_.size() - 1));
    rows_.resize(rows.size());
    endRemoveRows();
    emit countChanged();
  }
  return true;
}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const int column = role - (Qt::UserRole + 1);
  // Roles below UserRole + 1, such as Qt::DisplayRole, and roles past the last name return an
  // invalid QVariant.
  if (column < 0 || column >= roles_.size()) return {};
  return rows_[index.row()].value(column);
}

QHash<int, QByteArray> RowListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (qsizetype r = 0; r < roles_.size(); ++r) names.insert(Qt::UserRole + 1 + int(r), roles_[r]);
  return names;
}

}  // namespace th
