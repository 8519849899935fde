/*
 * Exposes the MatchList rows to QML as a flat list model. The constructor installs the model as
 * the list's render and focus hooks, so every render() in the list calls sync. sync turns changes
 * in row count into row insertions or removals, marks the remaining rows changed, and emits the
 * selection, rendered and scroll signals. QML keys and clicks go to the list, which then renders
 * back through sync. shown_ is the row count the view was last told about.
 */
#include "app/page/matches/list/view/match_list_model.h"

#include "app/view_kit/input_kind.h"

namespace th {
namespace {

QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MatchListModel::MatchListModel(MatchList& list, ViewPalette* palette, PortraitImages* images,
                               QObject* parent)
    : QAbstractListModel(parent), list_(list), palette_(palette), images_(images) {
  // Without a given provider, a default portrait provider is made, parented to and owned by the
  // model.
  if (!images_) images_ = new CardImagesPortraits(this);
  // Starting from the current count makes the first sync compare against what the view already
  // shows.
  shown_ = static_cast<int>(list_.rows().size());
  // The list holds a single render hook, so this replaces any earlier one.
  list_.on_render_needed([this] { sync(); });
  list_.on_focus_requested([this] { emit focusRequested(); });
  connect(InputKind::instance(), &InputKind::changed, this, &MatchListModel::borderChanged);
}

int MatchListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: any valid parent has no children.
  return parent.isValid() ? 0 : shown_;
}

QVariant MatchListModel::data(const QModelIndex& index, int role) const {
  const auto& rows = list_.rows();
  // The bounds come from the list's rows rather than shown_; an index past them yields an empty
  // QVariant.
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows.size())
    return {};
  const MatchRowModel& row = rows[static_cast<std::size_t>(index.row())];
  switch (role) {
    case MatchIdRole:
      return QString::fromStdString(row.match_id);
    case ChampionNameRole:
      return QString::fromStdString(row.champion_name);
    case DateTextRole:
      return QString::fromStdString(row.date_text);
    case PlacementTextRole:
      return QString::fromStdString(row.placement_text);
    case PlacementRoleRole:
      return qstring(match_row_tone_role(row.tone));
    case ProvisionalRole:
      return row.provisional;
    case PortraitRole:
      return row.portrait ? QString::fromStdString(row.portrait->string()) : QString();
    case SelectedRole:
      // Without a selection the comparison is false for every row.
      return list_.selected() == static_cast<std::size_t>(index.row());
    default:
      return {};
  }
}

QHash<int, QByteArray> MatchListModel::roleNames() const {
  return {{MatchIdRole, "matchId"},
          {ChampionNameRole, "championName"},
          {DateTextRole, "dateText"},
          {PlacementTextRole, "placementText"},
          {PlacementRoleRole, "placementRole"},
          {ProvisionalRole, "provisional"},
          {PortraitRole, "portrait"},
          {SelectedRole, "selected"}};
}

int MatchListModel::selected_index() const {
  auto selected = list_.selected();
  return selected ? static_cast<int>(*selected) : -1;
}

// borderChanged is emitted only on an actual change of focus.
void MatchListModel::set_focused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  emit borderChanged();
}

// This is computed on each read; the constructor's InputKind connection re-emits borderChanged
// when the input kind switches.
QString MatchListModel::border_role() const {
  auto role = match_list_border_role(focused_, InputKind::instance()->keyboard());
  return role ? qstring(*role) : QString();
}

QString MatchListModel::provisional_text() const {
  return qstring(kProvisionalMark);
}

// Return and Enter both map to "enter". The result is true whenever a bound key was passed on,
// even if the list then did nothing, and false for other keys.
bool MatchListModel::pressKey(int key) {
  std::string_view name;
  switch (key) {
    case Qt::Key_Up:
      name = "up";
      break;
    case Qt::Key_Down:
      name = "down";
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      name = "enter";
      break;
    default:
      return false;
  }
  auto action = match_list_action_for_key(name);
  if (!action) return false;
  list_.run_action(*action);
  return true;
}

void MatchListModel::click(int row) {
  // Negative rows are dropped before the cast to size_t, which would otherwise wrap to a huge
  // index.
  if (row < 0) return;
  list_.click_match_row(static_cast<std::size_t>(row));
}

QString MatchListModel::rowBackgroundRole(bool selected, bool hovered) const {
  auto role = match_row_background_role(selected, hovered);
  return role ? qstring(*role) : QString();
}

// -1 stands for no pending scroll, and reading clears the request.
int MatchListModel::takeScrollRequest() {
  auto request = list_.take_scroll_request();
  return request ? static_cast<int>(*request) : -1;
}

double MatchListModel::nearestEdge(int row, double offset, double viewport) const {
  // A negative row leaves the offset unchanged.
  if (row < 0) return offset;
  return nearest_edge_offset(offset, viewport, kMatchRowHeight, static_cast<std::size_t>(row));
}

void MatchListModel::sync() {
  // Rows are changed in place, added or removed at the end: a reset would move the view back to
  // the top, and a replacement never scrolls.
  const int count = static_cast<int>(list_.rows().size());
  // Example: going from 5 rows shown to 8, rows 0..4 are marked changed and rows 5..7 are
  // inserted. Going from 5 to 3, rows 3..4 are removed and then rows 0..2 are marked changed.
  if (count > shown_) {
    if (shown_ > 0) emit dataChanged(index(0), index(shown_ - 1));
    beginInsertRows({}, shown_, count - 1);
    // shown_ changes between begin and end, so rowCount already reports the new count when the
    // view handles the insertion.
    shown_ = count;
    endInsertRows();
  } else if (count < shown_) {
    beginRemoveRows({}, count, shown_ - 1);
    shown_ = count;
    endRemoveRows();
    if (count > 0) emit dataChanged(index(0), index(count - 1));
  } else if (count > 0) {
    emit dataChanged(index(0), index(count - 1));
  }
  // The portrait provider starts a new frame on every sync.
  if (images_) images_->begin_frame();
  emit selectionChanged();
  emit rendered();
  // This only signals that a scroll is pending; QML fetches and clears it through
  // takeScrollRequest.
  if (list_.scroll_request()) emit scrollRequested();
}

}  // namespace th
