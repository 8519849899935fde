// Arbitrary text through the readers of the client's champion-select replies. The input is split
// at its first two NUL bytes into up to three texts (pickable ids, disabled ids, crowd
// favourites); the whole input is also read as a session.
//
// What it asserts, and why each must hold:
// - No crash, no sanitizer report on any text.
// - Every champion of the available list is a real id (not 0), pickable and not disabled: the
//   list is built as pickable minus disabled, and the page offers its champions to pick.
// - A snapshot read from a session equals itself, and every banned champion other than the
//   player's own is flagged banned: the page draws the ban marks from these flags.
// - The session cache updates take any session (no result to check beyond "no crash").

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/champ_select/champ_select.h"
#include "core/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3] = {text, {}, {}};
  size_t count = 1;
  for (; count < 3; ++count) {
    const size_t nul = parts[count - 1].find('\0');
    if (nul == std::string_view::npos) break;
    parts[count] = parts[count - 1].substr(nul + 1);
    parts[count - 1] = parts[count - 1].substr(0, nul);
  }
  (void)th::parse_champion_id_list(parts[0]);
  std::optional<std::string_view> crowd;
  if (count == 3) crowd = parts[2];
  auto lists = th::build_champion_lists(parts[0], parts[1], crowd);
  th::SharedChampionIds available = th::empty_champion_ids();
  std::optional<std::vector<th::ChampionId>> favorites;
  if (lists.ok()) {
    for (th::ChampionId id : *lists->available) {
      if (id == 0 || !lists->pickable.contains(id) || lists->disabled.contains(id)) std::abort();
    }
    available = lists->available;
    favorites = lists->crowd_favorites;
  }

  auto session = th::json::parse_value(text);
  if (!session.ok()) return 0;
  auto snapshot = th::parse_champ_select(*session, available, favorites);
  if (snapshot.ok() && *snapshot) {
    const th::ChampSelectSnapshot& s = **snapshot;
    if (!th::champ_select_state_eq(s, s)) std::abort();
    for (th::ChampionId id : s.banned) {
      if (s.local_champion != id && !th::champ_select_flags(s, id).banned) std::abort();
    }
  }
  th::ChampSelectCache cache;
  cache.lists = th::ChampionLists{};
  th::store_champ_select_session(cache, *session);
  th::update_pickable_ids(cache, *session);
  th::update_disabled_ids(cache, *session);
  th::update_crowd_favorites(cache, *session);
  return 0;
}
