#pragma once
// Launch-time loading, the composition root: finds the data folder, reads the settings and the
// season table, builds the shared Riot web API client, opens the store on the database with an
// adapter over that client, completes the store with the season table, the champion data source
// and the League client, and hands everything to the window opener as one `LaunchState`.
//
// A problem that makes the main window useless (no data folder, unreadable settings, a database
// that cannot be opened) is a `LaunchFailure` for the start-up failure window. A broken season
// table is not: the shipped table is used and a start-up notice says so.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "core/util/result.h"
#include "platform/credentials/credential_store.h"

namespace th::app {

struct LaunchState {
  std::string configured_riot_id;
  std::filesystem::path config_path;
  Config config;
  std::shared_ptr<RiotClient> riot_client;
  std::optional<std::filesystem::path> game_data_folder;
  std::optional<std::string> startup_notice;
  std::shared_ptr<MatchStore> store;
};

struct LaunchFailure {
  std::vector<std::string> lines;  // one per line of the failure window, in order
  Preferences preferences;         // of the failure window

  bool operator==(const LaunchFailure&) const = default;
};

// The failure of the settings: "Configuration introuvable ou invalide : {detail}" and the line
// that names the file to fix (`config_path`; none when the data folder is unknown: the place the
// data folder is taken from), with the default preferences.
LaunchFailure config_failure(std::string_view detail,
                             const std::optional<std::filesystem::path>& config_path);

// The Riot web API as the store sees it, over the one shared client that the settings screen
// also holds: each operation forwards to the client's operation of the same name, arguments and
// result unchanged.
class SharedRiotClient final : public RiotApi {
 public:
  explicit SharedRiotClient(std::shared_ptr<RiotClient> client) : client_(std::move(client)) {}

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

  const std::shared_ptr<RiotClient>& client() const { return client_; }

 private:
  std::shared_ptr<RiotClient> client_;
};

// The loading, in its fixed order; the first failure ends it. Runs once, on the UI thread
// before any window exists (the credential store call blocks).
Result<LaunchState, LaunchFailure> load_launch_state(CredentialStore& credentials);

}  // namespace th::app
