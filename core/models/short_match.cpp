#include "core/models/short_match.h"

namespace th::models {
namespace short_match {

void describe(json::Fields<PayloadMetadata>& f) {
  f.name("PayloadMetadata");
  f.required("matchId", &PayloadMetadata::matchId);
}

void describe(json::Fields<PayloadInfo>& f) {
  f.name("PayloadInfo");
  f.required("queueId", &PayloadInfo::queueId);
  f.required("gameMode", &PayloadInfo::gameMode);
  f.required("gameStartTimestamp", &PayloadInfo::gameStartTimestamp);
  f.required("participants", &PayloadInfo::participants);
}

void describe(json::Fields<Payload>& f) {
  f.name("Payload");
  f.required("metadata", &Payload::metadata);
  f.required("info", &Payload::info);
}

void describe(json::Fields<Participant>& f) {
  f.name("Participant");
  f.required("championId", &Participant::championId);
  f.required("championName", &Participant::championName);
  f.required("placement", &Participant::placement);
  f.required("win", &Participant::win);
}

}  // namespace short_match

th::Result<short_match::Payload, json::Error> parse_stored_match(std::string_view text) {
  return json::decode<short_match::Payload>(text);
}

const json::Value* find_account_participant(const short_match::Payload& payload,
                                            std::string_view puuid) {
  for (const json::Value& participant : payload.info.participants) {
    if (!participant.is_object()) continue;
    const json::Value* member = participant.find("puuid");
    if (member == nullptr) continue;
    const std::string* text = member->as_string();
    if (text != nullptr && *text == puuid) return &participant;
  }
  return nullptr;
}

th::Result<short_match::Participant, json::Error> read_short_participant(const json::Value& value) {
  return json::from_value<short_match::Participant>(value);
}

}  // namespace th::models
