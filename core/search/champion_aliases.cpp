/*
 * Builds the champion alias table from text compiled into the program and serves lookups from a
 * single table built on first use. The parser takes the text line by line and appends each folded
 * alias under its id, so an id listed on several lines gathers all its aliases in text order.
 */
#include "core/search/champion_aliases.h"

#include "core/search/search.h"

namespace th {

namespace {
constexpr std::string_view kShippedText =
#include "core/search/champion_aliases.inc"
    ;
}  // namespace

std::string_view shipped_champion_alias_text() {
  return kShippedText;
}

ChampionAliasTable build_champion_alias_table(std::string_view text) {
  ChampionAliasTable table;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The carriage return is dropped only before a line feed; a last line without one keeps it.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('#')) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, tab);
    auto it = table.find(id);
    // Ids are stored as typed, unfolded, so a lookup must use the exact Data Dragon id.
    if (it == table.end()) it = table.emplace(std::string(id), std::vector<std::string>{}).first;
    it->second.push_back(fold_search_text(line.substr(tab + 1)));
  }
  return table;
}

const ChampionAliasTable& champion_alias_table() {
  // A function-local static is initialised exactly once; concurrent first callers wait for it.
  static const ChampionAliasTable table = build_champion_alias_table(kShippedText);
  return table;
}

std::span<const std::string> champion_aliases(std::string_view champion_key) {
  const ChampionAliasTable& table = champion_alias_table();
  const auto it = table.find(champion_key);
  if (it == table.end()) return {};
  // The span points into the static table, so it stays valid for the rest of the program.
  return it->second;
}

}  // namespace th
