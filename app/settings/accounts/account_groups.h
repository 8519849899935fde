#pragma once
// The main page's account select as plain data: its entries in titled groups. The select shows
// the groups in order; the settings screen and the page replace them whole.
#include <string>
#include <vector>

namespace th {

// One entry: the account key (the puuid; empty for the entry that opens the friend form) and
// its label.
struct AccountItem {
  std::string key;
  std::string label;
  bool operator==(const AccountItem&) const = default;
};

struct AccountGroup {
  std::string title;
  std::vector<AccountItem> items;
  bool operator==(const AccountGroup&) const = default;
};

struct AccountSelectGroups {
  std::vector<AccountGroup> groups;
};

// Drops every group held and keeps `groups` in their place, in the given order.
void replace_account_groups(AccountSelectGroups& select, std::vector<AccountGroup> groups);

}  // namespace th
