#pragma once
// The Qt side of the champion-select tab: what `champ_select_page` decides from the page's state,
// with the sizes of the two grid boxes, exposed to the QML that lays it out; the toggle's click and
// the others' search typing go to the handlers the page installs.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantMap>

#include "app/card_grid/card_grid.h"
#include "app/card_grid/view/card_grid_view.h"
#include "app/card_lift/qt/lift_overlay.h"
#include "app/page/champ_select/champ_select.h"
#include "app/stage/view/stage_items.h"
#include "app/theme/palette.h"

namespace th {

class ChampSelectView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY themeChanged)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString statusText READ status_text NOTIFY changed)
  Q_PROPERTY(QString countText READ count_text NOTIFY changed)
  Q_PROPERTY(bool countPill READ count_pill NOTIFY changed)
  Q_PROPERTY(bool hand READ hand NOTIFY changed)
  Q_PROPERTY(qreal handHeight READ hand_height NOTIFY changed)
  Q_PROPERTY(bool handHasRows READ hand_has_rows NOTIFY changed)
  Q_PROPERTY(bool noticePanel READ notice_panel NOTIFY changed)
  Q_PROPERTY(bool others READ others NOTIFY changed)
  Q_PROPERTY(QString othersLabel READ others_label NOTIFY changed)
  Q_PROPERTY(bool othersOpen READ others_open NOTIFY changed)
  Q_PROPERTY(qreal othersHeight READ others_height NOTIFY changed)
  Q_PROPERTY(bool othersHasRows READ others_has_rows NOTIFY changed)
  Q_PROPERTY(QString othersSearch READ others_search NOTIFY changed)
  Q_PROPERTY(QString othersPlaceholder READ others_placeholder NOTIFY changed)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY themeChanged)
  Q_PROPERTY(QColor mutedForeground READ muted_foreground NOTIFY themeChanged)
  Q_PROPERTY(QColor border READ border NOTIFY themeChanged)
  Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
  Q_PROPERTY(QColor mutedBackground READ muted_background NOTIFY themeChanged)
  Q_PROPERTY(QColor inputBorder READ input_border NOTIFY themeChanged)
  // Whether a deal is scheduled; the last deal handed over, in ms of the frame clock (-1: none):
  // the instant it was scheduled, the start its cards are timed from and the instant its first
  // card begins to rise (both -1 while it has no card); and the champion of the newest ally-pick
  // mark (0: none). Read by tests and whoever drives the window.
  Q_PROPERTY(bool dealing READ dealing NOTIFY dealChanged)
  Q_PROPERTY(double dealAnchorMs READ deal_anchor_ms NOTIFY dealChanged)
  Q_PROPERTY(double dealStartMs READ deal_start_ms NOTIFY dealChanged)
  Q_PROPERTY(double firstCardRiseMs READ first_card_rise_ms NOTIFY dealChanged)
  Q_PROPERTY(int lastAllyMark READ last_ally_mark NOTIFY dealChanged)

 public:
  explicit ChampSelectView(QObject* parent = nullptr);

  // The page's state; equal state changes nothing.
  void set_state(const ChampSelectInputs& inputs, bool others_open, std::string count_text,
                 std::string others_search);
  // The window width and the two grids whose rows size their boxes (owned by the page).
  void set_window_width(float width);
  void set_grids(const CardGrid* hand, const CardGrid* others);
  void set_handlers(ChampSelectHandlers handlers) { handlers_ = std::move(handlers); }
  // The page's grids, also given to the grid items the page's QML attached.
  void bind_grids(CardGrid* hand, CardGrid* others);
  // The page's scroll handle: the page scroller's offset and bounds are kept in it (the others
  // grid builds the rows seen through the scroller), and an offset the page sets in it (a card
  // brought into view) scrolls the scroller.
  void bind_page_scroll(std::shared_ptr<OuterScroll> scroll);
  void set_others_placeholder(std::string placeholder);
  // What the hand canvas and the two lift overlays draw from: the deal, the exit, the ally marks,
  // the page's card lift, the page's visibility (1 − its fade) and the frame clock; `motion`
  // false under reduced motion.
  struct HandMotion {
    StageTimes stage;
    std::optional<HandExit> exit;
    std::vector<AllyPickMark> marks;
    CardLift* lift = nullptr;
    GridKey lift_grid = 0;         // the hand grid's key in `lift`
    GridKey others_lift_grid = 0;  // the others grid's key in `lift`
    float visibility = 1;
    bool motion = true;
  };
  void set_hand_motion(HandMotion motion, std::function<MonoTime()> clock);
  // The page's QML hands over its two grid items, its hand canvas, the lift overlays of the two
  // grids and its scroller.
  Q_INVOKABLE void attach(QQuickItem* hand_grid, QQuickItem* others_grid, QQuickItem* canvas,
                          QQuickItem* hand_overlay = nullptr, QQuickItem* others_overlay = nullptr,
                          QQuickItem* scroller = nullptr);
  Q_INVOKABLE void setWindowWidth(qreal width) { set_window_width(static_cast<float>(width)); }
  // The grids' orders changed: the boxes take their new heights.
  void grids_changed();

  Q_INVOKABLE void toggleOthers();
  Q_INVOKABLE void othersSearchEdited(const QString& text);
  // Where the others' search and sort control go (others_controls_row): oneLine, height, and
  // items with x, y and width.
  Q_INVOKABLE QVariantMap othersRow(double width, double searchHeight, double sortHeight) const;

  const ChampSelectPageSpec& spec() const { return spec_; }
  bool dark() const { return dark_; }
  void set_dark(bool dark);
  QString title() const;
  QString status_text() const { return QString::fromStdString(spec_.status.text); }
  QString count_text() const { return QString::fromStdString(count_text_); }
  bool count_pill() const { return spec_.count_pill; }
  bool hand() const { return spec_.hand; }
  qreal hand_height() const { return hand_box_.second; }
  bool hand_has_rows() const { return hand_box_.first; }
  bool notice_panel() const { return spec_.notice_panel; }
  bool others() const { return spec_.others; }
  QString others_label() const;
  bool others_open() const { return spec_.others_open; }
  qreal others_height() const { return others_box_.second; }
  bool others_has_rows() const { return others_box_.first; }
  QString others_search() const { return QString::fromStdString(others_search_); }
  QString others_placeholder() const { return QString::fromStdString(others_placeholder_); }
  QColor foreground() const { return role("foreground"); }
  QColor muted_foreground() const { return role("muted.foreground"); }
  QColor border() const { return role("border"); }
  QColor background() const { return role("background"); }
  QColor muted_background() const { return role("muted.background"); }
  QColor input_border() const { return role("input.border"); }
  bool dealing() const { return dealing_; }
  double deal_anchor_ms() const { return deal_anchor_ms_; }
  double deal_start_ms() const { return deal_start_ms_; }
  double first_card_rise_ms() const { return first_card_rise_ms_; }
  int last_ally_mark() const { return static_cast<int>(last_ally_mark_); }

 signals:
  void themeChanged();
  void changed();
  void dealChanged();

 private:
  QColor role(std::string_view key) const;
  void measure();

  bool dark_ = false;
  ChampSelectPageSpec spec_ = champ_select_page(ChampSelectInputs{}, false);
  std::string count_text_;
  std::string others_search_;
  std::string others_placeholder_;
  float window_width_ = 0;
  const CardGrid* hand_grid_ = nullptr;
  const CardGrid* others_grid_ = nullptr;
  std::pair<bool, float> hand_box_{false, 0};
  std::pair<bool, float> others_box_{false, 0};
  ChampSelectHandlers handlers_;
  CardGrid* hand_state_ = nullptr;
  CardGrid* others_state_ = nullptr;
  QPointer<CardGridView> hand_item_;
  QPointer<CardGridView> others_item_;
  QPointer<HandCanvas> canvas_;
  QPointer<CardLiftOverlay> hand_overlay_;
  QPointer<CardLiftOverlay> others_overlay_;
  QPointer<QQuickItem> scroller_;
  std::shared_ptr<OuterScroll> page_scroll_;
  std::optional<HandMotion> hand_motion_;
  std::function<MonoTime()> clock_;
  bool dealing_ = false;
  double deal_anchor_ms_ = -1;
  double deal_start_ms_ = -1;
  double first_card_rise_ms_ = -1;
  std::uint32_t last_ally_mark_ = 0;
  std::optional<MonoTime> last_ally_mark_start_;
  void push_hand_motion();
  void note_deal(const HandMotion& motion);
  void bind_scroller();
  void apply_page_scroll();

 private slots:
  void sync_page_scroll();
};

// The chevron of the others' toggle, drawn from its 24-unit outline at the item's size.
class ChevronIcon : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool open READ open WRITE set_open NOTIFY openChanged)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY colorChanged)

 public:
  explicit ChevronIcon(QQuickItem* parent = nullptr);
  bool open() const { return open_; }
  void set_open(bool open);
  QColor color() const { return color_; }
  void set_color(const QColor& color);
  void paint(QPainter* painter) override;

 signals:
  void openChanged();
  void colorChanged();

 private:
  bool open_ = false;
  QColor color_;
};

}  // namespace th
