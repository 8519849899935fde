/*
 * Tests the handling of the updates folder. find_staged_package chooses, among the entry names of
 * one channel, the highest version that is above the running one. The sweep functions remove
 * entries by name and never follow links: keep_staged_entry keeps one entry and its marker,
 * remove_staged_entry removes one exact name, remove_foreign_entries drops other channels, and
 * clear_updates_folder empties the folder. Attempt markers are files beside an entry that hold its
 * launch state as short text. Each test builds its folders in a fresh TempFolder, and Outside
 * provides link targets that must survive every sweep.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/update_package/staged.h"
#include "tests/update_package/temp_folder.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text;

// Lists only the direct children of folder, by file name and without recursing, so tests compare
// the whole top level of the updates folder as one set.
std::set<std::string> entry_names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Gives each staged entry a file inside it, so entries are never empty and a sweep must remove
// their content too.
void make_folder_with_file(const fs::path& folder) {
  fs::create_directories(folder);
  write_text(folder / "Tallyhorn-x-full.nupkg", "package");
}

TEST(FindStagedPackageTest, ChoosesTheNewestQualifyingEntry) {
  struct Case {
    const char* name;
    std::vector<const char*> entries;
    const char* channel;
    const char* running;
    const char* expected;  // version text, or nullptr for none
  };
  const Case cases[] = {
      {"numeric not text order",
       {"beta-1.1.0-beta.2", "beta-1.1.0-beta.4", "beta-1.1.0-beta.10"},
       "beta",
       "1.1.0-beta.3",
       "1.1.0-beta.10"},
      {"stable version never on beta", {"beta-1.1.0"}, "beta", "1.1.0-beta.3", nullptr},
      {"stable newer than its betas", {"stable-1.1.0"}, "stable", "1.1.0-beta.3", "1.1.0"},
      {"other channel invisible to beta", {"stable-1.2.0"}, "beta", "1.1.0-beta.3", nullptr},
      {"other channel invisible to stable",
       {"beta-1.2.0-beta.1"},
       "stable",
       "1.1.0-beta.3",
       nullptr},
      {"beta version never on stable", {"stable-1.2.0-beta.1"}, "stable", "1.1.0", nullptr},
      {"same as running is not newer", {"beta-1.1.0-beta.3"}, "beta", "1.1.0-beta.3", nullptr},
      {"older is not newer", {"beta-1.1.0-beta.1"}, "beta", "1.1.0-beta.3", nullptr},
      {"running text no version", {"beta-1.1.0-beta.4"}, "beta", "1.1.0-beta", nullptr},
      {"markers, partial and odd names skipped",
       {"beta-1.1.0-beta.9.attempt", "partial", "beta-", "beta-01.1.0-beta.9", "beta1.2.0-beta.1",
        "beta-1.1.0-beta.5"},
       "beta",
       "1.1.0-beta.3",
       "1.1.0-beta.5"},
      {"empty folder", {}, "beta", "1.1.0-beta.3", nullptr},
  };
  // Each case gets its own updates folder, and every entry is a folder with a file, so only the
  // entry's name decides whether it qualifies.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder updates;
    for (const char* e : c.entries) make_folder_with_file(updates / e);
    auto found = find_staged_package(updates.path(), c.channel, c.running);
    if (c.expected == nullptr) {
      // gtest builds the streamed message only when the expectation fails, which is when found
      // holds a value, so found->version is read only in that case.
      EXPECT_FALSE(found.has_value()) << found->version;
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->version, c.expected);
      // The folder is rebuilt from the channel and the expected version: "beta" and
      // "1.1.0-beta.10" give updates/beta-1.1.0-beta.10.
      EXPECT_EQ(found->folder, updates / (std::string(c.channel) + "-" + c.expected));
    }
  }
}

TEST(FindStagedPackageTest, FilesCountAndAMissingFolderGivesNothing) {
  TempFolder updates;
  // A plain file named like an entry still qualifies, because the search goes by name and not by
  // entry type.
  write_text(updates / "beta-1.1.0-beta.4", "not a folder");
  auto found = find_staged_package(updates.path(), "beta", "1.1.0-beta.3");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->version, "1.1.0-beta.4");

  // A folder that does not exist yields no result rather than an error.
  EXPECT_FALSE(find_staged_package(updates / "missing", "beta", "1.1.0-beta.3").has_value());
}

// A tree outside the updates folder that links must never reach.
struct Outside {
  // Holds a folder and a file that links in the updates folder point to; expect_untouched checks
  // that both still exist after a sweep.
  TempFolder root;
  Outside() {
    fs::create_directories(root / "target");
    write_text(root / "target" / "keep.txt", "precious");
    write_text(root / "file.txt", "precious");
  }
  void expect_untouched() const {
    EXPECT_TRUE(fs::exists(root / "target" / "keep.txt"));
    EXPECT_TRUE(fs::exists(root / "file.txt"));
  }
};

TEST(UpdatesSweepTest, KeepStagedEntryRemovesAllButThePackageAndItsMarker) {
  TempFolder updates;
  Outside outside;
  make_folder_with_file(updates / "beta-1.2.0-beta.1");
  write_text(updates / "beta-1.2.0-beta.1.attempt", "");
  make_folder_with_file(updates / "partial");
  make_folder_with_file(updates / "beta-1.1.0-beta.4");
  write_text(updates / "beta-1.1.0-beta.4.attempt", "reported");
  write_text(updates / "stray.txt", "x");
  fs::create_directory_symlink(outside.root / "target", updates / "linked-folder");
  fs::create_symlink(outside.root / "file.txt", updates / "linked-file");
  // A link inside a removed folder is removed as a link too.
  fs::create_directory_symlink(outside.root / "target", updates / "partial" / "inner-link");
  // invalid_name differs from the kept name only by one trailing byte, so keeping it would show a
  // prefix match instead of an exact one.
  const std::string invalid_name = "beta-1.2.0-beta.1\xff";
  write_text(updates / invalid_name, "x");

  keep_staged_entry(updates.path(), "beta-1.2.0-beta.1", "beta-1.2.0-beta.1.attempt");

  // Everything else goes: another version with its "reported" marker, the partial folder, stray
  // files, both links and invalid_name.
  EXPECT_EQ(entry_names(updates.path()),
            (std::set<std::string>{"beta-1.2.0-beta.1", "beta-1.2.0-beta.1.attempt"}));
  EXPECT_TRUE(fs::exists(updates / "beta-1.2.0-beta.1" / "Tallyhorn-x-full.nupkg"));
  outside.expect_untouched();
}

TEST(UpdatesSweepTest, RemoveStagedEntryRemovesExactlyOneNameAndKeepsItsMarker) {
  TempFolder updates;
  Outside outside;
  make_folder_with_file(updates / "stable-1.2.0");
  write_text(updates / "stable-1.2.0.attempt", "reported");
  make_folder_with_file(updates / "stable-1.2.00");
  // This entry is a link to the outside target, so removing it must drop only the link.
  fs::create_directory_symlink(outside.root / "target", updates / "stable-1.3.0");
  const std::string invalid_name = "stable-1.2.0\xff";
  write_text(updates / invalid_name, "x");

  remove_staged_entry(updates.path(), "stable-1.2.0");
  remove_staged_entry(updates.path(), "stable-1.3.0");  // a link: removed, never followed
  remove_staged_entry(updates.path(), "stable-9.9.9");  // absent: nothing happens

  // Only the exact name goes: stable-1.2.00 and invalid_name share its prefix yet stay, and its
  // own marker is kept.
  EXPECT_EQ(entry_names(updates.path()),
            (std::set<std::string>{"stable-1.2.0.attempt", "stable-1.2.00", invalid_name}));
  outside.expect_untouched();
}

TEST(UpdatesSweepTest, ClearAndForeignSweeps) {
  Outside outside;
  // Builds the same mix in any folder so that both sweeps start from identical content.
  auto fill = [&](const TempFolder& updates) {
    make_folder_with_file(updates / "beta-1.2.0-beta.1");
    write_text(updates / "beta-1.2.0-beta.1.attempt", "1234");
    make_folder_with_file(updates / "stable-1.2.0");
    write_text(updates / "stable-1.2.0.attempt", "");
    make_folder_with_file(updates / "partial");
    write_text(updates / "beta", "no dash");
    fs::create_directory_symlink(outside.root / "target", updates / "beta-link");
    fs::create_directory_symlink(outside.root / "target", updates / "other-link");
    write_text(updates / "beta-\xff", "invalid name");
  };

  TempFolder updates;
  fill(updates);
  remove_foreign_entries(updates.path(), "beta");
  // For "beta", names starting "beta-" stay, even the link beta-link; the other channel,
  // "partial", "beta" without a dash, other-link and the "beta-" name with an invalid trailing
  // byte all go.
  EXPECT_EQ(entry_names(updates.path()),
            (std::set<std::string>{"beta-1.2.0-beta.1", "beta-1.2.0-beta.1.attempt", "beta-link"}));
  outside.expect_untouched();

  TempFolder cleared;
  fill(cleared);
  clear_updates_folder(cleared.path());
  // Clearing removes every entry, links included, without reaching their targets.
  EXPECT_TRUE(entry_names(cleared.path()).empty());
  outside.expect_untouched();

  // A folder that cannot be listed is left alone.
  clear_updates_folder(updates / "missing");
  keep_staged_entry(updates / "missing", "a", "b");
  // Neither sweep creates the folder it was given.
  EXPECT_FALSE(fs::exists(updates / "missing"));
}

TEST(AttemptMarkerTest, WritesAndSurvivesTheRemovalOfItsPackage) {
  TempFolder updates;
  const fs::path folder = updates / "beta-1.1.0-beta.4";
  make_folder_with_file(folder);
  const fs::path marker = attempt_marker_path(folder);

  // The marker is the entry's path plus ".attempt", a sibling rather than a child, so it outlives
  // the entry's folder.
  EXPECT_EQ(marker, updates / "beta-1.1.0-beta.4.attempt");
  // Each state has a fixed text: starting is empty, launched is its number in decimal, shown up to
  // the largest 32-bit unsigned value, and reported is the word "reported".
  const std::pair<AttemptMarker, std::string> written[] = {
      {AttemptMarker::starting(), ""},
      {AttemptMarker::launched(77), "77"},
      {AttemptMarker::launched(4294967295u), "4294967295"},
      {AttemptMarker::reported(), "reported"},
  };
  for (const auto& [m, text] : written) {
    ASSERT_TRUE(write_attempt_marker(marker, m).ok());
    EXPECT_EQ(testing::read_text(marker), text);
  }

  remove_staged_entry(updates.path(), "beta-1.1.0-beta.4");
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(testing::read_text(marker), "reported");
  // No temporary file is left beside it.
  EXPECT_EQ(entry_names(updates.path()), std::set<std::string>{"beta-1.1.0-beta.4.attempt"});

  // The none state deletes the marker instead of writing text.
  ASSERT_TRUE(write_attempt_marker(marker, AttemptMarker::none()).ok());
  EXPECT_FALSE(fs::exists(marker));

  // Writing under a missing folder fails with a Storage error.
  auto failed = write_attempt_marker(updates / "missing" / "x.attempt", AttemptMarker::reported());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, CoreError::Kind::Storage);
}

}  // namespace
}  // namespace th
