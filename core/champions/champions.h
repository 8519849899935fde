#pragma once
// The champion list kept in the store: `refresh_champions` follows the newest game version of the
// champion data service (the list is downloaded again only when the version changed) and fills the
// portraits folder with what is missing; `list_champions` reads the stored list back.

#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/error/error.h"

namespace th {

class MatchStore;

// One run: the versions request; the champion list only when the stored `champion_version`
// differs (then the table and the version are replaced in one transaction); a portrait request
// for every champion with a plain key whose "{key}.png" is missing in the portraits folder (their
// failures are ignored). Does nothing without a champion source. No request is made while the
// connection lock is held.
CoreResult<void> refresh_champions(MatchStore& store);

// Every stored champion, in ascending id.
CoreResult<std::vector<Champion>> list_champions(MatchStore& store);

}  // namespace th
