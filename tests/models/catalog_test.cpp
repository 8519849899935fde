// The game-data catalog file: reading, the compact writer and their round trip.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/models/catalog.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using catalog::Stored;
using catalog::StoredAugment;
using catalog::StoredItem;
using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;

// Reads text that must be valid and records a failure otherwise. On failure it returns a default
// Stored, so callers can keep comparing without dereferencing a failed result.
Stored parsed(std::string_view text) {
  auto stored = parse_catalog(text);
  EXPECT_TRUE(stored.ok()) << stored.error().text();
  return stored.ok() ? *stored : Stored{};
}

// A catalog of one augment whose values hold `numbers` under the name "x".
Stored with_numbers(const std::vector<double>& numbers) {
  StoredAugment augment;
  augment.id = 1;
  augment.name_id = "n";
  augment.name = "N";
  // The single values entry is named "x", which is the name values_text looks for in the written
  // text.
  augment.values = {{"x", numbers}};
  Stored stored;
  stored.version = "v";
  stored.format = 1;
  stored.augments.push_back(augment);
  return stored;
}

// The written text of the numbers of `with_numbers`.
std::string values_text(const std::vector<double>& numbers) {
  // Cuts the written text between the opening `"values":{"x":[` and the next `]`. The result is
  // the comma-separated numbers alone, and an empty string for an empty vector.
  const std::string text = encode_catalog(with_numbers(numbers));
  const std::string open = "\"values\":{\"x\":[";
  const size_t from = text.find(open) + open.size();
  return text.substr(from, text.find(']', from) - from);
}

// Reading the canonical fixture and writing it back must give identical bytes. This file therefore
// pins down the writer's member order, spacing, and number and string forms. The second augment
// spells out the defaults: no rarity, an empty summary, no values and an empty icon.
TEST(CatalogFile, CanonicalFileRoundTripsByteForByte) {
  const std::string file = fixture("catalog.json");
  const Stored stored = parsed(file);
  EXPECT_EQ(stored.version, "14.23.1");
  EXPECT_EQ(stored.format, 1u);
  EXPECT_FALSE(stored.icons_complete);
  ASSERT_EQ(stored.items.size(), 3u);
  EXPECT_EQ(stored.items[1], (StoredItem{447104, "Chapeau \"pointu\"", "", "447104.png"}));
  EXPECT_EQ(stored.items[2].description, "ligne 1\nligne 2\tfin \\ a/b \x01\x1f\b\f\r");
  ASSERT_EQ(stored.augments.size(), 3u);
  EXPECT_EQ(stored.augments[0].rarity, "kSilver");
  EXPECT_EQ(stored.augments[0].values.at("AdaptiveForce"),
            (std::vector<double>{0.1, 3.0, -0.25, 0.0}));
  EXPECT_EQ(stored.augments[0].values.at("Small"),
            (std::vector<double>{0.00001, 1.5e-7, 5e-324, -9.99e-6}));
  EXPECT_EQ(stored.augments[1],
            (StoredAugment{205, "Goredrink", "Buveur de sang", std::nullopt, "", {}, ""}));

  EXPECT_EQ(encode_catalog(stored), file);
}

TEST(CatalogFile, LooseFormReadsToTheSameRecordAndBytes) {
  // Other member order, indentation, \u escapes, integers for floats, unknown members anywhere,
  // absent defaulted members and a final CR LF.
  const std::string canonical = fixture("catalog.json");
  const Stored loose = parsed(fixture("catalog_loose.json"));
  // The loose file must read to the same record and then be written as exactly the canonical
  // bytes. Written output never depends on how the input was laid out.
  EXPECT_EQ(loose, parsed(canonical));
  EXPECT_EQ(encode_catalog(loose), canonical);
}

// An absent `format` reads as 0, and absent `description`, `summary` and `values` read as empty; a
// null rarity reads as no rarity. Inside a values map a repeated name is allowed and the last one
// wins, so "v" holds only 4. The writer then emits every member, defaults included, in a fixed
// order, and writes whole numbers such as 4 as 4.0.
TEST(CatalogFile, DefaultsAreAppliedAndWrittenBack) {
  const Stored stored = parsed(
      R"({"version":"1","icons_complete":true,"items":[{"id":7,"name":"I","icon":"7.png"}],)"
      R"("augments":[{"id":2,"name_id":"a","name":"A","icon":"","rarity":null},)"
      R"({"id":3,"name_id":"b","name":"B","icon":"b.png","values":{"v":[3,-2,1.5],"v":[4]}}]})");
  EXPECT_EQ(stored.format, 0u);
  EXPECT_EQ(stored.items[0].description, "");
  EXPECT_EQ(stored.augments[0].rarity, std::nullopt);
  EXPECT_EQ(stored.augments[0].summary, "");
  EXPECT_TRUE(stored.augments[0].values.empty());
  EXPECT_EQ(stored.augments[1].rarity, std::nullopt);
  EXPECT_EQ(stored.augments[1].values, (catalog::Values{{"v", {4.0}}}));
  EXPECT_EQ(encode_catalog(stored),
            R"({"version":"1","format":0,"icons_complete":true,)"
            R"("items":[{"id":7,"name":"I","description":"","icon":"7.png"}],"augments":[)"
            R"({"id":2,"name_id":"a","name":"A","rarity":null,"summary":"","values":{},"icon":""},)"
            R"({"id":3,"name_id":"b","name":"B","rarity":null,"summary":"","values":{"v":[4.0]},)"
            R"("icon":"b.png"}]})");

  // With all lists and texts empty, the record equals a default Stored. Writing it still lists all
  // five top-level members.
  const Stored empty = parsed(R"({"augments":[],"items":[],"icons_complete":false,"version":""})");
  EXPECT_EQ(empty, Stored{});
  EXPECT_EQ(encode_catalog(empty),
            R"({"version":"","format":0,"icons_complete":false,"items":[],"augments":[]})");
}

