// The account select, the friend form and the account import of the page: which account a
// choice shows, when a followed account's matches are imported (one import running, one
// waiting), the add-friend attempts and their results, and the page's refresh request.

#include <chrono>
#include <utility>

#include "app/page/page.h"
#include "app/text/text.h"
#include "core/follow/friends.h"

namespace th {

namespace {

const AccountRow* find_account(const std::vector<AccountRow>& accounts, const std::string& puuid) {
  for (const AccountRow& row : accounts)
    if (row.puuid == puuid) return &row;
  return nullptr;
}

}  // namespace

std::optional<std::string> Page::reference_account_puuid() const {
  if (sync_snapshot.active_account) return sync_snapshot.active_account->puuid;
  if (viewed_account) return viewed_account->puuid;
  return std::nullopt;
}

bool Page::set_account_items(std::vector<AccountItem> items) {
  // The first call builds the groups even without accounts: the add-friend entry is always there.
  if (items == account_items && !account_select.groups.empty()) return false;
  account_items = std::move(items);
  session_riot_id.reset();
  replace_account_groups(account_select, build_account_groups(account_items));
  return true;
}

bool Page::account_select_disabled() const {
  return champ_select_session.has_value() || game_session.has_value();
}

bool Page::shows_not_updated() {
  if (syncing) return false;
  const std::optional<AccountRow> session = session_account();
  if (!session) return false;
  return !sync_snapshot.active_account || sync_snapshot.active_account->puuid != session->puuid;
}

void Page::choose_account(const std::string& key) {
  FriendForm& f = friend_form;
  if (key == kAddFriendKey) {
    f.friend_form_open = true;
    f.friend_error.reset();
    show_selected_account();  // the add-friend entry never stays the shown value
    ++f.focus_requests;
    redraw();
    return;
  }
  std::optional<std::string> fallback;
  if (sync_snapshot.active_account) {
    fallback = sync_snapshot.active_account->puuid;
  } else if (viewed_account) {
    fallback = viewed_account->puuid;
  } else if (!accounts.empty()) {
    fallback = accounts.front().puuid;
  }
  if (fallback && key == *fallback) {
    if (chosen_account_key) select_account(std::nullopt);
  } else if (chosen_account_key != key) {
    select_account(key);
  }
  if (f.friend_keys.contains(key)) {
    const std::optional<std::string> reference = reference_account_puuid();
    if (!reference || *reference != key) request_account_import(key);
  }
  show_selected_account();
  redraw();
}

void Page::request_account_import(const std::string& puuid) {
  FriendForm& f = friend_form;
  if (!f.import_account) {
    start_account_import(puuid);
  } else if (*f.import_account == puuid) {
    f.queued_import.reset();
  } else {
    f.queued_import = puuid;
  }
  redraw();
}

void Page::start_account_import(const std::string& puuid) {
  FriendForm& f = friend_form;
  if (f.import_failure && f.import_failure->first == puuid) f.import_failure.reset();
  f.queued_import.reset();
  const AccountRow* row = find_account(accounts, puuid);
  f.import_label =
      row ? std::optional<std::string>(import_progress_text(row->game_name, {})) : std::nullopt;
  f.import_account = puuid;
  jobs_->start_import(puuid);
}

void Page::submit_friend_form() {
  FriendForm& f = friend_form;
  if (f.friend_busy) return;
  // The text goes as typed: the add-friend service reports a malformed Riot ID itself.
  std::string text = f.riot_id_input.text;
  f.friend_busy = true;
  f.friend_error.reset();
  jobs_->start_add_friend(std::move(text));
  redraw();
}

void Page::close_friend_form() {
  // A running add-friend job goes on; its result still clears the busy flag.
  friend_form.friend_form_open = false;
  friend_form.friend_error.reset();
  redraw();
}

void Page::request_friend_settings() {
  emit_event(PageEvent::SettingsRequested);
}

void Page::request_account_refresh() {
  // A followed account in view is brought up to date by importing its matches.
  if (const std::optional<AccountRow> session = session_account();
      session && friend_form.friend_keys.contains(session->puuid)) {
    const std::optional<std::string> reference = reference_account_puuid();
    if (!reference || *reference != session->puuid) {
      request_account_import(session->puuid);
      return;
    }
  }
  if (refresh_in_flight) {
    refresh_again = true;
  } else {
    refresh_in_flight = true;
    jobs_->start_account_refresh();
  }
  redraw();
}

void Page::on_friend_added(msg::FriendAdded& m) {
  FriendForm& f = friend_form;
  f.friend_busy = false;
  if (!m.result.ok()) {
    const AddFriendError& error = m.result.error();
    f.friend_error = add_friend_error_message(error);
    f.friend_error_needs_key = error.kind == AddFriendError::Kind::NoApiKey;
    redraw();
    return;
  }
  const AddFriendOutcome outcome = std::move(m.result).value();
  f.friend_form_open = false;
  f.friend_error.reset();
  redraw();
  refresh_account_data();
  choose_account(outcome.account.puuid);
  if (outcome.kind == AddFriendOutcome::Kind::Added) request_page_kind(kHomeKind);
}

void Page::on_import_progress(const msg::ImportProgress& m) {
  FriendForm& f = friend_form;
  if (!f.import_account || *f.import_account != m.puuid) return;
  const AccountRow* row = find_account(accounts, m.puuid);
  f.import_label = row ? std::optional<std::string>(
                             import_progress_text(row->game_name, {true, m.done, m.total}))
                       : std::nullopt;
  // The shown account's lists follow the import, at most once a second.
  if (clock_.monotonic() - last_data_refresh >= std::chrono::seconds(1)) {
    const std::optional<AccountRow> shown = shown_account();
    if (shown && shown->puuid == m.puuid) data_refresh();
  }
  redraw();
}

void Page::on_import_done(msg::ImportDone& m) {
  FriendForm& f = friend_form;
  f.import_account.reset();
  f.import_label.reset();
  if (m.hint) f.import_failure = std::make_pair(m.puuid, std::move(*m.hint));
  const std::optional<AccountRow> shown = shown_account();
  if (shown && shown->puuid == m.puuid) data_refresh();
  if (f.queued_import) {
    const std::string next = std::move(*f.queued_import);
    f.queued_import.reset();
    start_account_import(next);
  }
  redraw();
}

}  // namespace th
