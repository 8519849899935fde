/*
 * Table tests for choose_release, which picks among listed releases the one to stage for a channel
 * and a running version, returning its index and version text or nullopt; a second test checks the
 * query that releases_request_url appends for each channel.
 */
#include <gtest/gtest.h>

#include "core/update_package/releases.h"

namespace th {
namespace {

// Builds a release with the given asset names in order, each with an address derived from its
// name, so each case controls exactly which files are present.
models::Release release(std::vector<std::string> names) {
  models::Release r;
  for (auto& n : names) r.assets.push_back({n, "https://example.invalid/" + n});
  return r;
}

// The three assets of a complete release of the channel, and the package asset first.
models::Release complete(const std::string& channel, const std::string& version) {
  // The package name puts the version between the app prefix and "-<channel>-full.nupkg", so
  // choose_release reads the version from there.
  return release({"Tallyhorn-" + version + "-" + channel + "-full.nupkg",
                  "release-" + channel + ".json", "release-" + channel + ".sig"});
}

TEST(ChooseReleaseTest, Rules) {
  // Dereferenced without a check: the cases assume this text parses.
  const auto running = *parse_package_version("1.1.0-beta.3");
  struct Case {
    const char* name;
    std::vector<models::Release> releases;
    const char* channel;
    std::optional<ChosenRelease> expected;
  };
  // Versions compare numerically, so beta.10 beats beta.5 and beta.4 and the chosen index is 1; in
  // the equal-version case the later release wins, giving index 1 again; the path-like version
  // text and the prefix/suffix overlap both yield no version and no choice.
  const Case cases[] = {
      {"greatest version, not the first",
       {complete("beta", "1.1.0-beta.4"), complete("beta", "1.1.0-beta.10"),
        complete("beta", "1.1.0-beta.5")},
       "beta",
       ChosenRelease{1, "1.1.0-beta.10"}},
      {"no signature asset never qualifies",
       {release({"Tallyhorn-1.9.0-beta.1-beta-full.nupkg", "release-beta.json"}),
        complete("beta", "1.1.0-beta.4")},
       "beta",
       ChosenRelease{1, "1.1.0-beta.4"}},
      {"no manifest asset never qualifies",
       {release({"Tallyhorn-1.9.0-beta.1-beta-full.nupkg", "release-beta.sig"})},
       "beta",
       std::nullopt},
      {"the other channel's files do not count",
       {release({"Tallyhorn-1.9.0-beta.1-beta-full.nupkg", "release-stable.json",
                 "release-stable.sig"})},
       "beta",
       std::nullopt},
      {"package assets of the other channel are ignored",
       {release({"Tallyhorn-1.9.0-stable-full.nupkg", "Tallyhorn-1.1.0-beta.4-beta-full.nupkg",
                 "release-beta.json", "release-beta.sig"})},
       "beta",
       ChosenRelease{0, "1.1.0-beta.4"}},
      {"only the first package asset counts",
       {release({"Tallyhorn-1.1.0-beta.x-beta-full.nupkg", "Tallyhorn-1.1.0-beta.4-beta-full.nupkg",
                 "release-beta.json", "release-beta.sig"})},
       "beta",
       std::nullopt},
      {"prefix and suffix do not overlap",
       {release({"Tallyhorn-beta-full.nupkg"})},
       "beta",
       std::nullopt},
      {"equal versions: the later release wins",
       {complete("beta", "1.1.0-beta.4"), complete("beta", "1.1.0-beta.4")},
       "beta",
       ChosenRelease{1, "1.1.0-beta.4"}},
      {"a stable version on the stable channel",
       {complete("stable", "1.1.0")},
       "stable",
       ChosenRelease{0, "1.1.0"}},
      {"a beta version never on the stable channel",
       {release({"Tallyhorn-1.2.0-beta.1-stable-full.nupkg", "release-stable.json",
                 "release-stable.sig"})},
       "stable",
       std::nullopt},
      {"a version text that could leave the folder is no version",
       {release(
           {"Tallyhorn-../../1.2.0-beta-full.nupkg", "release-beta.json", "release-beta.sig"})},
       "beta",
       std::nullopt},
      {"no releases", {}, "beta", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_release(c.releases, c.channel, running), c.expected);
  }
}

TEST(ReleasesRequestTest, QueryOfEachChannel) {
  // Each channel appends draft=false and limit=10; only beta sets pre-release=true.
  EXPECT_EQ(
      releases_request_url("https://h/api/v1/repos/quorvel/tallyhorn/releases", "beta"),
      "https://h/api/v1/repos/quorvel/tallyhorn/releases?draft=false&pre-release=true&limit=10");
  EXPECT_EQ(releases_request_url("https://h/r", "stable"),
            "https://h/r?draft=false&pre-release=false&limit=10");
}

}  // namespace
}  // namespace th
