#pragma once
// The account select of the page header as plain data: its entries (own accounts, followed
// accounts and the entry that opens the friend form) in titled groups, their order, the search
// of the select's list, and the texts of the select, the "Non mis à jour" label and the friend
// form.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/records.h"

namespace th {

inline constexpr const char* kAddFriendKey = "+";
inline constexpr const char* kAddFriendLabel = "Ajouter un ami\u2026";
inline constexpr const char* kSelectOwnTitle = "Vos Comptes";
inline constexpr const char* kSelectFriendsTitle = "Amis";
inline constexpr const char* kAccountPlaceholder = "Aucun Compte";
inline constexpr const char* kNotUpdatedText = "Non mis \u00e0 jour";
inline constexpr const char* kRiotIdPlaceholder = "Pseudo#TAG";
inline constexpr const char* kFriendSearchingText = "Recherche du Compte\u2026";
inline constexpr const char* kFriendCancelLabel = "Annuler";
inline constexpr const char* kFriendSettingsLabel = "Param\u00e8tres";

// One entry: the account's puuid ("+" for the add-friend entry), its label and whether it is a
// followed account.
struct AccountItem {
  std::string key;
  std::string label;
  bool friend_account = false;
  bool operator==(const AccountItem&) const = default;
};

// One group of the select's list; the add-friend entry sits in a last group without a title.
struct AccountGroup {
  std::string title;
  std::vector<AccountItem> items;
  bool operator==(const AccountGroup&) const = default;
};

// The state of the select: its groups, in the order shown, and the key of the shown entry.
struct AccountSelect {
  std::vector<AccountGroup> groups;
  std::optional<std::string> selected_key;
};

// Drops every group held and keeps `groups` in their place, in the given order.
void replace_account_groups(AccountSelect& select, std::vector<AccountGroup> groups);

// "{game name}#{tag line}".
std::string account_label(const AccountRow& account);

// The items of the select for the stored accounts: own accounts before followed ones; within
// each kind the reference account first, the others in the stored order.
std::vector<AccountItem> order_account_items(const std::vector<AccountRow>& accounts,
                                             const std::set<std::string>& friend_keys,
                                             const std::optional<std::string>& reference_puuid);

// "Vos Comptes" with the own accounts, "Amis" with the followed ones (each only when it has
// items), then the untitled group of the add-friend entry.
std::vector<AccountGroup> build_account_groups(const std::vector<AccountItem>& items);

// The groups whose items' folded labels hold `folded_query` (an empty query keeps everything);
// a group left without items is dropped.
std::vector<AccountGroup> filter_account_groups(const std::vector<AccountGroup>& groups,
                                                std::string_view folded_query);

// The label of `key` among the groups, none when no item has it.
std::optional<std::string> account_label_of(const std::vector<AccountGroup>& groups,
                                            std::string_view key);

}  // namespace th
