/*
 * Parses version texts into PackageVersion, decides which channel a version belongs to, and builds
 * the updates folder's file and folder names from a channel and a version text. Parsing splits off
 * the first "-beta." and its number, then reads exactly three dot-separated numbers, each through
 * the shortest-form check.
 */
#include "core/update_package/version.h"

#include <charconv>

#include "core/util/format.h"

namespace th {

namespace {

constexpr std::string_view kBetaSuffix = "-beta.";

// A number in shortest form: ASCII digits only, below 2^64, and written back in decimal exactly
// as given (so "+1", "01" and "007" fail; a lone "0" passes).
std::optional<uint64_t> parse_shortest_number(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // from_chars would accept leading zeros, so "007" and "7" would otherwise both give 7 and two
  // texts could name one version.
  if (piece.size() > 1 && piece.front() == '0') return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // from_chars reports result_out_of_range for 2^64 or more, so such a piece fails here.
  if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PackageVersion> parse_package_version(std::string_view text) {
  PackageVersion version;
  std::string_view base = text;
  if (auto at = text.find(kBetaSuffix); at != std::string_view::npos) {
    base = text.substr(0, at);
    auto beta = parse_shortest_number(text.substr(at + kBetaSuffix.size()));
    // A beta of 0 is refused, and so is kStable, so that no beta equals the stable release:
    // "1.2.0-beta.3" gives beta 3, below the stable 1.2.0.
    if (!beta || *beta == 0 || *beta == PackageVersion::kStable) return std::nullopt;
    version.beta = *beta;
  }
  uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  size_t start = 0;
  for (size_t i = 0; i < 3; ++i) {
    size_t dot = base.find('.', start);
    bool last = i == 2;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto piece = base.substr(start, last ? std::string_view::npos : dot - start);
    auto number = parse_shortest_number(piece);
    if (!number) return std::nullopt;
    *fields[i] = *number;
    start = dot + 1;
  }
  return version;
}

bool version_qualifies_for(const PackageVersion& version, std::string_view channel) {
  if (channel == kBetaChannel) return !version.is_stable();
  if (channel == kStableChannel) return version.is_stable();
  return false;
}

std::string staged_entry_name(std::string_view channel, std::string_view version) {
  return fill("{}-{}", channel, version);
}

std::string package_file_name(std::string_view version, std::string_view channel) {
  return fill("Tallyhorn-{}-{}-full.nupkg", version, channel);
}

std::string manifest_file_name(std::string_view channel) {
  return fill("release-{}.json", channel);
}

std::string signature_file_name(std::string_view channel) {
  return fill("release-{}.sig", channel);
}

std::filesystem::path attempt_marker_path(const std::filesystem::path& package_folder) {
  // "folder/" names the same folder as "folder": the marker goes beside it either way.
  std::filesystem::path marker =
      package_folder.has_filename() ? package_folder : package_folder.parent_path();
  marker += ".attempt";
  return marker;
}

}  // namespace th
