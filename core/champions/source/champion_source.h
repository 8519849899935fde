#pragma once
// The champion data service as the core sees it: a small interface object with five operations,
// so the store can be given the real service or any other implementation. Implementations are
// shared by every thread that holds the store, so each operation must be safe to call
// concurrently.

#include <cstdint>
#include <string>
#include <vector>

#include "core/error/error.h"

namespace th {

// One champion: its Data Dragon id (used in requests and file names), French name and the
// numeric id that match records carry.
struct Champion {
  std::string key;
  std::string name;
  uint32_t id = 0;

  bool operator==(const Champion&) const = default;
};

// The champion list of one game version, in ascending id.
struct ChampionList {
  std::string version;
  std::vector<Champion> champions;

  bool operator==(const ChampionList&) const = default;
};

// Image bytes as received from the service.
using ImageBytes = std::string;

class ChampionSource {
 public:
  virtual ~ChampionSource() = default;

  // 1. The newest game version.
  virtual RiotResult<std::string> latest_version() const = 0;
  // 2. The champion list of a version.
  virtual RiotResult<ChampionList> champion_list(const std::string& version) const = 0;
  // 3. The portrait of a champion at a version.
  virtual RiotResult<ImageBytes> portrait_image(const std::string& version,
                                                const std::string& key) const = 0;
  // 4. The loading-screen art of a champion.
  virtual RiotResult<ImageBytes> loading_image(const std::string& key) const = 0;
  // 5. The splash art of a champion.
  virtual RiotResult<ImageBytes> splash_image(const std::string& key) const = 0;
};

}  // namespace th
