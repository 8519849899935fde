/*
 * Builds a real Qt Quick window for the card grid view tests. The constructor writes synthetic
 * champion rows with painted JPEG art into a folder, orders them by mastery and hands them to a
 * CardGrid. It wires the grid's event sink so lift changes reach the card lift, CardsMoved clears
 * its tracks, and the overlay refreshes. It then loads a small QML page holding a CardGrid and a
 * CardLiftOverlay, links them to the grid, the lift and the test clock, and shows and grabs the
 * window. The helpers poll for art, find cards in scene coordinates, hover with the mouse and step
 * the clock before grabbing a frame.
 */
#include "tests/app/card_grid_view/grid_window.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QPainter>
#include <QTest>

#include "app/card/model.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/card_order/card_order.h"
#include "tests/qt_support/program_fonts.h"

// The statically linked QML modules must be imported, or the page's imports do not resolve.
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)

namespace th::test {

// Every third row (i % 3 == 2) is not played; the others are in progress with 1 to 7 games. Rows
// with i % 5 == 1 become validated with a first top-1 date, overriding either status. For example,
// i = 1 gives 2 games, 1 win, best placement 2 and validated, while i = 2 is not played.
std::vector<ChampionStats> champion_rows(int count, const QString& folder) {
  std::vector<ChampionStats> rows;
  for (int i = 0; i < count; ++i) {
    ChampionStats row;
    row.id = static_cast<uint32_t>(i + 1);
    row.key = "C" + std::to_string(i + 1);
    row.name = "Champion " + std::to_string(i + 1);
    row.season = SeasonProgress{};
    if (i % 3 != 2) {
      row.games = static_cast<uint64_t>(i % 7 + 1);
      row.wins = static_cast<uint64_t>(i % 2);
      row.best_placement = static_cast<uint8_t>(i % 8 + 1);
      row.season->games = row.games;
      row.status = ChampionStatus::InProgress;
    } else {
      row.status = ChampionStatus::NotPlayed;
    }
    if (i % 5 == 1) {
      row.season->first_top1 = CalendarDate{2025, 3, static_cast<uint8_t>(i % 28 + 1)};
      row.status = ChampionStatus::Validated;
    }
    row.attempts = row.games;
    row.mastery_points = static_cast<int64_t>((i * 7919) % 250000);
    // The art is a 308×453 gradient with the row's number drawn on it, saved as a real JPEG file
    // for the loader to decode.
    const QString path = folder + QStringLiteral("/C%1.jpg").arg(i + 1);
    QImage art(308, 453, QImage::Format_RGB32);
    QPainter p(&art);
    QLinearGradient gradient(0, 0, 308, 453);
    gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
    p.fillRect(art.rect(), gradient);
    p.setPen(QColor(255, 255, 255, 90));
    p.setFont(QFont(QStringLiteral("Inter Variable"), 120));
    p.drawText(art.rect(), Qt::AlignCenter, QString::number(i + 1));
    p.end();
    art.save(path, "JPG", 85);
    row.card_path = path.toStdString();
    rows.push_back(std::move(row));
  }
  return rows;
}

GridWindow::GridWindow(QSize size, bool dark, int champions, bool whole_rows) {
  register_program_fonts();
  const std::vector<ChampionStats> rows = champion_rows(champions, art_.path());
  const std::vector<std::size_t> order = order_cards(rows, kCardSortMastery);
  // The loader the page host gives the page's grids.
  grid_ = CardGrid::new_card_grid_state(shared_card_image_loader());
  grid_->set_whole_rows(whole_rows);
  const GridKey key = 1;
  // Key 1 names this grid in the lift; the overlay gets the same key so it draws this grid's
  // tracks.
  grid_->set_event_sink([this, key](const CardGridEvent& event) {
    events_.push_back(event);
    if (const auto* lift = std::get_if<CardLiftChanged>(&event)) {
      // A drop carries no card: value_or(0) only fills the id argument, while has_value() turns
      // the hover off.
      lift_.set_card_hover(key, lift->card.has_value(),
                           static_cast<std::uint32_t>(lift->card.value_or(0)), grid_->whole_rows(),
                           clock_.monotonic());
    } else if (std::holds_alternative<CardsMoved>(event)) {
      lift_.forget_card_tracks(key);
    }
    // overlay_ is null until the page loads, so events sent during setup skip the refresh.
    if (overlay_) overlay_->refresh();
  });
  auto cards = std::make_shared<const std::vector<CardModel>>(collect_card_models(order, rows));
  grid_->set_card_grid_cards(cards);
  // The cards were collected in sorted order, so the identity order shows them sorted.
  std::vector<std::size_t> shown(cards->size());
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = i;
  grid_->set_card_grid_order(shown);

  const Rgba background =
      palette_color(dark ? ThemeMode::dark : ThemeMode::light, "background").value_or(Rgba{});
  const QByteArray qml = QByteArrayLiteral(
      "import QtQuick\n"
      "import Tallyhorn.CardGrid\n"
      "import Tallyhorn.CardLift\n"
      "Rectangle {\n"
      "  id: page\n"
      "  property bool dark: false\n"
      "  CardGrid { id: grid; objectName: \"grid\"; dark: page.dark\n"
      "    width: Math.min(page.width - 24, 1264); x: (page.width - width) / 2; y: 12\n"
      "    height: page.height - 24 }\n"
      "  CardLiftOverlay { objectName: \"overlay\"; grid: grid }\n"
      "}\n");
  QObject* root = harness_.load_text(
      qml, {{"dark", dark}, {"color", QColor(background.r, background.g, background.b)}});
  // Each early return leaves window_ null; the tests assert on window() and print the harness
  // warnings.
  if (!root) return;
  view_ = qobject_cast<CardGridView*>(QmlHarness::find(root, "grid"));
  overlay_ = qobject_cast<CardLiftOverlay*>(QmlHarness::find(root, "overlay"));
  if (!view_ || !overlay_) return;
  // The grid, lift and clock are linked before the window is shown, so its first frame already has
  // cards.
  view_->set_grid(grid_.get());
  overlay_->set_card_lift(&lift_, key);
  overlay_->set_clock([this] { return clock_.monotonic(); });
  QQuickWindow* window = harness_.show(root, size);
  if (!QTest::qWaitForWindowExposed(window)) return;
  harness_.grab(window);
  window_ = window;
}

// The view is detached from the grid before the grid state goes away with this object.
GridWindow::~GridWindow() {
  if (view_) view_->set_grid(nullptr);
  // The decodes this window asked for end with it; their answers find no cache and are dropped.
  wait_for_card_image_loads();
}

// Grabs a frame on each poll to drive rendering, up to kWaitLimitMs. It returns true once every
// built card holds its model's image and art and the cache has entries. With no card items, it is
// true as soon as the image cache exists.
bool GridWindow::wait_for_art() {
  return QTest::qWaitFor(
      [this] {
        harness_.grab(window_);
        CardImages* images = grid_->images();
        if (!images) return false;
        std::size_t with_art = 0;
        for (CardItem* card : view_->card_items()) {
          // The art the card was given for its box, as the grid asked for it.
          with_art +=
              card->card() && card->card()->image && card->art() && images->entry_count() > 0;
        }
        return with_art == view_->card_items().size();
      },
      kWaitLimitMs);
}

// Returns an empty rectangle when no built card shows that champion, for example when its row is
// out of view.
QRectF GridWindow::card_rect(std::int32_t champion) const {
  for (CardItem* card : view_->card_items()) {
    if (card->champion_id() == champion) {
      return card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    }
  }
  return {};
}

void GridWindow::hover(std::int32_t champion) {
  const QRectF rect = card_rect(champion);
  // From outside any card first, so the move is seen even when the pointer already stood there.
  QTest::mouseMove(window_, QPoint(1, 1));
  QTest::mouseMove(window_, rect.center().toPoint());
  QCoreApplication::processEvents();
}

// Advances the test clock by exactly ms before processing events and grabbing. The overlay reads
// that clock, so lift animations move by that amount; 0 grabs the current state.
QImage GridWindow::frame_after(int ms) {
  clock_.advance(std::chrono::milliseconds(ms));
  QCoreApplication::processEvents();
  return harness_.grab(window_);
}

}  // namespace th::test
