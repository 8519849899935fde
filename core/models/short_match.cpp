/*
 * Tells the JSON reader the shape of the short match reply and uses it in three steps.
 * parse_stored_match decodes the reply with each participant kept as raw text.
 * find_account_participant decodes each raw element again, only for its "puuid", and returns the
 * first one that matches. read_short_participant then decodes that one element for its four
 * values. The pointer from the second step points into the payload it was given, so that payload
 * must outlive the read.
 */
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

// What finding the account's participant reads of each element.
struct ParticipantIdentity {
  // A generic value rather than a string, so an element whose "puuid" is a number or null still
  // decodes and is simply not matched.
  std::optional<json::Value> puuid;
};

void describe(json::Fields<ParticipantIdentity>& f) {
  f.name("ParticipantIdentity");
  f.optional("puuid", &ParticipantIdentity::puuid);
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

const json::RawValue* find_account_participant(const short_match::Payload& payload,
                                               std::string_view puuid) {
  for (const json::RawValue& participant : payload.info.participants) {
    // Anything but an object, or an object with "puuid" twice, fails to read and is passed over.
    auto identity = json::decode<short_match::ParticipantIdentity>(participant.text);
    if (!identity || !identity->puuid) continue;
    const std::string* text = identity->puuid->as_string();
    // Example: when looking for "abc", an element with "puuid": 7 gives a null string pointer and
    // is skipped, while "puuid": "abc" ends the scan.
    if (text != nullptr && *text == puuid) return &participant;
  }
  return nullptr;
}

th::Result<short_match::Participant, json::Error> read_short_participant(
    const json::RawValue& participant) {
  auto read = json::decode<short_match::Participant>(participant.text);
  if (!read) {
    json::Error e = std::move(read).error();
    e.line = 0;
    e.column = 0;
    return th::err(std::move(e));
  }
  return read;
}

}  // namespace th::models
