#pragma once
// The Qt side of the champion table: its rows as a list model for the virtual list of
// ChampionTable.qml, the header cells with their sort icons, and the clicks forwarded to the
// plain ChampionTable state.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "app/champion_table/champion_table.h"
#include "app/view_kit/portrait_images.h"
#include "app/view_kit/row_list_model.h"
#include "app/view_kit/view_palette.h"

namespace th {

class ChampionTableModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its ChampionTable")
  // The visible columns in order (kind, label, numeric, icon and its colour role iconRole), changed
  // in place when the season flag or the sort changes them.
  Q_PROPERTY(th::RowListModel* columns READ columns CONSTANT)
  Q_PROPERTY(int revision READ revision NOTIFY rendered)
  Q_PROPERTY(QString emptyText READ empty_text CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  Q_PROPERTY(th::PortraitImages* images READ images CONSTANT)

 public:
  enum Role { ChampionIdRole = Qt::UserRole + 1, NameRole, PortraitRole, CellsRole };

  // `table` outlives the model; without `images` the model makes the table its own card image
  // cache.
  ChampionTableModel(ChampionTable& table, ViewPalette* palette, PortraitImages* images = nullptr,
                     QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  RowListModel* columns() const { return columns_; }
  int revision() const { return revision_; }
  QString empty_text() const;
  ViewPalette* palette() const { return palette_; }
  PortraitImages* images() const { return images_; }

  Q_INVOKABLE void clickColumn(int kind);
  Q_INVOKABLE void clickRow(int row);
  Q_INVOKABLE QString rowBackgroundRole(int row, bool hovered) const;
  // The visible columns' cells in a header or body row `rowWidth` px wide: {cells} (their
  // widths), {contentWidth} and {scrolls} (see champion_row_layout).
  Q_INVOKABLE QVariantMap rowLayout(double rowWidth) const;
  // A header cell's {labelX, labelWidth, elided, iconX} for its label measured `labelWidth` px.
  Q_INVOKABLE QVariantMap headerPlace(double cellWidth, double labelWidth, bool numeric) const;
  // The {x, width} of the text of a body cell of the column of `kind`.
  Q_INVOKABLE QVariantMap textBox(double cellWidth, int kind) const;

 signals:
  void rendered();

 private:
  void sync();
  void sync_columns();

  ChampionTable& table_;
  QPointer<ViewPalette> palette_;
  QPointer<PortraitImages> images_;
  RowListModel* columns_ = nullptr;
  int shown_ = 0;
  int revision_ = 0;
};

}  // namespace th
