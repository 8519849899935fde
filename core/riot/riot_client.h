#pragma once
// The one gateway to Riot's web API: holds the API key, builds the HTTPS requests, paces them
// inside the limits of a personal key (over every thread of the process) and turns each answer
// into the reply text or a RiotError. One client per process, shared by reference counting; a
// pacing wait blocks the calling thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/models/account.h"
#include "core/riot/api/riot_api.h"
#include "core/riot/http_agent.h"
#include "core/riot/pacing.h"
#include "core/riot/platforms.h"
#include "core/util/clock.h"

namespace th {

// The Riot web API domain that follows the routing value in every host name.
inline constexpr std::string_view kRiotApiDomain = "api.riotgames.com";

struct RiotClientSettings {
  std::string domain = std::string(kRiotApiDomain);
  HttpAgentSettings agent;
  // Clock and sleep of the pacing; null means the system clock. Must outlive the client.
  Clock* clock = nullptr;
};

class RiotClient final : public RiotApi {
 public:
  RiotClient(std::string region, std::string api_key, RiotClientSettings settings = {});
  RiotClient(const RiotClient&) = delete;
  RiotClient& operator=(const RiotClient&) = delete;

  // The routing region, ASCII-lower-cased.
  const std::string& region() const { return region_; }
  // "https://" + the region as configured + "." + the domain.
  const std::string& base_url() const { return base_url_; }
  const std::string& domain() const { return domain_; }
  // "https://" + the platform lower-cased + "." + the domain.
  std::string platform_base(std::string_view platform) const;
  HttpAgent& http_agent() const { return *agent_; }
  const RequestPacer& pacer() const { return pacer_; }

  // Replaces the key; the next request uses it. An empty key means that no key is set.
  void set_riot_api_key(std::string key);

  // One paced GET of base + path with the key in "X-Riot-Token": the body of a 2xx reply, else
  // the error of the status or of the exchange. Never retries.
  RiotResult<std::string> riot_request(std::string_view base, std::string_view path,
                                       const AttemptHook& hook);

  RiotResult<models::Account> account_by_riot_id(std::string_view game_name,
                                                 std::string_view tag_line) override;
  RiotResult<std::vector<std::string>> match_ids(std::string_view puuid, uint32_t queue,
                                                 uint64_t start, uint64_t count,
                                                 std::optional<int64_t> start_time) override;
  RiotResult<std::string> match_by_id(std::string_view match_id) override;
  RiotResult<std::string> match_timeline(std::string_view match_id) override;
  RiotResult<ChampionMasteries> champion_masteries(std::string_view platform,
                                                   std::string_view puuid) override;
  RiotResult<models::ActiveRegion> active_region(std::string_view puuid) override;
  RiotResult<std::vector<std::string>> match_ids_with_hook(std::string_view puuid, uint32_t queue,
                                                           uint64_t start, uint64_t count,
                                                           std::optional<int64_t> start_time,
                                                           const AttemptHook& hook) override;
  RiotResult<std::string> match_by_id_with_hook(std::string_view match_id,
                                                const AttemptHook& hook) override;
  RiotResult<ChampionMasteries> champion_masteries_with_hook(std::string_view platform,
                                                             std::string_view puuid,
                                                             const AttemptHook& hook) override;
  bool platform_in_region(std::string_view platform) const override;

 private:
  // A request on the regional host; refused without sending when the configured region is not
  // one DNS label, since it becomes part of the host that receives the key.
  RiotResult<std::string> regional_request(std::string_view path, const AttemptHook& hook);

  std::string region_;
  std::string configured_region_;
  std::string domain_;
  std::string base_url_;
  std::shared_ptr<HttpAgent> agent_;
  RequestPacer pacer_;
  std::mutex key_mutex_;
  std::string api_key_;
};

// The client of the settings' routing region and key (key may be empty).
std::shared_ptr<RiotClient> new_riot_client(std::string region, std::string api_key,
                                            RiotClientSettings settings = {});

// True when `text` is one DNS label: ASCII letters, digits and "-", not empty.
bool is_dns_label(std::string_view text);

}  // namespace th
