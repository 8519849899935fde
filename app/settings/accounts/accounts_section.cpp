/*
 * Keeps the settings screen's two account lists and runs an account's deletion in three steps:
 * preview, confirmation, removal. request_account_deletion marks a preview as pending and asks the
 * store on a background thread. apply_deletion_preview turns the answer into a PendingDeletion for
 * the user to confirm. confirm_account_deletion sets deleting_ and runs the removal;
 * apply_account_deletion then reloads the lists and reports the result. run_in_background sends
 * each result back through jobs_.post and delivers it only while self_ still points at this
 * section. Each state change ends in changed() so the view can redraw.
 */
#include "app/settings/accounts/accounts_section.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>

#include "core/store/directory.h"
#include "core/store/status.h"
#include "core/util/unicode.h"
#include "platform/thread_priority/thread_priority.h"

namespace th {
namespace {

std::string label_of(const AccountRow& account) {
  return account.game_name + "#" + account.tag_line;
}

}  // namespace

std::string deletion_question(const PendingDeletion& pending) {
  const std::string label = label_of(pending.account);
  // Example: a count of 0 asks about the account alone, 1 uses the singular, and 3 gives "… et ses
  // 3 Parties enregistrées ?".
  if (pending.match_count == 0) return "Supprimer " + label + " ?";
  if (pending.match_count == 1) return "Supprimer " + label + " et sa Partie enregistrée ?";
  return "Supprimer " + label + " et ses " + std::to_string(pending.match_count) +
         " Parties enregistrées ?";
}

AccountsSection::AccountsSection(std::shared_ptr<MatchStore> store, AccountJobs jobs)
    : store_(std::move(store)),
      jobs_(std::move(jobs)),
      self_(std::make_shared<AccountsSection*>(this)) {}

AccountsSection::~AccountsSection() {
  *self_ = nullptr;
}

void AccountsSection::reload_account_lists() {
  own_.clear();
  followed_.clear();
  if (!store_) return;
  const auto directory = account_directory(*store_);
  // Without a store or a directory, both lists stay empty after the clear.
  if (!directory) return;
  for (const AccountRow& row : directory->rows) {
    // The key is lower-cased so it can be compared with client_account's answer; a puuid found
    // among the directory's friends goes to the followed list.
    AccountEntry entry{unicode::to_lower(label_of(row)), label_of(row), row};
    (directory->friends.count(row.puuid) != 0 ? followed_ : own_).push_back(std::move(entry));
  }
}

void AccountsSection::clear_account_state() {
  pending_preview_.reset();
  pending_deletion_.reset();
  message_.reset();
}

bool AccountsSection::is_client_account(const AccountRow& account) const {
  if (!store_) return false;
  const auto client = client_account(*store_);
  return client && *client == unicode::to_lower(label_of(account));
}

void AccountsSection::request_account_deletion(const AccountRow& account) {
  // Nothing starts without a store or a post function, while a removal runs, or for the client's
  // own account.
  if (!store_ || !jobs_.post || deleting_ || is_client_account(account)) return;
  pending_deletion_.reset();
  message_.reset();
  // The puuid marks which answer is awaited; a newer request for another account replaces it, so
  // the older answer is ignored on arrival.
  pending_preview_ = account.puuid;
  const std::string puuid = account.puuid;
  run_in_background<CoreResult<DeletionPreview>>(
      [puuid](MatchStore& store) { return preview_account_deletion(store, puuid); },
      [this, account](CoreResult<DeletionPreview> result) {
        apply_deletion_preview(std::move(result), account);
      });
  changed();
}

void AccountsSection::apply_deletion_preview(CoreResult<DeletionPreview> result,
                                             const AccountRow& account) {
  // The screen was left, or a later request replaced this one.
  if (!pending_preview_ || *pending_preview_ != account.puuid) return;
  pending_preview_.reset();
  if (result) {
    pending_deletion_ = PendingDeletion{account, static_cast<uint64_t>(result->match_count),
                                        result->loses_client_details};
  } else {
    message_ = std::string(kDeletionFailedPrefix) + core_error_message(result.error());
  }
  changed();
}

void AccountsSection::confirm_account_deletion() {
  if (!pending_deletion_ || deleting_) return;
  // Checked again at confirmation, since the client's account may have changed since the preview;
  // the confirmation is then simply dropped.
  if (is_client_account(pending_deletion_->account)) {
    pending_deletion_.reset();
    changed();
    return;
  }
  const std::string puuid = pending_deletion_->account.puuid;
  // The confirmation closes before the removal runs, and deleting_ blocks new requests until
  // apply_account_deletion clears it.
  pending_deletion_.reset();
  deleting_ = true;
  run_in_background<CoreResult<void>>(
      [puuid](MatchStore& store) { return delete_account(store, puuid); },
      [this, puuid](CoreResult<void> result) { apply_account_deletion(std::move(result), puuid); });
  changed();
}

void AccountsSection::cancel_account_deletion() {
  if (!pending_deletion_) return;
  pending_deletion_.reset();
  changed();
}

void AccountsSection::apply_account_deletion(CoreResult<void> result, const std::string& puuid) {
  deleting_ = false;
  // The lists are reloaded on failure too, since the store may have changed in part.
  reload_account_lists();
  if (result) {
    if (deleted_) deleted_(puuid);
  } else {
    message_ = std::string(kDeletionFailedPrefix) + core_error_message(result.error());
  }
  changed();
}

template <class R>
void AccountsSection::run_in_background(std::function<R(MatchStore&)> call,
                                        std::function<void(R)> apply) {
  // A weak reference, so the thread and the queued closure do not keep the section's pointer cell
  // alive.
  std::weak_ptr<AccountsSection*> self = self_;
  auto post = jobs_.post;
  std::shared_ptr<MatchStore> store = store_;
  // The thread is the job's own, so its lowered priority needs no restoring: an unprivileged
  // thread could not raise it back anyway.
  const bool started = jobs_.start_thread(
      [store, call = std::move(call), apply = std::move(apply), post, self]() mutable {
        (void)lower_current_thread_priority();
        // The result is held by a shared_ptr so the posted closure stays copyable, as
        // std::function requires, whatever R is.
        auto result = std::make_shared<R>(call(*store));
        post([self, apply = std::move(apply), result] {
          const auto alive = self.lock();
          if (alive && *alive) apply(std::move(*result));  // else the view is gone: dropped
        });
      });
  // A failure to start the thread is treated as fatal: the program prints a message and aborts.
  if (!started) {
    std::fputs("failed to spawn thread\n", stderr);
    std::abort();
  }
}

void AccountsSection::changed() {
  if (changed_) changed_();
}

AccountLineFit account_line_fit(double line_width, double label_width, double note_width,
                                double button_width) {
  AccountLineFit fit;
  // What the button leaves to the label and the note.
  const double room = std::max(0.0, line_width - button_width - kAccountLineGap);
  if (note_width > 0) {
    const double note_room = room - label_width - kAccountLineGap;
    if (note_room >= kClientNoteMinWidth) {
      fit.note_shown = true;
      fit.note_width = std::min(note_width, note_room);
    }
  }
  fit.label_width = std::min(label_width, room);
  return fit;
}

}  // namespace th
