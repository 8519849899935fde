// Riot account, active region, champion mastery and match-id list replies.
#include <gtest/gtest.h>

#include "core/models/account.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using testing::ErrorCase;
using testing::expect_error;

// A reply is read into exactly three fields; any other member, however deeply nested, is parsed
// only to be passed over. Member order and the space, LF, CR and tab around the object do not
// matter.
TEST(AccountReply, ReadsTheThreeFieldsAndSkipsOthers) {
  auto account = parse_account(
      R"({"puuid":"Xy-9_z","gameName":"Brûlefer","tagLine":"EUW","extra":{"a":[1,2,{}]}})");
  ASSERT_TRUE(account.ok()) << account.error().text();
  EXPECT_EQ(*account, (Account{"Xy-9_z", "Brûlefer", "EUW"}));

  // The keys come in reverse order here, so fields are matched by name, not by position.
  auto spaced = parse_account(" \n{\"tagLine\" : \"t\", \"gameName\":\"g\",\"puuid\":\"p\"}\r\n\t");
  ASSERT_TRUE(spaced.ok()) << spaced.error().text();
  EXPECT_EQ(*spaced, (Account{"p", "g", "t"}));

  // Skipped members are only checked for grammar: a number beyond the double range and escaped
  // lone surrogates are well-formed JSON.
  auto unusual = parse_account(
      R"({"x":1e400,"puuid":"p","y":"\ud800","gameName":"g","z":["\udc00x",-1e999,{"w":"\uDBFF"}],)"
      R"("tagLine":"t"})");
  ASSERT_TRUE(unusual.ok()) << unusual.error().text();
  EXPECT_EQ(*unusual, (Account{"p", "g", "t"}));
}

// Each case gives the expected message with a one-based line and column, where the column is the
// last byte consumed when the fault was found. For "tag line missing" the input is 28 bytes, so
// the absent field is reported at the closing brace, column 28. For "two replies" the first object
// ends at byte 42, so the stray brace is reported at column 43. A sequence where a struct is
// wanted is reported at the byte before its bracket, which is 0 here.
TEST(AccountReply, ErrorsCarryTheirPosition) {
  const ErrorCase cases[] = {
      {"tag line missing", R"({"puuid":"p","gameName":"g"})", "missing field `tagLine`", 1, 28},
      {"first missing in declaration order", R"({"tagLine":"t"})", "missing field `puuid`", 1, 15},
      {"null game name", R"({"puuid":"p","gameName":null,"tagLine":"t"})",
       "invalid type: null, expected a string", 1, 28},
      {"duplicate", R"({"puuid":"p","puuid":"q","gameName":"g","tagLine":"t"})",
       "duplicate field `puuid`", 1, 20},
      {"number as text", "{\n  \"puuid\": 1\n}", "invalid type: integer `1`, expected a string", 2,
       12},
      {"array instead of object", R"(["p"])", "invalid type: sequence, expected struct Account", 1,
       0},
      {"empty text", "", "EOF while parsing a value", 1, 0},
      {"two replies", R"({"puuid":"p","gameName":"g","tagLine":"t"}{})", "trailing characters", 1,
       43},
      // A skipped member must still be well-formed.
      {"skipped number with a leading zero", R"({"x":01,"puuid":"p","gameName":"g","tagLine":"t"})",
       "invalid number", 1, 7},
      {"skipped escape of three hex digits",
       R"({"x":"\ud80","puuid":"p","gameName":"g","tagLine":"t"})", "invalid escape", 1, 12},
      {"skipped number without exponent digits",
       R"({"x":[1e],"puuid":"p","gameName":"g","tagLine":"t"})", "invalid number", 1, 9},
  };
  for (const auto& c : cases) expect_error(parse_account(c.input), c);
}

