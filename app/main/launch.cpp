/*
 * Builds everything the main window needs at start-up, in a fixed order, and stops at the first
 * failure. The data folder and the settings come first; a season table that fails to load is
 * replaced by the shipped table and a notice. One Riot client is created and shared: the store
 * reaches it through SharedRiotClient, and LaunchState keeps the other reference for the settings
 * screen. The store is then wrapped in turn with the seasons, the champion data source and the
 * League client.
 */
#include "app/main/launch.h"

#include <system_error>

#include "app/test_hooks/test_hooks.h"
#include "core/champions/data_dragon.h"
#include "core/league_client/league_client.h"
#include "core/seasons/seasons.h"
#include "core/util/format.h"

namespace th::app {

namespace fs = std::filesystem;

// When config_path is empty, the second line names a placeholder location instead of a real file
// path.
LaunchFailure config_failure(std::string_view detail, const std::optional<fs::path>& config_path) {
  return {{fill("Configuration introuvable ou invalide : {}", detail),
           fill("Corrigez ou supprimez {}.",
                config_path ? config_path->string() : "$XDG_DATA_HOME/tallyhorn/config.toml")},
          Preferences{}};
}

// Each method of this adapter forwards unchanged to the shared client.
RiotResult<models::Account> SharedRiotClient::account_by_riot_id(std::string_view game_name,
                                                                 std::string_view tag_line) {
  return client_->account_by_riot_id(game_name, tag_line);
}

RiotResult<std::vector<std::string>> SharedRiotClient::match_ids(
    std::string_view puuid, uint32_t queue, uint64_t start, uint64_t count,
    std::optional<int64_t> start_time) {
  return client_->match_ids(puuid, queue, start, count, start_time);
}

RiotResult<std::string> SharedRiotClient::match_by_id(std::string_view match_id) {
  return client_->match_by_id(match_id);
}

RiotResult<std::string> SharedRiotClient::match_timeline(std::string_view match_id) {
  return client_->match_timeline(match_id);
}

RiotResult<ChampionMasteries> SharedRiotClient::champion_masteries(std::string_view platform,
                                                                   std::string_view puuid) {
  return client_->champion_masteries(platform, puuid);
}

RiotResult<models::ActiveRegion> SharedRiotClient::active_region(std::string_view puuid) {
  return client_->active_region(puuid);
}

RiotResult<std::vector<std::string>> SharedRiotClient::match_ids_with_hook(
    std::string_view puuid, uint32_t queue, uint64_t start, uint64_t count,
    std::optional<int64_t> start_time, const AttemptHook& hook) {
  return client_->match_ids_with_hook(puuid, queue, start, count, start_time, hook);
}

RiotResult<std::string> SharedRiotClient::match_by_id_with_hook(std::string_view match_id,
                                                                const AttemptHook& hook) {
  return client_->match_by_id_with_hook(match_id, hook);
}

RiotResult<ChampionMasteries> SharedRiotClient::champion_masteries_with_hook(
    std::string_view platform, std::string_view puuid, const AttemptHook& hook) {
  return client_->champion_masteries_with_hook(platform, puuid, hook);
}

bool SharedRiotClient::platform_in_region(std::string_view platform) const {
  return client_->platform_in_region(platform);
}

Result<LaunchState, LaunchFailure> load_launch_state(CredentialStore& credentials) {
  // 1-2. The data folder, created with its parents.
  const auto folder = data_folder();
  if (!folder) return err(config_failure("la variable APPDATA n'est pas définie.", std::nullopt));
  const fs::path config_path = *folder / "config.toml";
  std::error_code ec;
  // The error_code overload reports problems without throwing, and a folder that already exists is
  // not an error.
  fs::create_directories(*folder, ec);
  if (ec) return err(config_failure(ec.message(), config_path));

  // 3. The settings; a missing file gives the defaults. The line already says that the settings
  // are invalid: it carries the path and the cause alone, not the error's own prefix.
  auto loaded = load_config(config_path, credentials);
  if (!loaded) {
    const CoreError& error = loaded.error();
    // An InvalidConfig error contributes only its own text, because config_failure already
    // supplies the "invalid" wording; every other kind is formatted with core_error_message.
    return err(config_failure(
        error.kind == CoreError::Kind::InvalidConfig ? error.text : core_error_message(error),
        config_path));
  }
  Config config = std::move(*loaded);

  // 4. The season table, or the shipped one with a notice.
  std::optional<std::string> notice;
  std::vector<Season> seasons;
  auto read_seasons = load_seasons_file(*folder / "seasons.toml");
  if (read_seasons) {
    seasons = std::move(*read_seasons);
  } else {
    // A season file that cannot be read is not fatal: the shipped table is used and the cause goes
    // into the start-up notice.
    seasons = shipped_seasons();
    notice = fill("Table des Saisons invalide : {}", core_error_message(read_seasons.error()));
  }

  // 5-6. The shared client, and the store over an adapter holding a second handle of it.
  std::shared_ptr<RiotClient> client =
      new_riot_client(config.region, config.riot_api_key, test_hooks::riot_client_settings());
  // SharedRiotClient takes a copy of the client pointer here, so the client must still be intact
  // at this point; it is only moved into the state further down.
  auto opened = open_store(*folder / "tallyhorn.db", std::make_unique<SharedRiotClient>(client));
  // Unlike config_failure, which uses default preferences, this failure carries the preferences
  // already loaded from the settings.
  if (!opened) return err(LaunchFailure{{core_error_message(opened.error())}, config.preferences});

  // 7-10. The store completed, then shared.
  std::unique_ptr<MatchStore> store = with_seasons(std::move(*opened), std::move(seasons));
  // Each with_ call takes ownership of the store and returns the wrapped one, so each assignment
  // replaces the previous pointer.
  store = with_champion_source(
      std::move(store),
      std::make_unique<DataDragonSource>(new_http_agent(test_hooks::outside_agent_settings()),
                                         test_hooks::data_dragon_base()),
      *folder / "portraits");
  store =
      with_league_client(std::move(store), new_league_client(test_hooks::league_client_settings()));

  // 11-12.
  LaunchState state;
  state.configured_riot_id = config.riot_id;
  state.config_path = config_path;
  state.config = std::move(config);
  state.riot_client = std::move(client);
  state.game_data_folder = *folder / "game-data";
  state.startup_notice = std::move(notice);
  // The finished store is converted from unique to shared ownership so the window and its workers
  // can hold it together.
  state.store = std::shared_ptr<MatchStore>(std::move(store));
  return state;
}

}  // namespace th::app
