#pragma once
// The full form of Riot's match reply ("/lol/match/v5/matches/{}"): the typed view of one stored
// match that the match recap reads from the stored reply text. Only the members below are held;
// every other member, at every level, is skipped (the game mode and each participant's win flag
// among them). The records are only read, never written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models::full_match {

struct Metadata {
  std::string matchId;

  bool operator==(const Metadata&) const = default;
};

// One player. Every member may be absent: an absent or null optional field is empty; an absent
// `championId` is 0 and an absent `championName` empty, but null fails for both.
struct Participant {
  std::optional<uint32_t> participantId;
  std::optional<std::string> puuid;
  std::optional<std::string> riotIdGameName;
  std::optional<std::string> riotIdTagline;
  std::optional<std::string> summonerName;
  uint32_t championId = 0;
  std::string championName;
  std::optional<uint32_t> playerSubteamId;
  std::optional<uint8_t> subteamPlacement;
  std::optional<uint8_t> placement;
  std::optional<uint32_t> champLevel;
  std::optional<uint32_t> kills;
  std::optional<uint32_t> deaths;
  std::optional<uint32_t> assists;
  std::optional<uint32_t> item0;
  std::optional<uint32_t> item1;
  std::optional<uint32_t> item2;
  std::optional<uint32_t> item3;
  std::optional<uint32_t> item4;
  std::optional<uint32_t> item5;
  std::optional<uint32_t> item6;
  std::optional<uint32_t> playerAugment1;
  std::optional<uint32_t> playerAugment2;
  std::optional<uint32_t> playerAugment3;
  std::optional<uint32_t> playerAugment4;
  std::optional<uint32_t> playerAugment5;
  std::optional<uint32_t> playerAugment6;
  std::optional<uint64_t> totalDamageDealtToChampions;
  std::optional<uint64_t> physicalDamageDealtToChampions;
  std::optional<uint64_t> magicDamageDealtToChampions;
  std::optional<uint64_t> trueDamageDealtToChampions;
  std::optional<uint64_t> totalDamageTaken;
  std::optional<uint64_t> physicalDamageTaken;
  std::optional<uint64_t> magicDamageTaken;
  std::optional<uint64_t> trueDamageTaken;
  std::optional<uint64_t> damageSelfMitigated;
  std::optional<uint64_t> totalHealsOnTeammates;
  std::optional<uint64_t> totalDamageShieldedOnTeammates;
  std::optional<uint64_t> goldEarned;
  std::optional<uint64_t> goldSpent;
  std::optional<uint64_t> timeCCingOthers;
  std::optional<uint64_t> totalTimeCCDealt;

  bool operator==(const Participant&) const = default;
};

struct Info {
  uint32_t queueId = 0;
  int64_t gameStartTimestamp = 0;
  std::optional<uint32_t> gameDuration;
  std::optional<std::string> gameVersion;
  std::vector<Participant> participants;  // reply order; may be empty

  bool operator==(const Info&) const = default;
};

struct Payload {
  Metadata metadata;
  Info info;

  bool operator==(const Payload&) const = default;
};

}  // namespace th::models::full_match

namespace th::models {

// Reads one stored match reply (the `raw` column). A failure anywhere, a single participant
// included, fails the whole parse.
th::Result<full_match::Payload, json::Error> parse_match_payload(std::string_view text);

}  // namespace th::models
