/*
 * Turns store reads into statistics for the window, the watch pass and the progression check. Each
 * query's season window is resolved first, then the account's champions, matches, mastery and
 * image listings are read once into an AccountReads. statistics_of computes one query's statistics
 * from that read and fills mastery points and image paths into the rows. report_recorded_match and
 * recent_champion_matches read one champion's matches inside a season window found by name.
 * check_progress_counter touches the shared state only to copy its inputs and to store its result.
 */
#include "core/statistics/loading.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "core/capture/mastery/mastery.h"
#include "core/champions/card_image.h"
#include "core/champions/champions.h"
#include "core/game_data/cache_files/cache_files.h"
#include "core/seasons/seasons.h"
#include "core/splash/splash.h"
#include "core/store/queries.h"
#include "core/store/store.h"

namespace th {

namespace {

namespace fs = std::filesystem;

// The image caches of the portraits folder, each folder listed once; rows then look their file
// names up in the listings, so one listing serves the rows of several statistics.
struct ImageListings {
  // The portraits folder itself, joined with a listed portrait name to form a row's path.
  fs::path portraits;
  std::set<std::string> portrait_files;
  std::set<std::string> card_files;
  std::map<std::string, SplashArt> splashes;
};

ImageListings list_images(const fs::path& portraits) {
  return {portraits, list_file_names(portraits), list_file_names(cards_folder(portraits)),
          list_cached_splashes(splash_folder(portraits))};
}

void add_image_paths(const ImageListings& images, std::vector<ChampionStats>& rows) {
  // A listed splash goes to one row only, the first of its key.
  std::set<std::string_view> splash_taken;
  for (ChampionStats& row : rows) {
    // The views point into the keys of images.splashes, which outlive the loop; when two rows
    // share a key k, only the first gets k's splash and the second keeps none.
    if (const auto it = images.splashes.find(row.key);
        it != images.splashes.end() && splash_taken.insert(it->first).second)
      row.splash = it->second;
    // Listed names never hold a separator, so a key that is not a plain file name never
    // matches one.
    std::string portrait_name = row.key + ".png";
    if (images.portrait_files.contains(portrait_name))
      row.portrait_path = images.portraits / portrait_name;
    // The card listing only decides whether the row gets a card; the path itself comes from
    // card_image_path rather than a join here.
    if (images.card_files.contains(row.key + ".jpg"))
      row.card_path = card_image_path(images.portraits, row.key);
  }
}

// The window of a query's season; `UnknownSeason` for a name the table lacks.
CoreResult<std::optional<SeasonWindow>> query_window(const MatchStore& store,
                                                     const StatisticsQuery& query) {
  // No season asked gives an empty window, which compute_statistics reads as every match and no
  // season summary.
  if (!query.season) return std::optional<SeasonWindow>();
  const auto range = season_range(store.seasons, *query.season);
  if (!range) return err(CoreError::unknown_season(*query.season));
  return std::optional<SeasonWindow>(SeasonWindow{range->first, range->second});
}

// What every query of one account reads from the store, read once.
struct AccountReads {
  std::vector<Champion> champions;
  std::vector<MatchSummary> matches;
  std::optional<MasteryPoints> mastery;
  std::optional<ImageListings> images;
};

CoreResult<AccountReads> read_account(MatchStore& store, std::string_view puuid) {
  AccountReads reads;
  auto champions = list_champions(store);
  if (!champions) return err(std::move(champions).error());
  reads.champions = std::move(champions).value();
  auto matches = load_account_matches(store, puuid);
  if (!matches) return err(std::move(matches).error());
  reads.matches = std::move(matches).value();
  // Mastery is a nicety of the rows: a failure to read it leaves them without points.
  if (auto mastery = load_mastery(store, puuid)) reads.mastery = std::move(mastery).value();
  // Without a portraits folder nothing is listed, and rows keep no image paths.
  if (!store.portraits_folder.empty()) reads.images = list_images(store.portraits_folder);
  return reads;
}

Statistics statistics_of(const AccountReads& reads, const std::optional<SeasonWindow>& window,
                         const StatisticsQuery& query) {
  Statistics stats = compute_statistics(reads.champions, reads.matches, window, query.format);
  // Rows missing from a readable mastery table get 0 points; when mastery could not be read, the
  // rows keep their default value.
  if (reads.mastery) {
    for (ChampionStats& row : stats.rows) {
      const auto it = reads.mastery->find(row.id);
      row.mastery_points = it != reads.mastery->end() ? it->second : 0;
    }
  }
  if (reads.images) add_image_paths(*reads.images, stats.rows);
  return stats;
}

}  // namespace

CoreResult<Statistics> load_statistics(MatchStore& store, std::string_view puuid,
                                       const StatisticsQuery& query) {
  // The window is resolved before any read, so an unknown season fails without touching the
  // champion list or the matches.
  auto window = query_window(store, query);
  if (!window) return err(std::move(window).error());
  auto reads = read_account(store, puuid);
  if (!reads) return err(std::move(reads).error());
  return statistics_of(*reads, *window, query);
}

StatisticsPair load_statistics_pair(MatchStore& store, std::string_view puuid,
                                    const StatisticsQuery& first, const StatisticsQuery& second) {
  auto first_window = query_window(store, first);
  auto second_window = query_window(store, second);
  // The store is left unread only when both queries name unknown seasons; a single unknown season
  // still reads the account for the other query.
  if (!first_window && !second_window)
    return {err(std::move(first_window).error()), err(std::move(second_window).error())};
  auto reads = read_account(store, puuid);
  // The one read error is copied into both results, so neither query gets statistics.
  if (!reads) return {err(reads.error()), err(reads.error())};
  // Turns one window result into that query's statistics, reusing the single AccountReads for both
  // queries.
  const auto one = [&reads](CoreResult<std::optional<SeasonWindow>>& window,
                            const StatisticsQuery& query) -> CoreResult<Statistics> {
    if (!window) return err(std::move(window).error());
    return statistics_of(*reads, *window, query);
  };
  return {one(first_window, first), one(second_window, second)};
}

void check_progress_counter(MatchStore& store) {
  std::optional<ProgressionCounter> counter;
  std::optional<AccountRow> account;
  {
    // Counter and account are copied out inside this scope, so the lock is released before
    // load_statistics reads the store.
    auto state = store.state.lock();
    counter = state->progression_counter;
    account = state->active_account;
  }
  ProgressCheck check;
  // counter_value is recorded even when no account is active; computed and outcome stay unset
  // unless the statistics succeed.
  if (counter) check.counter_value = counter->value;
  if (counter && account) {
    auto stats = load_statistics(store, account->puuid, StatisticsQuery{counter->season, {}});
    if (stats) {
      // Statistics without a season summary count as 0 validated champions.
      const uint64_t count = stats->season ? stats->season->validated_count : 0;
      check.computed = count;
      check.outcome = count == counter->value ? ProgressCheck::Agree : ProgressCheck::Differ;
    }
  }
  // The lock is taken again only to store the result, replacing any earlier check.
  store.state.lock()->progress_check = check;
}

std::optional<uint64_t> game_id_of_match_id(std::string_view match_id) {
  // Example: "X_+0042" gives 42, while "X_", "X_4a" and a string without "_" give none.
  const size_t underscore = match_id.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  std::string_view digits = match_id.substr(underscore + 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // value * 10 + digit fits in 64 bits exactly when value <= (kMax - digit) / 10, so overflow is
    // refused before it happens: after 1844674407370955161, a 5 still fits (giving the maximum)
    // but a 6 does not.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

void report_recorded_match(MatchStore& store, std::string_view puuid, std::string_view match_id,
                           const RecordedMatchCallback& on_record) {
  auto stored = load_match_summary(store, puuid, match_id);
  // A failed read and a match that is no longer stored both return without calling on_record.
  if (!stored || !stored->has_value()) return;
  const MatchSummary& match = **stored;

  RecordedMatch record;
  // With no season started at the match's start, season stays none and milestone stays None.
  if (std::optional<Season> season = season_at(store.seasons, match.started_at_ms)) {
    // The window of the first season of that name, as every lookup by name does.
    if (const auto range = season_range(store.seasons, season->name)) {
      // These are the champion's matches within the season window, including the stored match,
      // which match_milestone compares with and without it.
      auto season_matches =
          load_champion_matches(store, puuid, match.champion_id, range->first, range->second);
      // A failed read here drops the whole notice, not just the milestone.
      if (!season_matches) return;
      record.milestone = match_milestone(*season_matches, match_id);
    }
    record.season = std::move(season->name);
  }
  record.game_id = game_id_of_match_id(match_id);
  record.puuid = std::string(puuid);
  record.match_id = std::string(match_id);
  record.queue = queue_kind_of(match.queue_id);
  record.started_at_ms = match.started_at_ms;
  record.champion_id = match.champion_id;
  record.provisional = match.provisional;
  // With an empty callback, the reads are done and nothing is reported.
  if (on_record) on_record(std::move(record));
}

CoreResult<std::vector<MatchSummary>> recent_champion_matches(MatchStore& store,
                                                              std::string_view puuid,
                                                              uint32_t champion_id,
                                                              std::string_view season,
                                                              uint64_t count) {
  const auto range = season_range(store.seasons, season);
  if (!range) return err(CoreError::unknown_season(std::string(season)));
  auto matches = load_champion_matches(store, puuid, champion_id, range->first, range->second);
  if (!matches) return err(std::move(matches).error());
  std::vector<MatchSummary> recent = std::move(matches).value();
  // Reversing before the cut keeps the newest matches; the result is newest first only if the
  // store lists them oldest first.
  std::reverse(recent.begin(), recent.end());
  // A count above the list size keeps every match; a count of 0 leaves the list empty.
  if (recent.size() > count) recent.resize(static_cast<size_t>(count));
  return recent;
}

}  // namespace th
