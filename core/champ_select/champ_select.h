#pragma once
// The champion-select data of one League client connection: the cache that the client's events
// keep current, the reading of the client's champion id lists and the building of a
// `ChampSelectSnapshot` from a champion-select session.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/champ_select/snapshot.h"
#include "core/json/value.h"
#include "core/util/result.h"

namespace th {

inline constexpr std::string_view kUnreadableChampionList = "Liste de champions illisible";

// The client's three champion id lists, plus `available` = pickable minus disabled.
struct ChampionLists {
  std::optional<std::vector<ChampionId>> crowd_favorites;  // absent when no list was read
  ChampionIdSet pickable;
  ChampionIdSet disabled;
  SharedChampionIds available = empty_champion_ids();  // rebuilt whole by champion_id_set
};

// One per League client object. Each part has its own lock; no operation holds both.
struct ChampSelectCache {
  std::mutex session_mutex;
  std::optional<json::Value> session;  // the last session data pushed by the client (an object)
  std::mutex lists_mutex;
  std::optional<ChampionLists> lists;  // absent until a snapshot fetches them
};

// Cache updates from the client's events; data of the wrong shape leaves the cache as it was.
void store_champ_select_session(ChampSelectCache& cache, const json::Value& data);
void update_pickable_ids(ChampSelectCache& cache, const json::Value& data);
void update_disabled_ids(ChampSelectCache& cache, const json::Value& data);
void update_crowd_favorites(ChampSelectCache& cache, const json::Value& data);
// Empties the lists, then the session.
void reset_champ_select(ChampSelectCache& cache);

// A champion id: a JSON integer from 1 to 4294967295 (none for anything else).
std::optional<ChampionId> champion_id_of(const json::Value* value);
// The ids among the elements of a JSON array, others skipped.
ChampionIdSet champion_ids_in(const json::Array& elements);

// A client reply holding an array of champion ids: their set. Text that is not JSON gives
// "Réponse du client illisible : {}", another JSON value "Liste de champions illisible".
Result<ChampionIdSet, std::string> parse_champion_id_list(std::string_view text);

// The lists from the pickable, disabled and (optional) crowd-favourite replies. A crowd-favourite
// reply that is not a JSON array only leaves the crowd favourites absent.
Result<ChampionLists, std::string> build_champion_lists(
    std::string_view pickable, std::string_view disabled,
    std::optional<std::string_view> crowd_favorites);

// Replaces `available` with a new shared set: pickable minus disabled.
void champion_id_set(ChampionLists& lists);

// The snapshot of one session; none when the session names no local player in its team; the
// error "Liste de champions illisible" when its team or actions are not lists.
Result<std::optional<ChampSelectSnapshot>, std::string> parse_champ_select(
    const json::Value& session, SharedChampionIds available,
    std::optional<std::vector<ChampionId>> crowd_favorites);

}  // namespace th
