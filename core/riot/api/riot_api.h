#pragma once
// The Riot web API as the rest of the core sees it: ten operations, so the store can be given
// any implementation. `RiotClient` (core/riot/riot_client.h) provides them over HTTPS.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/models/account.h"
#include "core/riot/api/attempt_hook.h"

namespace th {

// Champion mastery of an account: (champion id, points) in reply order.
using ChampionMasteries = std::vector<std::pair<uint32_t, uint64_t>>;

class RiotApi {
 public:
  virtual ~RiotApi() = default;

  // 1. The account of a Riot ID.
  virtual RiotResult<models::Account> account_by_riot_id(std::string_view game_name,
                                                         std::string_view tag_line) = 0;
  // 2. One page of an account's match ids in one queue, newest first; `start_time` (seconds since
  // 1970 UTC) keeps only games that started at or after it.
  virtual RiotResult<std::vector<std::string>> match_ids(std::string_view puuid, uint32_t queue,
                                                         uint64_t start, uint64_t count,
                                                         std::optional<int64_t> start_time) = 0;
  // 3. The match payload, as the reply text.
  virtual RiotResult<std::string> match_by_id(std::string_view match_id) = 0;
  // 4. The match timeline, as the reply text.
  virtual RiotResult<std::string> match_timeline(std::string_view match_id) = 0;
  // 5. The champion mastery of an account on a platform ("euw1").
  virtual RiotResult<ChampionMasteries> champion_masteries(std::string_view platform,
                                                           std::string_view puuid) = 0;
  // 6. The platform where an account plays.
  virtual RiotResult<models::ActiveRegion> active_region(std::string_view puuid) = 0;
  // 7-9. Operations 2, 3 and 5 with the caller's attempt hook, called before every try.
  virtual RiotResult<std::vector<std::string>> match_ids_with_hook(
      std::string_view puuid, uint32_t queue, uint64_t start, uint64_t count,
      std::optional<int64_t> start_time, const AttemptHook& hook) = 0;
  virtual RiotResult<std::string> match_by_id_with_hook(std::string_view match_id,
                                                        const AttemptHook& hook) = 0;
  virtual RiotResult<ChampionMasteries> champion_masteries_with_hook(std::string_view platform,
                                                                     std::string_view puuid,
                                                                     const AttemptHook& hook) = 0;
  // 10. True when the platform belongs to the configured routing region.
  virtual bool platform_in_region(std::string_view platform) const = 0;
};

}  // namespace th
