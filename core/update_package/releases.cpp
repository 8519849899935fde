/*
 * Finds, downloads and stages the newest qualifying release of an update channel. `check_releases`
 * fetches the release list under a size limit. `choose_release` picks a release newer than the
 * running version that carries a package, a manifest and a signature. `download_asset` streams
 * each of the three into a `partial` folder under per-file limits. After verification the folder
 * is renamed to the version's staged entry, and a release that is already staged and valid is kept
 * without a download.
 */
#include "core/update_package/releases.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/update_package/staged.h"
#include "core/update_package/verify.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPackagePrefix = "Tallyhorn-";

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

// Transport failures and refused statuses are reported as Riot network errors.
CoreError network(std::string text) {
  return CoreError::from_riot(RiotError::network(std::move(text)));
}

CoreError http_status_error(long status) {
  return network(fill("HTTP {}", status));
}

std::string errno_text(int error_number) {
  return std::generic_category().message(error_number);
}

// The first asset with exactly this name, or null when there is none.
const models::Asset* find_asset(const std::vector<models::Asset>& assets, std::string_view name) {
  for (const auto& a : assets) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// The release list body, read whole under its limit.
CoreResult<std::string> fetch_release_list(UpdateHttpClient& http, const std::string& url) {
  std::string body;
  std::optional<long> refused_status;
  bool too_long = false;
  auto reply = http.get(url, [&](long status, std::string_view piece) {
    // The sink stops at the first non-2xx status, so no refused body is kept.
    if (!is_success(status)) {
      refused_status = status;
      return false;
    }
    // Checked before appending, so `body` never grows past kReleaseListLimit.
    if (body.size() + piece.size() > kReleaseListLimit) {
      too_long = true;
      return false;
    }
    body.append(piece);
    return true;
  });
  // The sink's own reasons come first: a stop by the sink also makes `reply` an error, which would
  // otherwise hide them.
  if (refused_status) return err(http_status_error(*refused_status));
  if (too_long)
    return err(network(fill("corps de réponse plus long que {} octets", kReleaseListLimit)));
  if (!reply) return err(network(std::move(reply).error()));
  // A reply with no body never calls the sink, so its status is checked here as well.
  if (!is_success(*reply)) return err(http_status_error(*reply));
  return body;
}

// An output file closed on every path.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Creates or truncates the file; the errno on failure, else 0.
  int create(const fs::path& path) {
    // O_TRUNC lets a retry overwrite an earlier attempt, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0 ? 0 : errno;
  }
  int write_all(std::string_view bytes) {
    // write may take fewer bytes than asked, so the rest is written again, and an interrupted call
    // is retried.
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
  }
  int close() {
    const int rc = ::close(fd_);
    // Marked closed even when close fails, so the destructor does not close the descriptor a
    // second time.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::string releases_request_url(std::string_view endpoint, std::string_view channel) {
  // Example: the beta channel asks for "pre-release=true" and any other channel for
  // "pre-release=false"; drafts are never asked for and at most 10 releases come back.
  return fill("{}?draft=false&pre-release={}&limit=10", endpoint,
              channel == kBetaChannel ? "true" : "false");
}

std::optional<std::string_view> package_asset_version(std::string_view asset_name,
                                                      std::string_view channel) {
  // Example: for channel "beta" the suffix is "-beta-full.nupkg", and
  // "Tallyhorn-1.2.3-beta-full.nupkg" gives "1.2.3".
  const std::string suffix = fill("-{}-full.nupkg", channel);
  // The prefix and the suffix must not overlap.
  if (asset_name.size() < kPackagePrefix.size() + suffix.size()) return std::nullopt;
  if (asset_name.substr(0, kPackagePrefix.size()) != kPackagePrefix) return std::nullopt;
  if (asset_name.substr(asset_name.size() - suffix.size()) != suffix) return std::nullopt;
  // The result is a view into `asset_name`, so it stays valid only as long as that string does.
  return asset_name.substr(kPackagePrefix.size(),
                           asset_name.size() - kPackagePrefix.size() - suffix.size());
}

std::optional<ChosenRelease> choose_release(const std::vector<models::Release>& releases,
                                            std::string_view channel,
                                            const PackageVersion& running) {
  const std::string manifest = manifest_file_name(channel);
  const std::string signature = signature_file_name(channel);
  std::optional<ChosenRelease> best;
  PackageVersion best_version;
  for (size_t i = 0; i < releases.size(); ++i) {
    const auto& assets = releases[i].assets;
    // Only the first package asset of the channel counts.
    std::optional<std::string_view> text;
    for (const auto& a : assets) {
      // Assigns and tests in one step; the loop stops at the first asset that matches the
      // channel's package pattern.
      if ((text = package_asset_version(a.name, channel))) break;
    }
    if (!text) continue;
    const auto version = parse_package_version(*text);
    // A release must be strictly newer than the running version and must qualify for the channel.
    if (!version || !(*version > running) || !version_qualifies_for(*version, channel)) continue;
    if (!find_asset(assets, manifest) || !find_asset(assets, signature)) continue;
    // With `>=`, when two releases have equal versions the later one in the list wins;
    // `best_version` is read only once `best` is set.
    if (!best || *version >= best_version) {
      best = ChosenRelease{i, std::string(*text)};
      best_version = *version;
    }
  }
  return best;
}

CoreError release_list_error(const json::Error& e) {
  return CoreError::update_refused(fill("liste des versions illisible ({})", e.text()));
}

CoreResult<void> download_asset(const DownloadContext& context, std::string_view name) {
  const models::Asset* asset = find_asset(context.assets, name);
  if (asset == nullptr) return err(CoreError::update_refused(fill("{} absent", name)));
  // The package gets kPackageLimit, while the manifest, the signature and any other asset get
  // kSmallAssetLimit.
  const uint64_t limit = name == context.package_file_name ? kPackageLimit : kSmallAssetLimit;
  const auto incomplete = [&](const std::string& text) {
    return CoreError::update_refused(fill("{} incomplet ({})", name, text));
  };

  OutputFile file;
  uint64_t written = 0;
  std::optional<long> refused_status;
  std::optional<CoreError> failure;  // the first failure met while the body streamed
  auto open_file = [&]() -> bool {
    if (const int e = file.create(context.folder / name); e != 0) {
      failure = storage_error_from_io(std::error_code(e, std::generic_category()));
      return false;
    }
    return true;
  };
  auto reply =
      context.http.get(asset->browser_download_url, [&](long status, std::string_view piece) {
        if (!is_success(status)) {
          refused_status = status;
          return false;
        }
        // The file is opened on the first accepted piece, so a refused status leaves no file
        // behind.
        if (!file.is_open() && !open_file()) return false;
        // Written as `limit - written` because `written` never exceeds `limit`, so the test cannot
        // overflow the way adding the piece size could.
        if (piece.size() > limit - written) {
          failure = incomplete(fill("plus de {} octets", limit));
          return false;
        }
        if (const int e = file.write_all(piece); e != 0) {
          failure = incomplete(errno_text(e));
          return false;
        }
        written += piece.size();
        return true;
      });

  // Failures seen by the sink are reported before the transport error they caused.
  if (refused_status) return err(http_status_error(*refused_status));
  if (failure) return err(std::move(*failure));
  if (!reply) {
    // Broken off before any byte arrived: the request failed; after: the body is incomplete.
    if (!file.is_open()) return err(network(std::move(reply).error()));
    return err(incomplete(reply.error()));
  }
  if (!is_success(*reply)) return err(http_status_error(*reply));
  // An empty body never called the sink, so the file is created here; if creation fails,
  // `open_file` has already set `failure`.
  if (!file.is_open() && !open_file()) return err(std::move(*failure));
  // A failed close also marks the asset incomplete.
  if (const int e = file.close(); e != 0) return err(incomplete(errno_text(e)));
  return {};
}

CoreResult<void> download_release_assets(const DownloadContext& context) {
  for (const std::string& name :
       {manifest_file_name(context.channel), signature_file_name(context.channel),
        std::string(context.package_file_name)}) {
    // Downloads go manifest, signature, then package. The first failure stops the loop and is
    // returned, leaving any earlier files in the folder for the caller to remove.
    if (auto done = download_asset(context, name); !done) return done;
  }
  return {};
}

CoreResult<std::optional<std::string>> check_releases(
    UpdateHttpClient& http, std::string_view endpoint, const fs::path& updates_folder,
    const Ed25519PublicKey& key, std::string_view channel, std::string_view running_version) {
  // 1. The running version.
  const auto running = parse_package_version(running_version);
  if (!running) return err(CoreError::update_refused("version installée illisible"));

  // 2. The updates folder.
  std::error_code ec;
  fs::create_directories(updates_folder, ec);
  if (ec) return err(storage_error_from_io(ec));

  // 3. Entries of other channels and left-overs.
  remove_foreign_entries(updates_folder, channel);

  // 4-5. The release list.
  auto body = fetch_release_list(http, releases_request_url(endpoint, channel));
  if (!body) return err(std::move(body).error());
  auto releases = models::parse_releases(*body);
  if (!releases) return err(release_list_error(releases.error()));

  // 6. The release to stage.
  const auto chosen = choose_release(*releases, channel, *running);
  if (!chosen) {
    // When no release qualifies, whatever was staged is cleared and no version is returned.
    clear_updates_folder(updates_folder);
    return std::optional<std::string>{};
  }

  // 7-8. Already staged and valid: nothing to download.
  const std::string staged_name = staged_entry_name(channel, chosen->version);
  const std::string marker_name = staged_name + ".attempt";
  const fs::path staged = updates_folder / staged_name;
  // The staged entry passes the same verification that a fresh download gets.
  if (verify_package(staged, key, channel, chosen->version)) {
    keep_staged_entry(updates_folder, staged_name, marker_name);
    return std::optional<std::string>{chosen->version};
  }

  // 9. Download afresh into "partial"; the marker of the version stays.
  remove_staged_entry(updates_folder, staged_name);
  const fs::path partial = updates_folder / kPartialFolder;
  fs::create_directories(partial, ec);
  if (ec) return err(storage_error_from_io(ec));

  // 10-11. Download and verify.
  const std::string package = package_file_name(chosen->version, channel);
  // The chosen release's assets, found through the index that `choose_release` returned.
  const DownloadContext context{(*releases)[chosen->index].assets, channel, package, http, partial};
  CoreResult<void> downloaded = download_release_assets(context);
  if (downloaded) {
    auto verified = verify_package(partial, key, channel, chosen->version);
    // A verification failure replaces the download's success, so both failures reach the same
    // cleanup.
    if (!verified) downloaded = err(std::move(verified).error());
  }
  // 13. A failed download or verification leaves nothing behind.
  if (!downloaded) {
    remove_update_entry(partial);
    return err(std::move(downloaded).error());
  }

  // 12. Into place.
  fs::rename(partial, staged, ec);
  // Reached only after a verified download; a failed rename is reported as a storage error.
  if (ec) return err(storage_error_from_io(ec));
  // The version's attempt marker is passed along with the staged entry, as on the already-staged
  // path.
  keep_staged_entry(updates_folder, staged_name, marker_name);
  return std::optional<std::string>{chosen->version};
}

CoreResult<std::optional<std::string>> check_releases(std::string_view endpoint,
                                                      const fs::path& updates_folder,
                                                      const Ed25519PublicKey& key,
                                                      std::string_view channel,
                                                      std::string_view running_version) {
  // A client with default settings, made for this one check and released when it returns.
  auto http = new_update_http_client();
  return check_releases(*http, endpoint, updates_folder, key, channel, running_version);
}

}  // namespace th
