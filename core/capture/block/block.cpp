/*
 * Turns the JSON text the client writes at the end of a game into an EndOfGameBlock.
 * parse_end_of_game_block looks up each game field first at the top level and then inside
 * `statsBlock`. It gathers the players with read_players, and parse_block_player reads each player
 * the same way, first in the player object and then in its `stats` object. Every numeric field
 * goes through json_unsigned and, when it is 32 bits wide, through fits_u32, so numbers that are
 * written as strings, floats or objects with an `id` all become one type. count_subteams and
 * find_block_player then work on the finished block.
 */
#include "core/capture/block/block.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/json/json.h"
#include "core/json/tolerant.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

namespace {

using json::Value;
using Keys = std::initializer_list<std::string_view>;

// The bound for every 32-bit field. A larger value is refused, not truncated: 4294967296 gives
// none.
constexpr uint64_t kMaxU32 = std::numeric_limits<uint32_t>::max();
// Game lengths above this many seconds (ten hours) were written in milliseconds.
constexpr uint64_t kLongestLengthSeconds = 36000;

// The value of the first of `keys` found in `first`, else in `second` (null members skipped).
const Value* lookup(const Value* first, const Value* second, Keys keys) {
  // `second` is consulted only when `first` holds none of the keys, so a present but unreadable
  // value in `first` still decides the field.
  if (const Value* v = json::find_first(first, keys)) return v;
  return json::find_first(second, keys);
}

std::optional<uint32_t> fits_u32(std::optional<uint64_t> n) {
  if (!n || *n > kMaxU32) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

// A number, or when it is none the `id` member of the value (a queue, item or augment written as
// an object).
std::optional<uint64_t> number_or_id(const Value* v) {
  // A plain number or a numeric string is taken directly; {"id": 1054} gives 1054.
  if (auto n = json_unsigned(v)) return n;
  return json_unsigned(json::member(v, "id"));
}

std::optional<std::string> non_empty_text(const Value* v) {
  // An empty string counts as absent, the same as a missing key, and a number is not turned into
  // text.
  if (v == nullptr || !v->is_string() || v->as_string()->empty()) return std::nullopt;
  return *v->as_string();
}

// "euw1" gives "EUW1". Any character outside ASCII letters and digits, such as "EUW-1", refuses
// the whole value rather than being dropped.
std::optional<std::string> platform_of(const Value* v) {
  std::optional<std::string> text = non_empty_text(v);
  if (!text) return std::nullopt;
  for (char& c : *text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) return std::nullopt;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::optional<uint64_t> unsigned_of_string(std::string_view text) {
  std::string_view digits = unicode::trim(text);
  // The "+" is stripped by hand because std::from_chars does not accept a leading plus; "  +42 "
  // gives 42.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    // Any sign or other character is refused here, so "-5" and "4x" give none.
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // A value beyond 64 bits makes from_chars fail, so twenty nines give none.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

std::optional<uint64_t> unsigned_of_double(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  // Negative zero compares equal to 0 and is accepted. A value such as -0.4 is refused by the next
  // check even though it would round to 0.
  if (d == 0) return 0;  // either sign
  if (d < 0) return std::nullopt;
  // 2^64 exactly; every double at or above it is beyond the range.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  const double rounded = std::round(d);
  // 2^64 itself cannot be held in uint64_t and the cast would be undefined, so these values
  // saturate instead. The largest double below it fits.
  if (rounded >= kTwoTo64) return std::numeric_limits<uint64_t>::max();
  // std::round rounds halves away from zero: 2.5 gives 3.
  return static_cast<uint64_t>(rounded);
}

std::array<std::optional<uint32_t>, 7> read_items(const Value* player, const Value* stats) {
  std::array<std::optional<uint32_t>, 7> slots;
  // An `items` array decides all slots. Only its first seven entries count, and a shorter array
  // leaves the later slots absent. An `items` member that is not an array falls through to the
  // numbered keys.
  if (const Value* items = lookup(player, stats, {"items"}); items && items->is_array()) {
    const json::Array& list = *items->as_array();
    for (size_t i = 0; i < slots.size() && i < list.size(); ++i) {
      slots[i] = fits_u32(number_or_id(&list[i]));
    }
    return slots;
  }
  for (size_t n = 0; n < slots.size(); ++n) {
    // Slot n is read from "item0" to "item6", or from "ITEM0" to "ITEM6".
    const std::string lower = fill("item{}", n);
    const std::string upper = fill("ITEM{}", n);
    slots[n] = fits_u32(json_unsigned(lookup(player, stats, {lower, upper})));
  }
  return slots;
}

std::optional<std::vector<uint32_t>> read_augments(const Value* player, const Value* stats) {
  std::vector<uint32_t> augments;
  if (const Value* list = lookup(player, stats, {"augments", "playerAugments"});
      list && list->is_array()) {
    for (const Value& element : *list->as_array()) {
      // Zeros and unreadable entries are dropped, and the list is returned even when nothing is
      // left.
      if (auto id = fits_u32(number_or_id(&element)); id && *id != 0) augments.push_back(*id);
    }
    return augments;
  }
  bool any = false;
  // Numbered keys run 1 to 6. The result is absent only when none of the six is readable, so two
  // readable zeros give a present, empty list.
  for (int n = 1; n <= 6; ++n) {
    const std::string lower = fill("playerAugment{}", n);
    const std::string upper = fill("PLAYER_AUGMENT_{}", n);
    const auto id = fits_u32(json_unsigned(lookup(player, stats, {lower, upper})));
    if (!id) continue;
    any = true;
    if (*id != 0) augments.push_back(*id);
  }
  if (!any) return std::nullopt;
  return augments;
}

std::vector<BlockPlayer> read_players(const Value& root) {
  // The JSON pointer wins. Only when `statsBlock` has no `players` is the top-level `players`
  // tried. A non-array found either way skips straight to `teams`.
  const Value* list = root.pointer("/statsBlock/players");
  if (list == nullptr) list = root.find("players");
  std::vector<BlockPlayer> players;
  if (list != nullptr && list->is_array()) {
    for (const Value& element : *list->as_array()) players.push_back(parse_block_player(element));
    return players;
  }
  const Value* teams = root.find("teams");
  if (teams == nullptr || !teams->is_array()) return players;
  // Team lists are flattened in team order; teams without a `players` array add nothing.
  for (const Value& team : *teams->as_array()) {
    const Value* members = team.find("players");
    if (members == nullptr || !members->is_array()) continue;
    for (const Value& element : *members->as_array()) {
      players.push_back(parse_block_player(element));
    }
  }
  return players;
}

// The candidate Riot ID of a player for the comparison with the signed-in account's.
std::optional<std::string> candidate_riot_id(const BlockPlayer& p) {
  // "Name" and "TAG" give "Name#TAG". A game name on its own is used as written, which
  // find_block_player accepts only if it already holds a "#".
  if (p.game_name && p.tag_line) return fill("{}#{}", *p.game_name, *p.tag_line);
  if (p.game_name) return p.game_name;
  return p.summoner_name;
}

}  // namespace

std::optional<uint64_t> json_unsigned(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::unsigned_integer:
      return value.as_u64();
    case Value::Kind::floating:
      // Floats go through rounding and saturation, unlike the integer kinds.
      return unsigned_of_double(*value.as_f64());
    case Value::Kind::string:
      return unsigned_of_string(*value.as_string());
    default:  // negative integers, null, booleans, arrays, objects
      return std::nullopt;
  }
}

std::optional<uint64_t> json_unsigned(const Value* value) {
  if (value == nullptr) return std::nullopt;
  return json_unsigned(*value);
}

BlockPlayer parse_block_player(const Value& value) {
  // Both lambdas search the player object first and its `stats` second, so a field in the player
  // hides the same key in `stats`.
  const Value* player = &value;  // lookups in a value that is no object find nothing
  const Value* stats = json::member(player, "stats");
  auto at = [&](Keys keys) { return lookup(player, stats, keys); };
  auto u32_at = [&](Keys keys) { return fits_u32(json_unsigned(at(keys))); };

  BlockPlayer p;
  p.items = read_items(player, stats);
  p.augments = read_augments(player, stats);
  p.puuid = non_empty_text(at({"puuid"}));
  p.game_name = non_empty_text(at({"riotIdGameName", "gameName"}));
  p.tag_line = non_empty_text(at({"riotIdTagLine", "riotIdTagline", "tagLine"}));
  p.summoner_name = non_empty_text(at({"summonerName", "displayName"}));
  // A champion id of 0 is treated as no champion.
  if (auto id = u32_at({"championId", "champId"}); id && *id != 0) p.champion_id = id;
  p.champion_name = non_empty_text(at({"championName"}));
  p.subteam_id = u32_at({"subteamId", "playerSubteamId", "subteam", "PLAYER_SUBTEAM"});
  const auto placement = json_unsigned(
      at({"subteamStanding", "subteamPlacement", "placement", "PLAYER_SUBTEAM_PLACEMENT"}));
  // A placement of 0 or above 255 is dropped rather than clamped.
  if (placement && *placement >= 1 && *placement <= 255) {
    p.placement = static_cast<uint8_t>(*placement);
  }
  p.level = u32_at({"level", "champLevel", "championLevel", "LEVEL"});
  p.kills = u32_at({"kills", "CHAMPIONS_KILLED"});
  p.deaths = u32_at({"deaths", "NUM_DEATHS"});
  p.assists = u32_at({"assists", "ASSISTS"});
  // Gold and damage keep all 64 bits; the counters above are narrowed to 32 bits.
  p.gold_earned = json_unsigned(at({"goldEarned", "GOLD_EARNED"}));
  p.damage_to_champions =
      json_unsigned(at({"totalDamageDealtToChampions", "TOTAL_DAMAGE_DEALT_TO_CHAMPIONS"}));
  p.damage_taken = json_unsigned(at({"totalDamageTaken", "TOTAL_DAMAGE_TAKEN"}));
  return p;
}

std::optional<EndOfGameBlock> parse_end_of_game_block(std::string_view text) {
  auto parsed = json::parse_value(text);
  // Text that does not parse gives none before any field is read.
  if (!parsed.ok()) return std::nullopt;
  const Value& root = *parsed;
  const Value* stats_block = json::member(&root, "statsBlock");
  auto at = [&](Keys keys) { return lookup(&root, stats_block, keys); };

  const auto game_id = json_unsigned(at({"gameId", "reportGameId"}));
  // A block without a readable non-zero game id cannot be tied to a match, so the whole block is
  // refused.
  if (!game_id || *game_id == 0) return std::nullopt;

  EndOfGameBlock block;
  block.game_id = *game_id;
  const auto queue = number_or_id(at({"queueId", "queue", "gameQueueId"}));
  // Queue 0 and values above 32 bits leave the queue absent.
  if (queue && *queue >= 1 && *queue <= kMaxU32) block.queue_id = static_cast<uint32_t>(*queue);
  block.players = read_players(root);
  block.game_mode = non_empty_text(at({"gameMode"}));
  if (auto length = json_unsigned(at({"gameLength", "gameDuration", "gameLengthSeconds"}))) {
    // Values above ten hours are taken as milliseconds: 1,800,000 gives 1800 seconds, while 36,000
    // stays 36,000 seconds.
    if (*length > kLongestLengthSeconds) *length /= 1000;
    // After dividing, a 64-bit value can still exceed 32 bits, so it saturates at 4294967295.
    block.game_length_s = static_cast<uint32_t>(std::min(*length, kMaxU32));
  }
  block.platform_id = platform_of(at({"platformId"}));
  return block;
}

size_t count_subteams(const EndOfGameBlock& block) {
  std::vector<uint32_t> ids;
  for (const BlockPlayer& p : block.players) {
    if (p.subteam_id) ids.push_back(*p.subteam_id);
  }
  // Sorting then std::unique counts each id once: ids 3, 1, 3 and 2 give 3. Players without a
  // subteam are not counted.
  std::sort(ids.begin(), ids.end());
  return static_cast<size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

const BlockPlayer* find_block_player(const EndOfGameBlock& block,
                                     const std::optional<std::string>& puuid,
                                     const std::optional<std::string>& riot_id) {
  if (puuid) {
    for (const BlockPlayer& p : block.players) {
      // Both sides are optionals, so a player without a puuid never matches a given puuid.
      if (p.puuid == puuid) return &p;
    }
  }
  if (!riot_id) return nullptr;
  // Both sides are lowered with unicode::to_lower, so "Name#TAG" matches "name#tag".
  const std::string wanted = unicode::to_lower(*riot_id);
  for (const BlockPlayer& p : block.players) {
    const std::optional<std::string> candidate = candidate_riot_id(p);
    // Candidates without "#" are skipped, so a bare game name never matches even if it equals
    // `riot_id`.
    if (!candidate || candidate->find('#') == std::string::npos) continue;
    if (unicode::to_lower(*candidate) == wanted) return &p;
  }
  return nullptr;
}

}  // namespace th
