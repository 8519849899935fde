#pragma once
// Release versions and the names that the update steps share: the version text of a release and
// its order, and the names of the files and folders of the updates folder.
//
// A channel is passed around by its lower-case name, "stable" or "beta", which is also how it is
// written in every file and folder name.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace th {

inline constexpr std::string_view kStableChannel = "stable";
inline constexpr std::string_view kBetaChannel = "beta";

// The parsed form of a version text "X.Y.Z" or "X.Y.Z-beta.N". A stable version holds the largest
// 64-bit value in `beta`, so it is newer than every beta of the same X.Y.Z.
struct PackageVersion {
  static constexpr uint64_t kStable = UINT64_MAX;

  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  uint64_t beta = kStable;

  bool is_stable() const { return beta == kStable; }
  // Field by field in the order major, minor, patch, beta; newer means strictly greater.
  auto operator<=>(const PackageVersion&) const = default;
};

// The version of a version text, or none when the text is not one: three numbers joined by ".",
// optionally followed by "-beta." and a number from 1 to 2^64 - 2; every number is ASCII digits in
// shortest form (no sign, no leading zero) below 2^64.
std::optional<PackageVersion> parse_package_version(std::string_view text);

// Whether a version belongs to a channel: stable versions to "stable", betas to "beta"; none to
// any other name.
bool version_qualifies_for(const PackageVersion& version, std::string_view channel);

// "{}-{}" of the channel's name and the version text: the folder of a staged package.
std::string staged_entry_name(std::string_view channel, std::string_view version);

// "Tallyhorn-{}-{}-full.nupkg" of the version text and the channel's name.
std::string package_file_name(std::string_view version, std::string_view channel);

// "release-{}.json" and "release-{}.sig" of the channel's name.
std::string manifest_file_name(std::string_view channel);
std::string signature_file_name(std::string_view channel);

// The attempt marker of a staged package folder: the same path with ".attempt" appended to its
// last component (a file beside the folder, not inside it).
std::filesystem::path attempt_marker_path(const std::filesystem::path& package_folder);

}  // namespace th
