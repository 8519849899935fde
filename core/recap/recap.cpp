/*
 * Turns one stored `matches` row into a MatchRecap. load_match_recap reads the row through
 * read_recap_row under the store's connection lock. It then sends a final row's text to
 * recap_from_payload, and a provisional row's text, with the champion list, to recap_from_block.
 * Either path makes one RecapSeat per participant, and assemble_recap_teams groups the seats into
 * ordered teams.
 */
#include "core/recap/recap.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/champions/champions.h"
#include "core/models/match_payload.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// bind_all binds ?1 to the account and ?2 to the match id. read_recap_row reads the five columns
// by index 0 to 4, so their order here must match.
constexpr std::string_view kRecapRow =
    "SELECT raw, provisional, queue_id, started_at_ms, champion_id FROM matches\n"
    "WHERE puuid = ?1 AND match_id = ?2";

constexpr std::string_view kPayloadUnreadable = "payload de la partie {} illisible : {}";
constexpr std::string_view kBlockWithoutId = "bloc de fin de partie sans identifiant";

// A team without placement sorts after every placed one (and ties with placement 255).
constexpr uint8_t kUnplaced = 255;

bool present_and_not_empty(const std::optional<std::string>& text) {
  return text.has_value() && !text->empty();
}

// `position` is the participant's 1-based place in the list, counted by the caller before each
// call, and is used as its id when the reply gives none.
RecapPlayer player_from_participant(const models::full_match::Participant& p, uint32_t position,
                                    std::string_view puuid) {
  RecapPlayer player;
  player.total_damage_dealt_to_champions = p.totalDamageDealtToChampions;
  player.physical_damage_dealt_to_champions = p.physicalDamageDealtToChampions;
  player.magic_damage_dealt_to_champions = p.magicDamageDealtToChampions;
  player.true_damage_dealt_to_champions = p.trueDamageDealtToChampions;
  player.total_damage_taken = p.totalDamageTaken;
  player.physical_damage_taken = p.physicalDamageTaken;
  player.magic_damage_taken = p.magicDamageTaken;
  player.true_damage_taken = p.trueDamageTaken;
  player.damage_self_mitigated = p.damageSelfMitigated;
  player.total_heals_on_teammates = p.totalHealsOnTeammates;
  player.total_damage_shielded_on_teammates = p.totalDamageShieldedOnTeammates;
  player.gold_earned = p.goldEarned;
  player.gold_spent = p.goldSpent;
  player.time_ccing_others = p.timeCCingOthers;
  player.total_time_cc_dealt = p.totalTimeCCDealt;
  // The record reads an absent `championName` as the empty text; the recap keeps it as a name.
  player.champion_name = p.championName;
  player.puuid = p.puuid;
  player.riot_id = payload_riot_id(p.riotIdGameName, p.riotIdTagline, p.summonerName);

  const std::array<const std::optional<uint32_t>*, 6> augment_slots{
      &p.playerAugment1, &p.playerAugment2, &p.playerAugment3,
      &p.playerAugment4, &p.playerAugment5, &p.playerAugment6};
  // Augments stay absent when none of the six slots is present; otherwise the present non-zero
  // slots are kept in slot order. Example: slots 5, 0, absent, 7, absent, absent give {5, 7}, and
  // six slots all equal to 0 give an empty list rather than none.
  if (std::any_of(augment_slots.begin(), augment_slots.end(),
                  [](const auto* slot) { return slot->has_value(); })) {
    std::vector<uint32_t> augments;
    for (const auto* slot : augment_slots) {
      if (slot->has_value() && **slot != 0) augments.push_back(**slot);
    }
    player.augments = std::move(augments);
  }

  player.participant_id = p.participantId.value_or(position);
  player.champ_level = p.champLevel;
  player.kills = p.kills;
  player.deaths = p.deaths;
  player.assists = p.assists;
  player.items = {p.item0, p.item1, p.item2, p.item3, p.item4, p.item5, p.item6};
  player.champion_id = p.championId;
  // The account is matched byte for byte on puuid; a participant without one is never self.
  player.is_self = p.puuid.has_value() && *p.puuid == puuid;
  return player;
}

}  // namespace

// Example: "Foo" and "EUW" give "Foo#EUW", and "Foo" with an empty tag gives "Foo". An empty game
// name falls back to the summoner name, and if that is empty too the result is none.
std::optional<std::string> payload_riot_id(const std::optional<std::string>& game_name,
                                           const std::optional<std::string>& tag_line,
                                           const std::optional<std::string>& summoner_name) {
  if (present_and_not_empty(game_name)) {
    if (present_and_not_empty(tag_line)) return th::fill("{}#{}", *game_name, *tag_line);
    return *game_name;
  }
  if (present_and_not_empty(summoner_name)) return *summoner_name;
  return std::nullopt;
}

