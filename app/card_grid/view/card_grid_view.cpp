/*
 * Connects a CardGrid state to Qt Quick. The view item turns every render request into a polish,
 * so several triggers in one frame run one render_now. That render syncs scroll state from the own
 * list or the page's scroller into the grid, takes a frame from the grid, then lays out the
 * registered row items, and each row places and feeds its card items. Cards build their face
 * pictures on the GUI thread in refresh and turn them into scene-graph image nodes in
 * updatePaintNode, with picture textures shared per window through a weak cache. Rows register
 * with the view once their component completes and unregister when destroyed, while cards send
 * hover, focus and Tab keys back through the view to the grid.
 */
#include "app/card_grid/view/card_grid_view.h"

#include <QHash>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "app/card/paint/card_paint.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/theme/palette.h"

namespace th {

namespace {

GridRect to_grid_rect(const QRectF& r) {
  return GridRect{static_cast<float>(r.x()), static_cast<float>(r.y()),
                  static_cast<float>(r.width()), static_cast<float>(r.height())};
}

// The item's own box in scene coordinates, so card measurements and clips handed to the grid all
// share one coordinate space.
QRectF scene_rect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Compares only what the QML properties read; the result decides whether layoutChanged is emitted.
bool same_frame(const CardGridFrame& a, const CardGridFrame& b) {
  return a.empty == b.empty && a.rows == b.rows && a.first == b.first && a.last == b.last &&
         a.layout == b.layout && a.top_padding == b.top_padding;
}

}  // namespace

CardGridView::CardGridView(QQuickItem* parent) : QQuickItem(parent) {
  // The view has no paint node of its own; only the card items draw.
  setFlag(ItemHasContents, false);
}

CardGridView::~CardGridView() {
  // The request lambda captures this, so it is cleared before the view goes away.
  if (grid_) grid_->set_render_request({});
  if (window()) window()->removeEventFilter(this);
}

void CardGridView::set_grid(CardGrid* grid) {
  // The old grid's callback is dropped before switching, so it cannot call back into this item.
  if (grid_) grid_->set_render_request({});
  grid_ = grid;
  if (grid_) grid_->set_render_request([this] { render(); });
  // empty, ownList and the row properties all read the grid or its frame, so QML is told they may
  // have changed.
  emit layoutChanged();
  render();
}

void CardGridView::set_dark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  // Cards see the new theme on their next set_card, which compares the view's dark flag with the
  // one they drew.
  theme_ = CardFaceTheme::of(dark ? ThemeMode::dark : ThemeMode::light);
  emit darkChanged();
  render();
}

QString CardGridView::empty_text() const {
  return QString::fromUtf8(kNoChampionFound.data(), static_cast<int>(kNoChampionFound.size()));
}

QColor CardGridView::muted_foreground() const {
  // A missing palette entry falls back to a default-constructed Rgba.
  const Rgba c = palette_color(dark_ ? ThemeMode::dark : ThemeMode::light, "muted.foreground")
                     .value_or(Rgba{});
  return QColor(c.r, c.g, c.b, c.a);
}

void CardGridView::bind_outer_scroller(QQuickItem* scroller, std::shared_ptr<OuterScroll> state) {
  outer_scroller_ = scroller;
  outer_state_ = std::move(state);
  if (scroller) {
    // The scroller is only known as a QQuickItem, so contentYChanged is looked up by name at
    // runtime; UniqueConnection keeps a rebind to the same scroller from connecting twice.
    connect(scroller, SIGNAL(contentYChanged()), this, SLOT(render()), Qt::UniqueConnection);
    connect(scroller, &QQuickItem::heightChanged, this, &CardGridView::render,
            Qt::UniqueConnection);
    // The origin is measured again whenever the grid's box moves in the page's layout: the grid
    // or any item between it and the scroller (a section above it growing moves them all).
    for (QQuickItem* item = this; item && item != scroller; item = item->parentItem())
      connect(item, &QQuickItem::yChanged, this, &CardGridView::render, Qt::UniqueConnection);
  }
  // Renders even when the scroller is null, so unbinding also takes effect.
  render();
}

