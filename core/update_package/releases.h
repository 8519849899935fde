#pragma once
// The release check: asks the release server for the latest releases of a channel, chooses the
// newest one that is newer than the running build, and makes sure its three release files lie
// verified in the updates folder, downloading them into "partial" and moving that folder into
// place when needed. It never touches the running installation.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/models/releases.h"
#include "core/update_package/crypto.h"
#include "core/update_package/http.h"
#include "core/update_package/version.h"

namespace th {

inline constexpr std::string_view kReleasesPath = "/api/v1/repos/quorvel/tallyhorn/releases";
inline constexpr std::string_view kPartialFolder = "partial";
// Body limits of the downloads.
inline constexpr uint64_t kSmallAssetLimit = 4096;
inline constexpr uint64_t kPackageLimit = 268435456;
// Longest release list read.
inline constexpr uint64_t kReleaseListLimit = 10 * 1024 * 1024;

// "{endpoint}?draft=false&pre-release={true|false}&limit=10".
std::string releases_request_url(std::string_view endpoint, std::string_view channel);

// The release chosen for a channel: its index in the list and the version text taken from its
// package asset's name.
struct ChosenRelease {
  size_t index = 0;
  std::string version;

  bool operator==(const ChosenRelease&) const = default;
};

// The version text of a package asset name "Tallyhorn-{}-{channel}-full.nupkg", or none.
std::optional<std::string_view> package_asset_version(std::string_view asset_name,
                                                      std::string_view channel);

// The newest qualifying release: its first package asset for the channel carries a version that
// parses, is newer than `running` and qualifies for the channel, and the release has the
// channel's manifest and signature assets. Between equal versions the later release wins.
std::optional<ChosenRelease> choose_release(const std::vector<models::Release>& releases,
                                            std::string_view channel,
                                            const PackageVersion& running);

// UpdateRefused "liste des versions illisible ({})" with the reader's text.
CoreError release_list_error(const json::Error& e);

// What a download needs: the chosen release's assets, the channel, its package file name, the
// client and the folder the files go to.
struct DownloadContext {
  const std::vector<models::Asset>& assets;
  std::string_view channel;
  std::string_view package_file_name;
  UpdateHttpClient& http;
  std::filesystem::path folder;
};

// Fetches the asset named exactly `name` into a file of that name in the download folder,
// streaming it under its limit (the package limit for the package, else 4096 bytes).
CoreResult<void> download_asset(const DownloadContext& context, std::string_view name);

// The manifest, the signature and the package, in this order; stops at the first failure.
CoreResult<void> download_release_assets(const DownloadContext& context);

// The check. Gives the staged version text (already staged or just downloaded), none when no
// release qualifies, or the error. Blocks the calling thread for the whole exchange.
CoreResult<std::optional<std::string>> check_releases(
    UpdateHttpClient& http, std::string_view endpoint, const std::filesystem::path& updates_folder,
    const Ed25519PublicKey& key, std::string_view channel, std::string_view running_version);

// The same over the program's own client (user agent "tallyhorn", 30 s, system roots).
CoreResult<std::optional<std::string>> check_releases(std::string_view endpoint,
                                                      const std::filesystem::path& updates_folder,
                                                      const Ed25519PublicKey& key,
                                                      std::string_view channel,
                                                      std::string_view running_version);

}  // namespace th
