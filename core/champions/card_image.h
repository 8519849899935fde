#pragma once
// The card image of a champion: its loading-screen art cut to the card's 0.68 aspect (centred
// across, 24 % of the excess height taken from above) and capped at 308 x 453, stored as JPEG in
// the "cards" folder of the portraits folder.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/splash/image.h"
#include "core/util/result.h"

namespace th {

// folder joined with "cards".
std::filesystem::path cards_folder(const std::filesystem::path& folder);

// folder joined with "cards" and "{key}.jpg".
std::filesystem::path card_image_path(const std::filesystem::path& folder, const std::string& key);

// The cut of a width x height loading art: the rectangle kept and whether it is then resized to
// 308 x 453.
struct CardCut {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool resized = false;
  bool operator==(const CardCut&) const = default;
};
CardCut card_cut(uint32_t width, uint32_t height);

inline constexpr uint32_t kCardWidth = 308;
inline constexpr uint32_t kCardHeight = 453;

// JPEG bytes (quality 85) of the card cut from an RGB loading art, or
// "Portrait non encodable : {}" with the encoder's message.
Result<std::string, std::string> encode_card_image(const Image& rgb);

}  // namespace th
