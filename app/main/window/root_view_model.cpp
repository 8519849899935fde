/*
 * Implements the root view models' out-of-line getters and the main window's refresh action.
 * Tooltips and icons come from UTF-8 button constants. refresh_enabled leaves the rule to the root
 * view state, passing whether a key is saved and what the page is doing. A missing source counts
 * as no saved key and an idle page.
 */
#include "app/main/window/root_view_model.h"

#include "app/title_bar/title_bar.h"

namespace th {
namespace {

QString text(std::string_view s) {
  // Builds the string from the view's pointer and length, so the view needs no terminating null.
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

RootViewModel::RootViewModel(RootViewState& state, KeyFormModel& key_form, Sources sources,
                             QObject* parent)
    : QObject(parent), state_(state), key_form_(key_form), sources_(std::move(sources)) {}

bool RootViewModel::refresh_enabled() const {
  PageActivity page = sources_.page_activity ? sources_.page_activity() : PageActivity{};
  return state_.refresh_enabled(sources_.key_saved && sources_.key_saved(), page);
}

QString RootViewModel::refresh_tooltip() const {
  return text(kRefreshButton.tooltip);
}
QString RootViewModel::refresh_icon() const {
  return text(kRefreshButton.icon);
}
QString RootViewModel::settings_tooltip() const {
  return text(kSettingsButton.tooltip);
}
QString RootViewModel::settings_icon() const {
  return text(kSettingsButton.icon);
}
QString RootViewModel::update_tooltip() const {
  return text(kUpdateButton.tooltip);
}
QString RootViewModel::update_icon() const {
  return text(kUpdateButton.icon);
}

void RootViewModel::refresh() {
  // The rule is tested again here because QML may call this while its bound enabled state is
  // stale.
  if (!refresh_enabled()) return;
  if (sources_.refresh) sources_.refresh();
}

void RootViewModel::openSettings() {
  state_.open_settings();
}

QString UnavailableModel::refresh_tooltip() const {
  return text(kRefreshButton.tooltip);
}
QString UnavailableModel::refresh_icon() const {
  return text(kRefreshButton.icon);
}
QString UnavailableModel::settings_tooltip() const {
  return text(kSettingsButton.tooltip);
}
QString UnavailableModel::settings_icon() const {
  return text(kSettingsButton.icon);
}

}  // namespace th
