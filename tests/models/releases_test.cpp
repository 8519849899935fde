// Releases reply, update manifest and the manifest's member names.
#include <gtest/gtest.h>

#include "core/models/releases.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;

const Manifest kBetaManifest = {
    "Tallyhorn",
    "win-x64",
    "beta",
    "1.4.0-beta.2",
    "9f3c2a71d04be65c1a8e0f2b7d93c4e5a6b1f08d",
    "Tallyhorn-1.4.0-beta.2-beta-full.nupkg",
    "n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=",
};

// manifest_field matches names byte for byte against the seven member names and maps them to 0
// through 6 in declaration order. Any other name maps to 7, including another case, an empty name,
// a prefix, an extra character or a trailing space.
TEST(ManifestField, MapsTheSevenNamesExactly) {
  const std::pair<std::string_view, uint8_t> cases[] = {
      {"app", 0},     {"target", 1},  {"channel", 2},  {"version", 3}, {"commit", 4},
      {"package", 5}, {"sha256", 6},  {"Version", 7},  {"APP", 7},     {"", 7},
      {"sha", 7},     {"sha2566", 7}, {"package ", 7}, {"notes", 7},
  };
  for (const auto& [name, field] : cases) {
    EXPECT_EQ(static_cast<uint8_t>(manifest_field(name)), field) << '"' << name << '"';
  }
}

TEST(ReleasesReply, ReadsTheAssetsOfEveryRelease) {
  auto releases = parse_releases(fixture("releases.json"));
  ASSERT_TRUE(releases.ok()) << releases.error().text();
  ASSERT_EQ(releases->size(), 3u);
  const std::string base = "https://downloads.example.invalid/quorvel/tallyhorn/releases/download/";
  // The first release is compared whole, so its three assets must come back in reply order with
  // exactly these names and URLs.
  const Release beta = {{
      {"release-beta.json", base + "release-beta.json"},
      {"release-beta.sig", base + "release-beta.sig"},
      {"Tallyhorn-1.4.0-beta.2-beta-full.nupkg", base + "Tallyhorn-1.4.0-beta.2-beta-full.nupkg"},
  }};
  EXPECT_EQ((*releases)[0], beta);
  EXPECT_EQ((*releases)[1].assets.size(), 3u);
  EXPECT_EQ((*releases)[1].assets[2].name, "Tallyhorn-1.3.1-stable-full.nupkg");
  // A release whose asset list is empty still reads.
  EXPECT_TRUE((*releases)[2].assets.empty());

  auto empty = parse_releases("[]\n");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  auto escaped =
      parse_releases(R"([{"assets":[{"name":"a\u00e9\/b","browser_download_url":""}]}])");
  ASSERT_TRUE(escaped.ok()) << escaped.error().text();
  EXPECT_EQ((*escaped)[0].assets[0], (Asset{"aé/b", ""}));
}

TEST(ReleasesReply, OneBadReleaseFailsTheReply) {
  // Columns count within the reply text. In "duplicate assets" the column is 22, the closing quote
  // of the second "assets" key. In "release without assets" it is 28, the closing brace of the
  // second release. For "assets not an array" it is 11, the colon just before the `{`.
  const ErrorCase cases[] = {
      {"object instead of array", R"({"assets":[]})", "invalid type: map, expected a sequence", 1,
       0},
      {"release without assets", R"([{"assets":[]},{"name":"v1"}])", "missing field `assets`", 1,
       28},
      {"asset without url", R"([{"assets":[{"name":"x","size":3}]}])",
       "missing field `browser_download_url`", 1, 33},
      {"assets not an array", R"([{"assets":{}}])", "invalid type: map, expected a sequence", 1,
       11},
      {"asset name null", R"([{"assets":[{"name":null,"browser_download_url":"u"}]}])",
       "invalid type: null, expected a string", 1, 24},
      {"duplicate assets", R"([{"assets":[],"assets":[]}])", "duplicate field `assets`", 1, 22},
      {"truncated", R"([{"assets":[)", "EOF while parsing a list", 1, 12},
  };
  // A single bad release or asset fails the whole reply, so no partial list is returned.
  for (const auto& c : cases) expect_error(parse_releases(c.input), c);
}

TEST(ManifestDocument, ReadsBothWrittenForms) {
  // As the release tool writes it (indented, declaration order) and with the members in another
  // order among unknown ones (compact).
  for (const char* name : {"manifest.json", "manifest_reordered.json"}) {
    // The reordered fixture also holds unknown members, so members are matched by name and the
    // others are skipped.
    auto manifest = parse_manifest(fixture(name));
    ASSERT_TRUE(manifest.ok()) << name << ": " << manifest.error().text();
    EXPECT_EQ(*manifest, kBetaManifest) << name;
  }
  // Every member accepts an empty string, and a Manifest read from these texts equals a
  // default-built one.
  auto empty_texts = parse_manifest(
      R"({"app":"","target":"","channel":"","version":"","commit":"","package":"","sha256":""})");
  ASSERT_TRUE(empty_texts.ok()) << empty_texts.error().text();
  EXPECT_EQ(*empty_texts, Manifest{});
}

TEST(ManifestDocument, ErrorsCarryTheirPosition) {
  // "commit missing" is reported at 79, the closing brace where the absence shows. "version as
  // number" is reported at 49, the offending value. "Version" is skipped as an unknown key, so the
  // lowercase member is reported missing.
  const ErrorCase cases[] = {
      {"commit missing",
       R"({"app":"a","target":"t","channel":"c","version":"v","package":"p","sha256":"s"})",
       "missing field `commit`", 1, 79},
      {"version in other case",
       R"({"app":"a","target":"t","channel":"c","Version":"v","commit":"x","package":"p","sha256":"s"})",
       "missing field `version`", 1, 92},
      {"version as number",
       R"({"app":"a","target":"t","channel":"c","version":1,"commit":"x","package":"p","sha256":"s"})",
       "invalid type: integer `1`, expected a string", 1, 49},
      {"duplicate app", R"({"app":"a","app":"b"})", "duplicate field `app`", 1, 16},
      {"array", R"(["Tallyhorn"])", "invalid type: sequence, expected struct Manifest", 1, 0},
      {"not json", "Tallyhorn", "expected value", 1, 1},
  };
  for (const auto& c : cases) expect_error(parse_manifest(c.input), c);
}

}  // namespace
}  // namespace th::models