TEST(CatalogFile, ValuesAreWrittenInNameOrder) {
  const Stored stored = parsed(
      R"({"version":"v","icons_complete":false,"items":[],"augments":[{"id":1,"name_id":"n",)"
      R"("name":"N","icon":"","values":{"b":[1],"B":[2],"a":[],"\u00e9":[0.5],"A":[3]}}]})");
  const std::string text = encode_catalog(stored);
  EXPECT_NE(text.find(R"("values":{"A":[3.0],"B":[2.0],"a":[],"b":[1.0],"é":[0.5]})"),
            std::string::npos)
      << text;
}

// The writer uses the shortest text that reads back to the same double. In these cases whole
// numbers in plain notation end in ".0", and plain notation is used from 0.00001 up to
// 9999999999999998. Exponent form is used outside that range: 9.999999999999999e-6 sits just below
// 0.00001, and 1e16 is at the upper edge. Exponents carry no plus sign and no leading zeros.
TEST(CatalogFile, NumbersTakeTheirShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {3, "3.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-0.25, "-0.25"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {100, "100.0"},
      {123.456, "123.456"},
      {0.00001, "0.00001"},
      {-0.000012, "-0.000012"},
      {9.999999999999999e-6, "9.999999999999999e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {123456789012345.6, "123456789012345.6"},
      {1e16, "1e16"},
      {-1e16, "-1e16"},
      {1.25e21, "1.25e21"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
  };
  // Each text is also read back inside a whole catalog and compared bit for bit. This catches a
  // lost sign on -0.0, which == would accept.
  for (const auto& c : cases) {
    EXPECT_EQ(values_text({c.value}), c.text) << c.text;
    const std::string back = R"({"version":"v","icons_complete":false,"items":[],"augments":[)"
                             R"({"id":1,"name_id":"n","name":"N","icon":"","values":{"x":[)" +
                             std::string(c.text) + "]}}]}";
    const Stored read = parsed(back);
    ASSERT_EQ(read.augments.size(), 1u);
    const double got = read.augments[0].values.at("x").at(0);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.value)) << c.text;
  }
  EXPECT_EQ(values_text({}), "");
  EXPECT_EQ(values_text({1, 2.5, -3}), "1.0,2.5,-3.0");
}

// Random 64-bit patterns reach every exponent. Non-finite patterns are dropped because they do not
// survive writing.
TEST(CatalogFile, RandomNumbersRoundTripExactly) {
  std::mt19937_64 bits(20240607);
  std::vector<double> numbers;
  while (numbers.size() < 4000) {
    const double d = std::bit_cast<double>(bits());
    if (std::isfinite(d)) numbers.push_back(d);
  }
  // Plus values in the plain-notation range, where the point is placed by hand.
  std::uniform_real_distribution<double> plain(-1e16, 1e16);
  // Each plain-range draw is divided by a power of ten from 1 to 1e21 as i cycles through 22
  // steps. Many values therefore need the decimal point placed inside their digits.
  for (int i = 0; i < 2000; ++i) numbers.push_back(plain(bits) / std::pow(10.0, i % 22));

  const std::string text = encode_catalog(with_numbers(numbers));
  const Stored read = parsed(text);
  ASSERT_EQ(read.augments.size(), 1u);
  const auto& back = read.augments[0].values.at("x");
  ASSERT_EQ(back.size(), numbers.size());
  // The first mismatch stops the loop and prints its index and its written text.
  for (size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(std::bit_cast<uint64_t>(back[i]), std::bit_cast<uint64_t>(numbers[i]))
        << i << ": " << values_text({numbers[i]});
  }
  // Writing what was read gives the same text again, so the written form is stable after one
  // round.
  EXPECT_EQ(encode_catalog(read), text);
}

// NaN and both infinities are written as null. The reader refuses null where a double is expected,
// so such a catalog cannot be read back.
TEST(CatalogFile, NonFiniteNumbersAreWrittenAsNullAndRefusedOnReading) {
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(values_text({1, bad}), "1.0,null");
    auto read = parse_catalog(encode_catalog(with_numbers({bad})));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "invalid type: null, expected f64");
  }
}

