#pragma once
// The stage's painted item: the hand canvas over the hand grid. It samples the page's stage
// instants at the frame instant; while something moves it asks for the next frame, and once
// everything has settled it draws nothing and asks for none.
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickPaintedItem>
#include <functional>
#include <optional>
#include <vector>

#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/card_lift.h"
#include "app/stage/hand.h"
#include "app/stage/motion.h"

namespace th {

// The hand canvas: draws the dealt, bumped and leaving cards of the hand grid in the places the
// grid measured. It may stand anywhere above the grid: its draw list is in window coordinates.
class HandCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::CardGridView* grid READ grid WRITE set_grid NOTIFY gridChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

 public:
  explicit HandCanvas(QQuickItem* parent = nullptr);

  CardGridView* grid() const { return grid_; }
  void set_grid(CardGridView* grid);
  // The page's state the canvas reads at each frame.
  void set_stage(const StageTimes& stage);
  void set_exit(std::optional<HandExit> exit);
  void set_marks(std::vector<AllyPickMark> marks);
  void set_card_lift(const CardLift* lift, GridKey key);
  void set_page_visibility(float visibility);
  void set_clock(std::function<MonoTime()> now) { now_ = std::move(now); }
  // Reduced motion: the hand shows in place at once; the canvas draws nothing.
  void set_motion(bool motion);

  bool moving() const { return moving_; }
  const std::vector<LiftDrawItem>& draw_list() const { return items_; }
  int paint_count() const { return paints_; }
  Q_INVOKABLE void refresh();
  void paint(QPainter* painter) override;

 signals:
  void gridChanged();
  void movingChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void next_frame();

  QPointer<CardGridView> grid_;
  StageTimes stage_;
  std::optional<HandExit> exit_;
  std::vector<AllyPickMark> marks_;
  const CardLift* lift_ = nullptr;
  GridKey key_ = 0;
  float visibility_ = 1;
  bool motion_ = true;
  bool moving_ = false;
  std::function<MonoTime()> now_;
  std::vector<LiftDrawItem> items_;
  int paints_ = 0;
};

}  // namespace th
