#pragma once
// The messages of the League client's event socket (WAMP over a WebSocket): the events the link
// subscribes to, in the order it subscribes, the subscribe frames it sends and the reading of the
// event frames it receives.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace th {

inline constexpr std::string_view kGameflowSessionEvent = "OnJsonApiEvent_lol-gameflow_v1_session";
inline constexpr std::string_view kCurrentSummonerEvent =
    "OnJsonApiEvent_lol-summoner_v1_current-summoner";
inline constexpr std::string_view kEndOfGameEvent =
    "OnJsonApiEvent_lol-end-of-game_v1_gameclient-eog-stats-block";
inline constexpr std::string_view kChampSelectSessionEvent =
    "OnJsonApiEvent_lol-champ-select_v1_session";
inline constexpr std::string_view kPickableIdsEvent =
    "OnJsonApiEvent_lol-champ-select_v1_pickable-champion-ids";
inline constexpr std::string_view kDisabledIdsEvent =
    "OnJsonApiEvent_lol-champ-select_v1_disabled-champion-ids";
// Spelled "favorite" by the event (the REST path of the same list says "favorte").
inline constexpr std::string_view kCrowdFavoritesEvent =
    "OnJsonApiEvent_lol-lobby-team-builder_champ-select_v1_crowd-favorite-champion-list";

// The subscriptions, in the order they are sent on every new connection.
inline constexpr std::array<std::string_view, 7> kClientEvents = {
    kGameflowSessionEvent, kCurrentSummonerEvent, kEndOfGameEvent,      kChampSelectSessionEvent,
    kPickableIdsEvent,     kDisabledIdsEvent,     kCrowdFavoritesEvent,
};

// `[5, "<name>"]`: WAMP SUBSCRIBE of one event.
std::string subscribe_frame(std::string_view event_name);

struct ClientEvent {
  std::string name;
  json::Value data;  // null when the frame carries none
  bool operator==(const ClientEvent&) const = default;
};

// A JSON array whose second element is a string: the event of that name, with the value at
// "/2/data" as its data (null when there is none). The first element (the WAMP message type) is
// not looked at. Anything else gives none.
std::optional<ClientEvent> parse_client_event(std::string_view text);

}  // namespace th
