#pragma once
// The end-of-game stats block that the League client publishes when a game ends, read into one
// typed value whatever the client version wrote: values at the top level or inside `statsBlock`,
// camel-case or upper-case constant keys, numbers or numbers written as strings, player
// statistics in the player object or in its `stats` object.
//
// Lookups by a list of keys take, in each place searched, the first key whose member is present
// and not null; that value decides the field even when it cannot be read (a later key or place
// is then not consulted and the field is absent).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace th {

struct BlockPlayer {
  std::array<std::optional<uint32_t>, 7> items;   // slots 0 to 6; 0 is a present item id
  std::optional<std::vector<uint32_t>> augments;  // zeros removed; may be present and empty
  std::optional<std::string> puuid;
  std::optional<std::string> game_name;
  std::optional<std::string> tag_line;
  std::optional<std::string> summoner_name;
  std::optional<uint32_t> champion_id;  // never 0
  std::optional<std::string> champion_name;
  std::optional<uint32_t> subteam_id;  // 0 is a subteam
  std::optional<uint8_t> placement;    // 1 to 255
  std::optional<uint32_t> level;
  std::optional<uint32_t> kills;
  std::optional<uint32_t> deaths;
  std::optional<uint32_t> assists;
  std::optional<uint64_t> gold_earned;
  std::optional<uint64_t> damage_to_champions;
  std::optional<uint64_t> damage_taken;

  bool operator==(const BlockPlayer&) const = default;
};

struct EndOfGameBlock {
  uint64_t game_id = 0;                    // never 0
  std::optional<uint32_t> queue_id;        // 1 to 4294967295
  std::optional<std::string> game_mode;    // as written ("CHERRY")
  std::optional<uint32_t> game_length_s;   // seconds
  std::optional<std::string> platform_id;  // ASCII letters and digits, upper-cased
  std::vector<BlockPlayer> players;        // in document order

  bool operator==(const EndOfGameBlock&) const = default;
};

// None when the text is not JSON or carries no readable non-zero game id.
std::optional<EndOfGameBlock> parse_end_of_game_block(std::string_view text);

// Never fails: a value that is not an object gives a player with every field absent.
BlockPlayer parse_block_player(const json::Value& value);

// The number reading shared by every numeric field: a non-negative integer as it is; a float
// that is zero or positive and finite, rounded half away from zero and saturated at the largest
// 64-bit value; a string of an optional "+" and decimal digits inside Unicode white space that
// fits 64 bits. Everything else (negative numbers, other strings, null, booleans, arrays,
// objects) is refused.
std::optional<uint64_t> json_unsigned(const json::Value& value);
std::optional<uint64_t> json_unsigned(const json::Value* value);  // nullptr: refused

// The number of distinct subteam ids among the players that have one.
size_t count_subteams(const EndOfGameBlock& block);

// The player of the signed-in account: the first with exactly that puuid; otherwise the first
// whose Riot ID (game name#tag line, the game name alone, else the summoner name; only when it
// holds a "#") equals `riot_id` ignoring case. Points into `block`.
const BlockPlayer* find_block_player(const EndOfGameBlock& block,
                                     const std::optional<std::string>& puuid,
                                     const std::optional<std::string>& riot_id);

}  // namespace th
