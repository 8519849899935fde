#pragma once
// Keeps the game-data catalog in step with the newest game version: one versions request per
// run, a rebuild from the three sources (the mirror's Arena augment list and descriptions, the
// champion-data service's item file) only when the stored catalog no longer fits, then the icon
// pass that downloads every missing icon, shrinking wide ones to 64 px, until a pass has finished
// and the catalog is marked `icons_complete`.
//
// Everything runs on the caller's thread and blocks it; no thread, no lock. The caller supplies
// the HTTP requests (`CatalogFetch`) and the change callback.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/game_data/catalog.h"
#include "core/models/catalog.h"

namespace th {

class HttpAgent;

// The requests of the catalog update: one GET of a full URL, giving the body bytes or the Riot
// error of the reply (404 not found, 429 rate limited, transport failures as network, ...).
class CatalogFetch {
 public:
  virtual ~CatalogFetch() = default;
  virtual RiotResult<std::string> fetch(const std::string& url) const = 0;
};

// The fetch of the game-data thread: `http_get_bytes` through one agent, without API key.
class AgentCatalogFetch final : public CatalogFetch {
 public:
  explicit AgentCatalogFetch(std::shared_ptr<const HttpAgent> agent);
  RiotResult<std::string> fetch(const std::string& url) const override;

 private:
  std::shared_ptr<const HttpAgent> agent_;
};

// Called on the updating thread whenever catalog.json or the icon folders changed in a way the
// window should show.
using CatalogChanged = std::function<void()>;

// The community game-data mirror's HTTPS origin, without a trailing slash.
inline constexpr std::string_view kGameFilesMirrorBaseUrl = "https://raw.communitydragon.org";

// The two data services, as HTTPS origins without a trailing slash. The defaults are the real
// services; tests give local fakes.
struct CatalogSources {
  std::string data_service;  // champion-data service: versions, item file, item icons
  std::string mirror;        // community game-data mirror: augments, descriptions, icons

  CatalogSources();
  CatalogSources(std::string data_service_base, std::string mirror_base);
};

// Brings the catalog of `folder` up to date (see the file comment). Errors say what failed and
// what stays on disk; the caller may discard them.
CoreResult<void> update_catalog(const std::filesystem::path& folder, const CatalogFetch& fetch,
                                const CatalogChanged& catalog_changed,
                                const CatalogSources& sources = {});

// A new catalog of version `version` from the three sources (format 1, icons not complete).
CoreResult<models::catalog::Stored> build_catalog(const CatalogFetch& fetch,
                                                  const std::string& version,
                                                  const CatalogSources& sources = {});

// One source document; a failure becomes "Catalogue du jeu : {url} : {failure text}".
CoreResult<std::string> fetch_source(const CatalogFetch& fetch, const std::string& url);

// A build failure: a Riot error of kind other with "Catalogue du jeu : {message}".
CoreError catalog_error(std::string_view message);

// "15.3.1" -> "15.3", "15" -> "15", "" -> "".
std::string major_minor(std::string_view version);

// The URLs of the sources and icons (version segments percent-encoded).
std::string versions_url(const CatalogSources& sources);
std::string item_file_url(const CatalogSources& sources, std::string_view version);
std::string augment_list_url(const CatalogSources& sources, std::string_view version);
std::string arena_descriptions_url(const CatalogSources& sources, std::string_view version);
std::string item_icon_url(const CatalogSources& sources, std::string_view version,
                          std::string_view icon);
// The stored icon path keeps its "/" separators; each of its segments is percent-encoded like a
// path segment, and a path with an empty, "." or ".." segment gives none, so a path from the
// mirror can only name a file below the mirror's asset folder.
std::optional<std::string> augment_icon_url(const CatalogSources& sources, std::string_view version,
                                            std::string_view icon);

// At least 90 % of the entries have a name that is not blank (and there is at least one).
bool mostly_named_items(const std::vector<models::catalog::StoredItem>& items);
bool mostly_named_augments(const std::vector<models::catalog::StoredAugment>& augments);

// A PNG wider than 64 px fitted into 64 x 64 (Lanczos3) and encoded again as PNG; none for a
// narrower image or bytes that do not decode.
std::optional<std::string> shrink_icon(std::string_view png);

// The readers of the source documents, one element or member at a time (none: left out).
std::optional<models::catalog::StoredAugment> augment_from_list_element(const json::Value& element);
std::optional<models::catalog::StoredItem> item_from_member(std::string_view name,
                                                            const json::Value& value);

}  // namespace th
