#pragma once
// The champion art job: once per launch, on its own thread, it brings the champion list and the
// portraits up to date, then makes sure every champion has a card image ("cards/{key}.jpg") and
// a splash with its focal point ("splashes/{key}.{x}.{y}.jpg") under the portraits folder.
//
// The job tells the window that the stored data changed through two callbacks: `data_changed`,
// called once right after the champion refresh, and `report_art_change`, called once for each
// champion the passes worked on with whether a file was written (the caller paces those).
// Existing files are recognised by their metadata alone, so a complete cache fetches no art.

#include <functional>

#include "core/error/error.h"

namespace th {

class MatchStore;

using ArtChangeReport = std::function<void(bool changed)>;

// Errors (the champion refresh or list, a folder that cannot be made) end the run; nobody shows
// them. A network failure ends the run quietly: during the card pass without the splash pass,
// during the splash pass at that champion.
CoreResult<void> load_champion_art(MatchStore& store, const std::function<void()>& data_changed,
                                   const ArtChangeReport& report_art_change);

}  // namespace th
