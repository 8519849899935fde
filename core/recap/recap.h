#pragma once
// The recap of one stored match of one account: its teams in placement order and, for every
// player, the champion, display name, level, K/D/A, items, augments and the damage, healing,
// shielding, gold and crowd-control counters. It is built from the `matches` row alone: a final
// match from the Riot match reply kept in `raw`, a provisional match from the end-of-game block
// kept in the same column. Nothing here touches the network or writes anything.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/error/error.h"
#include "core/json/json.h"
#include "core/riot/platforms.h"
#include "core/store/sqlite.h"
#include "core/util/result.h"

namespace th {

class MatchStore;

struct RecapPlayer {
  std::optional<uint64_t> total_damage_dealt_to_champions;
  std::optional<uint64_t> physical_damage_dealt_to_champions;
  std::optional<uint64_t> magic_damage_dealt_to_champions;
  std::optional<uint64_t> true_damage_dealt_to_champions;
  std::optional<uint64_t> total_damage_taken;
  std::optional<uint64_t> physical_damage_taken;
  std::optional<uint64_t> magic_damage_taken;
  std::optional<uint64_t> true_damage_taken;
  std::optional<uint64_t> damage_self_mitigated;
  std::optional<uint64_t> total_heals_on_teammates;
  std::optional<uint64_t> total_damage_shielded_on_teammates;
  std::optional<uint64_t> gold_earned;
  std::optional<uint64_t> gold_spent;
  std::optional<uint64_t> time_ccing_others;
  std::optional<uint64_t> total_time_cc_dealt;
  std::optional<std::string> champion_name;
  std::optional<std::string> puuid;
  std::optional<std::string> riot_id;
  std::optional<std::vector<uint32_t>> augments;
  std::optional<uint32_t> participant_id;
  std::optional<uint32_t> champ_level;
  std::optional<uint32_t> kills;
  std::optional<uint32_t> deaths;
  std::optional<uint32_t> assists;
  std::array<std::optional<uint32_t>, 7> items;
  uint32_t champion_id = 0;
  bool is_self = false;

  bool operator==(const RecapPlayer&) const = default;
};

struct RecapTeam {
  std::vector<RecapPlayer> players;  // in the order of the source list, never reordered
  std::optional<uint8_t> placement;

  bool operator==(const RecapTeam&) const = default;
};

struct MatchRecap {
  std::string match_id;
  // The subteams by placement (unplaced ones last), then the players without a subteam, each
  // as a team of its own, in source order.
  std::vector<RecapTeam> teams;
  std::optional<std::string> game_version;
  std::optional<uint32_t> duration_s;
  QueueKind queue;
  int64_t started_at_ms = 0;
  bool provisional = false;

  bool operator==(const MatchRecap&) const = default;
};

// The columns of the `matches` row that the recap reads, with the match id asked for.
struct RecapRow {
  std::string raw;
  bool provisional = false;
  uint32_t queue_id = 0;
  int64_t started_at_ms = 0;
  uint32_t champion_id = 0;
  std::string match_id;

  bool operator==(const RecapRow&) const = default;
};

// The recap of the account's stored match; none when the account keeps no such match.
// Failures are storage errors, those of an unreadable kept payload with the text
// "payload de la partie {} illisible : {}".
CoreResult<std::optional<MatchRecap>> load_match_recap(MatchStore& store, std::string_view puuid,
                                                       std::string_view match_id);

// One-row read of the account's match; the caller holds the connection lock.
CoreResult<std::optional<RecapRow>> read_recap_row(sqlite::Database& db, std::string_view puuid,
                                                   std::string_view match_id);

// The recap of a final match from its stored Riot reply; `puuid` decides `is_self`.
Result<MatchRecap, json::Error> recap_from_payload(std::string_view raw, std::string_view puuid);

// The recap of a provisional match from its kept end-of-game block; none when the block cannot
// be read or carries no game id. `champions` names the champions by their Data Dragon key.
std::optional<MatchRecap> recap_from_block(std::string_view raw, const RecapRow& row,
                                           const std::vector<Champion>& champions);

// One player on its way into a team: its grouping key (subteam) and the placement that counts.
struct RecapSeat {
  RecapPlayer player;
  std::optional<uint32_t> subteam;
  std::optional<uint8_t> placement;
};

// Groups the players of one match into teams, in the order the recap shows them.
std::vector<RecapTeam> assemble_recap_teams(std::vector<RecapSeat> seats);

// The display name of a final match's participant; none when it has no usable name.
std::optional<std::string> payload_riot_id(const std::optional<std::string>& game_name,
                                           const std::optional<std::string>& tag_line,
                                           const std::optional<std::string>& summoner_name);

}  // namespace th
