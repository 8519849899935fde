#pragma once
// The Qt side of the match filters: the filter block's state for MatchFilterBlock.qml (season and
// format selects, placement toggles, search box) and the empty state over the list. Input goes
// to the owner's handlers; the owner refreshes the model after it filtered the rows again.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <string>

#include "app/page/matches/filters/match_filters.h"
#include "app/view_kit/view_palette.h"

namespace th {

struct MatchFilterHandlers {
  std::function<void(PlacementFilter)> placement_clicked;
  std::function<void(const std::string& raw_text)> search_changed;
  std::function<void(int index)> season_chosen;
  std::function<void(int index)> format_chosen;
};

class MatchFiltersModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its match filters")
  Q_PROPERTY(int placement READ placement NOTIFY changed)
  Q_PROPERTY(QVariantList toggles READ toggles CONSTANT)
  Q_PROPERTY(QString searchText READ search_text NOTIFY changed)
  Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
  Q_PROPERTY(bool showEmpty READ show_empty NOTIFY changed)
  Q_PROPERTY(QString emptyText READ empty_text CONSTANT)
  Q_PROPERTY(QStringList seasonOptions READ season_options NOTIFY selectsChanged)
  Q_PROPERTY(int seasonIndex READ season_index NOTIFY selectsChanged)
  Q_PROPERTY(QStringList formatOptions READ format_options NOTIFY selectsChanged)
  Q_PROPERTY(int formatIndex READ format_index NOTIFY selectsChanged)
  Q_PROPERTY(bool keyboardInput READ keyboard_input NOTIFY keyboardInputChanged)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)

 public:
  // `filters` and `state` outlive the model.
  MatchFiltersModel(const MatchFilters& filters, const MatchRowsState& state, ViewPalette* palette,
                    MatchFilterHandlers handlers, QObject* parent = nullptr);

  int placement() const { return static_cast<int>(filters_.placement); }
  QVariantList toggles() const;
  QString search_text() const { return QString::fromStdString(filters_.search_text); }
  QString placeholder() const;
  bool show_empty() const { return shows_no_matching_matches(state_); }
  QString empty_text() const;
  QStringList season_options() const { return season_options_; }
  int season_index() const { return season_index_; }
  QStringList format_options() const { return format_options_; }
  int format_index() const { return format_index_; }
  bool keyboard_input() const;
  ViewPalette* palette() const { return palette_; }

  // The page's two selects, shared with the statistics page.
  void set_selects(QStringList seasons, int season_index, QStringList formats, int format_index);
  // Called by the owner after each filtering.
  void refresh() { emit changed(); }

  Q_INVOKABLE void clickPlacement(int value);
  Q_INVOKABLE void editSearch(const QString& text);
  Q_INVOKABLE void chooseSeason(int index);
  Q_INVOKABLE void chooseFormat(int index);
  // {background, text, border}: palette keys, empty for none.
  Q_INVOKABLE QVariantMap segmentRoles(bool selected, bool hovered, bool focusVisible) const;

 signals:
  void changed();
  void selectsChanged();
  void keyboardInputChanged();

 private:
  const MatchFilters& filters_;
  const MatchRowsState& state_;
  QPointer<ViewPalette> palette_;
  MatchFilterHandlers handlers_;
  QStringList season_options_;
  QStringList format_options_;
  int season_index_ = 0;
  int format_index_ = 0;
};

}  // namespace th
