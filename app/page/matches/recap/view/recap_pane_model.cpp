/*
 * Bridges a RecapPane to QML. The constructor makes sync the pane's render callback, and the
 * destructor clears it. Each sync rebuilds the header and the team lists as QVariant maps, then
 * emits modelChanged and rendered. QML calls come back through toggle, retry, takeCentrePending
 * and the layout helpers, which convert QML values into the plain functions of recap_pane and
 * back. Unset optionals become -1 for indexes, NaN for the centring target, or empty strings. Each
 * variant of items, augments and death recap is flattened into a map tagged by a kind or a missing
 * flag.
 */
#include "app/page/matches/recap/view/recap_pane_model.h"

#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include "app/view_kit/input_kind.h"

namespace th {
namespace {

using namespace recap;

// Uses the explicit size, since a string_view need not end in a null.
QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString path_text(const std::optional<std::filesystem::path>& path) {
  // No path gives an empty string.
  return path ? QString::fromStdString(path->string()) : QString();
}

QVariantMap text_value(const RecapText& text) {
  // The placeholder flag travels with the text, so QML can style a status text apart from a real
  // value.
  return {{"text", qs(text.text)}, {"placeholder", text.placeholder}};
}

QVariantMap entry_value(const RecapEntry& entry) {
  // hasDescription separates a missing description from an empty one; when missing, description is
  // an empty string.
  return {{"name", qs(entry.name)},
          {"hasDescription", entry.description.has_value()},
          {"description", entry.description ? qs(*entry.description) : QString()},
          {"icon", path_text(entry.icon)}};
}

QVariantList segments_value(const std::vector<SplitSegment>& segments) {
  QVariantList out;
  for (const SplitSegment& s : segments)
    out.push_back(QVariantMap{{"part", s.part}, {"fraction", s.width}});
  return out;
}

QVariantMap items_value(const RecapItems& items) {
  QVariantMap out;
  // When the whole list is missing, the map holds only the flag and a label of the form "Objets :
  // <status>", with no slots.
  if (auto* missing = std::get_if<ItemsMissing>(&items)) {
    out["missing"] = true;
    out["label"] = qs(std::string(kItemsLabel) + " : " + missing->status);
    return out;
  }
  QVariantList boxes;
  // Otherwise each slot keeps its position as index and takes one of three kinds: missing (its
  // status as tooltip), empty, or an item entry.
  const auto& list = std::get<std::vector<RecapItemSlot>>(items);
  for (std::size_t i = 0; i < list.size(); ++i) {
    QVariantMap slot{{"index", static_cast<int>(i)}};
    if (auto* m = std::get_if<ItemSlotMissing>(&list[i])) {
      slot["kind"] = "missing";
      slot["tooltip"] = qs(m->status);
    } else if (std::holds_alternative<ItemSlotEmpty>(list[i])) {
      slot["kind"] = "empty";
    } else {
      slot["kind"] = "item";
      slot["entry"] = entry_value(std::get<RecapEntry>(list[i]));
    }
    boxes.push_back(slot);
  }
  out["missing"] = false;
  out["slots"] = boxes;
  return out;
}

QVariantMap augments_value(const RecapAugments& augments) {
  QVariantMap out;
  // Follows the same shape as items: a missing list gives only a label, and otherwise there are
  // indexed entries.
  if (auto* missing = std::get_if<AugmentsMissing>(&augments)) {
    out["missing"] = true;
    out["label"] = qs(std::string(kAugmentsLabel) + " : " + missing->status);
    return out;
  }
  const auto& list = std::get<std::vector<RecapEntry>>(augments);
  QVariantList entries;
  for (std::size_t i = 0; i < list.size(); ++i) {
    QVariantMap e = entry_value(list[i]);
    e["index"] = static_cast<int>(i);
    entries.push_back(e);
  }
  out["missing"] = false;
  out["entries"] = entries;
  // Pads the strip with empty boxes: 4 augments give 2 fillers.
  out["fillers"] = static_cast<int>(augment_fillers(list.size()));
  return out;
}

QVariantMap column_value(const DamageTable& table) {
  const DamageColumn column = damage_column(table);
  return {{"splitBar", column.split_bar},
          {"scale", column.scale},
          {"segments", segments_value(column.segments)},
          {"total", text_value(column.total)}};
}

QVariantList groups_value(const DamageTable& table) {
  QVariantList groups;
  for (const DamageGroup& group : table) {
    QVariantList cells;
    for (const DamageCell& cell : group.cells) {
      cells.push_back(QVariantMap{{"label", qs(cell.label)},
                                  {"hint", cell.hint ? qs(*cell.hint) : QString()},
                                  {"known", cell.known},
                                  {"ratio", static_cast<double>(cell.ratio)},
                                  {"value", text_value(cell.value)}});
    }
    QVariantMap g{{"title", qs(group.title)}, {"split", group.split}, {"cells", cells}};
    // Only split groups carry a segments list.
    if (group.split) g["segments"] = segments_value(split_segments(group, 1.0));
    groups.push_back(g);
  }
  return groups;
}

QVariantMap death_value(const recap::DeathRecapStatus& status) {
  // The death recap becomes one of three kinds: a message with its text, a failure with no fields,
  // or indexed rows.
  if (auto* m = std::get_if<DeathRecapMessage>(&status)) {
    return {{"kind", "message"}, {"text", qs(m->text)}};
  }
  if (std::holds_alternative<DeathRecapFailed>(status)) return {{"kind", "failed"}};
  QVariantList rows;
  const auto& list = std::get<DeathRecapRows>(status).rows;
  for (std::size_t i = 0; i < list.size(); ++i) {
    QVariantMap row = entry_value(list[i].entry);
    row["index"] = static_cast<int>(i);
    row["total"] = qs(list[i].total);
    row["split"] = qs(list[i].split);
    row["fromCatalog"] = list[i].from_catalog;
    rows.push_back(row);
  }
  return {{"kind", "rows"}, {"rows", rows}};
}

}  // namespace

QColor recap_part_color(ThemeMode mode, int part) {
  // Part 0 is red and part 1 is blue, each in a lighter shade for dark mode.
  const bool dark = mode == ThemeMode::dark;
  // The widget kit's base red and blue, which the program's palette leaves as they are.
  switch (part) {
    case 0:
      return dark ? QColor(0xf8, 0x71, 0x71) : QColor(0xdc, 0x26, 0x26);
    case 1:
      return dark ? QColor(0x60, 0xa5, 0xfa) : QColor(0x25, 0x63, 0xeb);
    default:
      // Any other part index uses the palette's foreground colour.
      return palette_qcolor(mode, std::string_view("foreground"));
  }
}

QVariantMap recap_player_value(const RecapPlayerModel& player, std::size_t index, bool expanded) {
  return {{"index", static_cast<int>(index)},
          {"championName", qs(player.champion_name)},
          {"tooltip", qs(player_row_tooltip(player.champion_name))},
          {"portrait", path_text(player.portrait)},
          {"name", text_value(player.name)},
          {"level", text_value(player.level)},
          {"kda", text_value(player.kda)},
          {"items", items_value(player.items)},
          {"augments", augments_value(player.augments)},
          {"column", column_value(player.damage)},
          {"groups", groups_value(player.damage)},
          {"deathRecap", death_value(player.death_recap)},
          {"isLocal", player.is_local},
          {"expanded", expanded}};
}

RecapPaneModel::RecapPaneModel(std::shared_ptr<RecapPane> pane, ViewPalette* palette,
                               PortraitImages* images, QObject* parent)
    : QObject(parent), pane_(std::move(pane)), palette_(palette), images_(images) {
  // Without a given image source, it makes one parented to this object, so it is deleted along
  // with this object.
  if (!images_) images_ = new CardImagesPortraits(this);
  // The lambda captures this; the destructor clears the callback, so a pane outliving this object
  // through another shared_ptr never calls into it.
  pane_->on_render_needed([this] { sync(); });
  if (palette_) connect(palette_, &ViewPalette::changed, this, &RecapPaneModel::partColorsChanged);
  connect(InputKind::instance(), &InputKind::changed, this, &RecapPaneModel::keyboardInputChanged);
  // The first sync fills header and teams before QML reads them.
  sync();
}

RecapPaneModel::~RecapPaneModel() {
  pane_->on_render_needed({});
}

int RecapPaneModel::expanded() const {
  auto e = pane_->expanded();
  // No expanded row is shown to QML as -1.
  return e ? static_cast<int>(*e) : -1;
}

int RecapPaneModel::local_index() const {
  auto l = pane_->local_player();
  return l ? static_cast<int>(*l) : -1;
}

QVariantList RecapPaneModel::part_colors() const {
  // With no palette, or one already destroyed (the QPointer is then null), the colours use light
  // mode.
  const ThemeMode mode = palette_ ? palette_->mode() : ThemeMode::light;
  return {recap_part_color(mode, 0), recap_part_color(mode, 1), recap_part_color(mode, 2)};
}

QVariantMap RecapPaneModel::texts() const {
  return {{"pill", qs(kProvisionalPill)},
          {"level", "Niveau"},
          {"kda", "K/D/A"},
          {"damage", qs(kDamageToChampionsTitle)},
          {"noDescription", qs(kNoDescriptionText)},
          {"deathTitle", qs(kDeathRecapTitle)},
          {"deathFailed", qs(kDeathRecapFailedText)},
          {"retry", qs(kDeathRecapRetryLabel)},
          {"deathNote", qs(kDeathRecapNote)}};
}

bool RecapPaneModel::keyboard_input() const {
  return InputKind::instance()->keyboard();
}

void RecapPaneModel::toggle(int index) {
  // Negative indexes, QML's "none", are ignored before the conversion to size_t.
  if (index < 0) return;
  pane_->toggle_recap_player(static_cast<std::size_t>(index));
}

void RecapPaneModel::retry() {
  // After the click has been handled; nothing when the owner is gone meanwhile.
  QTimer::singleShot(0, this, [this] {
    if (retry_) retry_();
  });
}

bool RecapPaneModel::takeCentrePending() {
  return pane_->take_centre_pending();
}

double RecapPaneModel::centringTarget(double offset, double viewportTop, double viewportHeight,
                                      double lineTop, double lineHeight, double maxOffset) const {
  auto target =
      centring_target(offset, viewportTop, viewportHeight, lineTop, lineHeight, maxOffset);
  // NaN tells QML to leave the offset as it is.
  return target ? *target : std::numeric_limits<double>::quiet_NaN();
}

QVariantList RecapPaneModel::rowLinePlaces(double width, double chevronWidth) const {
  QVariantList out;
  for (const recap::RowLinePlace& place : recap::row_line_places(width, chevronWidth)) {
    out.append(QVariantMap{
        {"line", static_cast<int>(place.line)}, {"x", place.x}, {"width", place.width}});
  }
  return out;
}

QVariantMap RecapPaneModel::rowLineTops(const QVariantList& places,
                                        const QVariantList& heights) const {
  std::array<recap::RowLinePlace, recap::kRowLineParts> at{};
  std::array<double, recap::kRowLineParts> tall{};
  for (std::size_t i = 0; i < recap::kRowLineParts; ++i) {
    const auto n = static_cast<qsizetype>(i);
    if (n < places.size()) {
      const QVariantMap place = places[n].toMap();
      // A negative line becomes 0 before the conversion to size_t.
      at[i] = {static_cast<std::size_t>(std::max(0, place.value("line").toInt())),
               place.value("x").toDouble(), place.value("width").toDouble()};
    }
    if (n < heights.size()) tall[i] = heights[n].toDouble();
  }
  // Lines only go forward: a list that does not come from rowLinePlaces cannot go back.
  for (std::size_t i = 1; i < recap::kRowLineParts; ++i) {
    at[i].line = std::max(at[i].line, at[i - 1].line);
  }
  const recap::RowLineTops tops = recap::row_line_tops(at, tall);
  QVariantList list;
  for (const double top : tops.tops) list.append(top);
  return {{"tops", list}, {"height", tops.height}};
}

void RecapPaneModel::sync() {
  const RecapModel& model = pane_->model();
  header_ = {{"title", qs(model.title)},
             {"subtitle", qs(model.subtitle)},
             {"portrait", path_text(model.portrait)},
             {"provisional", model.provisional}};
  teams_.clear();
  std::size_t index = 0;
  // Read once, then compared against each flat index so exactly the matching player gets expanded
  // true.
  const auto expanded = pane_->expanded();
  for (const RecapTeamModel& team : model.teams) {
    QVariantList players;
    // firstIndex lets QML map a row's place in its team back to the flat index the pane uses.
    const std::size_t first = index;
    for (const RecapPlayerModel& player : team.players) {
      players.push_back(recap_player_value(player, index, expanded == index));
      ++index;
    }
    teams_.push_back(QVariantMap{{"placement", text_value(team.placement)},
                                 {"holdsLocal", team.holds_local_player},
                                 {"firstIndex", static_cast<int>(first)},
                                 {"players", players}});
  }
  // begin_frame runs before the signals, so it comes before QML re-reads the new values.
  if (images_) images_->begin_frame();
  emit modelChanged();
  // rendered follows modelChanged on every render, including the first one from the constructor.
  emit rendered();
}

}  // namespace th
