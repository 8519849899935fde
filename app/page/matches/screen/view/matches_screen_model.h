#pragma once
// The Qt side of the matches screen: the layout of each frame from the page's MatchesState and
// the window width, the notices and the detail pane's state as QML values, the recap pane's model
// while a recap is shown, and the toggle of the narrow list pane.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/page/matches/filters/view/match_filters_model.h"
#include "app/page/matches/list/view/match_list_model.h"
#include "app/page/matches/recap/view/recap_pane_model.h"
#include "app/page/matches/screen/matches_screen.h"
#include "app/view_kit/view_palette.h"

namespace th {

// The corner radius of the theme, in px.
inline constexpr double kThemeRadius = 6.0;

class MatchesScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its MatchesState")
  Q_PROPERTY(double width READ width WRITE set_width NOTIFY layoutChanged)
  Q_PROPERTY(QString content READ content NOTIFY layoutChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY layoutChanged)
  Q_PROPERTY(bool errorLine READ error_line NOTIFY layoutChanged)
  Q_PROPERTY(QString errorText READ error_text NOTIFY layoutChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(bool listPane READ list_pane NOTIFY layoutChanged)
  Q_PROPERTY(bool listOpen READ list_open NOTIFY layoutChanged)
  Q_PROPERTY(QString toggleIcon READ toggle_icon NOTIFY layoutChanged)
  Q_PROPERTY(QString toggleLabel READ toggle_label CONSTANT)
  Q_PROPERTY(QString detailKind READ detail_kind NOTIFY layoutChanged)
  Q_PROPERTY(QString detailText READ detail_text NOTIFY layoutChanged)
  Q_PROPERTY(th::RecapPaneModel* recapModel READ recap_model NOTIFY layoutChanged)
  Q_PROPERTY(th::MatchListModel* listModel READ list_model CONSTANT)
  Q_PROPERTY(th::MatchFiltersModel* filtersModel READ filters_model CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  Q_PROPERTY(double themeRadius READ theme_radius CONSTANT)
  Q_PROPERTY(bool keyboardInput READ keyboard_input NOTIFY keyboardInputChanged)

 public:
  // `state` and the two models outlive the screen model.
  MatchesScreenModel(MatchesState& state, MatchListModel* list_model,
                     MatchFiltersModel* filters_model, ViewPalette* palette,
                     QObject* parent = nullptr);

  // What the screen asks of its owner: emptying the list's image cache after a frame without
  // the list pane, and a render after the toggle.
  void on_release_list_images(std::function<void()> release) { release_ = std::move(release); }
  // The retry of the shown recap's death recaps, and the image source of its portraits and icons
  // (without one the recap pane reads its files itself); both given to every new recap model.
  void on_retry(std::function<void()> retry) { retry_ = std::move(retry); }
  void set_recap_images(PortraitImages* images) { recap_images_ = images; }
  // The owner's handler of "matches-list-toggle"; it flips the state and refreshes this model.
  // Without one the model flips the state itself.
  void on_toggle(std::function<void()> toggle) { toggle_ = std::move(toggle); }

  // The page changed the state: lay the screen out again.
  void refresh();

  double width() const { return width_; }
  void set_width(double width);
  QString content() const;
  QString notice() const;
  bool error_line() const { return layout_.error_line; }
  QString error_text() const;
  bool wide() const { return layout_.wide; }
  bool list_pane() const { return layout_.list_pane; }
  bool list_open() const { return state_.list_overlay_open; }
  QString toggle_icon() const;
  QString toggle_label() const;
  QString detail_kind() const;
  QString detail_text() const;
  RecapPaneModel* recap_model() const { return recap_model_; }
  MatchListModel* list_model() const { return list_model_; }
  MatchFiltersModel* filters_model() const { return filters_model_; }
  ViewPalette* palette() const { return palette_; }
  double theme_radius() const { return kThemeRadius; }
  bool keyboard_input() const;

  Q_INVOKABLE void toggleListPane();

 signals:
  void layoutChanged();
  void keyboardInputChanged();

 private:
  void lay_out();

  MatchesState& state_;
  QPointer<MatchListModel> list_model_;
  QPointer<MatchFiltersModel> filters_model_;
  QPointer<ViewPalette> palette_;
  QPointer<RecapPaneModel> recap_model_;
  std::shared_ptr<recap::RecapPane> shown_pane_;
  MatchesLayout layout_;
  double width_ = 0;
  std::function<void()> release_;
  std::function<void()> retry_;
  std::function<void()> toggle_;
  QPointer<PortraitImages> recap_images_;
};

}  // namespace th
