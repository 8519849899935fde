/*
 * Computes the per-champion rows, the placement histogram, the season summary and the format list
 * of a set of matches. compute_statistics orders the rows, keeps the matches inside the season
 * window as the season list, and groups the ones passing the format filter into per-champion
 * totals. Only when a window is given does it fold the season list into per-champion progress with
 * fold_one, where a champion is validated by its first placement 1 and attempts count the games up
 * to and including it. match_milestone folds one champion's matches with and without a given match
 * to tell what that match changed. The remaining helpers order queue kinds and turn milliseconds
 * into UTC dates.
 */
#include "core/statistics/statistics.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/search/search.h"
#include "core/util/unicode.h"

namespace th {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

bool in_window(const MatchSummary& m, const SeasonWindow& w) {
  // The window is half-open: a match starting exactly at end_ms is outside it.
  return w.start_ms <= m.started_at_ms && m.started_at_ms < w.end_ms;
}

void fold_one(ProgressFold& fold, const MatchSummary& m) {
  // try_emplace creates the entry on a champion's first game, which is the only time its id is
  // set.
  auto [it, added] = fold.entries.try_emplace(m.champion_id);
  ChampionProgress& e = it->second;
  if (added) e.champion_id = m.champion_id;
  ++e.games;
  if (m.win) ++e.wins;
  // best_placement is empty until the first game, so the first placement seeds it.
  e.best_placement = e.best_placement ? std::min(*e.best_placement, m.placement) : m.placement;
  // Example: placements 3, 2, 1, 4 in that order give 4 games, 3 attempts, validation on the third
  // game, and for the fourth an AlreadyValidated latest with attempts 0.
  if (e.validated) {
    // Games after the validating one never add attempts.
    fold.latest = {LatestKind::AlreadyValidated, 0, m.champion_id, m.placement};
    return;
  }
  // Attempts count in the order given and include the validating game.
  ++e.attempts;
  if (m.placement == 1) {
    e.validated = true;
    e.first_top1_ms = m.started_at_ms;
    // Champions are recorded in the order their first top-1 comes up in the input.
    fold.validation_order.push_back(m.champion_id);
    fold.latest = {LatestKind::Validated, e.attempts, m.champion_id, m.placement};
  } else {
    fold.latest = {LatestKind::NotYet, e.attempts, m.champion_id, m.placement};
  }
}

SeasonProgress progress_of_entry(const ChampionProgress* e) {
  // A champion without an entry gets default progress with no first_top1.
  if (e == nullptr) return {};
  SeasonProgress p;
  p.games = e->games;
  p.wins = e->wins;
  p.best_placement = e->best_placement;
  if (e->validated) p.first_top1 = utc_date_of_ms(e->first_top1_ms);
  return p;
}

ProgressFlags flags_of_fold(const ProgressFold& fold, uint32_t champion_id) {
  const auto it = fold.entries.find(champion_id);
  if (it == fold.entries.end()) return {};
  const ChampionProgress& e = it->second;
  // won is also set by validation, so a top-1 sets it whatever the match's win flag says.
  return {e.games > 0, e.wins > 0 || e.validated, e.validated};
}

// Per-champion totals of the selection, accumulated in time order.
struct SelectionGroup {
  uint64_t games = 0;
  uint64_t wins = 0;
  uint64_t top1_count = 0;
  uint8_t best_placement = 0;
  double placement_sum = 0.0;
  int64_t last_played_ms = 0;
};

void add_to_group(SelectionGroup& g, const MatchSummary& m) {
  // The first game seeds best placement and last played; later games take the min and the max, so
  // input order does not change these two.
  if (g.games == 0) {
    g.best_placement = m.placement;
    g.last_played_ms = m.started_at_ms;
  } else {
    g.best_placement = std::min(g.best_placement, m.placement);
    g.last_played_ms = std::max(g.last_played_ms, m.started_at_ms);
  }
  ++g.games;
  if (m.win) ++g.wins;
  if (m.placement == 1) ++g.top1_count;
  g.placement_sum += static_cast<double>(m.placement);
}

// The rows of the champion list completed with the champions met only in matches, then put in
// row order: sort key bytes, then id, then position (a total order).
std::vector<Champion> ordered_rows(std::vector<Champion> champions,
                                   std::span<const MatchSummary> matches) {
  std::unordered_set<uint32_t> noted;
  noted.reserve(champions.size() * 2);
  for (const Champion& c : champions) noted.insert(c.id);
  for (const MatchSummary& m : matches) {
    // Champions met only in matches are appended once each, in order of first appearance, with the
    // match's champion name filling both text fields; duplicates already in the list stay.
    if (noted.insert(m.champion_id).second) {
      champions.push_back(Champion{m.champion_name, m.champion_name, m.champion_id});
    }
  }
  if (champions.size() < 2) return champions;

  struct Keyed {
    std::string key;
    uint32_t id;
    size_t position;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(champions.size());
  for (size_t i = 0; i < champions.size(); ++i) {
    // Rows sort by the lowercased, accent-stripped name, with id and then original position
    // breaking ties, so duplicates keep their input order.
    keyed.push_back({champion_sort_key(champions[i].name), champions[i].id, i});
  }
  // std::string compares through char_traits<char>, which orders bytes as unsigned char.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (const int c = a.key.compare(b.key); c != 0) return c < 0;
    if (a.id != b.id) return a.id < b.id;
    return a.position < b.position;
  });
  std::vector<Champion> ordered;
  ordered.reserve(champions.size());
  // Positions are distinct, so each champion is moved out exactly once.
  for (const Keyed& k : keyed) ordered.push_back(std::move(champions[k.position]));
  return ordered;
}

