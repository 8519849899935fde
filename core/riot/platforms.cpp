/*
 * Maps Riot platform ids to the routing region that lists them, using fixed lower-case tables, and
 * maps Arena queue ids to a queue class and its display label. A lookup lower-cases the platform
 * once and scans the four regions in table order. platform_in_routing_region compares the region
 * it finds with the given name byte for byte, so that name must already be lower-case.
 */
#include "core/riot/platforms.h"

#include <array>

#include "core/util/format.h"

namespace th {

namespace {

using namespace std::string_view_literals;

constexpr std::array kAmericas{"na1"sv, "br1"sv, "la1"sv, "la2"sv};
constexpr std::array kAsia{"kr"sv, "jp1"sv};
constexpr std::array kEurope{"euw1"sv, "eun1"sv, "tr1"sv, "ru"sv, "me1"sv};
constexpr std::array kSea{"oc1"sv, "sg2"sv, "tw2"sv, "vn2"sv, "ph2"sv, "th2"sv};

// The spans point into the constexpr arrays above, which live for the whole program, so the
// regions that routing_regions returns stay valid.
const std::array<RoutingRegion, 4> kRegions{{
    {"americas", kAmericas},
    {"asia", kAsia},
    {"europe", kEurope},
    {"sea", kSea},
}};

}  // namespace

std::span<const RoutingRegion> routing_regions() {
  return kRegions;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A..Z change; the bytes of multi-byte UTF-8 characters are above 0x7F and are copied as
    // they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::string_view> routing_region_of(std::string_view platform) {
  if (platform.empty()) return std::nullopt;
  const std::string lower = ascii_lower(platform);
  for (const RoutingRegion& r : kRegions) {
    for (std::string_view p : r.platforms) {
      if (p == lower) return r.name;
    }
  }
  return std::nullopt;
}

bool platform_in_routing_region(std::string_view platform, std::string_view region) {
  const std::optional<std::string_view> found = routing_region_of(platform);
  return found && *found == region;
}

QueueKind queue_kind_of(uint32_t queue_id) {
  switch (queue_id) {
    case 1750:
      return {QueueKind::Kind::Arena3x6, 0};
    case 1740:
      return {QueueKind::Kind::BraveryArena, 0};
    case 1700:
    case 1710:
      return {QueueKind::Kind::Arena16Players, 0};
    default:
      // Any other id keeps its number for the label, e.g. 450 gives "Arena (file 450)".
      return {QueueKind::Kind::OtherQueue, queue_id};
  }
}

std::string queue_label(const QueueKind& kind) {
  switch (kind.kind) {
    case QueueKind::Kind::Arena3x6:
      return "Arena 3x6";
    case QueueKind::Kind::BraveryArena:
      return "Bravery Arena";
    case QueueKind::Kind::Arena16Players:
      return "Arena 16 joueurs";
    case QueueKind::Kind::OtherQueue:
      return fill("Arena (file {})", kind.queue_id);
  }
  return {};
}

}  // namespace th
