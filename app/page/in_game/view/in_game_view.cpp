/*
 * Holds the content and side-panel specs last built from the page's data and exposes them to QML
 * as strings, row maps and colours. set_content rebuilds both specs. It stores them, counts a
 * change and emits contentChanged only when either spec differs. set_dark switches the palette
 * mode that role reads, and every colour getter and row map goes through role.
 */
#include "app/page/in_game/view/in_game_view.h"

#include <QVariantMap>

namespace th {

namespace {

QString text(std::string_view s) {
  // A string_view need not end in a null, so the length is passed explicitly.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

InGameView::InGameView(QObject* parent)
    : QObject(parent), panel_(in_game_side_panel(InGamePanel{})) {}

void InGameView::set_content(const InGamePageInputs& inputs, const InGamePanel& panel) {
  InGameContent content = in_game_content(inputs, panel);
  InGameSidePanelSpec spec = in_game_side_panel(panel);
  // Both specs are compared, so a change in either one alone still emits.
  if (content == content_ && spec == panel_) return;
  content_ = std::move(content);
  panel_ = std::move(spec);
  ++changes_;
  emit contentChanged();
}

void InGameView::set_dark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  emit themeChanged();
  // Row colours are resolved by role when the rows are read, so the rows must be read again after
  // the mode flips.
  emit contentChanged();  // the rows carry their colours
}

QString InGameView::notice() const {
  return QString::fromStdString(content_.notice);
}
QString InGameView::record_title() const {
  return text(kInGameRecordTitle);
}
QString InGameView::recent_title() const {
  return text(kInGameRecentTitle);
}
QString InGameView::provisional_text() const {
  return text(kInGameProvisional);
}
QVariantList InGameView::record_rows() const {
  return rows(panel_.record.rows);
}
QVariantList InGameView::recent_rows() const {
  return rows(panel_.recent.rows);
}
QString InGameView::recent_notice() const {
  // The notice is given only while there are no rows, matching the spec's rule that the notice
  // replaces rows.
  return panel_.recent.rows.empty() ? QString::fromStdString(panel_.recent.notice) : QString();
}

QColor InGameView::role(std::string_view key) const {
  // A key missing from the palette yields a default-constructed Rgba rather than failing.
  const Rgba c = palette_color(dark_ ? ThemeMode::dark : ThemeMode::light, key).value_or(Rgba{});
  return QColor(c.r, c.g, c.b, c.a);
}

QVariantList InGameView::rows(const std::vector<InGameRowSpec>& specs) const {
  QVariantList list;
  for (const InGameRowSpec& r : specs) {
    QVariantMap row;
    row["left"] = QString::fromStdString(r.left);
    row["leftSecond"] = QString::fromStdString(r.left_second);
    row["leftColor"] = role(in_game_ink_role(r.left_ink));
    row["right"] = QString::fromStdString(r.right);
    row["rightColor"] = role(in_game_ink_role(r.right_ink));
    row["provisional"] = r.provisional;
    list.push_back(row);
  }
  return list;
}

}  // namespace th
