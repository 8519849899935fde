#pragma once
// The accounts section of the settings screen: the stored accounts, own and followed, and their
// deletion. A deletion is always previewed first (the store counts what would go), confirmed by
// the user, then run. Both store calls run on a short-lived thread of their own at below-normal
// priority, so the screen keeps answering; the section is busy meanwhile and at most one
// deletion is in flight. The account signed in to the League client is never deleted.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/worker/frame.h"
#include "core/error/error.h"
#include "core/store/deletion.h"
#include "core/store/records.h"
#include "core/store/store.h"

namespace th {

// One line of a list.
struct AccountEntry {
  std::string key;    // the label in lower case, compared with the client's account
  std::string label;  // "{game name}#{tag line}"
  AccountRow account;
  bool operator==(const AccountEntry&) const = default;
};

struct PendingDeletion {
  AccountRow account;
  uint64_t match_count = 0;
  bool client_data = false;  // the deletion loses data that came from the League client
  bool operator==(const PendingDeletion&) const = default;
};

inline constexpr std::string_view kOwnAccountsTitle = "Vos Comptes";
inline constexpr std::string_view kFollowedAccountsTitle = "Vos Amis";
inline constexpr std::string_view kClientAccountNote = "Compte connecté au client";
inline constexpr std::string_view kClientDataWarning =
    "Les détails venus du client League ne pourront pas être récupérés.";
inline constexpr std::string_view kDeletionFailedPrefix = "Suppression impossible : ";

// How one account line shares its width: the label (the Riot ID) at its start, then, 8 px
// apart, the client's note (when the line has one) and the "Supprimer" button at its end. The
// note gives way first: it is elided down to kClientNoteMinWidth, then left out; the label is
// elided only when it alone does not fit beside the button.
inline constexpr double kAccountLineGap = 8;
inline constexpr double kClientNoteMinWidth = 60;
struct AccountLineFit {
  double label_width = 0;
  double note_width = 0;  // 0 when the note is left out
  bool note_shown = false;
  friend bool operator==(const AccountLineFit&, const AccountLineFit&) = default;
};
// `note_width` is the note's natural width, 0 for a line without one.
AccountLineFit account_line_fit(double line_width, double label_width, double note_width,
                                double button_width);

// "Supprimer {label} ?", "… et sa Partie enregistrée ?", "… et ses {n} Parties enregistrées ?".
std::string deletion_question(const PendingDeletion& pending);

// How the section's store calls leave and come back to the UI thread.
struct AccountJobs {
  // Starts a detached thread; false when none could be made.
  ThreadStarter start_thread = system_thread_starter();
  // Runs a function on the UI thread later; may be called from any thread. Without it no
  // deletion starts.
  std::function<void(std::function<void()>)> post;
};

class AccountsSection {
 public:
  explicit AccountsSection(std::shared_ptr<MatchStore> store, AccountJobs jobs = {});
  ~AccountsSection();
  AccountsSection(const AccountsSection&) = delete;
  AccountsSection& operator=(const AccountsSection&) = delete;

  void set_jobs(AccountJobs jobs) { jobs_ = std::move(jobs); }

  const std::vector<AccountEntry>& own_accounts() const { return own_; }
  const std::vector<AccountEntry>& followed_accounts() const { return followed_; }
  const std::optional<std::string>& pending_preview() const { return pending_preview_; }
  const std::optional<PendingDeletion>& pending_deletion() const { return pending_deletion_; }
  const std::optional<std::string>& message() const { return message_; }
  bool deleting() const { return deleting_; }
  // A deletion runs or a preview is pending.
  bool busy() const { return deleting_ || pending_preview_.has_value(); }

  // Rebuilds both lists from the store's account directory.
  void reload_account_lists();
  // Forgets the pending preview, the confirmation and the message; a running deletion goes on.
  void clear_account_state();
  // Whether `account` is the one signed in to the League client (letter case ignored).
  bool is_client_account(const AccountRow& account) const;

  // "Supprimer" on a line.
  void request_account_deletion(const AccountRow& account);
  // "confirm-delete".
  void confirm_account_deletion();
  // "cancel-delete".
  void cancel_account_deletion();

  void set_changed_handler(std::function<void()> handler) { changed_ = std::move(handler); }
  // Called with the puuid after a deletion succeeded.
  void set_deleted_handler(std::function<void(const std::string&)> handler) {
    deleted_ = std::move(handler);
  }

 private:
  void apply_deletion_preview(CoreResult<DeletionPreview> result, const AccountRow& account);
  void apply_account_deletion(CoreResult<void> result, const std::string& puuid);
  // Runs `call` on a thread of its own below normal priority and hands its result to `apply`
  // on the UI thread, while this section exists.
  template <class R>
  void run_in_background(std::function<R(MatchStore&)> call, std::function<void(R)> apply);
  void changed();

  std::vector<AccountEntry> own_;
  std::vector<AccountEntry> followed_;
  std::optional<std::string> pending_preview_;
  std::optional<PendingDeletion> pending_deletion_;
  std::optional<std::string> message_;
  std::shared_ptr<MatchStore> store_;
  bool deleting_ = false;

  AccountJobs jobs_;
  std::shared_ptr<AccountsSection*> self_;  // cleared when the section goes
  std::function<void()> changed_;
  std::function<void(const std::string&)> deleted_;
};

}  // namespace th
