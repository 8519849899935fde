#pragma once
// Riot IDs: a game name and a tag line joined by "#". Two Riot IDs are the same account when both,
// lower-cased by the full Unicode mapping, are equal byte for byte.
//
// Kept to inline functions of the utility library so that every module comparing Riot IDs (block
// resolution, activation, the friend form) can use them without linking the followed accounts.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/store/records.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

// "{game name}#{tag line}".
inline std::string riot_id_text(std::string_view game_name, std::string_view tag_line) {
  return fill("{}#{}", game_name, tag_line);
}

inline bool riot_ids_equal(std::string_view a, std::string_view b) {
  return unicode::to_lower(a) == unicode::to_lower(b);
}

struct RiotIdParts {
  std::string game_name;
  std::string tag_line;  // everything after the first "#", further "#" included

  bool operator==(const RiotIdParts&) const = default;
};

// A typed Riot ID: trimmed of Unicode white space and split at its first "#". None when there is
// no "#" or when the name or the tag would be empty.
inline std::optional<RiotIdParts> split_riot_id(std::string_view text) {
  const std::string_view trimmed = unicode::trim(text);
  const size_t hash = trimmed.find('#');
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == trimmed.size()) {
    return std::nullopt;
  }
  return RiotIdParts{std::string(trimmed.substr(0, hash)), std::string(trimmed.substr(hash + 1))};
}

// The first row whose Riot ID equals `riot_id` ignoring case; the rows are consumed.
inline std::optional<AccountRow> find_account_by_riot_id(std::vector<AccountRow> rows,
                                                         std::string_view riot_id) {
  const std::string wanted = unicode::to_lower(riot_id);
  for (AccountRow& row : rows) {
    if (unicode::to_lower(riot_id_text(row.game_name, row.tag_line)) == wanted) {
      return std::move(row);
    }
  }
  return std::nullopt;
}

}  // namespace th