std::vector<QueueKind> formats_of(std::span<const MatchSummary> matches) {
  // named[code] marks which of the three named kinds occur; other queue ids go into a set, so they
  // come out ascending and once each.
  std::array<bool, 3> named{};
  std::set<uint32_t> other_queues;
  for (const MatchSummary& m : matches) {
    const QueueKind kind = queue_kind_of(m.queue_id);
    const uint8_t code = queue_kind_code(kind);
    if (code < 3) {
      named[code] = true;
    } else {
      other_queues.insert(kind.queue_id);
    }
  }
  std::vector<QueueKind> formats;
  constexpr std::array<QueueKind::Kind, 3> kNamedKinds = {
      QueueKind::Kind::Arena3x6, QueueKind::Kind::BraveryArena, QueueKind::Kind::Arena16Players};
  for (size_t code = 0; code < named.size(); ++code) {
    // Named kinds come first, in code order and with queue_id 0, followed by each other queue id.
    if (named[code]) formats.push_back(QueueKind{kNamedKinds[code], 0});
  }
  for (const uint32_t queue : other_queues) {
    formats.push_back(QueueKind{QueueKind::Kind::OtherQueue, queue});
  }
  return formats;
}

}  // namespace

uint8_t queue_kind_code(const QueueKind& kind) {
  switch (kind.kind) {
    case QueueKind::Kind::Arena3x6:
      return 0;
    case QueueKind::Kind::BraveryArena:
      return 1;
    case QueueKind::Kind::Arena16Players:
      return 2;
    case QueueKind::Kind::OtherQueue:
      return 3;
  }
  // Reached only for a value outside the enum's cases, which is treated as another queue.
  return 3;
}

std::weak_ordering queue_kind_order(const QueueKind& a, const QueueKind& b) {
  const uint8_t ca = queue_kind_code(a);
  const uint8_t cb = queue_kind_code(b);
  if (ca != cb) return ca <=> cb;
  // Named kinds compare equivalent whatever their queue_id; other queues are ordered by id.
  if (ca == 3) return a.queue_id <=> b.queue_id;
  return std::weak_ordering::equivalent;
}

bool format_filter_keeps(const QueueKind& filter, uint32_t queue_id) {
  const QueueKind kind = queue_kind_of(queue_id);
  const uint8_t code = queue_kind_code(filter);
  if (queue_kind_code(kind) != code) return false;
  // A named filter keeps every queue of its kind; an OtherQueue filter keeps only its own queue
  // id.
  return code != 3 || filter.queue_id == queue_id;
}

