#pragma once
// Records of the self-update: the releases reply (a JSON array of releases, of which only each
// release's file list is kept) and the update manifest "release-{}.json" that the update verifier
// reads once its signature has been checked.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models {

// One file attached to a release.
struct Asset {
  std::string name;
  std::string browser_download_url;

  bool operator==(const Asset&) const = default;
};

// One release; every member but its file list is skipped.
struct Release {
  std::vector<Asset> assets;

  bool operator==(const Release&) const = default;
};

// The update manifest: seven texts, all required (an empty text is accepted).
struct Manifest {
  std::string app;
  std::string target;
  std::string channel;
  std::string version;
  std::string commit;
  std::string package;
  std::string sha256;

  bool operator==(const Manifest&) const = default;
};

// The field of a manifest member name, by exact, case-sensitive comparison. `Other` (7) marks a
// name that is none of the seven: the member is skipped.
enum class ManifestField : uint8_t {
  App = 0,
  Target = 1,
  Channel = 2,
  Version = 3,
  Commit = 4,
  Package = 5,
  Sha256 = 6,
  Other = 7,
};
ManifestField manifest_field(std::string_view name);

// The releases in document order; the reply must be a JSON array.
th::Result<std::vector<Release>, json::Error> parse_releases(std::string_view text);
th::Result<Manifest, json::Error> parse_manifest(std::string_view bytes);

}  // namespace th::models
