// The recap of a provisional match, built from the end-of-game block kept in its `matches` row.

#include "core/capture/block/block.h"
#include "core/recap/recap.h"
#include "core/util/format.h"

namespace th {

namespace {

// The block reader already treats an empty text as absent, so no emptiness test is made here.
std::optional<std::string> block_riot_id(const BlockPlayer& p) {
  // Example: game name "Foo" and tag "EUW" give "Foo#EUW"; without a tag, "Foo"; without a game
  // name, the summoner name, which may itself be absent.
  if (p.game_name.has_value()) {
    if (p.tag_line.has_value()) return th::fill("{}#{}", *p.game_name, *p.tag_line);
    return *p.game_name;
  }
  return p.summoner_name;
}

// The key of a listed champion whose id matches wins over the block's name. With no match, the
// block's name is used, or the empty text when it has none. An absent champion id is looked up as
// 0.
std::string block_champion_name(const BlockPlayer& p, const std::vector<Champion>& champions) {
  const uint32_t id = p.champion_id.value_or(0);
  for (const auto& champion : champions) {
    if (champion.id == id) return champion.key;
  }
  return p.champion_name.value_or(std::string());
}

RecapPlayer player_from_block(const BlockPlayer& p, const RecapRow& row,
                              const std::vector<Champion>& champions) {
  RecapPlayer player;
  // The block carries only these three counters, so every other counter of the player stays
  // absent.
  player.total_damage_dealt_to_champions = p.damage_to_champions;
  player.total_damage_taken = p.damage_taken;
  player.gold_earned = p.gold_earned;
  player.champion_name = block_champion_name(p, champions);
  player.puuid = p.puuid;
  player.riot_id = block_riot_id(p);
  player.augments = p.augments;
  player.champ_level = p.level;
  player.kills = p.kills;
  player.deaths = p.deaths;
  player.assists = p.assists;
  player.items = p.items;
  player.champion_id = p.champion_id.value_or(0);
  // The account is the player whose champion id equals the row's champion_id; a player without a
  // champion id is never self.
  player.is_self = p.champion_id.has_value() && *p.champion_id == row.champion_id;
  return player;
}

}  // namespace

std::optional<MatchRecap> recap_from_block(std::string_view raw, const RecapRow& row,
                                           const std::vector<Champion>& champions) {
  auto block = parse_end_of_game_block(raw);
  if (!block) return std::nullopt;

  std::vector<RecapSeat> seats;
  seats.reserve(block->players.size());
  for (const auto& p : block->players) {
    seats.push_back(RecapSeat{player_from_block(p, row, champions), p.subteam_id, p.placement});
  }

  MatchRecap recap;
  recap.match_id = row.match_id;
  recap.teams = assemble_recap_teams(std::move(seats));
  // The block carries no game version; the queue and start time come from the row.
  recap.game_version = std::nullopt;
  recap.duration_s = block->game_length_s;
  recap.queue = queue_kind_of(row.queue_id);
  recap.started_at_ms = row.started_at_ms;
  recap.provisional = true;
  return recap;
}

}  // namespace th
