#pragma once
// The short form of Riot's match reply, read when a fetched match is stored: its id, queue, mode
// and start time, with the participants kept unread so that only the account's own participant is
// ever read as a record (the whole reply text is stored beside these values).
//
// Each participant stays as its exact text rather than as a generic value: a generic value keeps
// one member per key, so a key given twice would no longer be seen when the record is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models::short_match {

struct PayloadMetadata {
  std::string matchId;

  bool operator==(const PayloadMetadata&) const = default;
};

struct PayloadInfo {
  uint32_t queueId = 0;
  std::string gameMode;  // "CHERRY" for Arena; compared by the caller, never here
  int64_t gameStartTimestamp = 0;
  std::vector<json::RawValue> participants;  // one unread, well-formed value per player

  bool operator==(const PayloadInfo&) const = default;
};

struct Payload {
  PayloadMetadata metadata;
  PayloadInfo info;

  bool operator==(const Payload&) const = default;
};

// The four values of the account's own participant.
struct Participant {
  uint32_t championId = 0;
  std::string championName;
  uint8_t placement = 0;
  bool win = false;

  bool operator==(const Participant&) const = default;
};

}  // namespace th::models::short_match

namespace th::models {

th::Result<short_match::Payload, json::Error> parse_stored_match(std::string_view text);

// The participant of an account: the first element of `participants`, in list order, that is an
// object whose member "puuid" is a string equal to `puuid` byte for byte; null when there is none.
// An object that gives "puuid" twice names no account.
const json::RawValue* find_account_participant(const short_match::Payload& payload,
                                               std::string_view puuid);

// Reads the short participant from one participant object: each of the four keys must be there
// once ("duplicate field `x`" otherwise); every other member is skipped. The error carries no
// position, since it would be one within the participant and not within the reply.
th::Result<short_match::Participant, json::Error> read_short_participant(
    const json::RawValue& participant);

}  // namespace th::models