ProgressFold fold_champion_progress(std::span<const MatchSummary* const> matches) {
  ProgressFold fold;
  for (const MatchSummary* m : matches) fold_one(fold, *m);
  return fold;
}

ProgressFold fold_champion_progress(std::span<const MatchSummary> matches) {
  ProgressFold fold;
  for (const MatchSummary& m : matches) fold_one(fold, m);
  return fold;
}

SeasonProgress season_progress_of(const std::optional<ChampionProgress>& entry) {
  return progress_of_entry(entry ? &*entry : nullptr);
}

ProgressFlags champion_progress_flags(std::span<const MatchSummary* const> matches) {
  if (matches.empty()) return {};
  // The flags are those of the first match's champion; matches of other champions only fold into
  // entries that are never read.
  return flags_of_fold(fold_champion_progress(matches), matches.front()->champion_id);
}

ProgressFlags champion_progress_flags(std::span<const MatchSummary> matches) {
  if (matches.empty()) return {};
  return flags_of_fold(fold_champion_progress(matches), matches.front().champion_id);
}

MatchMilestone match_milestone(std::span<const MatchSummary> matches, std::string_view match_id) {
  std::vector<const MatchSummary*> others;
  others.reserve(matches.size());
  for (const MatchSummary& m : matches) {
    // Every match with that id is left out; when none has it, the before and after flags are equal
    // and the result is None.
    if (m.match_id != match_id) others.push_back(&m);
  }
  const ProgressFlags before = champion_progress_flags(others);
  const ProgressFlags after = champion_progress_flags(matches);
  // Validation takes precedence: a first game that is also a top-1 reports Validation, not
  // FirstGameOrWin.
  if (!before.validated && after.validated) return MatchMilestone::Validation;
  if (before.played != after.played || before.won != after.won) {
    return MatchMilestone::FirstGameOrWin;
  }
  return MatchMilestone::None;
}

CalendarDate utc_date_of_ms(int64_t ms) {
  // Floor division, so an instant before 1970 falls on the day before.
  int64_t days = ms / kMsPerDay;
  // C++ division truncates toward zero, so a negative remainder steps the day back: -1 ms gives
  // day -1.
  if (ms % kMsPerDay < 0) --days;
  // Civil date of a day count: eras of 400 years (146 097 days), years starting on 1 March.
  const int64_t z = days + 719'468;
  // Floor division for negative z, so days before year 0 fall into negative eras.
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t doe = z - era * 146'097;                                         // [0, 146096]
  const int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                   // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                        // [0, 11]
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;                              // [1, 31]
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;                               // [1, 12]
  // January and February belong to the March-based year before, hence the +1.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return CalendarDate{static_cast<int32_t>(year), static_cast<uint8_t>(month),
                      static_cast<uint8_t>(day)};
}

std::string champion_sort_key(std::string_view name) {
  return strip_accents(unicode::to_lower(name));
}

