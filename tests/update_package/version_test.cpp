/*
 * Tests version texts of the form major.minor.patch with an optional -beta.N suffix. Parsing
 * rejects leading zeros, signs, spaces, other suffixes, a beta of 0 and values past uint64.
 * Ordering goes field by field, with a stable version above its betas. Also tested: which versions
 * qualify for a channel, and the names the updates folder uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/update_package/version.h"

namespace th {
namespace {

TEST(PackageVersionTest, ParsesVersionTexts) {
  struct Case {
    const char* text;
    uint64_t major, minor, patch, beta;
  };
  const Case cases[] = {
      {"1.2.3", 1, 2, 3, PackageVersion::kStable},
      {"0.0.0", 0, 0, 0, PackageVersion::kStable},
      {"1.2.3-beta.7", 1, 2, 3, 7},
      {"1.1.0-beta.3", 1, 1, 0, 3},
      {"18446744073709551615.0.0", UINT64_MAX, 0, 0, PackageVersion::kStable},
      {"1.0.0-beta.18446744073709551614", 1, 0, 0, 18446744073709551614ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_package_version(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->beta, c.beta);
  }
}

TEST(PackageVersionTest, RejectsTextsThatAreNoVersion) {
  const char* texts[] = {
      "",
      "1.2",
      "1.2.3.4",
      "1.2.3-rc.1",
      "1.2.3-beta.0",
      "1.2.3-beta.",
      "1.2.3-beta.01",
      "1.2.3-beta.1-beta.2",
      "1.2.3-beta.18446744073709551615",  // the stable marker is no beta number
      "1.2.3-beta.18446744073709551616",
      "18446744073709551616.0.0",
      "01.2.3",
      "1.02.3",
      "1.2.007",
      "+1.2.3",
      "-1.2.3",
      "1..3",
      ".1.2",
      "1.2.",
      " 1.2.3",
      "1.2.3 ",
      "1.2.3-beta.+4",
      "1.2.3-BETA.4",
      "1.2.3-beta.4 ",
      "1.2.3beta.4",
      "\xd9\xa1.2.3",  // ARABIC-INDIC DIGIT ONE is no ASCII digit
  };
  for (const char* text : texts) {
    EXPECT_FALSE(parse_package_version(text).has_value()) << '"' << text << '"';
  }
  // The string_view keeps the NUL inside the input; a const char* would stop before it and parse
  // "1.2.3".
  EXPECT_FALSE(parse_package_version(std::string_view("1.2.3\0", 6)).has_value());
}

TEST(PackageVersionTest, OrdersFieldByFieldWithStableAboveItsBetas) {
  // Ascending order; every text must sort strictly after the one before it.
  const char* ascending[] = {
      "0.0.0",         "0.0.1-beta.1",   "0.0.1",        "0.1.0",
      "0.9.10",        "1.1.0-beta.2",   "1.1.0-beta.3", "1.1.0-beta.4",
      "1.1.0-beta.10", "1.1.0",          "1.2.0-beta.1", "1.2.0",
      "1.10.0",        "2.0.0-beta.999", "2.0.0",        "10.0.0-beta.1",
  };
  std::vector<PackageVersion> versions;
  for (const char* t : ascending) versions.push_back(*parse_package_version(t));
  for (size_t i = 1; i < versions.size(); ++i) {
    // Each neighbour pair is checked in both directions: beta.10 after beta.4 shows numeric order,
    // 1.1.0 after all its betas, and 10.0.0-beta.1 after 2.0.0.
    EXPECT_LT(versions[i - 1], versions[i]) << ascending[i - 1] << " < " << ascending[i];
    EXPECT_GT(versions[i], versions[i - 1]);
  }
  EXPECT_EQ(*parse_package_version("1.1.0"), *parse_package_version("1.1.0"));
}

TEST(PackageVersionTest, ChannelQualification) {
  const auto stable = *parse_package_version("1.2.0");
  const auto beta = *parse_package_version("1.2.0-beta.1");
  EXPECT_TRUE(version_qualifies_for(stable, "stable"));
  EXPECT_FALSE(version_qualifies_for(stable, "beta"));
  EXPECT_TRUE(version_qualifies_for(beta, "beta"));
  EXPECT_FALSE(version_qualifies_for(beta, "stable"));
  // Channel names must match exactly, case included, and an empty channel accepts nothing.
  EXPECT_FALSE(version_qualifies_for(stable, "Stable"));
  EXPECT_FALSE(version_qualifies_for(beta, ""));
}

TEST(UpdateNamesTest, NamesOfTheUpdatesFolder) {
  EXPECT_EQ(staged_entry_name("stable", "1.2.0"), "stable-1.2.0");
  EXPECT_EQ(staged_entry_name("beta", "1.1.0-beta.4"), "beta-1.1.0-beta.4");
  EXPECT_EQ(package_file_name("1.2.0", "stable"), "Tallyhorn-1.2.0-stable-full.nupkg");
  EXPECT_EQ(package_file_name("1.1.0-beta.4", "beta"), "Tallyhorn-1.1.0-beta.4-beta-full.nupkg");
  EXPECT_EQ(manifest_file_name("stable"), "release-stable.json");
  EXPECT_EQ(signature_file_name("beta"), "release-beta.sig");
  EXPECT_EQ(attempt_marker_path("/u/updates/beta-1.1.0-beta.4"),
            std::filesystem::path("/u/updates/beta-1.1.0-beta.4.attempt"));
  // A trailing separator is dropped before ".attempt" is appended.
  EXPECT_EQ(attempt_marker_path("/u/updates/beta-1.1.0-beta.4/"),
            std::filesystem::path("/u/updates/beta-1.1.0-beta.4.attempt"));
}

}  // namespace
}  // namespace th
