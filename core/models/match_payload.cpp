/*
 * Maps the stored match reply onto the Payload, Info, Participant and Metadata records.
 * parse_match_payload decodes the whole text at once, so an error in any nested record, a single
 * participant included, fails the parse. Members not listed here are skipped at every level.
 */
#include "core/models/match_payload.h"

namespace th::models {
namespace full_match {

void describe(json::Fields<Metadata>& f) {
  f.name("Metadata");
  // The match id is the one required member of metadata.
  f.required("matchId", &Metadata::matchId);
}

void describe(json::Fields<Participant>& f) {
  using P = Participant;
  f.name("Participant");
  // Optional fields make an absent or null member empty, so a participant that lacks, for example,
  // its augments or damage totals still reads.
  f.optional("participantId", &P::participantId);
  f.optional("puuid", &P::puuid);
  f.optional("riotIdGameName", &P::riotIdGameName);
  f.optional("riotIdTagline", &P::riotIdTagline);
  f.optional("summonerName", &P::summonerName);
  // Defaulted: an absent championId reads as 0 and an absent championName as empty, but null for
  // either fails the participant and with it the whole payload.
  f.defaulted("championId", &P::championId);
  f.defaulted("championName", &P::championName);
  f.optional("playerSubteamId", &P::playerSubteamId);
  f.optional("subteamPlacement", &P::subteamPlacement);
  f.optional("placement", &P::placement);
  f.optional("champLevel", &P::champLevel);
  f.optional("kills", &P::kills);
  f.optional("deaths", &P::deaths);
  f.optional("assists", &P::assists);
  f.optional("item0", &P::item0);
  f.optional("item1", &P::item1);
  f.optional("item2", &P::item2);
  f.optional("item3", &P::item3);
  f.optional("item4", &P::item4);
  f.optional("item5", &P::item5);
  f.optional("item6", &P::item6);
  f.optional("playerAugment1", &P::playerAugment1);
  f.optional("playerAugment2", &P::playerAugment2);
  f.optional("playerAugment3", &P::playerAugment3);
  f.optional("playerAugment4", &P::playerAugment4);
  f.optional("playerAugment5", &P::playerAugment5);
  f.optional("playerAugment6", &P::playerAugment6);
  f.optional("totalDamageDealtToChampions", &P::totalDamageDealtToChampions);
  f.optional("physicalDamageDealtToChampions", &P::physicalDamageDealtToChampions);
  f.optional("magicDamageDealtToChampions", &P::magicDamageDealtToChampions);
  f.optional("trueDamageDealtToChampions", &P::trueDamageDealtToChampions);
  f.optional("totalDamageTaken", &P::totalDamageTaken);
  f.optional("physicalDamageTaken", &P::physicalDamageTaken);
  f.optional("magicDamageTaken", &P::magicDamageTaken);
  f.optional("trueDamageTaken", &P::trueDamageTaken);
  f.optional("damageSelfMitigated", &P::damageSelfMitigated);
  f.optional("totalHealsOnTeammates", &P::totalHealsOnTeammates);
  f.optional("totalDamageShieldedOnTeammates", &P::totalDamageShieldedOnTeammates);
  f.optional("goldEarned", &P::goldEarned);
  f.optional("goldSpent", &P::goldSpent);
  f.optional("timeCCingOthers", &P::timeCCingOthers);
  f.optional("totalTimeCCDealt", &P::totalTimeCCDealt);
}

void describe(json::Fields<Info>& f) {
  f.name("Info");
  // queueId, gameStartTimestamp and participants must be present; the duration and version may be
  // absent or null.
  f.required("queueId", &Info::queueId);
  f.required("gameStartTimestamp", &Info::gameStartTimestamp);
  f.optional("gameDuration", &Info::gameDuration);
  f.optional("gameVersion", &Info::gameVersion);
  // An empty participants array is accepted.
  f.required("participants", &Info::participants);
}

void describe(json::Fields<Payload>& f) {
  f.name("Payload");
  // Both halves are required: a reply without metadata or info fails.
  f.required("metadata", &Payload::metadata);
  f.required("info", &Payload::info);
}

}  // namespace full_match

th::Result<full_match::Payload, json::Error> parse_match_payload(std::string_view text) {
  return json::decode<full_match::Payload>(text);
}

}  // namespace th::models
