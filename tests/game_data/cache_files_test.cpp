/*
 * Tests the cache-file helpers: the filter that decides which champion keys may become file names,
 * the temporary sibling path used while writing, the write that goes through that temporary file
 * and renames it over the target, and the listing of a folder's regular file names. Each fixture
 * test gets a fresh folder under the system temp directory and removes it afterwards.
 */
#include "core/game_data/cache_files/cache_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace th {
namespace {

namespace fs = std::filesystem;

class CacheFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus the test name keep concurrent test binaries and tests apart; the
    // remove_all that follows clears a folder left by a crashed run.
    dir_ = fs::temp_directory_path() /
           ("th_cache_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Reads the whole file as raw bytes; a missing file gives an empty string because the stream
  // fails at once.
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// Only non-empty keys of ASCII letters and digits pass, so apostrophes, spaces, dots, both slash
// kinds, non-ASCII bytes and an embedded NUL are all refused.
TEST(PlainChampionIdTest, OnlyAsciiLettersAndDigits) {
  const std::pair<std::string, bool> cases[] = {
      {"Aatrox", true},
      {"MonkeyKing", true},
      {"Zaahen2", true},
      {"", false},
      {"Kai'Sa", false},
      {"Lee Sin", false},
      {"Dr.Mundo", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"Ren\xC3\xA9", false},  // Renée
      {std::string("A\0b", 3), false},
  };
  for (const auto& [key, plain] : cases) EXPECT_EQ(is_plain_champion_id(key), plain) << key;
}

// Only the final extension is swapped for .part, so dotted stems keep their inner dots and the
// temporary stays in the target's folder.
TEST_F(CacheFilesTest, TemporaryNameReplacesTheLastExtension) {
  EXPECT_EQ(temporary_path_of(dir_ / "Aatrox.jpg"), dir_ / "Aatrox.part");
  EXPECT_EQ(temporary_path_of(dir_ / "Aatrox.50.30.jpg"), dir_ / "Aatrox.50.30.part");
  EXPECT_EQ(temporary_path_of(dir_ / "catalog.json"), dir_ / "catalog.part");
  EXPECT_EQ(temporary_path_of(dir_ / "12.png"), dir_ / "12.part");
}

TEST_F(CacheFilesTest, WriteCreatesAndReplacesWhole) {
  const fs::path target = dir_ / "Aatrox.50.30.jpg";
  ASSERT_TRUE(write_file_atomically(target, std::string(5000, 'a')));
  EXPECT_EQ(contents(target), std::string(5000, 'a'));
  // 5000 bytes and then 5: the second write must truncate, not leave the tail of the first.
  ASSERT_TRUE(write_file_atomically(target, "short"));
  EXPECT_EQ(contents(target), "short");
  EXPECT_FALSE(fs::exists(dir_ / "Aatrox.50.30.part"));
  // A leftover temporary file from an earlier crash is simply overwritten.
  std::ofstream(dir_ / "catalog.part") << "stale stale stale";
  ASSERT_TRUE(write_file_atomically(dir_ / "catalog.json", "{}"));
  EXPECT_EQ(contents(dir_ / "catalog.json"), "{}");
  EXPECT_FALSE(fs::exists(dir_ / "catalog.part"));
}

TEST_F(CacheFilesTest, FailedRenameLeavesTargetAndRemovesTemporary) {
  // A non-empty directory at the target cannot be replaced by a file.
  const fs::path target = dir_ / "Aatrox.jpg";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(write_file_atomically(target, "bytes"));
  // The directory and its content survive the failed rename, and the temporary written before it
  // is removed.
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(dir_ / "Aatrox.part"));
  // A missing folder: nothing can be created.
  EXPECT_FALSE(write_file_atomically(dir_ / "missing" / "x.png", "bytes"));
  // The write creates no parent folder.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// A subdirectory, a symlink to a regular file and a dangling symlink are all left out, so links
// are not followed.
TEST_F(CacheFilesTest, ListingHoldsRegularFilesOnly) {
  std::ofstream(dir_ / "Aatrox.png") << "p";
  std::ofstream(dir_ / "Ahri.png") << "p";
  fs::create_directories(dir_ / "12.png");
  fs::create_symlink(dir_ / "Aatrox.png", dir_ / "Link.png");
  fs::create_symlink(dir_ / "nowhere", dir_ / "Dangling.png");
  const std::string raw_name = "raw\xFF\xFE.png";  // not UTF-8: kept byte for byte
  std::ofstream(dir_ / raw_name) << "p";
  const std::set<std::string> expected = {"Aatrox.png", "Ahri.png", raw_name};
  EXPECT_EQ(list_file_names(dir_), expected);
  // A missing path and a path naming a file both give an empty set rather than an error.
  EXPECT_TRUE(list_file_names(dir_ / "missing").empty());
  EXPECT_TRUE(list_file_names(dir_ / "Aatrox.png").empty());  // a file is no folder
}

}  // namespace
}  // namespace th
