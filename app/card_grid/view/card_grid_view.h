#pragma once
// The Qt side of a card grid: the view item that runs the grid's renders and lays out the rows it
// builds (in its own virtual list, as whole rows, or as the rows visible through the page's
// scroller), the row items, and the card items (drawn with scene-graph nodes) that forward hover,
// focus and keys.
#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <memory>
#include <optional>
#include <vector>

#include "app/card/face.h"
#include "app/card_grid/card_grid.h"

namespace th {

class CardRowItem;
class CardItem;

class CardGridView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY darkChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY layoutChanged)
  Q_PROPERTY(bool ownList READ own_list NOTIFY layoutChanged)
  Q_PROPERTY(int rowCount READ row_count NOTIFY layoutChanged)
  Q_PROPERTY(int firstRow READ first_row NOTIFY layoutChanged)
  Q_PROPERTY(int lastRow READ last_row NOTIFY layoutChanged)
  Q_PROPERTY(qreal rowPitch READ row_pitch NOTIFY layoutChanged)
  Q_PROPERTY(qreal topPadding READ top_padding NOTIFY layoutChanged)
  Q_PROPERTY(QString emptyText READ empty_text CONSTANT)
  Q_PROPERTY(QColor mutedForeground READ muted_foreground NOTIFY darkChanged)
  // How many of the cards built now draw their art (read by tests and whoever drives the window).
  Q_PROPERTY(int cardsWithArt READ cards_with_art)

 public:
  explicit CardGridView(QQuickItem* parent = nullptr);
  ~CardGridView() override;

  // The grid state this item draws (owned by the page); the item asks it for renders.
  void set_grid(CardGrid* grid);
  CardGrid* grid() const { return grid_; }

  bool dark() const { return dark_; }
  void set_dark(bool dark);
  bool empty() const { return frame_.empty; }
  bool own_list() const { return grid_ && grid_->mode() == CardGridMode::OwnList; }
  int row_count() const { return static_cast<int>(frame_.rows); }
  int first_row() const { return static_cast<int>(frame_.first); }
  int last_row() const { return static_cast<int>(frame_.last); }
  qreal row_pitch() const { return frame_.layout.pitch; }
  qreal top_padding() const { return frame_.top_padding; }
  QString empty_text() const;
  QColor muted_foreground() const;
  // The page's scroller (a Flickable) the grid lies in: the cards are measured again and clipped
  // to it as it scrolls. Outer-scroller mode also gives the state shared with the grid, which
  // this item keeps current; whole rows give none.
  void bind_outer_scroller(QQuickItem* scroller, std::shared_ptr<OuterScroll> state = nullptr);
  const CardFaceTheme& theme() const { return theme_; }
  const CardGridFrame& frame() const { return frame_; }

  // The virtual list of the own-list mode (given by the QML file).
  Q_INVOKABLE void attachList(QQuickItem* list);
  // Asks for a render at the next frame.
  Q_INVOKABLE void render();
  // The card items that exist now (the visible rows only).
  std::vector<CardItem*> card_items() const;
  int cards_with_art() const;
  // Renders performed so far.
  int render_count() const { return renders_; }

  // Used by the rows and cards.
  void add_row(CardRowItem* row);
  void remove_row(CardRowItem* row);
  void card_hovered(std::int32_t champion, bool hovered);
  void card_focused(std::int32_t champion, bool in, Qt::FocusReason reason);
  bool move_focus(CardItem* from, int step);
  float window_width() const;

 signals:
  void darkChanged();
  void layoutChanged();
  // After each render, once the rows are laid out and measured.
  void rendered();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void render_now();
  void sync_list_scroll();
  void sync_outer_scroll();
  void apply_list_offset();
  void lay_out_rows();
  QRectF visible_region() const;

  CardGrid* grid_ = nullptr;
  bool dark_ = false;
  CardFaceTheme theme_ = CardFaceTheme::of(ThemeMode::light);
  CardGridFrame frame_;
  QPointer<QQuickItem> list_;
  QPointer<QQuickItem> outer_scroller_;
  std::shared_ptr<OuterScroll> outer_state_;
  std::vector<CardRowItem*> rows_;
  std::optional<std::int32_t> focus_target_;
  bool keyboard_input_ = false;  // the window's last input came from the keyboard
  bool applying_offset_ = false;
  int renders_ = 0;
};

class CardRowItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(th::CardGridView* view READ view WRITE set_view NOTIFY viewChanged)
  Q_PROPERTY(int row READ row WRITE set_row NOTIFY rowChanged)

 public:
  explicit CardRowItem(QQuickItem* parent = nullptr);
  ~CardRowItem() override;
  CardGridView* view() const { return view_; }
  void set_view(CardGridView* view);
  int row() const { return row_; }
  void set_row(int row);
  // Places the row's cards as the grid built it.
  void sync(const CardGridRow& row, const CardGridLayout& layout, CardImages* images);
  const std::vector<CardItem*>& cards() const { return cards_; }

 signals:
  void viewChanged();
  void rowChanged();

 protected:
  void componentComplete() override;

 private:
  QPointer<CardGridView> view_;
  int row_ = 0;
  std::vector<CardItem*> cards_;
};

// A card of the grid, drawn with scene-graph nodes only: its art is a texture that adopts the
// decoded image (fitted to the art box, rounded by the decoder), the frame, veils, badge pills and
// marks are pictures shared by every card of a size and theme, the name is a text item. Nothing is
// painted into a buffer of the card's own.
class CardItem : public QQuickItem {
  Q_OBJECT
  // The card has art to show and it is not decoded yet (read by the test driver's checks).
  Q_PROPERTY(bool artPending READ art_pending)
  // The champion of the card drawn (read by the test driver's checks).
  Q_PROPERTY(int championId READ champion_id)

 public:
  CardItem(CardGridView* view, QQuickItem* parent);
  void set_card(std::shared_ptr<const CardModel> card, std::size_t index, CardImageHandle art);
  // Lets go of the card: its art, its name and, at the next frame, its nodes and texture.
  void release();
  // The art the card draws: decoded for its art box, or none while it loads.
  const CardImageHandle& art() const { return art_; }
  std::int32_t champion_id() const { return card_ ? card_->champion_id : 0; }
  std::size_t card_index() const { return index_; }
  const std::shared_ptr<const CardModel>& card() const { return card_; }
  bool has_art() const { return art_ != nullptr; }
  // The art is being decoded (a failed decode is not pending: the card stays without art).
  void set_art_pending(bool pending) { art_pending_ = pending; }
  bool art_pending() const { return card_ && art_pending_; }
  // Updates of the card's nodes so far, and the size of the art texture they hold (empty when
  // none).
  int node_update_count() const { return node_updates_; }
  QSize art_texture_size() const { return art_texture_size_; }
  // The name's text item (null before the card has a window).
  QQuickItem* name_item() const { return name_; }
  // Art textures held by the nodes of every card now.
  static int art_textures_alive();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Lays out the face for the card, size and theme: its shared pictures and the name's text item.
  void refresh();

  struct Picture {
    QRectF rect;
    QImage image;
  };
  QPointer<CardGridView> view_;
  std::shared_ptr<const CardModel> card_;
  CardImageHandle art_;
  bool art_pending_ = false;
  std::size_t index_ = 0;
  bool dark_ = false;
  QPointer<QQuickItem> name_;
  // What the nodes draw, read at the next sync.
  QImage frame_;
  QImage veils_;
  QRectF art_box_;
  QSize art_pixels_;
  qreal dpr_ = 1;
  std::vector<Picture> pictures_;
  int node_updates_ = 0;
  QSize art_texture_size_;
};

}  // namespace th
