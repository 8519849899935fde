#pragma once
// Records of the small Riot web API replies: the account found by Riot ID, the active region of an
// account, the champion-mastery list and the plain list of texts of the match-id endpoint (the
// champion data service's version list has the same shape). Each reply has one parse operation
// that gives the whole record or the reader's error, never a partly filled record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models {

// Reply of the account-by-Riot-ID endpoint.
struct Account {
  std::string puuid;
  std::string gameName;
  std::string tagLine;

  bool operator==(const Account&) const = default;
};

// Reply of the active-region endpoint: the platform id where the account plays ("euw1").
struct ActiveRegion {
  std::string region;

  bool operator==(const ActiveRegion&) const = default;
};

namespace mastery {

// One element of the champion-mastery reply; every other member (level, dates) is skipped.
struct Entry {
  uint32_t championId = 0;
  uint64_t championPoints = 0;

  bool operator==(const Entry&) const = default;
};

}  // namespace mastery

th::Result<Account, json::Error> parse_account(std::string_view text);
th::Result<ActiveRegion, json::Error> parse_active_region(std::string_view text);
// The entries in reply order.
th::Result<std::vector<mastery::Entry>, json::Error> parse_mastery_entries(std::string_view text);
// A JSON array of strings, in reply order (match ids, game versions).
th::Result<std::vector<std::string>, json::Error> parse_string_list(std::string_view text);

}  // namespace th::models
