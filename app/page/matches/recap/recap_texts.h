#pragma once
// The small text values every part of a match recap shares: the one status text that stands for
// a missing value, a text that remembers whether it is that placeholder, the display form of a
// catalog item, augment or effect, and what an element shows in its tooltip.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/game_data/catalog.h"

namespace th::recap {

inline constexpr std::string_view kPendingText = "En attente";
inline constexpr std::string_view kUnavailableText = "Indisponible";

// "En attente" for a provisional recap (known only from the client's end-of-game block),
// "Indisponible" otherwise.
std::string_view status_text(bool provisional);

struct RecapText {
  std::string text;
  bool placeholder = false;  // the text is the status text standing for a missing value

  static RecapText value(std::string text) { return {std::move(text), false}; }
  static RecapText status(std::string_view status) { return {std::string(status), true}; }

  bool operator==(const RecapText&) const = default;
};

struct RecapEntry {
  std::string name;
  std::optional<std::string> description;  // rendered, when the catalog has one
  std::optional<std::filesystem::path> icon;

  bool operator==(const RecapEntry&) const = default;
};

// The three fields copied from the catalog's display entry.
RecapEntry recap_entry(const GameDataEntry& entry);
RecapEntry item_entry(const Catalog& catalog, uint32_t item_id);
RecapEntry augment_entry(const Catalog& catalog, uint32_t augment_id);

// What an element shows in its tooltip: a plain text, or the description bubble with a title and
// an optional description.
struct TooltipText {
  std::string text;
  bool operator==(const TooltipText&) const = default;
};
struct TooltipBubble {
  std::string title;
  std::optional<std::string> description;
  bool operator==(const TooltipBubble&) const = default;
};
using TooltipContent = std::variant<TooltipText, TooltipBubble>;

inline constexpr std::string_view kNoDescriptionText = "Description indisponible";
// The bubble is at most this wide; longer lines wrap.
inline constexpr double kBubbleMaxWidth = 320.0;

// The bubble of a catalog entry: its name as title, its description when it has one.
TooltipBubble entry_bubble(const RecapEntry& entry);

}  // namespace th::recap
