#pragma once
// The built-in champion search aliases (nicknames and English names people type, such as "cow"
// for Alistar or "j4" for JarvanIV). The table text ships inside the program; its lines are a
// Data Dragon champion id, a tab and one alias, and lines beginning with "#" are comments.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// Data Dragon id (exact text) -> its aliases, already folded, in the order of the text.
using ChampionAliasTable = std::map<std::string, std::vector<std::string>, std::less<>>;

// The table text shipped with the program.
std::string_view shipped_champion_alias_text();

// Builds a table from a text: lines split at line feeds (a carriage return before one is
// dropped); comment lines and lines without a tab are skipped; the id is the text before the
// first tab, the alias the rest, folded with `fold_search_text`.
ChampionAliasTable build_champion_alias_table(std::string_view text);

// The process-wide table of the shipped text, built on first use (safe when several threads ask
// at once) and never changed afterwards.
const ChampionAliasTable& champion_alias_table();

// The aliases of one champion in the shared table; empty when the id has none.
std::span<const std::string> champion_aliases(std::string_view champion_key);

}  // namespace th