TEST(CatalogFile, StringsEscapeOnlyWhatJsonNeeds) {
  struct Case {
    std::string text;
    const char* written;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"« l’été » a/b", "\"« l’été » a/b\""},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x0b\x1f\x7f", 5), "\"\\u0000\\u0001\\u000b\\u001f\x7f\""},
  };
  for (const auto& c : cases) {
    Stored stored;
    stored.version = c.text;
    const std::string text = encode_catalog(stored);
    // The written text starts with {"version":, which is 11 bytes. The version string therefore
    // begins at index 11 and runs up to the following ,"format" member.
    EXPECT_EQ(text.substr(11, text.find(",\"format\"") - 11), c.written) << c.written;
    EXPECT_EQ(parsed(text).version, c.text) << c.written;
  }
}

// The item cases add their object after a 47-byte head, so the item starts at column 48. In "id as
// text", `"7"` spans columns 54 to 56 and is reported at 56. A missing field names the first
// absent one in declaration order, so an item with only an icon reports `id`, not `name`. A number
// beyond a double fails inside values with "number out of range", and even 1.0 is refused where an
// unsigned integer is wanted.
TEST(CatalogFile, ReadingErrors) {
  const std::string head = R"({"version":"v","icons_complete":false,"items":[)";  // 47 bytes
  const ErrorCase cases[] = {
      {"id as text", head + R"({"id":"7","name":"n","icon":"i"}],"augments":[]})",
       "invalid type: string \"7\", expected u32", 1, 56},
      {"negative id", head + R"({"id":-7,"name":"n","icon":"i"}],"augments":[]})",
       "invalid value: integer `-7`, expected u32", 1, 55},
      {"id above 32 bits", head + R"({"id":4294967296,"name":"n","icon":"i"}],"augments":[]})",
       "invalid value: integer `4294967296`, expected u32", 1, 63},
      {"id null", head + R"({"id":null,"name":"n","icon":"i"}],"augments":[]})",
       "invalid type: null, expected u32", 1, 57},
      {"item without icon", head + R"({"name":"n","id":1}],"augments":[]})", "missing field `icon`",
       1, 66},
      {"item without id and name", head + R"({"icon":"i"}],"augments":[]})", "missing field `id`",
       1, 59},
      {"null in values",
       R"({"version":"v","icons_complete":false,"items":[],"augments":[{"values":{"x":[1,null]}}]})",
       "invalid type: null, expected f64", 1, 83},
      {"number beyond a double",
       R"({"version":"v","icons_complete":false,"items":[],"augments":[{"values":{"x":[-1e400]}}]})",
       "number out of range", 1, 83},
      {"values as array",
       R"({"version":"v","icons_complete":false,"items":[],"augments":[{"values":[]}]})",
       "invalid type: sequence, expected a map", 1, 71},
      {"rarity as number",
       R"({"version":"v","icons_complete":false,"items":[],"augments":[{"rarity":1}]})",
       "invalid type: integer `1`, expected a string", 1, 72},
      {"augment without name id",
       R"({"version":"v","icons_complete":false,"items":[],"augments":[{"id":1,"name":"N","icon":""}]})",
       "missing field `name_id`", 1, 90},
      {"no version", R"({"items":[],"augments":[]})", "missing field `version`", 1, 26},
      {"no icons flag", R"({"version":"v","items":[],"augments":[]})",
       "missing field `icons_complete`", 1, 40},
      {"icons flag as number", R"({"icons_complete":1})",
       "invalid type: integer `1`, expected a boolean", 1, 19},
      {"format as float", R"({"format":1.0})", "invalid type: floating point `1.0`, expected u32",
       1, 13},
      {"duplicate version", R"({"version":"a","version":"b"})", "duplicate field `version`", 1, 24},
      {"byte-order mark", "\xEF\xBB\xBF{}", "expected value", 1, 1},
      {"array", "[]", "invalid type: sequence, expected struct Stored", 1, 0},
  };
  for (const auto& c : cases) expect_error(parse_catalog(c.input), c);
}

// Spaces, tabs, CR and LF may follow the document. Anything else, a form feed or a byte-order mark
// included, is reported as trailing characters.
TEST(CatalogFile, OnlyWhiteSpaceMayFollowTheDocument) {
  const std::string file = fixture("catalog.json");
  EXPECT_TRUE(parse_catalog(file + "\n").ok());
  EXPECT_TRUE(parse_catalog(" \t" + file + "\r\n \n").ok());
  for (const char* tail : {"x", "\n}", "\n0", "\x0c", "\xEF\xBB\xBF"}) {
    auto r = parse_catalog(file + tail);
    ASSERT_FALSE(r.ok()) << tail;
    EXPECT_EQ(r.error().message, "trailing characters") << tail;
  }
}

}  // namespace
}  // namespace th::models
