#pragma once
// The events the page reports to the main window's root view.
#include <cstdint>

namespace th {

enum class PageEvent : std::uint8_t {
  SettingsRequested,    // the page asks for the settings screen
  GameStarted,          // a game session began
  ChampSelectHeld,      // a champion-select session is now held
  ChampSelectReleased,  // the page no longer holds a champion-select session
  RecapOpened,          // the recap of a finished game was opened
  ChampionSortChanged,  // the card sort changed
};

}  // namespace th
