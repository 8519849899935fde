#pragma once
// The Qt side of the match list: its rows as a list model for the virtual list of MatchList.qml,
// and the list's input (keys, clicks, focus) forwarded to the plain MatchList state.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QPointer>

#include "app/page/matches/list/match_list.h"
#include "app/view_kit/portrait_images.h"
#include "app/view_kit/view_palette.h"

namespace th {

class MatchListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its MatchList")
  Q_PROPERTY(int selectedIndex READ selected_index NOTIFY selectionChanged)
  Q_PROPERTY(bool focused READ focused WRITE set_focused NOTIFY borderChanged)
  Q_PROPERTY(QString borderRole READ border_role NOTIFY borderChanged)
  Q_PROPERTY(QString provisionalText READ provisional_text CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  Q_PROPERTY(th::PortraitImages* images READ images CONSTANT)

 public:
  enum Role {
    MatchIdRole = Qt::UserRole + 1,
    ChampionNameRole,
    DateTextRole,
    PlacementTextRole,
    PlacementRoleRole,  // palette key of the placement colour
    ProvisionalRole,
    PortraitRole,
    SelectedRole,
  };

  // `list` outlives the model; without `images` the model makes the list its own card image
  // cache.
  MatchListModel(MatchList& list, ViewPalette* palette, PortraitImages* images = nullptr,
                 QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int selected_index() const;
  bool focused() const { return focused_; }
  void set_focused(bool focused);
  QString border_role() const;
  QString provisional_text() const;
  ViewPalette* palette() const { return palette_; }
  PortraitImages* images() const { return images_; }

  // A key pressed while the list has the focus; true when the list's context binds it.
  Q_INVOKABLE bool pressKey(int key);
  Q_INVOKABLE void click(int row);
  // The palette key of a row's background.
  Q_INVOKABLE QString rowBackgroundRole(bool selected, bool hovered) const;
  // The row the list asked to reveal (-1 for none), taken once.
  Q_INVOKABLE int takeScrollRequest();
  Q_INVOKABLE double nearestEdge(int row, double offset, double viewport) const;

 signals:
  void selectionChanged();
  void borderChanged();
  void scrollRequested();
  void focusRequested();
  // Every render of the list.
  void rendered();

 private:
  void sync();

  MatchList& list_;
  QPointer<ViewPalette> palette_;
  QPointer<PortraitImages> images_;
  int shown_ = 0;
  bool focused_ = false;
};

}  // namespace th
