#pragma once
// The overlay that draws the lifted cards of one grid above it: at each frame it samples the
// page's card lift at the frame instant and paints the draw list; while a track moves it asks for
// the next frame, and when nothing moves it draws nothing more.
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <functional>
#include <optional>
#include <variant>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/card_lift.h"

namespace th {

class CardLiftOverlay : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::CardGridView* grid READ grid WRITE set_grid NOTIFY gridChanged)
  // The raised cards of the draw list, each a map of its champion ("champion") and the place it
  // is drawn at in window coordinates ("bounds", within its mask); read by the test driver.
  Q_PROPERTY(QVariantList drawnCards READ drawn_cards)

 public:
  explicit CardLiftOverlay(QQuickItem* parent = nullptr);

  CardGridView* grid() const { return grid_; }
  void set_grid(CardGridView* grid);
  // The page's lift state, this grid's key, the frame clock and the motion flag.
  void set_card_lift(CardLift* lift, GridKey key);
  void set_clock(std::function<MonoTime()> now) { now_ = std::move(now); }
  void set_motion(bool motion) { motion_ = motion; }
  // The extra entry the page adds (a celebration or the hand's ally marks).
  void set_extra(std::variant<std::monostate, CelebrationEntry, std::vector<MarkSample>> extra);
  // A celebrated card of the page: at each frame, the entry with the samples that replace the
  // lift's own (its card put first); none outside a celebration. While it gives one, every frame
  // samples again.
  struct Celebration {
    CelebrationEntry entry;
    std::vector<LiftSample> samples;
  };
  void set_celebration(std::function<std::optional<Celebration>(MonoTime)> source);
  // The ally-pick marks of the hand, sampled at each frame (their bump and fading old face over
  // the lifted cards); while a sample still moves, every frame samples again. Left aside while a
  // celebration gives an entry.
  void set_marks(std::function<std::vector<MarkSample>(MonoTime)> source);
  // Samples again at the next frame.
  Q_INVOKABLE void refresh();

  const std::vector<LiftDrawItem>& draw_list() const { return items_; }
  QVariantList drawn_cards() const;
  int paint_count() const { return paints_; }
  void paint(QPainter* painter) override;

 signals:
  void gridChanged();

 protected:
  void updatePolish() override;

 private:
  void place_over_items();
  QPointer<CardGridView> grid_;
  CardLift* lift_ = nullptr;
  GridKey key_ = 0;
  std::function<MonoTime()> now_;
  bool motion_ = true;
  std::variant<std::monostate, CelebrationEntry, std::vector<MarkSample>> extra_;
  std::function<std::optional<Celebration>(MonoTime)> celebration_;
  std::function<std::vector<MarkSample>(MonoTime)> marks_;
  std::vector<LiftDrawItem> items_;
  int paints_ = 0;
};

}  // namespace th
