/*
 * Exposes a Page's account select and friend form to QML and forwards QML calls back to the page.
 * refresh copies the entries, shown label, lock and not-updated flag into cached fields, emits
 * changed, and emits focusRequested whenever the page's focus request counter has moved. search
 * only refilters the cached entries, while choose, submit and cancel call into the page and then
 * refresh. The model holds a reference to the page and does not own it.
 */
#include "app/page/accounts/view/accounts_model.h"

#include <QVariantMap>

#include "app/page/accounts/account_items.h"
#include "core/search/search.h"

namespace th {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

AccountsModel::AccountsModel(Page& page, ViewPalette* palette, QObject* parent)
    : QObject(parent), page_(page), palette_(palette) {
  // Taking the counter's value first keeps a focus request made before the model existed from
  // firing on the first refresh.
  focus_requests_ = page_.friend_form.focus_requests;
  refresh();
}

QString AccountsModel::placeholder() const {
  return QString::fromUtf8(kAccountPlaceholder);
}
QString AccountsModel::not_updated_text() const {
  return QString::fromUtf8(kNotUpdatedText);
}
QString AccountsModel::error() const {
  return qs(page_.friend_form.friend_error.value_or(""));
}
bool AccountsModel::settings_button() const {
  return page_.friend_form.friend_error && page_.friend_form.friend_error_needs_key;
}
QString AccountsModel::riot_id_text() const {
  return qs(page_.friend_form.riot_id_input.text);
}
QString AccountsModel::riot_id_placeholder() const {
  return qs(page_.friend_form.riot_id_input.placeholder);
}
QString AccountsModel::searching_text() const {
  return QString::fromUtf8(kFriendSearchingText);
}
QString AccountsModel::cancel_label() const {
  return QString::fromUtf8(kFriendCancelLabel);
}
QString AccountsModel::settings_label() const {
  return QString::fromUtf8(kFriendSettingsLabel);
}

void AccountsModel::rebuild_entries() {
  const std::optional<std::string>& current = page_.account_select.selected_key;
  entries_.clear();
  // Each rebuild filters with query_, so a refresh keeps the active search.
  for (const AccountGroup& group : filter_account_groups(page_.account_select.groups, query_)) {
    if (!group.title.empty())
      entries_.push_back(QVariantMap{{"header", true}, {"title", qs(group.title)}});
    for (const AccountItem& item : group.items) {
      entries_.push_back(QVariantMap{{"header", false},
                                     {"key", qs(item.key)},
                                     {"label", qs(item.label)},
                                     {"current", current && *current == item.key}});
    }
  }
}

void AccountsModel::refresh() {
  rebuild_entries();
  const std::optional<std::string>& current = page_.account_select.selected_key;
  std::optional<std::string> label;
  // Looked up in the unfiltered groups, so a search never blanks the shown label.
  if (current) label = account_label_of(page_.account_select.groups, *current);
  // A shown account that is not among the entries leaves the placeholder.
  current_label_ = qs(label.value_or(""));
  disabled_ = page_.account_select_disabled();
  not_updated_ = page_.shows_not_updated();
  emit changed();
  if (page_.friend_form.focus_requests != focus_requests_) {
    focus_requests_ = page_.friend_form.focus_requests;
    emit focusRequested();
  }
}

void AccountsModel::choose(const QString& key) {
  // Clearing the query before the page call means the refresh below rebuilds an unfiltered list.
  query_.clear();
  page_.on_account_chosen(key.toStdString());
  refresh();
}

void AccountsModel::search(const QString& text) {
  const std::string folded = fold_search_text(text.toStdString());
  // A text that folds to the current query skips the rebuild and the changed signal.
  if (folded == query_) return;
  query_ = folded;
  rebuild_entries();
  emit changed();
}

void AccountsModel::editRiotId(const QString& text) {
  // No refresh or signal: the field already shows the typed text, and submit_friend_form reads it
  // from the page.
  page_.friend_form.riot_id_input.text = text.toStdString();
}

void AccountsModel::submit() {
  page_.submit_friend_form();
  refresh();
}

void AccountsModel::cancel() {
  page_.close_friend_form();
  refresh();
}

void AccountsModel::openSettings() {
  // No refresh here; the page only emits its settings event.
  page_.request_friend_settings();
}

}  // namespace th
