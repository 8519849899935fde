/*
 * Adapts the plain match filter state to QML. The model reads the owner's MatchFilters and
 * MatchRowsState by reference for the placement, the search text and the empty state. It keeps its
 * own copies of the select options and indices, given by set_selects. Each QML input goes to the
 * owner's handlers, and the model never changes the filters itself. The owner calls refresh after
 * filtering, and InputKind changes are passed on as keyboardInputChanged.
 */
#include "app/page/matches/filters/view/match_filters_model.h"

#include "app/view_kit/input_kind.h"

namespace th {
namespace {

// The explicit size lets a string_view without a terminating null convert correctly.
QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An absent role becomes an empty QString, which is the "empty for none" that QML tests for
// palette keys.
QString qstring(std::optional<std::string_view> text) {
  return text ? qstring(*text) : QString();
}

}  // namespace

MatchFiltersModel::MatchFiltersModel(const MatchFilters& filters, const MatchRowsState& state,
                                     ViewPalette* palette, MatchFilterHandlers handlers,
                                     QObject* parent)
    : QObject(parent),
      filters_(filters),
      state_(state),
      palette_(palette),
      handlers_(std::move(handlers)) {
  // Re-emitting InputKind::changed makes QML read keyboardInput again whenever the input kind
  // switches.
  connect(InputKind::instance(), &InputKind::changed, this,
          &MatchFiltersModel::keyboardInputChanged);
}

// The list is rebuilt on each read, and each "value" is the enum's integer, the same number QML
// passes back to clickPlacement.
QVariantList MatchFiltersModel::toggles() const {
  QVariantList list;
  for (const PlacementToggle& toggle : placement_toggles()) {
    list.append(QVariantMap{{"id", qstring(toggle.element_id)},
                            {"label", qstring(toggle.label)},
                            {"value", static_cast<int>(toggle.value)}});
  }
  return list;
}

QString MatchFiltersModel::placeholder() const {
  return qstring(kMatchSearchPlaceholder);
}

QString MatchFiltersModel::empty_text() const {
  return qstring(kNoMatchingMatchesText);
}

bool MatchFiltersModel::keyboard_input() const {
  return InputKind::instance()->keyboard();
}

// The options and indices are replaced together under one selectsChanged, so QML never sees an
// option list paired with a stale index.
void MatchFiltersModel::set_selects(QStringList seasons, int season_index, QStringList formats,
                                    int format_index) {
  season_options_ = std::move(seasons);
  format_options_ = std::move(formats);
  season_index_ = season_index;
  format_index_ = format_index;
  emit selectsChanged();
}

void MatchFiltersModel::clickPlacement(int value) {
  // Integers outside 0..2 (for example -1 or 3) are dropped before the cast, so only a real
  // PlacementFilter reaches the handler. A missing handler also ignores the click.
  if (value < 0 || value > static_cast<int>(PlacementFilter::Wins)) return;
  if (handlers_.placement_clicked) handlers_.placement_clicked(static_cast<PlacementFilter>(value));
}

void MatchFiltersModel::editSearch(const QString& text) {
  // The raw text goes on unfolded; folding and the active flag are left to the owner's handler.
  if (handlers_.search_changed) handlers_.search_changed(text.toStdString());
}

void MatchFiltersModel::chooseSeason(int index) {
  if (handlers_.season_chosen) handlers_.season_chosen(index);
}

void MatchFiltersModel::chooseFormat(int index) {
  if (handlers_.format_chosen) handlers_.format_chosen(index);
}

// The three possibly absent roles come through the qstring overloads, so an absent background or
// border is an empty string.
QVariantMap MatchFiltersModel::segmentRoles(bool selected, bool hovered, bool focusVisible) const {
  const SegmentItemRoles roles = segment_item_roles(selected, hovered, focusVisible);
  return {{"background", qstring(roles.background)},
          {"text", qstring(roles.text)},
          {"border", qstring(roles.border)}};
}

}  // namespace th
