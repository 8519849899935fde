#pragma once
// Riot's match timeline reply ("/lol/match/v5/matches/{}/timeline") reduced to what the death
// recap needs: the events of every frame and, for each event, the damage its victim received,
// entry by entry. Every other member, at every level, is skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models::timeline {

// One damage entry received by the victim; every member may be absent.
struct Received {
  uint32_t participantId = 0;  // the damage's source
  std::string name;
  std::string spellName;
  std::optional<int32_t> spellSlot;
  std::string type;
  bool basic = false;
  double physicalDamage = 0;
  double magicDamage = 0;
  double trueDamage = 0;

  bool operator==(const Received&) const = default;
};

// Every event keeps the damage list it carries, whatever its type; choosing the "CHAMPION_KILL"
// events is the reader's work.
struct Event {
  std::optional<std::string> type;
  std::optional<int64_t> timestamp;
  std::optional<uint32_t> victimId;
  std::vector<Received> victimDamageReceived;

  bool operator==(const Event&) const = default;
};

struct Frame {
  std::vector<Event> events;

  bool operator==(const Frame&) const = default;
};

struct Info {
  std::vector<Frame> frames;

  bool operator==(const Info&) const = default;
};

struct Timeline {
  Info info;

  bool operator==(const Timeline&) const = default;
};

}  // namespace th::models::timeline

namespace th::models {

// A failure in any frame, event or damage entry fails the whole parse.
th::Result<timeline::Timeline, json::Error> parse_timeline(std::string_view text);

}  // namespace th::models
