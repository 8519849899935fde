#pragma once
// The short form of Riot's match reply, read when a fetched match is stored: its id, queue, mode
// and start time, with the participants kept as generic JSON values so that only the account's
// own participant is ever read as a record (the whole reply text is stored beside these values).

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
  std::vector<json::Value> participants;  // one unread value per player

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
const json::Value* find_account_participant(const short_match::Payload& payload,
                                            std::string_view puuid);

// Reads the short participant from one participant object; every other member is skipped.
th::Result<short_match::Participant, json::Error> read_short_participant(const json::Value& value);

}  // namespace th::models