void CardGridView::attachList(QQuickItem* list) {
  list_ = list;
  if (!list) return;
  // The filter lets eventFilter see wheel events that reach the list.
  list->installEventFilter(this);
  connect(list, SIGNAL(contentYChanged()), this, SLOT(render()));
  connect(list, &QQuickItem::heightChanged, this, &CardGridView::render);
  connect(list, &QQuickItem::widthChanged, this, &CardGridView::render);
}

void CardGridView::render() {
  // polish schedules updatePolish before the next frame, so many calls in one frame give one
  // render; without a grid nothing is scheduled.
  if (grid_) polish();
}

float CardGridView::window_width() const {
  // The grid lays out by window width, and falls back to the item's width only when there is no
  // window.
  return static_cast<float>(window() ? window()->width() : width());
}

std::vector<CardItem*> CardGridView::card_items() const {
  std::vector<CardItem*> items;
  // Fillers, surplus columns and rows outside the frame's range are hidden, so they are left out
  // here.
  for (CardRowItem* row : rows_) {
    for (CardItem* card : row->cards()) {
      if (card->isVisible()) items.push_back(card);
    }
  }
  return items;
}

int CardGridView::cards_with_art() const {
  int count = 0;
  for (CardItem* card : card_items()) count += card->has_art() ? 1 : 0;
  return count;
}

void CardGridView::add_row(CardRowItem* row) {
  // Duplicates are ignored: both set_view and componentComplete may register the same row.
  if (std::find(rows_.begin(), rows_.end(), row) == rows_.end()) rows_.push_back(row);
  render();
}

void CardGridView::remove_row(CardRowItem* row) {
  std::erase(rows_, row);
}

// Converts the Flickable's position into the grid's offset. Example: originY 0, contentY 240,
// contentHeight 2000, height 600 give offset_y -240 and max_offset 1400.
void CardGridView::sync_list_scroll() {
  if (!grid_ || !list_) return;
  ListScroll& scroll = grid_->list_scroll();
  const qreal content_y = list_->property("contentY").toReal();
  const qreal origin_y = list_->property("originY").toReal();
  const qreal content_height = list_->property("contentHeight").toReal();
  scroll.offset_y = static_cast<float>(-(content_y - origin_y));
  scroll.max_offset = static_cast<float>(std::max<qreal>(0, content_height - list_->height()));
  scroll.viewport_height = static_cast<float>(list_->height());
}

// Inverse of sync_list_scroll: offset_y -240 with originY 0 sets contentY to 240.
void CardGridView::apply_list_offset() {
  if (!grid_ || !list_) return;
  const qreal origin_y = list_->property("originY").toReal();
  list_->setProperty("contentY", origin_y - grid_->list_scroll().offset_y);
}

void CardGridView::sync_outer_scroll() {
  if (!outer_state_ || !outer_scroller_) return;
  // Uses the same sign convention as the own list: scrolling down makes the offset negative.
  outer_state_->offset_y = static_cast<float>(-outer_scroller_->property("contentY").toReal());
  outer_state_->bounds = to_grid_rect(scene_rect(outer_scroller_));
}

QRectF CardGridView::visible_region() const {
  // What clips the cards where they are laid out: the own list, else the page's scroller (the
  // grid itself clips nothing, so a raised card's glow may reach past its box).
  QRectF region = list_ && own_list() ? scene_rect(list_) : scene_rect(this);
  // When there is no own list, the page's scroller is the clip if there is one; otherwise the
  // grid's box is.
  if (!own_list() && outer_scroller_) region = scene_rect(outer_scroller_);
  // Parts outside the window never count as visible.
  if (window()) region &= QRectF(0, 0, window()->width(), window()->height());
  return region;
}

void CardGridView::updatePolish() {
  render_now();
}

