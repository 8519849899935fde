/*
 * Builds the account select's data from stored rows without touching any page state.
 * order_account_items labels each row and ranks it, build_account_groups splits the items into
 * titled groups with the add-friend entry last, filter_account_groups narrows groups to a folded
 * query, and account_label_of finds an item's label by key. replace_account_groups is the only
 * function that writes, overwriting the select's groups.
 */
#include "app/page/accounts/account_items.h"

#include <algorithm>
#include <utility>

#include "core/search/search.h"

namespace th {

void replace_account_groups(AccountSelect& select, std::vector<AccountGroup> groups) {
  select.groups = std::move(groups);
}

std::string account_label(const AccountRow& account) {
  return account.game_name + "#" + account.tag_line;
}

std::vector<AccountItem> order_account_items(const std::vector<AccountRow>& accounts,
                                             const std::set<std::string>& friend_keys,
                                             const std::optional<std::string>& reference_puuid) {
  std::vector<AccountItem> items;
  items.reserve(accounts.size());
  // The friend flag comes from membership of the row's puuid in friend_keys.
  for (const AccountRow& row : accounts)
    items.push_back({row.puuid, account_label(row), friend_keys.contains(row.puuid)});
  // Rank: own accounts 0-1, followed 2-3; the reference account first within its kind.
  const auto rank = [&](const AccountItem& item) {
    // Without a reference puuid every item gets the odd rank of its kind.
    const bool reference = reference_puuid && item.key == *reference_puuid;
    return (item.friend_account ? 2 : 0) + (reference ? 0 : 1);
  };
  // Example: rows A (own), B (friend, reference) and C (own) rank 1, 2 and 1, giving A, C, B; the
  // stable sort keeps A before C as stored.
  std::stable_sort(items.begin(), items.end(),
                   [&](const AccountItem& a, const AccountItem& b) { return rank(a) < rank(b); });
  return items;
}

std::vector<AccountGroup> build_account_groups(const std::vector<AccountItem>& items) {
  AccountGroup own{kSelectOwnTitle, {}};
  AccountGroup friends{kSelectFriendsTitle, {}};
  for (const AccountItem& item : items) (item.friend_account ? friends : own).items.push_back(item);
  std::vector<AccountGroup> groups;
  if (!own.items.empty()) groups.push_back(std::move(own));
  if (!friends.items.empty()) groups.push_back(std::move(friends));
  // Added even when there are no accounts, so the returned list always holds at least this group.
  groups.push_back({"", {{kAddFriendKey, kAddFriendLabel, false}}});
  return groups;
}

std::vector<AccountGroup> filter_account_groups(const std::vector<AccountGroup>& groups,
                                                std::string_view folded_query) {
  std::vector<AccountGroup> kept;
  for (const AccountGroup& group : groups) {
    AccountGroup g{group.title, {}};
    for (const AccountItem& item : group.items) {
      // Only the label is folded here; the query must already be folded by the caller, or matches
      // can be missed.
      if (folded_query.empty() ||
          fold_search_text(item.label).find(folded_query) != std::string::npos)
        g.items.push_back(item);
    }
    // A title is kept only with a matching item, so a header never shows alone.
    if (!g.items.empty()) kept.push_back(std::move(g));
  }
  return kept;
}

std::optional<std::string> account_label_of(const std::vector<AccountGroup>& groups,
                                            std::string_view key) {
  // Groups and items are searched in order and the first item with the key wins.
  for (const AccountGroup& group : groups)
    for (const AccountItem& item : group.items)
      if (item.key == key) return item.label;
  return std::nullopt;
}

}  // namespace th
