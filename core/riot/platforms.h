#pragma once
// The routing regions of the Riot web API with their platforms, and the Arena queue classes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace th {

struct RoutingRegion {
  std::string_view name;                        // "americas", "asia", "europe", "sea"
  std::span<const std::string_view> platforms;  // lower-case platform ids
};

// The four routing regions, each with its platforms.
std::span<const RoutingRegion> routing_regions();

// The routing region that lists `platform` (ASCII case ignored), if any.
std::optional<std::string_view> routing_region_of(std::string_view platform);

// True when `platform` belongs to the routing region `region` (already lower-cased).
bool platform_in_routing_region(std::string_view platform, std::string_view region);

// The Arena queue class of a match.
struct QueueKind {
  enum class Kind { Arena3x6, BraveryArena, Arena16Players, OtherQueue };
  Kind kind = Kind::OtherQueue;
  uint32_t queue_id = 0;  // OtherQueue

  bool operator==(const QueueKind&) const = default;
};

QueueKind queue_kind_of(uint32_t queue_id);

// "Arena 3x6", "Bravery Arena", "Arena 16 joueurs" or "Arena (file {})" with the queue id.
std::string queue_label(const QueueKind& kind);

// Queue 1704: its games have the Arena mode but are never stored as matches.
inline constexpr uint32_t kUnstoredArenaQueue = 1704;

// ASCII lower-casing (other bytes are kept).
std::string ascii_lower(std::string_view text);

}  // namespace th
