#pragma once
// Champion select with everything it waits for at hand: a snapshot held, the current season, the
// statistics loaded and the account known.
#include <cstddef>
#include <optional>

#include "app/page/champ_select/champ_select.h"

namespace th::test {

// `favorites`: the size of the favourites list (none: the list was not sent).
inline ChampSelectInputs ready_inputs(std::optional<std::size_t> favorites) {
  ChampSelectInputs in;
  in.snapshot_held = true;
  in.favorites = favorites;
  in.current_season = true;
  in.statistics_loaded = true;
  in.account_known = true;
  return in;
}

}  // namespace th::test
