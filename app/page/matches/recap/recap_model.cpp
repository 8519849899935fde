/*
 * Builds the French display model of a stored match recap and finds a player again between two
 * recaps. Each field of a player passes through a small formatter that returns the recap's status
 * text when the value is missing. build_recap_player gathers these with the damage table and
 * death-recap status, and build_recap_model adds the header and one model per team. Both
 * flat_players overloads give the flat order that player indexes refer to.
 */
#include "app/page/matches/recap/recap_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "app/text/champion_text.h"
#include "app/text/text.h"
#include "core/riot/platforms.h"

namespace th::recap {
namespace {

RecapText optional_number(const std::optional<uint32_t>& value, std::string_view status) {
  return value ? RecapText::value(std::to_string(*value)) : RecapText::status(status);
}

RecapText kda_text(const RecapPlayer& player, std::string_view status) {
  // All three missing gives the status alone; otherwise each missing part is replaced, so 3 kills,
  // no deaths and 5 assists read "3 / <status> / 5".
  if (!player.kills && !player.deaths && !player.assists) return RecapText::status(status);
  auto part = [&](const std::optional<uint32_t>& v) {
    return v ? std::to_string(*v) : std::string(status);
  };
  return RecapText::value(part(player.kills) + " / " + part(player.deaths) + " / " +
                          part(player.assists));
}

RecapItems items_of(const RecapPlayer& player, std::string_view status, const Catalog& catalog) {
  bool any = false;
  for (const auto& slot : player.items) any = any || slot.has_value();
  // With no known slot, the whole row gets one status; otherwise every slot is kept, and id 0
  // means an empty slot.
  if (!any) return ItemsMissing{std::string(status)};
  std::vector<RecapItemSlot> slots;
  for (const auto& slot : player.items) {
    if (!slot) {
      slots.emplace_back(ItemSlotMissing{std::string(status)});
    } else if (*slot == 0) {
      slots.emplace_back(ItemSlotEmpty{});
    } else {
      slots.emplace_back(item_entry(catalog, *slot));
    }
  }
  return slots;
}

RecapAugments augments_of(const RecapPlayer& player, std::string_view status,
                          const Catalog& catalog) {
  if (!player.augments) return AugmentsMissing{std::string(status)};
  std::vector<RecapEntry> entries;
  for (uint32_t id : *player.augments) entries.push_back(augment_entry(catalog, id));
  return entries;
}

// The header line breaks only between its parts: inside a part ("24 min 17 s", "16 déc. 2026")
// every space is a no-break space, so a narrow pane never leaves a unit alone on the next line.
std::string header_line(std::initializer_list<std::string_view> parts) {
  constexpr std::string_view kSeparator = " · ";
  std::string line;
  for (std::string_view part : parts) {
    while (!part.empty()) {
      // A part that itself holds " · " is cut at each separator, and each piece is joined like a
      // separate part; an empty part adds nothing.
      const size_t end = std::min(part.find(kSeparator), part.size());
      if (!line.empty()) line += kSeparator;
      for (char c : part.substr(0, end)) {
        if (c == ' ') {
          line += "\u00A0";
        } else {
          line += c;
        }
      }
      // Skips the separator as well, clamped so that the last piece empties the view and ends the
      // loop.
      part.remove_prefix(std::min(part.size(), end + kSeparator.size()));
    }
  }
  return line;
}

}  // namespace

std::string recap_duration_text(std::optional<uint32_t> seconds, std::string_view status) {
  if (!seconds) return fmt::format("Durée : {}", status);
  // For example 1457 seconds gives "24 min 17 s".
  return fmt::format("{} min {:02} s", *seconds / 60, *seconds % 60);
}

std::vector<const RecapPlayer*> flat_players(const MatchRecap& recap) {
  // The pointers point into recap and stay valid only as long as recap and its team vectors are
  // unchanged.
  std::vector<const RecapPlayer*> players;
  for (const RecapTeam& team : recap.teams) {
    for (const RecapPlayer& player : team.players) players.push_back(&player);
  }
  return players;
}

std::vector<const RecapPlayerModel*> flat_players(const RecapModel& model) {
  std::vector<const RecapPlayerModel*> players;
  for (const RecapTeamModel& team : model.teams) {
    for (const RecapPlayerModel& player : team.players) players.push_back(&player);
  }
  return players;
}

RecapPlayerModel build_recap_player(const RecapPlayer& player,
                                    std::span<const RecapPlayer* const> players, bool provisional,
                                    const DeathRecapFetch& fetch, const ChampionLookup& lookup,
                                    const Catalog& catalog) {
  // One status text, chosen by whether the recap is provisional, replaces every missing value of
  // this player.
  const std::string_view status = status_text(provisional);
  RecapPlayerModel model;
  model.items = items_of(player, status, catalog);
  const std::string stored_name = player.champion_name.value_or(std::string());
  model.champion_name = champion_display_name(lookup, player.champion_id, stored_name);
  model.portrait = champion_portrait(lookup, player.champion_id);
  model.name = player.riot_id ? RecapText::value(*player.riot_id) : RecapText::status(status);
  model.level = optional_number(player.champ_level, status);
  model.kda = kda_text(player, status);
  model.augments = augments_of(player, status, catalog);
  model.damage = build_damage_table(player, status, players);
  model.death_recap = death_recap_status(player, provisional, fetch, catalog);
  model.is_local = player.is_self;
  return model;
}

RecapModel build_recap_model(const MatchRecap& recap, const FallbackChampion& fallback,
                             const ChampionLookup& lookup, const Catalog& catalog,
                             const DeathRecapFetch& fetch) {
  const std::string_view status = status_text(recap.provisional);
  const std::vector<const RecapPlayer*> players = flat_players(recap);

  // The header shows the first player flagged as local; the fallback champion applies only when no
  // player is flagged. A flagged player without a stored name passes an empty name.
  uint32_t local_id = fallback.champion_id;
  std::string local_name = fallback.name;
  for (const RecapPlayer* player : players) {
    if (player->is_self) {
      local_id = player->champion_id;
      local_name = player->champion_name.value_or(std::string());
      break;
    }
  }

  RecapModel model;
  model.subtitle =
      header_line({format_local_date_time(to_local_date_time(recap.started_at_ms)),
                   queue_label(recap.queue), recap_duration_text(recap.duration_s, status)});
  model.title = champion_display_name(lookup, local_id, local_name);
  model.portrait = champion_portrait(lookup, local_id);
  for (const RecapTeam& team : recap.teams) {
    RecapTeamModel team_model;
    team_model.placement = team.placement
                               ? RecapText::value(ordinal_placement(team.placement, status))
                               : RecapText::status(status);
    for (const RecapPlayer& player : team.players) {
      // Every player is compared against the same flat list of all players, so the damage bars
      // share one scale across the match.
      team_model.players.push_back(
          build_recap_player(player, players, recap.provisional, fetch, lookup, catalog));
      team_model.holds_local_player = team_model.holds_local_player || player.is_self;
    }
    model.teams.push_back(std::move(team_model));
  }
  model.provisional = recap.provisional;
  return model;
}

std::optional<std::size_t> find_recap_player(const MatchRecap& previous, std::size_t index,
                                             const MatchRecap& next) {
  const auto before = flat_players(previous);
  // An index past the previous recap's players finds nothing.
  if (index >= before.size()) return std::nullopt;
  const RecapPlayer& wanted = *before[index];
  const auto after = flat_players(next);
  if (wanted.is_self) {
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i]->is_self) return i;
    }
    return std::nullopt;
  }
  std::optional<std::size_t> found;
  // For example, two non-local players of the same champion, both without a Riot ID, both match,
  // and the second makes the result none.
  for (std::size_t i = 0; i < after.size(); ++i) {
    const RecapPlayer& candidate = *after[i];
    if (candidate.is_self || candidate.champion_id != wanted.champion_id) continue;
    if (candidate.riot_id && wanted.riot_id && *candidate.riot_id != *wanted.riot_id) continue;
    if (found) return std::nullopt;  // ambiguous
    found = i;
  }
  return found;
}

}  // namespace th::recap
