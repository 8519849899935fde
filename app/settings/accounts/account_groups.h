#pragma once
// The main page's account select as plain data: its entries in titled groups. The select shows
// the groups in order; the settings screen and the page replace them whole.
#include <vector>

// AccountItem and AccountGroup are the page's own entries of that select.
#include "app/page/accounts/account_items.h"

namespace th {

struct AccountSelectGroups {
  std::vector<AccountGroup> groups;
};

// Drops every group held and keeps `groups` in their place, in the given order.
void replace_account_groups(AccountSelectGroups& select, std::vector<AccountGroup> groups);

}  // namespace th
