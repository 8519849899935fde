/*
 * Keeps one client connection's champion-select cache and turns the client's JSON into champion id
 * sets and snapshots. Event handlers replace the session or one list, each under its own mutex.
 * List events are dropped until lists have been stored, and a change to the pickable or disabled
 * ids rebuilds the shared available set. `build_champion_lists` reads the three client replies
 * together, and `parse_champ_select` combines a session with the available set and favourites the
 * caller passes in.
 */
#include "core/champ_select/champ_select.h"

#include <limits>

#include "core/json/tolerant.h"

namespace th {

namespace {

// Unlike `champion_ids_in`, this keeps the client's order and any repeats, which the crowd
// favourites need; invalid ids are skipped.
std::vector<ChampionId> champion_id_list(const json::Array& elements) {
  std::vector<ChampionId> ids;
  for (const json::Value& element : elements) {
    if (auto id = champion_id_of(&element)) ids.push_back(*id);
  }
  return ids;
}

// An integer-class value within signed 64 bits (fractions and texts are none).
std::optional<int64_t> cell_id_of(const json::Value* value) {
  return value ? value->as_i64() : std::nullopt;
}

// Two members compared as JSON values; two missing members are equal.
bool same_member(const json::Value* a, const json::Value* b) {
  // Two absent members are equal, so a local player without "team" counts as allies the teammates
  // that also lack it.
  if (!a || !b) return a == b;
  return *a == *b;
}

void add_id(ChampionIdSet& set, const json::Value* value) {
  if (auto id = champion_id_of(value)) set.insert(*id);
}

}  // namespace

void store_champ_select_session(ChampSelectCache& cache, const json::Value& data) {
  if (!data.is_object()) return;
  std::lock_guard lock(cache.session_mutex);
  cache.session = data;
}

void update_pickable_ids(ChampSelectCache& cache, const json::Value& data) {
  const json::Array* elements = data.as_array();
  if (!elements) return;
  std::lock_guard lock(cache.lists_mutex);
  // Until lists have been stored in the cache, events for them are ignored rather than starting a
  // partial set of lists.
  if (!cache.lists) return;
  cache.lists->pickable = champion_ids_in(*elements);
  // The available set is rebuilt as a new object; snapshots built earlier keep the set they were
  // given.
  champion_id_set(*cache.lists);
}

void update_disabled_ids(ChampSelectCache& cache, const json::Value& data) {
  const json::Array* elements = data.as_array();
  if (!elements) return;
  std::lock_guard lock(cache.lists_mutex);
  if (!cache.lists) return;
  cache.lists->disabled = champion_ids_in(*elements);
  champion_id_set(*cache.lists);
}

void update_crowd_favorites(ChampSelectCache& cache, const json::Value& data) {
  const json::Array* elements = data.as_array();
  if (!elements) return;
  std::lock_guard lock(cache.lists_mutex);
  if (!cache.lists) return;
  cache.lists->crowd_favorites = champion_id_list(*elements);
}

void reset_champ_select(ChampSelectCache& cache) {
  {
    std::lock_guard lock(cache.lists_mutex);
    // The lists lock is released before the session lock is taken, so the two are never held
    // together.
    cache.lists.reset();
  }
  std::lock_guard lock(cache.session_mutex);
  cache.session.reset();
}

std::optional<ChampionId> champion_id_of(const json::Value* value) {
  if (!value) return std::nullopt;
  const std::optional<uint64_t> id = value->as_u64();
  // Zero and anything above the 32-bit range are rejected, e.g. 4294967296 gives none; fractions
  // and texts fail `as_u64`.
  if (!id || *id == 0 || *id > std::numeric_limits<ChampionId>::max()) return std::nullopt;
  return static_cast<ChampionId>(*id);
}

ChampionIdSet champion_ids_in(const json::Array& elements) {
  ChampionIdSet ids;
  for (const json::Value& element : elements) add_id(ids, &element);
  return ids;
}

Result<ChampionIdSet, std::string> parse_champion_id_list(std::string_view text) {
  auto value = json::parse_client_reply(text);
  if (!value.ok()) return err(std::move(value).error());
  const json::Array* elements = value->as_array();
  // Valid JSON that is not an array gets the fixed list message rather than the parser's text.
  if (!elements) return err(std::string(kUnreadableChampionList));
  return champion_ids_in(*elements);
}

Result<ChampionLists, std::string> build_champion_lists(
    std::string_view pickable, std::string_view disabled,
    std::optional<std::string_view> crowd_favorites) {
  ChampionLists lists;
  auto pickable_ids = parse_champion_id_list(pickable);
  if (!pickable_ids.ok()) return err(std::move(pickable_ids).error());
  lists.pickable = std::move(pickable_ids).value();
  auto disabled_ids = parse_champion_id_list(disabled);
  if (!disabled_ids.ok()) return err(std::move(disabled_ids).error());
  lists.disabled = std::move(disabled_ids).value();
  // The favourites are optional: an unparsable reply or a non-array leaves them absent without
  // failing the whole build.
  if (crowd_favorites) {
    auto value = json::parse_client_reply(*crowd_favorites);
    if (value.ok()) {
      if (const json::Array* elements = value->as_array()) {
        lists.crowd_favorites = champion_id_list(*elements);
      }
    }
  }
  champion_id_set(lists);
  return lists;
}

void champion_id_set(ChampionLists& lists) {
  auto available = std::make_shared<ChampionIdSet>();
  for (ChampionId id : lists.pickable) {
    // `pickable` is walked in ascending order, so hinting at `end()` places each id in amortised
    // constant time.
    if (!lists.disabled.contains(id)) available->insert(available->end(), id);
  }
  lists.available = std::move(available);
}

Result<std::optional<ChampSelectSnapshot>, std::string> parse_champ_select(
    const json::Value& session, SharedChampionIds available,
    std::optional<std::vector<ChampionId>> crowd_favorites) {
  using Snapshot = std::optional<ChampSelectSnapshot>;
  const std::optional<int64_t> local_cell = cell_id_of(session.find("localPlayerCellId"));
  // A session without a readable local cell is not an error: no snapshot yet.
  if (!local_cell) return Snapshot{};

  const json::Value* my_team = session.find("myTeam");
  const json::Array* team = my_team ? my_team->as_array() : nullptr;
  if (!team) return err(std::string(kUnreadableChampionList));
  const json::Value* local = nullptr;
  for (const json::Value& member : *team) {
    // `local_cell` is engaged here, so a member whose cellId is missing or unreadable never
    // matches it.
    if (cell_id_of(member.find("cellId")) == local_cell) {
      local = &member;
      break;
    }
  }
  if (!local) return Snapshot{};

  ChampSelectSnapshot snapshot;
  snapshot.local_champion = champion_id_of(local->find("championId"));
  if (!snapshot.local_champion) {
    // The pick intent is used only when no pick is made; an id of 0 in either field reads as none.
    snapshot.local_champion = champion_id_of(local->find("championPickIntent"));
  }

  const json::Value* local_team = local->find("team");
  for (const json::Value& member : *team) {
    if (cell_id_of(member.find("cellId")) == local_cell) continue;
    // Teammates count as allies only when their "team" value equals the local player's, compared
    // as whole JSON values.
    if (!same_member(member.find("team"), local_team)) continue;
    add_id(snapshot.ally_picks, member.find("championId"));
  }

  const json::Value* actions_value = session.find("actions");
  const json::Array* actions = actions_value ? actions_value->as_array() : nullptr;
  if (!actions) return err(std::string(kUnreadableChampionList));
  // Every turn is checked before the loop below, which dereferences `as_array()` without testing
  // it.
  for (const json::Value& turn : *actions) {
    if (!turn.is_array()) return err(std::string(kUnreadableChampionList));
  }
  for (const json::Value& turn : *actions) {
    for (const json::Value& action : *turn.as_array()) {
      const json::Value* type = action.find("type");
      const json::Value* completed = action.find("completed");
      const bool is_ban = type && type->as_string() && *type->as_string() == "ban";
      // Only bans with `completed` exactly true count; a hovered ban or a missing flag does not.
      if (is_ban && completed && completed->as_bool() == true) {
        add_id(snapshot.banned, action.find("championId"));
      }
    }
  }

  const json::Value* bans = session.find("bans");
  // The "bans" lists are read only when present, so a session without them adds nothing and raises
  // no error.
  for (std::string_view side : {"myTeamBans", "theirTeamBans"}) {
    const json::Value* list = bans ? bans->find(side) : nullptr;
    if (const json::Array* elements = list ? list->as_array() : nullptr) {
      for (const json::Value& element : *elements) add_id(snapshot.banned, &element);
    }
  }

  // A null set is replaced by the shared empty one, keeping the snapshot's `available` non-null.
  snapshot.available = available ? std::move(available) : empty_champion_ids();
  snapshot.crowd_favorites = std::move(crowd_favorites);
  return Snapshot{std::move(snapshot)};
}

}  // namespace th
