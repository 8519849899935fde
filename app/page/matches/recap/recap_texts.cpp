/*
 * Turns catalog entries for items and augments into the recap's display entries and tooltip
 * bubbles, and picks the status text that stands in for a missing value.
 */
#include "app/page/matches/recap/recap_texts.h"

namespace th::recap {

std::string_view status_text(bool provisional) {
  return provisional ? kPendingText : kUnavailableText;
}

RecapEntry recap_entry(const GameDataEntry& entry) {
  RecapEntry out;
  out.name = entry.name;
  // A missing description stays unset, so the bubble and QML can tell it apart from an empty one.
  if (entry.description) out.description = *entry.description;
  out.icon = entry.icon;
  return out;
}

RecapEntry item_entry(const Catalog& catalog, uint32_t item_id) {
  return recap_entry(describe_item(catalog, item_id));
}

RecapEntry augment_entry(const Catalog& catalog, uint32_t augment_id) {
  return recap_entry(describe_augment(catalog, augment_id));
}

TooltipBubble entry_bubble(const RecapEntry& entry) {
  return TooltipBubble{entry.name, entry.description};
}

}  // namespace th::recap
