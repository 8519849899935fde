/*
 * Replaces the account select's titled groups with a new list.
 */
#include "app/settings/accounts/account_groups.h"

namespace th {

void replace_account_groups(AccountSelectGroups& select, std::vector<AccountGroup> groups) {
  select.groups = std::move(groups);
}

}  // namespace th