// The error text appends " at line L column C" to the bare message, so the missing `tagLine` case
// from the table reads as shown.
TEST(AccountReply, ErrorTextNamesMessageLineAndColumn) {
  auto r = parse_account(R"({"puuid":"p","gameName":"g"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "missing field `tagLine` at line 1 column 28");
}

// Only `region` is kept from the reply; `puuid` and `game` are passed over. A missing region is
// reported at the closing brace, column 28. An array in its place is reported at column 10, the
// colon just before the bracket.
TEST(ActiveRegionReply, ReadsOnlyTheRegion) {
  auto region = parse_active_region(R"({"puuid":"abc","game":"lol","region":"euw1"})");
  ASSERT_TRUE(region.ok()) << region.error().text();
  EXPECT_EQ(region->region, "euw1");

  expect_error(parse_active_region(R"({"puuid":"abc","game":"lol"})"),
               {"no region", "", "missing field `region`", 1, 28});
  expect_error(parse_active_region(R"({"region":["euw1"]})"),
               {"region as array", "", "invalid type: sequence, expected a string", 1, 10});
}

// Entries keep reply order and hold only the champion id and the points; members such as the
// nested milestone object are skipped. The second entry shows that the id takes the full unsigned
// 32-bit range, and the third that points take the full unsigned 64-bit range.
TEST(MasteryReply, ReadsEntriesInReplyOrder) {
  auto entries = parse_mastery_entries(R"([
    {"puuid":"p","championId":266,"championLevel":7,"championPoints":245610,
     "lastPlayTime":1733402864000,"chestGranted":true,"nextSeasonMilestone":{"requireGradeCounts":{"A-":1}}},
    {"championPoints":0,"championId":4294967295},
    {"championId":1,"championPoints":18446744073709551615}
  ])");
  ASSERT_TRUE(entries.ok()) << entries.error().text();
  const std::vector<mastery::Entry> expected = {
      {266, 245610}, {4294967295u, 0}, {1, 18446744073709551615ull}};
  EXPECT_EQ(*entries, expected);

  // Spaces around and inside the brackets still read as a valid empty list.
  auto empty = parse_mastery_entries(" [ ] ");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

// One bad entry fails the whole list; it is never dropped. Numbers are checked against the field
// type: -5 lies outside u64, 4294967296 is one past the u32 maximum, and 1.5 or a quoted "5" is
// the wrong kind. In the second-entry case the first entry spans bytes 2 to 36, so the incomplete
// one is reported at its closing brace, column 53.
TEST(MasteryReply, BadEntriesFailTheWholeReply) {
  const ErrorCase cases[] = {
      {"negative points", R"([{"championId":1,"championPoints":-5}])",
       "invalid value: integer `-5`, expected u64", 1, 36},
      {"champion id above 32 bits", R"([{"championId":4294967296,"championPoints":5}])",
       "invalid value: integer `4294967296`, expected u32", 1, 25},
      {"fractional points", R"([{"championId":1,"championPoints":1.5}])",
       "invalid type: floating point `1.5`, expected u64", 1, 37},
      {"points as text", R"([{"championId":1,"championPoints":"5"}])",
       "invalid type: string \"5\", expected u64", 1, 37},
      {"second entry incomplete", R"([{"championId":1,"championPoints":5},{"championId":2}])",
       "missing field `championPoints`", 1, 53},
      {"object instead of array", R"({"championId":1,"championPoints":5})",
       "invalid type: map, expected a sequence", 1, 0},
  };
  for (const auto& c : cases) expect_error(parse_mastery_entries(c.input), c);
}

// Match ids are plain strings kept in reply order. Any element that is not a string fails the
// list, null included. The column is that element's last byte: 6 for the 1 and 9 for null.
TEST(StringListReply, ReadsTextsInOrder) {
  auto ids = parse_string_list(R"(["EUW1_7012345678","EUW1_7012345001","EUW1_6999999999"])");
  ASSERT_TRUE(ids.ok()) << ids.error().text();
  EXPECT_EQ(*ids,
            (std::vector<std::string>{"EUW1_7012345678", "EUW1_7012345001", "EUW1_6999999999"}));

  auto empty = parse_string_list("[]");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  expect_error(parse_string_list(R"(["a",1])"),
               {"number element", "", "invalid type: integer `1`, expected a string", 1, 6});
  expect_error(parse_string_list(R"(["a",null])"),
               {"null element", "", "invalid type: null, expected a string", 1, 9});
  // A lone string is not taken as a one-element list; the error points at its closing quote,
  // column 8.
  expect_error(
      parse_string_list(R"("EUW1_1")"),
      {"text instead of list", "", "invalid type: string \"EUW1_1\", expected a sequence", 1, 8});
}

}  // namespace
}  // namespace th::models
