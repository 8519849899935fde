// The champion list of the champion data service and the generic document readers.
#include <gtest/gtest.h>

#include "core/models/champion_list.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;

// The `data` map comes back sorted by key, not in reply order. Each entry keeps its id, its key as
// text and its display name, and members such as `type` are skipped.
TEST(ChampionList, ReadsEntriesOrderedByName) {
  auto list = parse_champion_catalog(fixture("champion_list.json"));
  ASSERT_TRUE(list.ok()) << list.error().text();
  std::vector<std::string> names;
  for (const auto& [name, entry] : list->data) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Aatrox", "Belveth", "Kaisa", "MonkeyKing", "Nunu", "Zed"}));
  EXPECT_EQ(list->data.at("MonkeyKing"), (CatalogEntry{"MonkeyKing", "62", "Wukong"}));
  EXPECT_EQ(list->data.at("Kaisa"), (CatalogEntry{"Kaisa", "145", "Kai'Sa"}));
  EXPECT_EQ(list->data.at("Nunu").name, "Nunu et Willump");

  auto empty = parse_champion_catalog(R"({"type":"champion","data":{}})");
  ASSERT_TRUE(empty.ok()) << empty.error().text();
  EXPECT_TRUE(empty->data.empty());
}

// Keys compare by byte, so "Ahri" < "Zed" < "zed", and keys differing only in case are distinct
// entries. A repeated key inside the map is allowed, and the later entry replaces the earlier one,
// so "zed" ends with id z2.
TEST(ChampionList, RepeatedAndCasedNames) {
  auto list = parse_champion_catalog(
      R"({"data":{"zed":{"id":"z","key":"1","name":"a"},"Zed":{"id":"Z","key":"2","name":"b"},)"
      R"("Ahri":{"id":"Ahri","key":"103","name":"Ahri"},"zed":{"id":"z2","key":"3","name":"c"}}})");
  ASSERT_TRUE(list.ok()) << list.error().text();
  std::vector<std::pair<std::string, CatalogEntry>> entries(list->data.begin(), list->data.end());
  const std::vector<std::pair<std::string, CatalogEntry>> expected = {
      {"Ahri", {"Ahri", "103", "Ahri"}}, {"Zed", {"Z", "2", "b"}}, {"zed", {"z2", "3", "c"}}};
  EXPECT_EQ(entries, expected);
}

// A repeated member of the file or of an entry is an error, unlike a repeated map key. A scalar
// fault is reported at its last byte: key 103 spans columns 36 to 38. An array where a map is
// wanted is reported at the byte before it, column 8, the colon after `"data"`.
TEST(ChampionList, Errors) {
  const ErrorCase cases[] = {
      {"no data", R"({"type":"champion","version":"14.23.1"})", "missing field `data`", 1, 39},
      {"data as array", R"({"data":[]})", "invalid type: sequence, expected a map", 1, 8},
      {"key as number", R"({"data":{"Ahri":{"id":"Ahri","key":103,"name":"Ahri"}}})",
       "invalid type: integer `103`, expected a string", 1, 38},
      {"entry without key", R"({"data":{"Ahri":{"name":"Ahri","id":"Ahri"}}})",
       "missing field `key`", 1, 43},
      {"entry as text", R"({"data":{"Ahri":"Ahri"}})",
       "invalid type: string \"Ahri\", expected struct CatalogEntry", 1, 22},
      {"duplicate data", R"({"data":{},"data":{}})", "duplicate field `data`", 1, 17},
      {"duplicate id", R"({"data":{"A":{"id":"A","id":"B"}}})", "duplicate field `id`", 1, 27},
      {"array", "[]", "invalid type: sequence, expected struct CatalogFile", 1, 0},
  };
  for (const auto& c : cases) expect_error(parse_champion_catalog(c.input), c);
}

// The generic array reader keeps each element as a json::Value. Object members stay in written
// order (id, b, a), unlike the sorted champion map.
TEST(GenericDocuments, ArrayElementsInOrder) {
  auto array = parse_json_array(R"([{"id":1,"b":2,"a":[null,true]},"x",-3,2.5,[]])");
  ASSERT_TRUE(array.ok()) << array.error().text();
  ASSERT_EQ(array->size(), 5u);
  const json::Object* first = (*array)[0].as_object();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->size(), 3u);
  EXPECT_EQ((*first)[0].key, "id");
  EXPECT_EQ((*first)[1].key, "b");
  EXPECT_EQ((*first)[2].key, "a");
  EXPECT_EQ((*array)[1], json::Value("x"));
  EXPECT_EQ((*array)[2].as_i64(), -3);
  EXPECT_EQ((*array)[3].as_f64(), 2.5);

  auto empty = parse_json_array(" [] ");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  expect_error(parse_json_array(R"({"a":1})"),
               {"object", "", "invalid type: map, expected a sequence", 1, 0});
  // The fault is reported at the closing bracket, column 4, after the comma.
  expect_error(parse_json_array("[1,]"), {"trailing comma", "", "trailing comma", 1, 4});
}

TEST(GenericDocuments, AnyDocument) {
  // In a generic object a repeated key keeps its first position but takes the last value. So "b"
  // stays first, holds "last", and the object has two members. A pointer path and chained lookups
  // reach the same element.
  auto doc = parse_json_document(R"({"b":1,"a":{"x":[1,2]},"b":"last"})");
  ASSERT_TRUE(doc.ok()) << doc.error().text();
  const json::Object* object = doc->as_object();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->size(), 2u);
  EXPECT_EQ((*object)[0].key, "b");
  EXPECT_EQ((*object)[0].value, json::Value("last"));
  EXPECT_EQ((*object)[1].key, "a");
  EXPECT_EQ(doc->pointer("/a/x/1"), doc->find("a")->find("x")->at(1));

  // Any lone scalar is a whole document.
  for (const char* scalar : {"null", "true", "0", "-1", "1e3", "\"é\""}) {
    EXPECT_TRUE(parse_json_document(scalar).ok()) << scalar;
  }
  // The lone 0xC3 starts a two-byte UTF-8 sequence that the closing quote cuts short, so it is
  // refused at column 3.
  expect_error(parse_json_document("\"\xC3\""),
               {"bad utf-8", "", "invalid unicode code point", 1, 3});
  expect_error(parse_json_document("{} {}"), {"two values", "", "trailing characters", 1, 4});
}

}  // namespace
}  // namespace th::models
