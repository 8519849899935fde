#pragma once
// The Qt side of the recap pane: the model of a RecapPane as plain QML values (header, teams,
// players with their strips, damage column, details and death-recap section), the clicks and the
// one-time centring forwarded to the plain state, and the retry of the death recaps handed to
// the owner.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "app/page/matches/recap/recap_pane.h"
#include "app/view_kit/portrait_images.h"
#include "app/view_kit/view_palette.h"

namespace th {

// The part colours of the split bars: base red, base blue, then the text colour.
QColor recap_part_color(ThemeMode mode, int part);

// One player of the model as QML reads it.
QVariantMap recap_player_value(const recap::RecapPlayerModel& player, std::size_t index,
                               bool expanded);

class RecapPaneModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page around its RecapPane")
  Q_PROPERTY(QVariantMap header READ header NOTIFY modelChanged)
  Q_PROPERTY(QVariantList teams READ teams NOTIFY modelChanged)
  Q_PROPERTY(int expanded READ expanded NOTIFY modelChanged)
  Q_PROPERTY(int localIndex READ local_index NOTIFY modelChanged)
  Q_PROPERTY(bool centrePending READ centre_pending NOTIFY modelChanged)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)
  Q_PROPERTY(th::PortraitImages* images READ images CONSTANT)
  Q_PROPERTY(QVariantList partColors READ part_colors NOTIFY partColorsChanged)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The last input came from the keyboard (focus-visible styles).
  Q_PROPERTY(bool keyboardInput READ keyboard_input NOTIFY keyboardInputChanged)

 public:
  // Without `images` the portraits and icons are read from their files.
  RecapPaneModel(std::shared_ptr<recap::RecapPane> pane, ViewPalette* palette,
                 PortraitImages* images = nullptr, QObject* parent = nullptr);
  ~RecapPaneModel() override;

  QVariantMap header() const { return header_; }
  QVariantList teams() const { return teams_; }
  int expanded() const;
  int local_index() const;
  bool centre_pending() const { return pane_->centre_pending(); }
  ViewPalette* palette() const { return palette_; }
  PortraitImages* images() const { return images_; }
  QVariantList part_colors() const;
  QVariantMap texts() const;
  bool keyboard_input() const;
  recap::RecapPane& pane() { return *pane_; }

  // The owner's retry of the shown match's death recaps; run after the click has been handled.
  void on_retry(std::function<void()> retry) { retry_ = std::move(retry); }

  Q_INVOKABLE void toggle(int index);
  Q_INVOKABLE void retry();
  // True once after each centring request: this render centres the local player's row.
  Q_INVOKABLE bool takeCentrePending();
  // The new vertical offset (0 at the top, negative when scrolled down), or NaN to leave it.
  Q_INVOKABLE double centringTarget(double offset, double viewportTop, double viewportHeight,
                                    double lineTop, double lineHeight, double maxOffset) const;
  // The parts of a player's row line `width` px wide (identity, level, K/D/A, damage, chevron):
  // for each, its line, x and width.
  Q_INVOKABLE QVariantList rowLinePlaces(double width, double chevronWidth) const;
  // The tops of those parts for their heights, and the height of all lines ("tops", "height").
  Q_INVOKABLE QVariantMap rowLineTops(const QVariantList& places,
                                      const QVariantList& heights) const;

 signals:
  void modelChanged();
  void partColorsChanged();
  void keyboardInputChanged();
  // Every render of the pane (after each change of its state).
  void rendered();

 private:
  void sync();

  std::shared_ptr<recap::RecapPane> pane_;
  QPointer<ViewPalette> palette_;
  QPointer<PortraitImages> images_;
  QVariantMap header_;
  QVariantList teams_;
  std::function<void()> retry_;
};

}  // namespace th
