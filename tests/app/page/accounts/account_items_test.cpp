// The entries of the account select: their order, their groups and the search of the list.
#include "app/page/accounts/account_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/search.h"

namespace th {
namespace {

// Stored rows as puuid, game name and tag line; an entry's label joins name and tag with '#', as
// the single-entry check at the end of the first test shows.
const AccountRow kAnna{"p-anna", "Anna", "EUW"};
const AccountRow kBruno{"p-bruno", "Bruno", "EUW"};
const AccountRow kCeline{"p-celine", "C\u00e9line", "Fr1"};
const AccountRow kDamien{"p-damien", "Damien", "EUW"};
const AccountRow kEmma{"p-emma", "Emma", "NA1"};

// An entry written as "A" (own) or "*A" (followed), by the first letter of the game name.
std::vector<std::string> shorthand(const std::vector<AccountItem>& items) {
  std::vector<std::string> out;
  for (const AccountItem& item : items)
    out.push_back((item.friend_account ? "*" : "") + item.label.substr(0, 1));
  return out;
}

TEST(AccountItems, OwnAccountsComeBeforeFollowedOnesWithTheReferenceAccountFirst) {
  const std::vector<AccountRow> stored = {kAnna, kBruno, kCeline, kDamien, kEmma};
  struct Case {
    const char* what;
    std::set<std::string> friends;
    std::optional<std::string> reference;
    std::vector<std::string> order;
  };
  // Each kind keeps the stored order and the reference only moves to the head of its own kind:
  // with friends {anna, celine} and reference celine, the own ones stay B, D, E and the followed
  // ones become C, A.
  const std::vector<Case> cases = {
      {"own accounts only, no reference: stored order",
       {},
       std::nullopt,
       {"A", "B", "C", "D", "E"}},
      {"own reference first", {}, "p-damien", {"D", "A", "B", "C", "E"}},
      {"followed accounts after own ones, each kind in stored order",
       {"p-anna", "p-celine"},
       std::nullopt,
       {"B", "D", "E", "*A", "*C"}},
      {"a followed reference heads the followed ones",
       {"p-anna", "p-celine"},
       "p-celine",
       {"B", "D", "E", "*C", "*A"}},
      {"a reference that is not stored changes nothing",
       {"p-bruno"},
       "p-zed",
       {"A", "C", "D", "E", "*B"}},
      {"followed accounts only",
       {"p-anna", "p-bruno", "p-celine", "p-damien", "p-emma"},
       "p-bruno",
       {"*B", "*A", "*C", "*D", "*E"}},
  };
  for (const Case& c : cases) {
    // Names the failing case, since the loop checks every case on one line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shorthand(order_account_items(stored, c.friends, c.reference)), c.order);
  }
  // The whole entry is compared here: the key stays the puuid, the label is name#tag and the flag
  // marks a followed account.
  const std::vector<AccountItem> items = order_account_items({kCeline}, {"p-celine"}, {});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], (AccountItem{"p-celine", "C\u00e9line#Fr1", true}));
}

TEST(AccountItems, GroupsOwnThenFollowedAccountsThenTheAddFriendEntry) {
  // The add-friend entry, keyed "+", always closes the list in an untitled group, even when no
  // account is stored.
  const AccountItem add{"+", "Ajouter un ami\u2026", false};
  const AccountItem anna{"p-anna", "Anna#EUW", false};
  const AccountItem bruno{"p-bruno", "Bruno#EUW", false};
  const AccountItem celine{"p-celine", "C\u00e9line#Fr1", true};
  const AccountItem damien{"p-damien", "Damien#EUW", true};
  struct Case {
    const char* what;
    std::vector<AccountItem> items;
    std::vector<AccountGroup> groups;
  };
  // A group without items is left out, and the own and followed groups each keep the order of the
  // given items: {celine, bruno, damien, anna} gives own {bruno, anna} and followed {celine,
  // damien}.
  const std::vector<Case> cases = {
      {"no stored account: only the add-friend entry", {}, {{"", {add}}}},
      {"own accounts only: no friends group",
       {anna, bruno},
       {{"Vos Comptes", {anna, bruno}}, {"", {add}}}},
      {"the first friend adds its group",
       {anna, bruno, celine},
       {{"Vos Comptes", {anna, bruno}}, {"Amis", {celine}}, {"", {add}}}},
      {"friends only: no own group", {damien, celine}, {{"Amis", {damien, celine}}, {"", {add}}}},
      {"items keep their given order inside each group",
       {celine, bruno, damien, anna},
       {{"Vos Comptes", {bruno, anna}}, {"Amis", {celine, damien}}, {"", {add}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(build_account_groups(c.items), c.groups);
  }
}

TEST(AccountItems, SearchKeepsTheItemsWhoseFoldedLabelHoldsTheQuery) {
  const std::vector<AccountGroup> groups = build_account_groups(
      order_account_items({kAnna, kBruno, kCeline, kEmma}, {"p-celine", "p-emma"}, {}));
  const auto keys = [](const std::vector<AccountGroup>& shown) {
    std::vector<std::string> out;
    for (const AccountGroup& g : shown) {
      out.push_back("[" + g.title + "]");
      for (const AccountItem& item : g.items) out.push_back(item.key);
    }
    return out;
  };
  // An empty query keeps every group as it is, the untitled one with the add-friend entry
  // included.
  EXPECT_EQ(keys(filter_account_groups(groups, "")),
            (std::vector<std::string>{"[Vos Comptes]", "p-anna", "p-bruno", "[Amis]", "p-celine",
                                      "p-emma", "[]", "+"}));
  // Accents and case fold away; a group left empty goes.
  EXPECT_EQ(keys(filter_account_groups(groups, fold_search_text("CÉL"))),
            (std::vector<std::string>{"[Amis]", "p-celine"}));
  // The tag line is part of the label, so "euw" keeps Anna and Bruno while Céline (Fr1) and Emma
  // (NA1) drop, taking the followed group with them.
  EXPECT_EQ(keys(filter_account_groups(groups, fold_search_text("euw"))),
            (std::vector<std::string>{"[Vos Comptes]", "p-anna", "p-bruno"}));
  // The query is found only in the add-friend entry's label, so the untitled group is the only one
  // left.
  EXPECT_EQ(keys(filter_account_groups(groups, fold_search_text("ami"))),
            (std::vector<std::string>{"[]", "+"}));
  // With no match anywhere, every group drops and the result is empty rather than a list of empty
  // groups.
  EXPECT_TRUE(filter_account_groups(groups, "zzz").empty());

  // The label is looked up by key across all groups; a key in none of them gives no value.
  EXPECT_EQ(account_label_of(groups, "p-emma"), "Emma#NA1");
  EXPECT_EQ(account_label_of(groups, "p-gone"), std::nullopt);
}

}  // namespace
}  // namespace th
