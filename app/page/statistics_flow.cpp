// The statistics of the page: how a request is prepared and run as a job (one at a time, later
// requests collapsed into one re-run, results of superseded requests dropped by generation), the
// synchronous reload after a filter change, how a result reaches the views, and the notices and
// status line that follow from them.

#include <algorithm>
#include <memory>
#include <utility>

#include "app/card/model.h"
#include "app/card_order/card_order.h"
#include "app/page/page.h"
#include "core/store/queries.h"
#include "core/util/format.h"

namespace th {

namespace {

// fill puts the core error's message in place of the {}.
constexpr const char kStatisticsUnavailable[] = "Statistiques indisponibles : {}";

// A failed load becomes the unavailable line carrying the core error's message; a successful one
// passes its statistics through by move.
Result<Statistics, std::string> computed(CoreResult<Statistics> loaded) {
  if (!loaded.ok()) return err(fill(kStatisticsUnavailable, core_error_message(loaded.error())));
  return std::move(loaded).value();
}

// The grid shows exactly `rows` in `order`: as many cards as rows and order entries, and at
// each position the champion of the row the order names.
bool grid_shows(const CardGrid& grid, const std::vector<ChampionStats>& rows,
                const std::vector<size_t>& order) {
  const CardList& cards = grid.cards();
  // A null card list counts as zero cards, so it matches only empty rows with an empty order.
  const size_t count = cards ? cards->size() : 0;
  if (count != rows.size() || count != order.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    // The bound is checked before rows is indexed, so an order entry past the rows gives false
    // instead of a read out of range. Example: rows with ids 7 and 9 and order {1, 0} match only a
    // grid showing champion 9, then 7.
    if (order[i] >= rows.size() ||
        static_cast<uint32_t>((*cards)[i].champion_id) != rows[order[i]].id)
      return false;
  }
  return true;
}

}  // namespace

// Format codes map to queue kinds: 0 Arena3x6, 1 BraveryArena, 2 Arena16Players, and 3 OtherQueue
// carrying the filter's queue id. Any other code, such as -1, leaves the format unset, so the
// query spans every format.
StatisticsQuery statistics_query(const std::optional<std::string>& season, FormatFilter format) {
  StatisticsQuery query{season, std::nullopt};
  switch (format.code) {
    case 0:
      query.format = QueueKind{QueueKind::Kind::Arena3x6, 0};
      break;
    case 1:
      query.format = QueueKind{QueueKind::Kind::BraveryArena, 0};
      break;
    case 2:
      query.format = QueueKind{QueueKind::Kind::Arena16Players, 0};
      break;
    case 3:
      query.format = QueueKind{QueueKind::Kind::OtherQueue, static_cast<uint32_t>(format.queue_id)};
      break;
    default:
      break;
  }
  return query;
}

std::optional<std::string> Page::session_statistics_account() {
  return session_puuid_lookup();
}

// Records the refresh time and works out the account and whether the home cards need their own
// computation. It moves the generation and resets the filters on a new account. It gives the
// account to load for, or none.
std::optional<std::string> Page::prepare_statistics_request(bool start) {
  last_data_refresh = clock_.monotonic();
  // "Validés" and "Restants" exist only with a season: without one they stay stored (a season
  // chosen again brings them back) while the table filters as for "Tous".

  const bool in_session = champ_select_session.has_value() || game_session.has_value();
  // Set when the home cards need a second computation for that season, all formats. Unset when
  // they reuse the page's statistics.
  std::optional<std::optional<std::string>> second;
  std::optional<std::string> account;
  if (in_session) {
    // In a session the generation moves only on a start. A plain refresh therefore keeps a result
    // already in flight valid.
    if (start) ++statistics_generation;
    const int64_t now_ms = std::max<int64_t>(clock_.wall_ms(), 0);
    const std::optional<Season> in_force = season_at(seasons, now_ms);
    current_season = in_force ? std::optional<std::string>(in_force->name) : std::nullopt;
    current_season_label = current_season;
    // In a session, the second computation is skipped only when the page already shows the current
    // season across all formats, because the page's rows are then the home rows.
    if (current_season && !(selected_season == current_season && format_filter.code == -1))
      second = current_season;
    account = session_statistics_account();
  } else {
    const std::optional<std::string> card_season =
        selected_season ? selected_season : current_season;
    const std::optional<std::string> previous_label = std::move(current_season_label);
    current_season_label = card_season;
    // Example: with S2 selected and format code 1, a second computation for S2 over all formats is
    // needed. With S2 and code -1, the page's statistics serve the cards. With no selection, the
    // card season is computed apart.
    if (card_season && (!selected_season || format_filter.code != -1)) second = card_season;
    if (const std::optional<AccountRow> shown = shown_account()) account = shown->puuid;
    // Held cards and the ring highlight describe the previous season or account, so either change
    // drops them.
    if (card_season != previous_label || account != statistics_account) {
      home_cards_held = false;
      held_home_cards.reset();
      clear_ring_highlight();
    }
    // Out of a session an account change also moves the generation, so a result still in flight
    // for the previous account is dropped even without a start.
    if (start || account != statistics_account) ++statistics_generation;
  }

  home_season.own = !second.has_value();
  if (second) {
    home_season.season = *second;
    // The second computation is always over all formats.
    home_season.format.code = -1;
  }

  // On a new account both state filters go back to 0. Out of a session the format filter also
  // returns to all formats, and the select goes back to its first row when it had been moved.
  if (account != statistics_account) {
    champion_state_filter = 0;
    home_state_filter = 0;
    statistics_account = account;
    if (!in_session) {
      const int32_t old_code = format_filter.code;
      format_filter.code = -1;
      if (old_code != -1) format_select.selected = 0;
    }
  }
  // In a session with no season in force there is nothing to load, even with a known account.
  // Callers then clear the statistics.
  if (in_session && !current_season) return std::nullopt;
  return account;
}

void Page::request_statistics_refresh(bool start) {
  const std::optional<std::string> account = prepare_statistics_request(start);
  // With no account no job will run. A start therefore also clears the in-flight and pending flags
  // that statistics_job_ended would otherwise settle.
  if (!account) {
    if (start) {
      statistics_in_flight = false;
      statistics_pending = false;
    }
    statistics.reset();
    statistics_error.reset();
    home_statistics.reset();
    home_statistics_error.reset();
    home_statistics_key.reset();
    match_count_known = false;
    refresh_statistics_views();
    return;
  }
  // Without a start only the season and account state move; the stored statistics stay until a
  // job's result arrives.
  if (!start) return;
  StatisticsRequest request{*account,
                            selected_season,
                            format_filter,
                            std::nullopt,
                            home_season.format.queue_id,
                            statistics_generation};
  // The second season is sent only when the home cards need their own computation.
  if (!home_season.own) request.second_season = home_season.season;
  jobs_->start_statistics_job(request);
}

void Page::store_home_statistics(std::optional<Result<Statistics, std::string>> second) {
  // The key records what the home statistics were computed for, so reload_statistics_now can reuse
  // them. Without a second result or with an own season there is no key.
  if (second && !home_season.own && statistics_account) {
    home_statistics_key = HomeStatisticsKey{*statistics_account, home_season.season,
                                            home_season.format.code, home_season.format.queue_id};
  } else {
    home_statistics_key.reset();
  }
  if (second && second->ok()) {
    home_statistics = std::move(*second).value();
    home_statistics_error.reset();
  } else if (second) {
    home_statistics.reset();
    home_statistics_error = second->error();
  } else {
    home_statistics.reset();
    home_statistics_error.reset();
  }
}

void Page::refresh_statistics_views() {
  static const std::vector<ChampionStats> kNoRows;
  const std::vector<ChampionStats>* card_rows = home_rows();
  const std::vector<ChampionStats>& rows = card_rows ? *card_rows : kNoRows;

  // Held cards are released in champion select, or once the grid no longer shows exactly the
  // current rows in the held order.
  if (home_cards_held && (champ_select_session || !grid_shows(*home_grid, rows, home_card_order))) {
    home_cards_held = false;
    held_home_cards.reset();
  }
  if (!home_cards_held) home_card_order = order_cards(rows, champion_sort);

  // The ring's ticks and the banner follow the card-season rows, then the ring's state.
  rebuild_ring_data();
  update_ring_state();
  if (champ_select_session) rebuild_champ_select_cards();
  // While the cards are held back the home grid keeps what it shows; the cards are prepared
  // aside below.
  if (!home_cards_held) rebuild_home_cards();

  // The charts get a null pointer when there are no statistics.
  charts_row.set_chart_data(statistics ? &*statistics : nullptr, selected_season.has_value());

  std::vector<std::string> labels{kAllFormats};
  if (statistics) {
    for (const QueueKind& kind : statistics->formats) labels.push_back(queue_label(kind));
  }
  // The select is rebuilt only when the labels change, so an unchanged list keeps the user's row.
  if (labels != format_labels) {
    size_t row = 0;
    // The row is the format matching the filter's code, and for code 3 also its queue id, plus one
    // for the leading all-formats entry. With no match or no statistics the row is 0. Example:
    // formats [Arena3x6, BraveryArena] with code 1 give row 2.
    if (format_filter.code != -1 && statistics) {
      for (size_t i = 0; i < statistics->formats.size(); ++i) {
        const QueueKind& kind = statistics->formats[i];
        if (queue_kind_code(kind) == format_filter.code &&
            (format_filter.code != 3 ||
             static_cast<int32_t>(kind.queue_id) == format_filter.queue_id))
          row = i + 1;
      }
    }
    format_labels = labels;
    format_select.set(std::move(labels), row);
  }

  refilter_champion_table();
  refresh_match_list();

  // While held, a complete replacement is prepared aside: order, card models, filtered positions
  // and count text. The grid can then take it later without recomputing.
  if (home_cards_held) {
    HeldHomeCards held;
    held.order = order_cards(rows, champion_sort);
    held.cards =
        std::make_shared<const std::vector<CardModel>>(collect_card_models(held.order, rows));
    held.positions =
        home_card_filter(held.order, rows, home_state_filter, card_query, celebrated_champion);
    held.count_text = std::to_string(held.positions.size());
    held_home_cards = std::move(held);
  } else {
    refilter_home_cards();
  }

  ring_highlight_pending = false;
  start_ring_highlight();
  redraw();
}

// Loads the statistics synchronously from the store. Preparing with a start moves the generation,
// so any job result still in flight is dropped on arrival.
void Page::reload_statistics_now() {
  const std::optional<std::string> account = prepare_statistics_request(true);
  statistics.reset();
  statistics_error.reset();
  match_count_known = false;

  // The home statistics are reused only when no ring highlight is pending, an account is known and
  // home needs its own season. The stored key must also match the account and season across all
  // formats.
  const bool keep_home =
      !ring_highlight_pending && account && !home_season.own && home_statistics_key &&
      statistics_account && home_statistics_key->account == *statistics_account &&
      home_statistics_key->season == home_season.season && home_statistics_key->format_code == -1;
  if (!keep_home) {
    home_statistics.reset();
    home_statistics_error.reset();
    home_statistics_key.reset();
  }

  if (account) {
    const StatisticsQuery page_query = statistics_query(selected_season, format_filter);
    std::optional<Result<Statistics, std::string>> home_result;
    // Placeholder only; both branches below overwrite it.
    Result<Statistics, std::string> page_result = err(std::string());
    // When home is reused or shares the page's statistics, only the page query runs and
    // home_result stays empty.
    if (!keep_home && !home_season.own) {
      // Both computations from one read of the account's matches.
      StatisticsPair pair = load_statistics_pair(*store, *account, page_query,
                                                 statistics_query(home_season.season, {-1, -1}));
      page_result = computed(std::move(pair.first));
      home_result = computed(std::move(pair.second));
    } else {
      page_result = computed(load_statistics(*store, *account, page_query));
    }
    if (page_result.ok()) {
      statistics = std::move(page_result).value();
    } else {
      statistics_error = page_result.error();
    }
    // An empty home_result clears the home statistics and their key.
    if (!keep_home) store_home_statistics(std::move(home_result));
    const CoreResult<uint64_t> count = count_account_matches(*store, *account);
    // A failed count leaves the match count unknown, at 0.
    match_count_known = count.ok();
    match_count = count.ok() ? *count : 0;
  }
  refresh_statistics_views();
}

void Page::apply_statistics_message(msg::Statistics& m) {
  // Only a result of the current generation is applied. A stale one still ends the job below, so a
  // queued request runs.
  if (m.generation == statistics_generation) {
    if (m.result.ok()) {
      statistics = std::move(m.result).value();
      statistics_error.reset();
    } else {
      statistics.reset();
      statistics_error = m.result.error();
    }
    store_home_statistics(std::move(m.second));
    match_count_known = m.count_known;
    match_count = m.count;
    refresh_statistics_views();
  }
  statistics_job_ended();
}

void Page::statistics_job_ended() {
  // A request marked pending while the job ran becomes the next job. Several such requests lead to
  // one re-run, not one each.
  statistics_in_flight = statistics_pending;
  statistics_pending = false;
  if (statistics_in_flight) request_statistics_refresh(true);
}

void Page::choose_champion_state_filter(size_t option) {
  const std::span<const ChampionFilterTab> tabs = champion_filter_tabs(selected_season.has_value());
  // The tabs depend on whether a season is chosen; an index past them is ignored.
  if (option >= tabs.size()) return;
  champion_state_filter = static_cast<uint8_t>(tabs[option].value);
  refilter_champion_table();
  redraw();
}

std::optional<int32_t> Page::statistics_page_official_progression() {
  const std::optional<AccountRow> shown = session_account();
  // The official progression applies only when the session's account is the sync's active account,
  // the chosen season is the current one and the progress check made a comparison.
  if (!shown || !sync_snapshot.active_account ||
      shown->puuid != sync_snapshot.active_account->puuid)
    return std::nullopt;
  if (!selected_season || !current_season || *selected_season != *current_season)
    return std::nullopt;
  const ProgressCheck& check = sync_snapshot.progress_check;
  if (check.outcome == ProgressCheck::NoComparison) return std::nullopt;
  return static_cast<int32_t>(check.counter_value);
}

std::vector<Notice> Page::build_notices() {
  NoticeInputs in;
  in.sync_issue = sync_snapshot.last_issue;
  in.client_riot_id_known = sync_snapshot.client_riot_id_known;
  in.import_failure = friend_form.import_failure;
  if (const std::optional<AccountRow> shown = shown_account()) in.shown_puuid = shown->puuid;
  in.official_progress = official_progress_for_shown().outcome;
  in.syncing = syncing;
  in.startup_notice = startup_notice;
  // The statistics view, and home cards sharing the page's statistics, report the page's error;
  // otherwise the home computation's error is reported.
  in.statistics_error =
      shown_kind == kStatisticsKind || home_season.own ? statistics_error : home_statistics_error;
  return th::build_notices(in);
}

std::string Page::status_text() const {
  StatusInputs in;
  in.sync_progress = sync_progress;
  in.refresh_in_flight = refresh_in_flight;
  in.syncing = syncing;
  in.update_failed = update_failed;
  in.import_label = friend_form.import_label;
  // The match count reaches the status line only when it is known.
  if (match_count_known) in.match_count = match_count;
  return status_line_text(in);
}

}  // namespace th
