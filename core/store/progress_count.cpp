/*
 * Counts the distinct champions with a placement-1 match of the account inside the named season's
 * window, every queue included.
 */
#include "core/store/progress_count.h"

#include "core/store/store.h"

namespace th {

namespace {

constexpr std::string_view kCountValidated =
    "SELECT COUNT(DISTINCT champion_id) FROM matches WHERE puuid = ?1 AND placement = 1\n"
    "  AND started_at_ms >= ?2 AND started_at_ms < ?3";

}  // namespace

CoreResult<uint64_t> count_validated_champions(MatchStore& store, const std::string& puuid,
                                               const std::string& season) {
  const auto window = season_range(store.seasons, season);
  // An unknown season fails before the connection lock is taken.
  if (!window) return err(CoreError::unknown_season(season));
  auto db = store.connection.lock();
  // The window is half-open, [first, second), like SeasonWindow. An absent result counts as 0.
  auto count = db->query_value<uint64_t>(kCountValidated, puuid, window->first, window->second);
  if (!count) return err(std::move(count).error());
  return count->value_or(0);
}

}  // namespace th