Statistics compute_statistics(std::vector<Champion> champions,
                              std::span<const MatchSummary> matches,
                              std::optional<SeasonWindow> window, std::optional<QueueKind> format) {
  Statistics stats;
  const std::vector<Champion> rows = ordered_rows(std::move(champions), matches);

  // The season list, then the selection grouped by champion.
  std::vector<const MatchSummary*> season_list;
  season_list.reserve(matches.size());
  // The season list depends on the window alone; the format filter applies later to the selection
  // only, so season progress counts every format.
  for (const MatchSummary& m : matches) {
    if (!window || in_window(m, *window)) season_list.push_back(&m);
  }
  std::unordered_map<uint32_t, SelectionGroup> groups;
  uint8_t highest_placement = 0;
  bool selection_empty = true;
  // Indexed by placement; any uint8_t placement fits in the 256 slots.
  std::array<uint64_t, 256> placement_counts{};
  for (const MatchSummary* m : season_list) {
    if (format && !format_filter_keeps(*format, m->queue_id)) continue;
    add_to_group(groups[m->champion_id], *m);
    selection_empty = false;
    highest_placement = std::max(highest_placement, m->placement);
    ++placement_counts[m->placement];
  }

  std::optional<ProgressFold> fold;
  // Without a window there is no fold, so rows get no season progress and the statistics get no
  // season summary.
  if (window) fold = fold_champion_progress(season_list);

  std::unordered_set<uint32_t> played_ever;
  if (!window) {
    // Without a window, any match of the champion in any format makes its row NoSeason instead of
    // NotPlayed.
    for (const MatchSummary& m : matches) played_ever.insert(m.champion_id);
  }

  stats.rows.reserve(rows.size());
  for (const Champion& row : rows) {
    ChampionStats s;
    s.id = row.id;
    s.key = row.key;
    s.name = row.name;
    if (const auto g = groups.find(row.id); g != groups.end()) {
      const SelectionGroup& group = g->second;
      s.games = group.games;
      s.wins = group.wins;
      s.top1_count = group.top1_count;
      s.best_placement = group.best_placement;
      // A group exists only after one game, so games is at least 1 here.
      s.average_placement = group.placement_sum / static_cast<double>(group.games);
      s.last_played_ms = group.last_played_ms;
    }
    if (fold) {
      const auto e = fold->entries.find(row.id);
      const ChampionProgress* entry = e != fold->entries.end() ? &e->second : nullptr;
      s.season = progress_of_entry(entry);
      s.attempts = entry != nullptr ? entry->attempts : 0;
      s.status = entry == nullptr   ? ChampionStatus::NotPlayed
                 : entry->validated ? ChampionStatus::Validated
                                    : ChampionStatus::InProgress;
    } else {
      s.status =
          played_ever.contains(row.id) ? ChampionStatus::NoSeason : ChampionStatus::NotPlayed;
    }
    stats.rows.push_back(std::move(s));
  }

  // The histogram lists every placement from 1 up to the highest seen, zero counts included;
  // placement 0 is counted but never listed. Placements 2, 2, 4 give (1,0), (2,2), (3,0), (4,1).
  if (!selection_empty && highest_placement > 0) {
    stats.placements.reserve(highest_placement);
    for (unsigned p = 1; p <= highest_placement; ++p) {
      stats.placements.push_back({static_cast<uint8_t>(p), placement_counts[p]});
    }
  }

  if (fold) {
    SeasonSummary summary;
    // champion_count counts every row, played or not.
    summary.champion_count = stats.rows.size();
    uint64_t validated_attempts = 0;
    std::map<CalendarDate, uint64_t> per_day;
    for (const auto& [id, e] : fold->entries) {
      summary.total_attempts += e.attempts;
      if (!e.validated) continue;
      ++summary.validated_count;
      validated_attempts += e.attempts;
      if (e.attempts == 1) ++summary.first_try_count;
      // A validated entry has at least one attempt, so the index runs from 0 to 4; any count of 5
      // or more lands in the last bucket, e.g. 7 attempts go to index 4.
      ++stats.attempt_buckets[std::min<uint64_t>(e.attempts, 5) - 1];
      ++per_day[utc_date_of_ms(e.first_top1_ms)];
    }
    if (summary.validated_count > 0) {
      summary.average_attempts =
          static_cast<double>(validated_attempts) / static_cast<double>(summary.validated_count);
    }
    uint64_t running = 0;
    stats.validated_by_day.reserve(per_day.size());
    // The map yields days in date order, and the counts are running totals: 2 validations on one
    // day and 1 on a later day give 2, then 3.
    for (const auto& [date, count] : per_day) {
      running += count;
      stats.validated_by_day.push_back({date, running});
    }
    summary.validation_order = std::move(fold->validation_order);
    summary.latest = fold->latest;
    stats.season = std::move(summary);
  }

  // Formats come from every match, ignoring both the window and the format filter.
  stats.formats = formats_of(matches);
  return stats;
}

}  // namespace th
