// The in-game page of the Page: the side panel of the champion being played and the request of
// its recent games of the season.

#include <string>
#include <utility>
#include <vector>

#include "app/page/page.h"
#include "core/riot/platforms.h"

namespace th {

namespace {

// Format codes 0 to 2 map to fixed kinds with id 0; any other code becomes OtherQueue carrying the
// entry's queue id.
QueueKind queue_kind_of_class(const MatchListEntry::QueueClass& queue) {
  switch (queue.format_code) {
    case 0:
      return {QueueKind::Kind::Arena3x6, 0};
    case 1:
      return {QueueKind::Kind::BraveryArena, 0};
    case 2:
      return {QueueKind::Kind::Arena16Players, 0};
    default:
      return {QueueKind::Kind::OtherQueue, static_cast<uint32_t>(queue.queue_id)};
  }
}

}  // namespace

InGameMatchRow build_recent_match_row(const MatchListEntry& entry) {
  InGameMatchRow row;
  row.date_text = entry.date_text;
  // The tone is derived from the same placement and win flag that the match list uses for its
  // rows.
  row.placement_text = stored_placement_text(entry.placement);
  row.queue_label = queue_label(queue_kind_of_class(entry.queue));
  row.tone = in_game_row_tone(entry.placement, entry.win);
  row.provisional = entry.provisional;
  return row;
}

void Page::take_game_session_message(std::optional<ClientSession> update) {
  // An absent update is passed on as ClientSession::nothing(), so the handler always receives a
  // session value.
  on_game_session(msg::GameSession{update ? std::move(*update) : ClientSession::nothing()});
}

void Page::take_recent_games(Result<std::vector<MatchListEntry>, std::string> result,
                             uint64_t request) {
  // Answers from a superseded request carry an older generation and are dropped, as are answers
  // arriving when no request is held.
  if (request != in_game_panel.request_generation || !in_game_panel.request_puuid) return;
  if (result.ok()) {
    RecentGamesLoaded loaded;
    for (const MatchListEntry& entry : result.value())
      loaded.rows.push_back(build_recent_match_row(entry));
    in_game_panel.recent = std::move(loaded);
  } else {
    in_game_panel.recent = RecentGamesFailed{result.error()};
  }
  redraw();
}

void Page::refresh_in_game_page() {
  // Only a Known session refreshes the panel; other kinds leave its data untouched and skip the
  // redraw.
  if (!game_session || game_session->kind != ClientSession::Kind::Known) return;
  InGameState& panel = in_game_panel;
  const Statistics* stats = shown_statistics();
  const std::optional<uint32_t> champion = game_session->champion_known
                                               ? std::optional<uint32_t>(game_session->champion_id)
                                               : std::nullopt;
  const ChampionStats* row = nullptr;
  // The row is searched only when season, statistics and champion are all known, and the first row
  // with the champion's id is taken.
  if (current_season_label && stats && champion) {
    for (const ChampionStats& r : stats->rows) {
      if (r.id == *champion) {
        row = &r;
        break;
      }
    }
  }
  const std::optional<std::string_view> season =
      current_season_label ? std::optional<std::string_view>(*current_season_label) : std::nullopt;
  // Until the champion is identified the banner shows no counts: they would speak of a
  // champion nobody knows yet.
  panel.banner =
      in_game_banner_model(season, champion ? stats : nullptr, champion.has_value(), row);
  in_game_banner = panel.banner;
  // Without a row both stay empty, which makes in_game_content show nothing below the banner.
  panel.first_game_text = row ? first_game_text(row->name) : std::string();
  panel.stat_lines = row ? card_stat_lines(*row) : std::vector<StatLine>{};
  panel.champion = champion;

  if (current_season_label && stats && champion) {
    if (const std::optional<AccountRow> account = session_account()) {
      const bool held = panel.request_puuid.has_value();
      // The key counts as different when no request was ever made or when the account, season or
      // champion changed.
      const bool differs = !held || *panel.request_puuid != account->puuid ||
                           panel.request_season != *current_season_label ||
                           panel.request_champion != *champion;
      if (!held || panel.reload_requested || differs) {
        // A reload of the same key keeps the rows shown until the answer comes.
        ++panel.request_generation;
        panel.reload_requested = false;
        if (differs) panel.recent = RecentGamesLoading{};
        panel.request_puuid = account->puuid;
        panel.request_season = *current_season_label;
        panel.request_champion = *champion;
        jobs_->start_recent_games(account->puuid, *current_season_label, *champion,
                                  panel.request_generation);
      }
    }
  }
  redraw();
}

InGamePageInputs Page::in_game_inputs() const {
  InGamePageInputs in;
  in.current_season = current_season_label.has_value();
  in.statistics_error = shown_statistics_error().has_value();
  // Loaded means shown_statistics returns a non-null pointer.
  in.statistics_loaded = shown_statistics() != nullptr;
  in.account_known = notice_account_known();
  return in;
}

InGamePanel Page::in_game_view_panel() const {
  // The fields are copied in the aggregate order of InGamePanel: recent games, fact lines, then
  // first-game text.
  return {in_game_panel.recent, in_game_panel.stat_lines, in_game_panel.first_game_text};
}

}  // namespace th