void CardGridView::render_now() {
  if (!grid_) return;
  // Counter returned by render_count.
  ++renders_;
  // Scroll state is synced first, so the grid picks its visible rows from current positions.
  sync_list_scroll();
  sync_outer_scroll();
  const float height = static_cast<float>(window() ? window()->height() : this->height());
  const CardGridFrame frame = grid_->render_card_grid(window_width(), height);
  // Compared before frame_ is overwritten.
  const bool changed = !same_frame(frame, frame_);
  frame_ = frame;
  if (grid_->mode() != CardGridMode::OwnList) {
    // Outside own-list mode the item is as tall as the whole grid, so the page's scroller can size
    // its content to it.
    setImplicitHeight(grid_->card_grid_height(window_width()).second);
  }
  if (changed) emit layoutChanged();
  // Lets the list place its delegates for the new row range before the rows are laid out.
  if (list_ && own_list()) QMetaObject::invokeMethod(list_, "forceLayout");
  lay_out_rows();
  // When the grid reports that the scene top of the grid moved, another render is queued rather
  // than run now, so it follows the current one.
  if (grid_->mode() == CardGridMode::OuterScroller &&
      grid_->track_card_grid_origin(static_cast<float>(mapToScene(QPointF(0, 0)).y()))) {
    QMetaObject::invokeMethod(this, &CardGridView::render, Qt::QueuedConnection);
  }
  // Set by move_focus; it stays pending until a card with that champion exists in a laid-out row.
  if (focus_target_) {
    for (CardItem* card : card_items()) {
      if (card->champion_id() == *focus_target_) {
        focus_target_.reset();
        card->forceActiveFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  emit rendered();
}

void CardGridView::lay_out_rows() {
  // Computed once per pass and handed to the grid with every card's box.
  const QRectF clip = visible_region();
  CardImages* images = grid_->images();
  // The drawn range is first inclusive and last exclusive: first 3 and last 8 draw rows 3 to 7.
  for (CardRowItem* row : rows_) {
    // Rows the list has just let go of wait for their deletion: they are no longer drawn.
    if (frame_.empty || row->row() < 0 || static_cast<std::size_t>(row->row()) < frame_.first ||
        static_cast<std::size_t>(row->row()) >= frame_.last) {
      for (CardItem* card : row->cards()) {
        card->setVisible(false);
        // Releasing lets the card's nodes and art texture go at the next frame.
        card->release();
      }
      continue;
    }
    row->sync(grid_->card_grid_row(static_cast<std::size_t>(row->row()), frame_.layout),
              frame_.layout, images);
    for (CardItem* card : row->cards()) {
      // Hidden cards (fillers, surplus columns) are not measured.
      if (!card->isVisible()) continue;
      const QRectF bounds = scene_rect(card);
      grid_->measure_grid_card(card->champion_id(), card->card_index(), to_grid_rect(bounds),
                               to_grid_rect(clip));
    }
  }
}

void CardGridView::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    // data.window is null when the item leaves its window.
    if (data.window) {
      // Watches the whole window's input, so keyboard_input_ follows every key, click and touch.
      data.window->installEventFilter(this);
      // The layout is computed from the window's width, so resizing the window renders again.
      connect(data.window, &QWindow::widthChanged, this, &CardGridView::render);
    }
  }
  QQuickItem::itemChange(change, data);
}

bool CardGridView::eventFilter(QObject* watched, QEvent* event) {
  // Only observes the event: the base filter's answer decides whether it passes on.
  switch (event->type()) {
    case QEvent::KeyPress:
      keyboard_input_ = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      keyboard_input_ = false;
      break;
    case QEvent::Wheel:
      if (watched == list_) {
        // After the list has taken the wheel.
        QMetaObject::invokeMethod(
            this,
            [this] {
              // The view may have lost its grid before the queued call runs.
              if (!grid_) return;
              sync_list_scroll();
              grid_->on_card_grid_scrolled();
            },
            Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QQuickItem::eventFilter(watched, event);
}

void CardGridView::wheelEvent(QWheelEvent* event) {
  // Whole rows and outer scroller: the page scrolls; the grid only reports it.
  if (grid_ && !own_list()) grid_->on_card_grid_scrolled();
  // Ignored in every mode, so Qt hands the wheel on to the items below.
  event->ignore();
}

void CardGridView::card_hovered(std::int32_t champion, bool hovered) {
  if (grid_) grid_->on_card_hover(champion, hovered);
}

void CardGridView::card_focused(std::int32_t champion, bool in, Qt::FocusReason reason) {
  if (!grid_) return;
  if (in) {
    // Tab and Backtab always count as keyboard focus; other reasons count after a key press unless
    // focus came from the mouse. Example: a window-activation focus that follows a key press
    // counts.
    const bool by_keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             (keyboard_input_ && reason != Qt::MouseFocusReason);
    grid_->lift_focused_card(champion, by_keyboard, window_width());
  } else {
    grid_->drop_blurred_card(champion);
  }
}

bool CardGridView::move_focus(CardItem* from, int step) {
  if (!grid_) return false;
  // The grid decides the target from the current scroll position, so that position is read first.
  sync_list_scroll();
  const CardFocusMove move = grid_->move_card_focus(step, from->champion_id(), window_width());
  // Not consumed means the key goes on to the ordinary focus chain.
  if (!move.consumed) return false;
  // Writes the grid's new offset back into the list; without an own list this does nothing.
  if (move.scrolled) apply_list_offset();
  focus_target_ = move.target;
  // The target's row may only now come into view: lay it out at once and move the focus.
  render_now();
  return true;
}

CardRowItem::CardRowItem(QQuickItem* parent) : QQuickItem(parent) {}

CardRowItem::~CardRowItem() {
  // Keeps the view's rows_ from holding a pointer to a destroyed row.
  if (view_) view_->remove_row(this);
}

void CardRowItem::set_view(CardGridView* view) {
  if (view_ == view) return;
  if (view_) view_->remove_row(this);
  view_ = view;
  // Before completion the row registers in componentComplete instead, once its QML properties are
  // set.
  if (view_ && isComponentComplete()) view_->add_row(this);
  emit viewChanged();
}

void CardRowItem::set_row(int row) {
  if (row_ == row) return;
  row_ = row;
  // A reused delegate now shows another row, so its cards need a new layout.
  if (view_) view_->render();
  emit rowChanged();
}

void CardRowItem::componentComplete() {
  QQuickItem::componentComplete();
  // add_row ignores duplicates, so registering after an earlier set_view is harmless.
  if (view_) view_->add_row(this);
}

void CardRowItem::sync(const CardGridRow& row, const CardGridLayout& layout, CardImages* images) {
  const std::size_t columns = row.cells.size();
  while (cards_.size() < columns) cards_.push_back(new CardItem(view_, this));
  for (std::size_t c = columns; c < cards_.size(); ++c) {
    cards_[c]->setVisible(false);
    cards_[c]->release();
  }
  // The cards share the row's width (flex 1 1 0) and keep the card's aspect ratio.
  const qreal gap = layout.gap;
  const qreal inner = width() - row.right_padding;
  // Example: width 1000, right padding 16, gap 12 and 4 columns give (984 - 36) / 4 = 237 per
  // card.
  const qreal card_width = std::max<qreal>(
      0, (inner - static_cast<qreal>(columns - 1) * gap) / static_cast<qreal>(columns));
  const qreal card_height = card_width / kCardAspect;
  // Rows are only synced from a view's render, so view_ is set here.
  const CardList& list = view_->grid()->cards();
  for (std::size_t c = 0; c < columns; ++c) {
    const CardGridCell& cell = row.cells[c];
    CardItem* item = cards_[c];
    item->setVisible(!cell.filler);
    if (cell.filler) {
      item->release();
      continue;
    }
    item->setPosition(QPointF(static_cast<qreal>(c) * (card_width + gap), cell.top_offset));
    item->setSize(QSizeF(card_width, card_height));
    // Aliasing constructor: the pointer points at one card but shares ownership of the whole list,
    // keeping the list alive while the card uses it.
    std::shared_ptr<const CardModel> model(list, &(*list)[cell.card_index]);
    // Every visible card asks for its art in every frame, so the cache keeps it.
    CardImageHandle art;
    bool pending = false;
    if (images && model->image) {
      // Same size and scale that CardItem::refresh uses for its art box, so the decoded art fits
      // that box exactly.
      const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
      // The decoder rounds the art's corners: the card draws the image as it comes.
      const CardImageFit fit{card_art_pixels(card_width, dpr), card_art_pixels(card_height, dpr),
                             model->has_badges(), qRound(kCardInnerRadius * dpr)};
      CardImageAnswer answer = images->load_card_image(*model->image, fit);
      art = std::move(answer.image);
      // Only Loading counts as pending; a failed load leaves art null and not pending.
      pending = answer.status == CardImageStatus::Loading;
    }
    // set_card does nothing when card, index, art and theme are all unchanged.
    item->set_card(std::move(model), cell.card_index, std::move(art));
    item->set_art_pending(pending);
  }
}

namespace {

// Live art textures of all cards, kept atomic because nodes are made and destroyed during
// scene-graph sync while the count may be read from another thread.
std::atomic<int> art_textures{0};

// The nodes of one card. The art texture is the card's own; the pictures' textures are shared by
// the cards of the window and go with the last card that draws them. A transform node (identity)
// rather than a plain one: the software renderer places the children added to a node that is
// already in the tree by the state of that node, which it keeps for transform nodes only.
class CardNode final : public QSGTransformNode {
 public:
  // Child image nodes point at textures they do not own, so they are deleted before the members
  // holding those textures.
  ~CardNode() override {
    clear_children();
    if (art_texture) --art_textures;
  }
  void clear_children() {
    while (QSGNode* child = firstChild()) {
      removeChildNode(child);
      delete child;
    }
  }
  // The texture of the art adopts the decoded image: the pixels are not copied.
  void set_art(QQuickWindow* window, CardImageHandle image) {
    // Keeps the counter in step with art_texture being set.
    if (art_texture) --art_textures;
    art_texture.reset();
    art = std::move(image);
    if (!art) return;
    art_texture.reset(window->createTextureFromImage(art->image));
    ++art_textures;
  }

  CardImageHandle art;  // declared first: it outlives the texture that reads it
  std::unique_ptr<QSGTexture> art_texture;
  // Keeps the picture textures alive as long as this node's children draw them.
  std::vector<std::shared_ptr<QSGTexture>> shared;
};

// The window's texture of a shared picture, made at its first use; it goes when no card draws it.
// Used on the render thread.
std::shared_ptr<QSGTexture> shared_texture(QQuickWindow* window, const QImage& image) {
  // Shared across windows, hence the mutex.
  static std::mutex mutex;
  static std::map<std::pair<QQuickWindow*, qint64>, std::weak_ptr<QSGTexture>> textures;
  std::lock_guard lock(mutex);
  // Entries whose texture no card holds any more are pruned on each call.
  std::erase_if(textures, [](const auto& entry) { return entry.second.expired(); });
  // Keyed by window and QImage cacheKey: cards holding the same image data get one texture per
  // window.
  std::weak_ptr<QSGTexture>& slot = textures[{window, image.cacheKey()}];
  if (std::shared_ptr<QSGTexture> texture = slot.lock()) return texture;
  std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(image));
  slot = texture;
  return texture;
}

QSGImageNode* image_node(QQuickWindow* window, QSGTexture* texture, const QRectF& rect) {
  QSGImageNode* node = window->createImageNode();
  node->setTexture(texture);
  // Textures belong to CardNode or to the shared cache, never to the image node.
  node->setOwnsTexture(false);
  node->setFiltering(QSGTexture::Nearest);  // drawn at its own pixel size
  node->setRect(rect);
  return node;
}

// A plain text item made from QML (Qt Quick has no public C++ text item), one component per
// engine.
QQuickItem* make_text_item(QQuickItem* owner) {
  QQmlEngine* engine = qmlEngine(owner);
  // Without an engine there is no text item; refresh copes with a null name.
  if (!engine) return nullptr;
  // Each component is parented to its engine, so when the engine deletes it the QPointer turns
  // null and the next call makes a new one.
  static QHash<QQmlEngine*, QPointer<QQmlComponent>> components;
  QPointer<QQmlComponent>& component = components[engine];
  if (!component) {
    component = new QQmlComponent(engine, engine);
    component->setData(
        "import QtQuick\n"
        "Text { textFormat: Text.PlainText; color: \"white\"; wrapMode: Text.Wrap;"
        " verticalAlignment: Text.AlignVCenter; lineHeightMode: Text.FixedHeight }",
        QUrl());
  }
  QObject* object = component->create(qmlContext(owner));
  auto* item = qobject_cast<QQuickItem*>(object);
  // An object that is not an item is deleted and null is returned.
  if (!item) delete object;
  return item;
}

}  // namespace

int CardItem::art_textures_alive() {
  return art_textures.load();
}

CardItem::CardItem(CardGridView* view, QQuickItem* parent) : QQuickItem(parent), view_(view) {
  // Needed for updatePaintNode to be called; hover and Tab focus feed the view's handlers.
  setFlag(ItemHasContents, true);
  setAcceptHoverEvents(true);
  setActiveFocusOnTab(true);
}

void CardItem::set_card(std::shared_ptr<const CardModel> card, std::size_t index,
                        CardImageHandle art) {
  const bool dark = view_ && view_->dark();
  // Pointer equality or equal models both count as the same card.
  const bool same_card = card_ == card || (card_ && card && *card_ == *card);
  if (same_card && art == art_ && dark == dark_ && index == index_) return;
  // The object name changes only with the card.
  if (!same_card)
    setObjectName(card ? QStringLiteral("card-%1").arg(card->champion_id) : QString());
  card_ = std::move(card);
  art_ = std::move(art);
  index_ = index;
  dark_ = dark;
  refresh();
}

void CardItem::release() {
  // Already empty: nothing to release and no refresh.
  if (!card_ && !art_) return;
  set_card(nullptr, 0, nullptr);
}

void CardItem::refresh() {
  // Each refresh rebuilds every picture, and update makes the next sync read them.
  update();
  pictures_.clear();
  frame_ = {};
  veils_ = {};
  const QSizeF size(width(), height());
  // Without a card or window, or at 2 units or less per side, frame_ stays null, so
  // updatePaintNode removes the card's nodes.
  if (!card_ || !view_ || !window() || size.width() <= 2 || size.height() <= 2) {
    if (name_) name_->setProperty("text", QString());
    return;
  }
  const qreal dpr = window()->effectiveDevicePixelRatio();
  // Kept for updatePaintNode to turn pixel sizes back into item units.
  dpr_ = dpr;
  const CardFaceSpec spec = card_face_spec(card_, art_, CardFaceParams{}, view_->theme());
  const CardFaceLayout layout = card_face_layout(spec, size);
  // Every picture is drawn at its own pixel size (never scaled): the software renderer then copies
  // it instead of filtering it. The art box is the box the art is decoded for.
  const QSize art_pixels(card_art_pixels(size.width(), dpr), card_art_pixels(size.height(), dpr));
  // The frame is the art box plus a 1-unit border on each side. Example: dpr 2 and art 400x600
  // pixels give a 404x604 frame, with art_box at (1,1) sized 200x300.
  frame_ = card_frame_picture(art_pixels + QSize(2, 2) * dpr, dpr, spec.border, spec.surface);
  art_pixels_ = art_pixels;
  art_box_ = QRectF(1, 1, art_pixels.width() / dpr, art_pixels.height() / dpr);
  veils_ = card_veil_picture(art_pixels, dpr, spec.badge_veil);
  const auto add = [this, dpr](const QRectF& box, QImage image) {
    // Each picture's rect takes its size from its pixels: 60 pixels at dpr 2 span 30 units.
    const QRectF rect(box.topLeft(), QSizeF(image.width() / dpr, image.height() / dpr));
    pictures_.push_back(Picture{rect, std::move(image)});
  };
  for (std::size_t i = 0; i < spec.badges.size(); ++i) {
    add(layout.badges[i], card_badge_picture(spec.badges[i], layout.badges[i].size(), dpr));
  }
  for (std::size_t i = 0; i < spec.marks.size(); ++i) {
    add(layout.marks[i], card_mark_picture(spec.marks[i], layout.marks[i].size(), dpr));
  }
  // Made once and parented to the card, so it goes with it and draws above the card's nodes.
  if (!name_) {
    name_ = make_text_item(view_);
    if (name_) {
      name_->setParent(this);
      name_->setParentItem(this);
      name_->setObjectName(QStringLiteral("card-name"));
      name_->setProperty("font", card_name_font());
    }
  }
  if (name_) {
    name_->setPosition(layout.name.topLeft());
    name_->setSize(layout.name.size());
    // Example: a 40-unit name box over 2 lines gives a fixed line height of 20.
    name_->setProperty("lineHeight", layout.name.height() / layout.name_lines);
    name_->setProperty("text", QString::fromStdString(std::string(card_->name_text())));
  }
}

QSGNode* CardItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // Counter returned by node_update_count.
  ++node_updates_;
  auto* node = static_cast<CardNode*>(old);
  QQuickWindow* w = window();
  if (!card_ || !w || !isVisible() || frame_.isNull()) {
    // Returning null removes the card's contents, which frees its art texture.
    delete node;
    art_texture_size_ = QSize();
    return nullptr;
  }
  if (!node) node = new CardNode;
  // Children are rebuilt on every update. Picture textures collect in a local vector that replaces
  // node->shared only at the end, so a texture still in use never loses its last holder.
  node->clear_children();
  std::vector<std::shared_ptr<QSGTexture>> shared;
  const auto add_picture = [&](const QImage& image, const QRectF& rect) {
    std::shared_ptr<QSGTexture> texture = shared_texture(w, image);
    // A texture that failed to be made is skipped.
    if (!texture) return;
    node->appendChildNode(image_node(w, texture.get(), rect));
    shared.push_back(std::move(texture));
  };
  // Frame, art, veils, badge row, marks; the name's text item draws above.
  add_picture(frame_, QRectF(0, 0, frame_.width() / dpr_, frame_.height() / dpr_));
  const CardImageHandle art = art_ && !art_->image.isNull() ? art_ : nullptr;
  // The art texture is only made again when the art handle changes.
  if (art != node->art) node->set_art(w, art);
  if (node->art_texture) {
    QSGImageNode* image = image_node(w, node->art_texture.get(), art_box_);
    // Decoded for another box (it is being decoded again): scaled meanwhile.
    if (node->art_texture->textureSize() != art_pixels_) image->setFiltering(QSGTexture::Linear);
    node->appendChildNode(image);
  }
  // The veils lie along the bottom of the art box, full width.
  add_picture(veils_, QRectF(art_box_.left(), art_box_.bottom() - veils_.height() / dpr_,
                             art_box_.width(), veils_.height() / dpr_));
  for (const Picture& picture : pictures_) add_picture(picture.image, picture.rect);
  node->shared = std::move(shared);
  // Read back by art_texture_size.
  art_texture_size_ = node->art_texture ? node->art_texture->textureSize() : QSize();
  return node;
}

void CardItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
  // The pictures are pixel-exact, so any size change rebuilds them.
  if (now.size() != before.size()) refresh();
}

void CardItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // Entering a window provides what refresh needs; a new pixel ratio changes every picture's pixel
  // size.
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) refresh();
}

void CardItem::hoverEnterEvent(QHoverEvent* event) {
  if (view_) view_->card_hovered(champion_id(), true);
  event->accept();
}

void CardItem::hoverLeaveEvent(QHoverEvent* event) {
  if (view_) view_->card_hovered(champion_id(), false);
  event->accept();
}

void CardItem::focusInEvent(QFocusEvent* event) {
  QQuickItem::focusInEvent(event);
  if (view_) view_->card_focused(champion_id(), true, event->reason());
}

void CardItem::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  if (view_) view_->card_focused(champion_id(), false, event->reason());
}

void CardItem::keyPressEvent(QKeyEvent* event) {
  // Combinations with Ctrl or Alt are left alone. Backtab and Shift+Tab both step back.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  int step = 0;
  if (plain && event->key() == Qt::Key_Backtab) {
    step = -1;
  } else if (plain && event->key() == Qt::Key_Tab) {
    step = (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
  }
  // When the view does not consume the step, the key falls through to the code below.
  if (step != 0 && view_ && view_->move_focus(this, step)) {
    event->accept();
    return;
  }
  // Passed on: the ordinary focus chain takes the key.
  event->ignore();
}

}  // namespace th
