/*
 * Turns one statistics row into a CardModel. card_state classifies the row first, and
 * make_card_model derives the played, won and validated flags, the Validated badge, the image path
 * and the stat lines from that state. The collect functions walk either an index order or the rows
 * themselves and build one model per kept row. For champion select they also append badges taken
 * from champ_select_flags on the snapshot. Names and image paths sit behind shared pointers, so
 * equality compares those pointers first and their contents second.
 */
#include "app/card/model.h"

#include <algorithm>

#include <fmt/format.h>

namespace th {

namespace {

constexpr std::string_view kFirstPlace = "1\u1D49\u02B3";
constexpr std::string_view kPlaceSuffix = "\u1D49";
constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// Equal when both point at the same object or both are null, unequal when only one is null, and
// otherwise compared by value, so two cards built separately from the same row still compare
// equal.
template <class T>
bool same_shared(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

// State 2 shows the dash even when a best placement is stored. Place 1 has its own text, and any
// other place, for example 3, becomes its number followed by kPlaceSuffix.
std::string placement_value(const ChampionStats& row, std::int32_t state) {
  if (state == 2 || !row.best_placement) return std::string(kDash);
  if (*row.best_placement == 1) return std::string(kFirstPlace);
  return fmt::format("{}{}", *row.best_placement, kPlaceSuffix);
}

}  // namespace

bool CardModel::has_badge(CardBadge b) const {
  return std::find(badges.begin(), badges.end(), b) != badges.end();
}

bool operator==(const CardModel& a, const CardModel& b) {
  return a.badges == b.badges && a.stat_lines == b.stat_lines && same_shared(a.name, b.name) &&
         same_shared(a.image, b.image) && a.champion_id == b.champion_id && a.played == b.played &&
         a.won == b.won && a.validated == b.validated;
}

// The checks run in this order, so a row with a first top 1 is state 1 even when its status is
// NotPlayed or its games count is zero.
std::int32_t card_state(const ChampionStats& row) {
  if (row.season && row.season->first_top1) return 1;
  if (row.status == ChampionStatus::NotPlayed || row.games == 0) return 2;
  return 0;
}

std::string count_or_dash(bool present, std::uint64_t n) {
  return present ? fmt::format("{}", n) : std::string(kDash);
}

// A separator goes before digit i when the digits left from i are a multiple of three, never
// before the first. Example: 1234567 has 7 digits, so separators go before i=1 (6 left) and i=4 (3
// left), giving 1 234 567.
std::string grouped_count(std::uint64_t n) {
  const std::string digits = fmt::format("{}", n);
  std::string out;
  // Reserves one separator per full group of three, an upper bound: 6 digits reserve two
  // separators but use one.
  out.reserve(digits.size() + digits.size() / 3 * kNarrowNoBreakSpace.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += kNarrowNoBreakSpace;
    out += digits[i];
  }
  return out;
}

// Lines come in a fixed order: games, wins, best placement, attempts, mastery, then the first top
// 1 date only in state 1, hence six lines reserved in that state and five otherwise.
std::vector<StatLine> card_stat_lines(const ChampionStats& row) {
  const std::int32_t state = card_state(row);
  std::vector<StatLine> lines;
  lines.reserve(state == 1 ? 6 : 5);
  // Games and wins are dashed only in state 2, while attempts are dashed by their own absence in
  // every state.
  lines.push_back({kStatGames, count_or_dash(state != 2, row.games)});
  lines.push_back({kStatWins, count_or_dash(state != 2, row.wins)});
  lines.push_back({kStatBestPlacement, placement_value(row, state)});
  lines.push_back(
      {kStatAttempts, count_or_dash(row.attempts.has_value(), row.attempts.value_or(0))});
  if (row.mastery_points) {
    const std::int64_t points = *row.mastery_points;
    // Zero or negative mastery points show as 0.
    lines.push_back(
        {kStatMastery, grouped_count(points > 0 ? static_cast<std::uint64_t>(points) : 0)});
  } else {
    lines.push_back({kStatMastery, std::string(kMasteryUnknown)});
  }
  if (state == 1) {
    // The dereference holds because state 1 is only returned when season and first_top1 are both
    // set.
    const CalendarDate& d = *row.season->first_top1;
    lines.push_back({kStatFirstTop1, fmt::format("{:02}/{:02}/{:04}", d.day, d.month, d.year)});
  }
  return lines;
}

CardModel make_card_model(const ChampionStats& row) {
  const std::int32_t state = card_state(row);
  CardModel card;
  card.played = state != 2 && row.games > 0;
  // A validated card counts as won even with zero wins.
  card.won = state != 2 && (row.wins > 0 || state == 1);
  card.validated = state == 1;
  card.name = std::make_shared<const std::string>(row.name);
  // The card path takes precedence over the portrait; with neither, image stays null and the face
  // gets no art.
  if (row.card_path) {
    card.image = std::make_shared<const std::filesystem::path>(*row.card_path);
  } else if (row.portrait_path) {
    card.image = std::make_shared<const std::filesystem::path>(*row.portrait_path);
  }
  card.champion_id = static_cast<std::int32_t>(row.id);
  // Validated is the only badge added here, so champion select badges appended later always follow
  // it.
  if (card.validated) card.badges.push_back(CardBadge::Validated);
  card.stat_lines = card_stat_lines(row);
  return card;
}

CardModel add_champ_select_badges(CardModel card, const ChampSelectFlags& flags) {
  if (flags.banned) card.badges.push_back(CardBadge::Banned);
  if (flags.picked_by_ally) card.badges.push_back(CardBadge::PickedByAlly);
  if (flags.unavailable) card.badges.push_back(CardBadge::Unavailable);
  return card;
}

bool id_in_list(std::span<const ChampionId> ids, const ChampionStats& row) {
  return std::find(ids.begin(), ids.end(), row.id) != ids.end();
}

bool id_not_in_list(const std::optional<std::vector<ChampionId>>& ids, const ChampionStats& row) {
  // A missing list excludes nothing, so every row passes.
  return !ids || !id_in_list(*ids, row);
}

std::vector<CardModel> collect_card_models(std::span<const std::size_t> order,
                                           std::span<const ChampionStats> rows) {
  std::vector<CardModel> cards;
  cards.reserve(order.size());
  // Duplicate indices in the order give duplicate cards.
  for (std::size_t index : order) {
    if (index < rows.size()) cards.push_back(make_card_model(rows[index]));
  }
  return cards;
}

std::vector<CardModel> collect_other_champion_cards(
    std::span<const std::size_t> order, std::span<const ChampionStats> rows,
    const std::optional<std::vector<ChampionId>>& excluded, const ChampSelectSnapshot& snapshot) {
  std::vector<CardModel> cards;
  for (std::size_t index : order) {
    // Out-of-range indices and excluded ids are skipped before any model is built.
    if (index >= rows.size() || !id_not_in_list(excluded, rows[index])) continue;
    cards.push_back(add_champ_select_badges(make_card_model(rows[index]),
                                            champ_select_flags(snapshot, rows[index].id)));
  }
  return cards;
}

std::vector<CardModel> collect_crowd_favorite_cards(std::span<const ChampionStats> rows,
                                                    std::span<const ChampionId> favorites,
                                                    const ChampSelectSnapshot& snapshot) {
  std::vector<CardModel> cards;
  // Iterates the rows rather than the favourites, so a favourite with no row gives no card and a
  // repeated favourite still gives one card per row.
  for (const ChampionStats& row : rows) {
    if (!id_in_list(favorites, row)) continue;
    cards.push_back(
        add_champ_select_badges(make_card_model(row), champ_select_flags(snapshot, row.id)));
  }
  return cards;
}

}  // namespace th
