/*
 * Presents a ChampionTable to QML as a list model with one item per row, plus a column list model
 * for the header and invokable helpers for clicks, row backgrounds and cell geometry. Rows are
 * read straight from the table on each data() call, while shown_ records how many rows the view
 * has been told about. Whenever the table asks for a render, sync() first rebuilds the columns,
 * then reconciles shown_ with the table's current row count through the insert, remove and change
 * signals, and finally bumps the revision so that QML bindings recompute.
 */
#include "app/champion_table/view/champion_table_model.h"

namespace th {
namespace {

QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ChampionTableModel::ChampionTableModel(ChampionTable& table, ViewPalette* palette,
                                       PortraitImages* images, QObject* parent)
    : QAbstractListModel(parent),
      table_(table),
      palette_(palette),
      images_(images),
      columns_(new RowListModel({"kind", "label", "numeric", "icon", "iconRole"}, this)) {
  // With no cache passed in, the model creates one parented to itself, so the images property
  // always has a value and the cache is destroyed with the model.
  if (!images_) images_ = new CardImagesPortraits(this);
  sync_columns();
  // The initial count is taken without any insert signals because no view can be attached yet
  // during construction.
  shown_ = static_cast<int>(table_.rows().size());
  // From here on, every render request from the table runs sync(), which is the only place where
  // shown_ changes after construction.
  table_.on_render_needed([this] { sync(); });
}

int ChampionTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant ChampionTableModel::data(const QModelIndex& index, int role) const {
  const auto& rows = table_.rows();
  // Between a table change and the next sync, shown_ can differ from rows().size(), so a row index
  // past the table's current end returns an empty value.
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows.size())
    return {};
  const ChampionStats& row = rows[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ChampionIdRole:
      return row.id;
    case NameRole:
      return QString::fromStdString(row.name);
    case PortraitRole:
      return row.portrait_path ? QString::fromStdString(row.portrait_path->string()) : QString();
    case CellsRole: {
      QStringList cells;
      for (const ChampionColumnInfo& column : visible_champion_columns(table_.season())) {
        // The Champion column gets an empty string rather than being skipped, so the list stays
        // index-aligned with the visible columns.
        cells.append(column.kind == ChampionColumn::Champion
                         ? QString()
                         : QString::fromStdString(champion_table_cell_text(row, column.kind)));
      }
      return cells;
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> ChampionTableModel::roleNames() const {
  return {{ChampionIdRole, "championId"},
          {NameRole, "name"},
          {PortraitRole, "portrait"},
          {CellsRole, "cells"}};
}

void ChampionTableModel::sync_columns() {
  QList<RowListModel::Row> rows;
  for (const ChampionColumnInfo& column : visible_champion_columns(table_.season())) {
    const HeaderIcon icon = table_.header_icon(column.kind);
    rows.append({static_cast<int>(column.kind), qstring(column.label), column.numeric,
                 qstring(icon.name), qstring(icon.role)});
  }
  columns_->set_rows(std::move(rows));
}

QString ChampionTableModel::empty_text() const {
  return qstring(kNoChampionText);
}

void ChampionTableModel::clickColumn(int kind) {
  // Values outside 0 through ChampionColumn::State are dropped before the cast, so a bad integer
  // from QML never becomes a column.
  if (kind < 0 || kind > static_cast<int>(ChampionColumn::State)) return;
  table_.click_champion_column(static_cast<ChampionColumn>(kind));
}

void ChampionTableModel::clickRow(int row) {
  // Only negative rows are rejected here; any upper bound is left to the table.
  if (row < 0) return;
  table_.click_champion_row(static_cast<std::size_t>(row));
}

QString ChampionTableModel::rowBackgroundRole(int row, bool hovered) const {
  if (row < 0) return {};
  auto role = table_.row_background_role(static_cast<std::size_t>(row), hovered);
  return role ? qstring(*role) : QString();
}

QVariantMap ChampionTableModel::rowLayout(double rowWidth) const {
  const ChampionRowLayout layout =
      champion_row_layout(visible_champion_columns(table_.season()), rowWidth);
  QVariantList cells;
  for (const double width : layout.widths) cells.append(width);
  return {{"cells", cells}, {"contentWidth", layout.content_width}, {"scrolls", layout.scrolls}};
}

QVariantMap ChampionTableModel::headerPlace(double cellWidth, double labelWidth,
                                            bool numeric) const {
  const ChampionHeaderPlace place = champion_header_place(cellWidth, labelWidth, numeric);
  return {{"labelX", place.label_x},
          {"labelWidth", place.label_width},
          {"elided", place.elided},
          {"iconX", place.icon_x}};
}

QVariantMap ChampionTableModel::textBox(double cellWidth, int kind) const {
  if (kind < 0 || kind > static_cast<int>(ChampionColumn::State)) return {};
  const ChampionTextBox box = champion_text_box(cellWidth, static_cast<ChampionColumn>(kind));
  return {{"x", box.x}, {"width", box.width}};
}

void ChampionTableModel::sync() {
  // The columns first, so the rows read their cells against the columns they are drawn with.
  sync_columns();
  // Rows are changed in place, added or removed at the end, so the list keeps its position.
  const int count = static_cast<int>(table_.rows().size());
  // Example with 3 rows shown and 5 in the table: rows 0 to 2 are marked changed while the view
  // still knows exactly those rows, then rows 3 to 4 are inserted.
  if (count > shown_) {
    if (shown_ > 0) emit dataChanged(index(0), index(shown_ - 1));
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
  } else if (count < shown_) {
    // Example with 5 shown and 2 in the table: rows 2 to 4 are removed first, then rows 0 to 1 are
    // marked changed.
    beginRemoveRows({}, count, shown_ - 1);
    shown_ = count;
    endRemoveRows();
    if (count > 0) emit dataChanged(index(0), index(count - 1));
  } else if (count > 0) {
    emit dataChanged(index(0), index(count - 1));
  }
  if (images_) images_->begin_frame();
  // revision is notified by rendered, so QML bindings that use it re-run the invokable helpers,
  // such as rowBackgroundRole, whose results are not model roles.
  ++revision_;
  emit rendered();
}

}  // namespace th
