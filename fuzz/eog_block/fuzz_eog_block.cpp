// Arbitrary text through the end-of-game stats block reader (pushed by the League client) and the
// two queries of a block that the resolution uses.
//
// What it asserts, and why each must hold (what the reader promises of every block it gives):
// - A block has a game id other than 0, and a queue id, when present, other than 0: 0 is read as
//   no value, and the match id is built from the game id.
// - A game mode, when present, is not empty; a platform, when present, is a non-empty string of
//   ASCII letters and digits, upper-cased: it becomes the prefix of a match id.
// - Each player's champion id and placement, when present, are not 0, nor is any augment id: 0
//   is read as no value.
// - The block counts no more subteams than it has players, and the account's player is looked up
//   by puuid and by Riot ID without a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/capture/block/block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<th::EndOfGameBlock> block = th::parse_end_of_game_block(text);
  if (!block) return 0;
  if (block->game_id == 0 || (block->queue_id && *block->queue_id == 0)) std::abort();
  if (block->game_mode && block->game_mode->empty()) std::abort();
  if (block->platform_id) {
    if (block->platform_id->empty()) std::abort();
    for (char c : *block->platform_id) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) std::abort();
    }
  }
  for (const th::BlockPlayer& p : block->players) {
    if ((p.champion_id && *p.champion_id == 0) || (p.placement && *p.placement == 0)) std::abort();
    if (p.augments) {
      for (uint32_t a : *p.augments) {
        if (a == 0) std::abort();
      }
    }
  }
  if (th::count_subteams(*block) > block->players.size()) std::abort();
  const std::optional<std::string> puuid =
      block->players.empty() ? std::nullopt : block->players.front().puuid;
  (void)th::find_block_player(*block, puuid, std::string("Joueur1#EUW"));
  return 0;
}