// Seats with a subteam merge into one team per subteam value, in first-appearance order until
// sorted. Each seat without one becomes its own team, appended after every subteam in source
// order.
std::vector<RecapTeam> assemble_recap_teams(std::vector<RecapSeat> seats) {
  std::vector<RecapTeam> keyed;
  std::map<uint32_t, size_t> team_of_key;  // subteam -> index in `keyed`
  std::vector<RecapTeam> singles;

  for (auto& seat : seats) {
    if (!seat.subteam.has_value()) {
      singles.push_back(RecapTeam{{std::move(seat.player)}, seat.placement});
      continue;
    }
    // try_emplace stores the next index only for a new subteam, and the emplace_back that follows
    // makes that index valid before it is used.
    auto [at, created] = team_of_key.try_emplace(*seat.subteam, keyed.size());
    if (created) keyed.emplace_back();
    RecapTeam& team = keyed[at->second];
    // The first member with a placement fixes it; until then each member's own one is taken.
    if (!team.placement.has_value()) team.placement = seat.placement;
    team.players.push_back(std::move(seat.player));
  }

  // Stable by placement: the first-appearance index breaks ties. (std::stable_sort would do, but
  // its temporary buffer is deprecated in the standard library that clang builds against.)
  std::vector<std::pair<uint8_t, size_t>> order;
  order.reserve(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    // Example: teams A (2), B (unplaced) and C (2), in that order, give pairs (2,0), (255,1) and
    // (2,2), which sort to A, C, B.
    order.emplace_back(keyed[i].placement.value_or(kUnplaced), i);
  }
  std::sort(order.begin(), order.end());

  std::vector<RecapTeam> teams;
  teams.reserve(keyed.size() + singles.size());
  for (const auto& [placement, index] : order) teams.push_back(std::move(keyed[index]));
  for (auto& team : singles) teams.push_back(std::move(team));
  return teams;
}

Result<MatchRecap, json::Error> recap_from_payload(std::string_view raw, std::string_view puuid) {
  auto parsed = models::parse_match_payload(raw);
  if (!parsed) return err(std::move(parsed).error());
  auto& payload = *parsed;

  std::vector<RecapSeat> seats;
  seats.reserve(payload.info.participants.size());
  uint32_t position = 0;
  for (const auto& participant : payload.info.participants) {
    ++position;
    // The subteam placement is preferred, falling back to the participant's own placement when the
    // reply has none.
    seats.push_back(RecapSeat{
        player_from_participant(participant, position, puuid),
        participant.playerSubteamId,
        participant.subteamPlacement.has_value() ? participant.subteamPlacement
                                                 : participant.placement,
    });
  }

  MatchRecap recap;
  recap.match_id = std::move(payload.metadata.matchId);
  recap.teams = assemble_recap_teams(std::move(seats));
  recap.game_version = std::move(payload.info.gameVersion);
  recap.duration_s = payload.info.gameDuration;
  recap.queue = queue_kind_of(payload.info.queueId);
  recap.started_at_ms = payload.info.gameStartTimestamp;
  recap.provisional = false;
  return recap;
}

CoreResult<std::optional<RecapRow>> read_recap_row(sqlite::Database& db, std::string_view puuid,
                                                   std::string_view match_id) {
  auto stmt = db.prepare(kRecapRow);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(puuid, match_id); !bound) return err(std::move(bound).error());
  auto step = stmt->step();
  if (!step) return err(std::move(step).error());
  // A step that finds no row means the account keeps no such match, which is an empty result
  // rather than an error; only the first row is read.
  if (!*step) return std::optional<RecapRow>();

  RecapRow row;
  row.match_id = std::string(match_id);
  auto raw = stmt->get<std::string>(0);
  if (!raw) return err(std::move(raw).error());
  row.raw = std::move(raw).value();
  auto provisional = stmt->get<bool>(1);
  if (!provisional) return err(std::move(provisional).error());
  row.provisional = *provisional;
  auto queue_id = stmt->get<uint32_t>(2);
  if (!queue_id) return err(std::move(queue_id).error());
  row.queue_id = *queue_id;
  auto started = stmt->get<int64_t>(3);
  if (!started) return err(std::move(started).error());
  row.started_at_ms = *started;
  auto champion_id = stmt->get<uint32_t>(4);
  if (!champion_id) return err(std::move(champion_id).error());
  row.champion_id = *champion_id;
  return std::optional<RecapRow>(std::move(row));
}

CoreResult<std::optional<MatchRecap>> load_match_recap(MatchStore& store, std::string_view puuid,
                                                       std::string_view match_id) {
  CoreResult<std::optional<RecapRow>> read = std::optional<RecapRow>();
  {
    // The lock lives only for this block, so it is released before the payload is decoded and
    // before the champion list is read.
    auto db = store.connection.lock();
    read = read_recap_row(*db, puuid, match_id);
  }
  if (!read) return err(std::move(read).error());
  if (!read->has_value()) return std::optional<MatchRecap>();
  const RecapRow& row = **read;

  if (!row.provisional) {
    auto recap = recap_from_payload(row.raw, puuid);
    if (!recap) {
      return err(storage_error(th::fill(kPayloadUnreadable, match_id, recap.error().text())));
    }
    return std::optional<MatchRecap>(std::move(recap).value());
  }

  auto champions = list_champions(store);
  if (!champions) return err(std::move(champions).error());
  auto recap = recap_from_block(row.raw, row, *champions);
  // recap_from_block gives no reason for failing, so this message always cites a block without an
  // id.
  if (!recap) return err(storage_error(th::fill(kPayloadUnreadable, match_id, kBlockWithoutId)));
  return std::optional<MatchRecap>(std::move(recap));
}

}  // namespace th
