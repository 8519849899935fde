/*
 * Tests shared helpers. They cover Result with value, error, shared types and void; placeholder
 * filling; quoting in the Json and Message styles; Unicode lower-casing, properties, UTF-8 checks
 * and trimming; the manual clock; and atomic file writes. Each AtomicFileTest runs in its own
 * temporary folder, made in SetUp and removed in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/util/atomic_file.h"
#include "core/util/clock.h"
#include "core/util/format.h"
#include "core/util/quoted.h"
#include "core/util/result.h"
#include "core/util/unicode.h"

namespace th {
namespace {

namespace fs = std::filesystem;

TEST(ResultTest, ValueErrorAndSameTypes) {
  Result<int, std::string> ok = 3;
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 3);
  // err marks the value as an error, which is what lets a Result whose value and error share a
  // type tell them apart.
  Result<int, std::string> bad = err(std::string("no"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no");
  EXPECT_EQ(bad.value_or(7), 7);
  // The value and the error may share a type.
  Result<std::string, std::string> s = std::string("v");
  Result<std::string, std::string> e = err(std::string("e"));
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(e.error(), "e");
  Result<void, std::string> v;
  EXPECT_TRUE(v.ok());
  Result<void, std::string> ve = err("x");
  EXPECT_EQ(ve.error(), "x");
}

TEST(FormatTest, FillsPlaceholders) {
  EXPECT_EQ(fill("{}#{}", "Name", "EUW"), "Name#EUW");
  EXPECT_EQ(fill("{} s", uint64_t{120}), "120 s");
}

TEST(QuotedTest, JsonStringsAndMessageQuotes) {
  const std::string text("a\"b\\c\n\r\t\b\f\x01\x1f\x7f\xc3\xa9", 15);
  EXPECT_EQ(quoted(text, QuoteStyle::Json),
            "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\xc3\xa9\"");
  EXPECT_EQ(quoted(text, QuoteStyle::Message),
            "\"a\\\"b\\\\c\\n\\r\\t\\u{8}\\u{c}\\u{1}\\u{1f}\\u{7f}\xc3\xa9\"");
  EXPECT_EQ(quoted(std::string_view("\0", 1), QuoteStyle::Json), "\"\\u0000\"");
  EXPECT_EQ(quoted(std::string_view("\0", 1), QuoteStyle::Message), "\"\\0\"");
  std::string out = "x=";
  // append_quoted adds to the existing text; an empty input still gives its two quotes.
  append_quoted(out, "", QuoteStyle::Json);
  EXPECT_EQ(out, "x=\"\"");
}

TEST(UnicodeTest, LowerCaseIsFullAndLocaleIndependent) {
  const std::pair<std::string, std::string> cases[] = {
      {"ABC", "abc"},
      {"\xC4\xB0", "i\xCC\x87"},                                 // İ -> i + combining dot
      {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},  // ΣΑΣ -> σας
      {"\xE1\xBA\x9E", "\xC3\x9F"},                              // ẞ -> ß
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(unicode::to_lower(in), out) << in;
}

TEST(UnicodeTest, Properties) {
  EXPECT_TRUE(unicode::is_alphabetic(U'a'));
  EXPECT_TRUE(unicode::is_alphabetic(U'\u2160'));  // Ⅰ (Nl)
  EXPECT_TRUE(unicode::is_alphabetic(U'\u0345'));  // Mn with Alphabetic
  EXPECT_FALSE(unicode::is_alphabetic(U'1'));
  for (char32_t c : {U'1', U'\u0663', U'\u2160', U'\u00BD', U'\u00B2'})
    EXPECT_TRUE(unicode::is_numeric(c));
  EXPECT_FALSE(unicode::is_numeric(U'x'));
}

TEST(UnicodeTest, Utf8Validation) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"Renée", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // lone continuation byte
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(unicode::is_valid_utf8(bytes), valid) << bytes;
}

TEST(UnicodeTest, TrimRemovesUnicodeWhiteSpace) {
  EXPECT_EQ(unicode::trim("  a b \t\n"), "a b");
  // Non-ASCII spaces are trimmed too, not only ASCII white space.
  EXPECT_EQ(unicode::trim("\xE3\x80\x80x\xC2\xA0"), "x");  // ideographic space, no-break space
  EXPECT_EQ(unicode::trim("   "), "");
  EXPECT_EQ(unicode::trim(""), "");
}

TEST(ClockTest, ManualClockSleepAdvances) {
  // The clock starts at 1000 ms; one sleep advances wall and monotonic time alike, giving 1000 +
  // 120000 = 121000, and adds to the total slept.
  ManualClock c(1000);
  const auto m0 = c.monotonic();
  c.sleep_for(Millis(120'000));
  EXPECT_EQ(c.wall_ms(), 121'000);
  EXPECT_EQ(c.monotonic() - m0, Millis(120'000));
  EXPECT_EQ(c.slept(), Millis(120'000));
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name give each test its own folder.
    dir_ = fs::temp_directory_path() /
           ("th_atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicFileTest, TemporaryPathReplacesLastExtension) {
  EXPECT_EQ(temporary_path_of("/a/catalog.json"), fs::path("/a/catalog.part"));
  // Only the last extension is replaced; a name without one gets ".part" appended.
  EXPECT_EQ(temporary_path_of("/a/Aatrox.50.30.jpg"), fs::path("/a/Aatrox.50.30.part"));
  EXPECT_EQ(temporary_path_of("/a/noext"), fs::path("/a/noext.part"));
}

TEST_F(AtomicFileTest, ReplacesWholeAndLeavesNoTemporary) {
  const fs::path target = dir_ / "config.toml";
  // A long write followed by a short one shows the whole file is replaced, with no old tail left.
  ASSERT_TRUE(write_file_atomically(target, std::string(10000, 'a')));
  ASSERT_TRUE(write_file_atomically(target, "short"));
  EXPECT_EQ(read_file(target).value(), "short");
  EXPECT_FALSE(fs::exists(dir_ / "config.part"));
}

TEST_F(AtomicFileTest, FailedRenameKeepsTargetAndRemovesTemporary) {
  // A target that is a non-empty folder cannot be replaced by a file.
  const fs::path target = dir_ / "12.png";
  // A non-empty folder at the target makes the final rename fail.
  fs::create_directories(target / "inner");
  auto r = write_file_atomically_checked(target, "bytes");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(fs::is_directory(target));
  // The temporary is removed even though the write failed.
  EXPECT_FALSE(fs::exists(dir_ / "12.part"));
}

TEST_F(AtomicFileTest, ReadFileFailsOnFolderAndMissingFile) {
  EXPECT_FALSE(read_file(dir_).ok());
  EXPECT_FALSE(read_file(dir_ / "missing").ok());
}

TEST_F(AtomicFileTest, MissingFolderFails) {
  // A missing parent folder makes the write fail rather than creating the folder.
  EXPECT_FALSE(write_file_atomically(dir_ / "missing" / "x.json", "x"));
}

}  // namespace
}  // namespace th
