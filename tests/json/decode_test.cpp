// Typed decoding: message forms with their positions, field kinds and value kinds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/json.h"

namespace {

// Nested record used both as an optional member of Probe and as a list element.
struct Inner {
  std::string id;
  std::optional<double> score;
};

// Exercises each field kind and each numeric width so that range errors can name u8, u16, u32,
// i32, i64, f32 and f64.
struct Probe {
  std::uint32_t count = 0;
  std::optional<std::string> name;
  // Nonzero so that FieldKinds can tell a kept default apart from a decoded zero.
  std::uint8_t level = 7;
  bool flag = false;
  double ratio = 0;
  std::vector<std::int32_t> list;
  std::map<std::string, std::uint16_t> tags;
  std::optional<Inner> inner;
  std::vector<Inner> inners;
  std::int64_t start = 0;
  float small = 0;
};

}  // namespace

template <>
struct th::json::Describe<Inner> {
  // The name given here is the one error messages use, as in "expected struct Inner".
  static void fields(Fields<Inner>& f) {
    f.name("Inner");
    f.required("id", &Inner::id);
    f.optional("score", &Inner::score);
  }
};

template <>
struct th::json::Describe<Probe> {
  // A required field must appear, an optional one may be absent or null, and a defaulted one may
  // be absent but not null, as the level null case shows.
  static void fields(Fields<Probe>& f) {
    f.name("Probe");
    f.required("count", &Probe::count);
    f.optional("name", &Probe::name);
    f.defaulted("level", &Probe::level);
    f.defaulted("flag", &Probe::flag);
    f.defaulted("ratio", &Probe::ratio);
    f.defaulted("list", &Probe::list);
    f.defaulted("tags", &Probe::tags);
    f.optional("inner", &Probe::inner);
    f.defaulted("inners", &Probe::inners);
    f.defaulted("start", &Probe::start);
    f.defaulted("small", &Probe::small);
  }
};

namespace {

using th::json::decode;

struct ErrorCase {
  const char* doc;
  const char* text;
};

TEST(JsonDecode, ErrorMessagesWithPositions) {
  // The position convention throughout: line is 1-based and column counts the characters consumed
  // on that line, so 0 means none. Scalar type errors point at the last character of the value,
  // while map and sequence mismatches point just before the opening bracket. Missing fields point
  // at the closing brace. Duplicates point after the key and any whitespace that follows it, hence
  // column 19 when a space precedes the colon. Float values are reprinted normalized, as 1e2
  // becomes `100.0`.
  const ErrorCase cases[] = {
      {R"({"count":"x"})", "invalid type: string \"x\", expected u32 at line 1 column 12"},
      {R"({"count":1,"count":2})", "duplicate field `count` at line 1 column 18"},
      {R"({"count":1,"name":null,"name":"a"})", "duplicate field `name` at line 1 column 29"},
      {R"({"count":1,"count" :2})", "duplicate field `count` at line 1 column 19"},
      {R"({"name":"a"})", "missing field `count` at line 1 column 12"},
      {"{}", "missing field `count` at line 1 column 2"},
      {R"({"count":3.0})", "invalid type: floating point `3.0`, expected u32 at line 1 column 12"},
      {R"({"count":1e2})",
       "invalid type: floating point `100.0`, expected u32 at line 1 column 12"},
      {R"({"count":null})", "invalid type: null, expected u32 at line 1 column 13"},
      {R"({"count":1,"level":null})", "invalid type: null, expected u8 at line 1 column 23"},
      {R"({"count":1,"level":300})",
       "invalid value: integer `300`, expected u8 at line 1 column 22"},
      {R"({"count":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 11"},
      {R"({"count":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 19"},
      {R"({"count":18446744073709551616})",
       "invalid value: integer `18446744073709551616`, expected u32 at line 1 column 29"},
      {R"({"count":1,"start":-9223372036854775809})",
       "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 39"},
      {R"({"count":"12"})", "invalid type: string \"12\", expected u32 at line 1 column 13"},
      {R"({"count":true})", "invalid type: boolean `true`, expected u32 at line 1 column 13"},
      {R"({"count":1,"flag":1})",
       "invalid type: integer `1`, expected a boolean at line 1 column 19"},
      {R"({"count":1,"ratio":"1.5"})",
       "invalid type: string \"1.5\", expected f64 at line 1 column 24"},
      {R"({"count":1,"small":1e300})",
       "invalid value: floating point `1e300`, expected f32 at line 1 column 24"},
      {R"({"count":1,"list":{}})", "invalid type: map, expected a sequence at line 1 column 18"},
      {R"({"count":1,"list": [1,2,"3"]})",
       "invalid type: string \"3\", expected i32 at line 1 column 27"},
      {R"({"count":1,"tags":[]})", "invalid type: sequence, expected a map at line 1 column 18"},
      {R"({"count":1,"tags":{"a":70000}})",
       "invalid value: integer `70000`, expected u16 at line 1 column 28"},
      {R"({"count":[1]})", "invalid type: sequence, expected u32 at line 1 column 9"},
      {R"({"count":1,"inner":{"score":1}})", "missing field `id` at line 1 column 30"},
      {R"({"count":1,"inner":5})",
       "invalid type: integer `5`, expected struct Inner at line 1 column 20"},
      {R"({"count":1,"inners":[{"id":"a"},{"id":2}]})",
       "invalid type: integer `2`, expected a string at line 1 column 39"},
      {"[1]", "invalid type: sequence, expected struct Probe at line 1 column 0"},
      {"\"x\"", "invalid type: string \"x\", expected struct Probe at line 1 column 3"},
      {"{\n  \"count\": 1,\n  \"name\": 5\n}",
       "invalid type: integer `5`, expected a string at line 3 column 11"},
      {"{\"count\":1}\n x", "trailing characters at line 2 column 2"},
      {R"({"count":1} {})", "trailing characters at line 1 column 13"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {R"({"count":1,"x":[1,]})", "trailing comma at line 1 column 19"},
      {R"({"count":1,"x":{"y":nul}})", "expected ident at line 1 column 24"},
      {R"({"count":1,"x":"\u00ZZ"})", "invalid escape at line 1 column 22"},
      {R"({"count":1,"name":"a)", "EOF while parsing a string at line 1 column 20"},
      {R"({"count":1)", "EOF while parsing an object at line 1 column 10"},
  };
  // ASSERT stops at the first case that unexpectedly succeeds, because error() would be invalid on
  // a success.
  for (const ErrorCase& c : cases) {
    auto r = decode<Probe>(c.doc);
    ASSERT_FALSE(r.ok()) << c.doc;
    EXPECT_EQ(r.error().text(), c.text) << c.doc;
  }
}

TEST(JsonDecode, ErrorCarriesMessageLineAndColumn) {
  auto r = decode<Probe>("{\n\"count\": \"x\"}");
  ASSERT_FALSE(r.ok());
  // message holds the text without the position, and text() appends " at line L column C".
  EXPECT_EQ(r.error().message, "invalid type: string \"x\", expected u32");
  EXPECT_EQ(r.error().line, 2u);
  EXPECT_EQ(r.error().column, 12u);
}

TEST(JsonDecode, FieldKinds) {
  auto minimal = decode<Probe>(R"( {"count": 5} )");
  ASSERT_TRUE(minimal.ok()) << minimal.error().text();
  EXPECT_EQ(minimal->count, 5u);
  EXPECT_FALSE(minimal->name.has_value());
  EXPECT_EQ(minimal->level, 7);  // defaulted: absent keeps the default
  EXPECT_FALSE(minimal->inner.has_value());

  // The unknown member holds nested arrays, objects and null, yet is skipped without error. The
  // unknown "other" inside inner is ignored the same way. The extreme values test each integer
  // type at its boundary.
  auto full = decode<Probe>(R"({"unknown":{"deep":[1,{"x":null}]},"count":4294967295,
      "name":null,"level":255,"flag":true,"ratio":-2,"list":[-2147483648,2147483647],
      "tags":{"b":1,"a":2,"b":3},"inner":{"id":"i","score":null,"other":"x"},
      "inners":[{"id":"a","score":1.5}],"start":-9223372036854775808,"small":0.5})");
  ASSERT_TRUE(full.ok()) << full.error().text();
  EXPECT_EQ(full->count, 4294967295u);
  EXPECT_FALSE(full->name.has_value());  // optional: null is empty
  EXPECT_EQ(full->level, 255);
  EXPECT_TRUE(full->flag);
  EXPECT_EQ(full->ratio, -2.0);  // floats take integers
  EXPECT_EQ(full->list, (std::vector<std::int32_t>{INT32_MIN, INT32_MAX}));
  // Repeated keys inside a map-typed field are not an error, unlike repeated record fields. The
  // last value wins, and std::map orders the keys.
  EXPECT_EQ(full->tags, (std::map<std::string, std::uint16_t>{{"a", 2}, {"b", 3}}));
  ASSERT_TRUE(full->inner.has_value());
  EXPECT_EQ(full->inner->id, "i");
  EXPECT_FALSE(full->inner->score.has_value());
  ASSERT_EQ(full->inners.size(), 1u);
  EXPECT_EQ(full->inners[0].score, 1.5);
  EXPECT_EQ(full->start, INT64_MIN);
  EXPECT_EQ(full->small, 0.5f);
}

TEST(JsonDecode, StringsAreDecoded) {
  // Every JSON escape, a surrogate pair for one emoji, and a raw é all end up as UTF-8 bytes.
  auto r = decode<Probe>(R"({"count":1,"name":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00é"})");
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(*r->name, "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9");
}

// Declares no name, so its errors never need one.
struct Three {
  std::string a, b, c;
};

// A free describe function for the type takes the place of a Describe specialization, as the
// decode<Three> calls below show.
void describe(th::json::Fields<Three>& f) {
  f.required("a", &Three::a);
  f.required("b", &Three::b);
  f.required("c", &Three::c);
}

TEST(JsonDecode, FirstMissingRequiredFieldInDeclarationOrder) {
  const ErrorCase cases[] = {
      {R"({"c":"x"})", "missing field `a` at line 1 column 9"},
      {R"({"c":"x","a":"y"})", "missing field `b` at line 1 column 17"},
  };
  for (const ErrorCase& c : cases) {
    auto r = decode<Three>(c.doc);
    ASSERT_FALSE(r.ok()) << c.doc;
    EXPECT_EQ(r.error().text(), c.text) << c.doc;
  }
  // In a list the failing element fails the whole document.
  auto r = decode<std::vector<Inner>>(R"([{"id":"x"},{"score":2}])");
  ASSERT_FALSE(r.ok());
  // The second element's closing brace is at column 23, so the position is in document coordinates
  // rather than relative to the element.
  EXPECT_EQ(r.error().text(), "missing field `id` at line 1 column 23");
}

TEST(JsonDecode, TopLevelArraysAndMapsOfRecords) {
  auto list = decode<std::vector<Inner>>(R"([{"id":"a"},{"id":"b","score":2}])");
  ASSERT_TRUE(list.ok()) << list.error().text();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].id, "b");
  EXPECT_EQ((*list)[1].score, 2.0);

  auto empty = decode<std::vector<Inner>>(" [ ] ");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());

  // Top-level maps follow the same rule as map fields: "z" keeps its last record and the map holds
  // two keys sorted.
  auto by_key =
      decode<std::map<std::string, Inner>>(R"({"z":{"id":"1"},"y":{"id":"2"},"z":{"id":"3"}})");
  ASSERT_TRUE(by_key.ok()) << by_key.error().text();
  ASSERT_EQ(by_key->size(), 2u);
  EXPECT_EQ(by_key->begin()->first, "y");
  EXPECT_EQ(by_key->at("z").id, "3");

  auto not_a_list = decode<std::vector<Inner>>(R"({"id":"a"})");
  ASSERT_FALSE(not_a_list.ok());
  // Column 0 because the mismatch is found before the opening brace is consumed.
  EXPECT_EQ(not_a_list.error().text(), "invalid type: map, expected a sequence at line 1 column 0");
}

TEST(JsonDecode, NestingLimit) {
  // 127 nested arrays is the deepest accepted document, and the 128th opening bracket triggers the
  // limit at column 128.
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(decode<th::json::Value>(ok).ok());
  std::string deep = std::string(128, '[') + std::string(128, ']');
  auto r = decode<th::json::Value>(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "recursion limit exceeded at line 1 column 128");

  // Skipped members count too: 1 record level + 127 arrays.
  std::string skipped = R"({"count":1,"x":)" + std::string(127, '[') + std::string(127, ']') + "}";
  auto s = decode<Probe>(skipped);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().text(), "recursion limit exceeded at line 1 column 142");
  std::string within = R"({"count":1,"x":)" + std::string(126, '[') + std::string(126, ']') + "}";
  EXPECT_TRUE(decode<Probe>(within).ok());
}

// Pairs and std::array are read from JSON arrays whose length must match exactly.
TEST(JsonDecode, FixedSizeArraysAndPairs) {
  using Pair = std::pair<std::string, std::uint32_t>;
  auto p = decode<Pair>(R"(["a", 2])");
  ASSERT_TRUE(p.ok()) << p.error().text();
  EXPECT_EQ(*p, (Pair{"a", 2}));
  auto arr = decode<std::array<std::uint8_t, 3>>("[1,2,3]");
  ASSERT_TRUE(arr.ok());
  EXPECT_EQ((*arr)[2], 3);

  auto short_one = decode<std::array<std::uint8_t, 3>>("[1,2]");
  ASSERT_FALSE(short_one.ok());
  // The length error points at the closing bracket, so the whole list is read before its size is
  // checked. The extra elements in the next case are parsed too.
  EXPECT_EQ(short_one.error().text(),
            "invalid length 2, expected an array of length 3 at line 1 column 5");
  auto long_one = decode<Pair>(R"(["a",1,2])");
  ASSERT_FALSE(long_one.ok());
  EXPECT_EQ(long_one.error().text(),
            "invalid length 3, expected a tuple of size 2 at line 1 column 9");
}

// ---- custom fields and name matching ---------------------------------------------------------

enum class Role { top, mid, bottom };

struct Custom {
  std::string id;         // a string or a number in the document
  Role role = Role::mid;  // from a fixed set of names
  std::optional<std::vector<std::string>> aliases;
};

// Custom reader: it peeks at the next token without consuming it and then picks how to read. A
// number is read as u64 and stored in decimal. Anything else goes to read_string, whose second
// argument becomes the "expected ..." part of any type error.
th::Result<void, th::json::Error> read_id(th::json::Decoder& d, std::string& out) {
  auto token = d.peek();
  if (!token.ok()) return th::err(token.error());
  // After peek, any failure belongs to the read call that follows, whose error carries the
  // position.
  if (*token == th::json::Token::number) {
    auto n = d.read<std::uint64_t>();
    if (!n.ok()) return th::err(n.error());
    out = std::to_string(*n);
    return {};
  }
  return d.read_string(out, "a string or an integer");
}

th::Result<void, th::json::Error> read_role(th::json::Decoder& d, Role& out) {
  // read_one_of returns the index of the matching name, so this order must match the enumerators
  // of Role. Reordering either one silently maps names to the wrong role.
  static constexpr std::string_view names[] = {"TOP", "MID", "BOTTOM"};
  auto i = d.read_one_of(names);
  if (!i.ok()) return th::err(i.error());
  out = static_cast<Role>(*i);
  return {};
}

void describe(th::json::Fields<Custom>& f) {
  f.name("Custom");
  // Custom readers still take part in the required, defaulted and duplicate checks, as the id and
  // role cases show.
  f.required("id", &Custom::id, read_id);
  f.defaulted("role", &Custom::role, read_role);
  f.optional("aliases", &Custom::aliases);
}

TEST(JsonDecode, CustomFieldFunctions) {
  auto by_number = decode<Custom>(R"({"id":42,"role":"TOP"})");
  ASSERT_TRUE(by_number.ok()) << by_number.error().text();
  EXPECT_EQ(by_number->id, "42");
  EXPECT_EQ(by_number->role, Role::top);
  auto by_string = decode<Custom>(R"({"id":"x7","aliases":["a"]})");
  ASSERT_TRUE(by_string.ok()) << by_string.error().text();
  EXPECT_EQ(by_string->id, "x7");
  EXPECT_EQ(by_string->role, Role::mid);
  EXPECT_EQ(by_string->aliases, (std::vector<std::string>{"a"}));

  // A string outside the set is an invalid value, while a non-string is an invalid type. Both list
  // every allowed name in order.
  const ErrorCase cases[] = {
      {R"({"id":true})",
       "invalid type: boolean `true`, expected a string or an integer at line 1 column 10"},
      {R"({"id":1,"role":"JUNGLE"})",
       "invalid value: string \"JUNGLE\", expected one of `TOP`, `MID`, `BOTTOM` at line 1 column "
       "23"},
      {R"({"id":1,"role":3})",
       "invalid type: integer `3`, expected one of `TOP`, `MID`, `BOTTOM` at line 1 column 16"},
      {R"({"id":1,"id":2})", "duplicate field `id` at line 1 column 12"},
  };
  for (const ErrorCase& c : cases) {
    auto r = decode<Custom>(c.doc);
    ASSERT_FALSE(r.ok()) << c.doc;
    EXPECT_EQ(r.error().text(), c.text) << c.doc;
  }
}

struct Manifest {
  std::string app, target, version;
};

// Maps a key to the index of its field in declaration order. Any index past the last field marks
// the key as unknown, and unknown keys are skipped.
std::size_t manifest_field(std::string_view name) {
  if (name == "app") return 0;
  if (name == "target") return 1;
  if (name == "version") return 2;
  return 3;
}

void describe(th::json::Fields<Manifest>& f) {
  f.name("Manifest");
  f.required("app", &Manifest::app);
  f.required("target", &Manifest::target);
  f.required("version", &Manifest::version);
  // Once installed, this function replaces name comparison for this record. Missing and duplicate
  // checks still work through the returned indices.
  f.match_names(manifest_field);
}

TEST(JsonDecode, NamesMatchedThroughAFunction) {
  // "extra" maps to index 3 and is skipped together with its array.
  auto m = decode<Manifest>(R"({"version":"1.2","extra":[1],"app":"a","target":"t"})");
  ASSERT_TRUE(m.ok()) << m.error().text();
  EXPECT_EQ(m->app, "a");
  EXPECT_EQ(m->version, "1.2");
  auto missing = decode<Manifest>(R"({"app":"a","version":"1"})");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "missing field `target` at line 1 column 25");
  auto twice = decode<Manifest>(R"({"app":"a","app":"b"})");
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().text(), "duplicate field `app` at line 1 column 16");
}

// ---- generic and raw members -----------------------------------------------------------------

struct Holder {
  // Each element keeps whatever JSON it held, so records, numbers and null can be mixed.
  std::vector<th::json::Value> participants;
  // Keeps the member's exact source text, inner spacing included, but not the whitespace around
  // it.
  th::json::RawValue raw;
};

void describe(th::json::Fields<Holder>& f) {
  f.required("participants", &Holder::participants);
  f.defaulted("raw", &Holder::raw);
}

TEST(JsonDecode, GenericAndRawMembers) {
  auto h =
      decode<Holder>(R"({"participants":[{"puuid":"p","x":1},2,null],"raw": {"a" : [1, 2]} })");
  ASSERT_TRUE(h.ok()) << h.error().text();
  ASSERT_EQ(h->participants.size(), 3u);
  EXPECT_EQ(*h->participants[0].find("puuid")->as_string(), "p");
  EXPECT_TRUE(h->participants[2].is_null());
  // The leading space after the colon and the space before the final brace are excluded from the
  // kept text.
  EXPECT_EQ(h->raw.text, R"({"a" : [1, 2]})");

  // The raw text is decoded again later with every rule, duplicates included.
  auto inner = decode<Inner>(R"({"id":"a","id":"b"})");
  ASSERT_FALSE(inner.ok());
  EXPECT_EQ(inner.error().text(), "duplicate field `id` at line 1 column 14");
}

TEST(JsonDecode, FromValueHasNoPosition) {
  auto v = th::json::parse_value(R"({"id":"a","score":2})");
  ASSERT_TRUE(v.ok());
  // from_value applies the same field rules to an already parsed Value instead of text.
  auto ok = th::json::from_value<Inner>(*v);
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok->score, 2.0);

  auto placement = th::json::parse_value(R"({"id":7})");
  ASSERT_TRUE(placement.ok());
  auto bad = th::json::from_value<Inner>(*placement);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text(), "invalid type: integer `7`, expected a string");
  // A Value has no source positions, so line is 0 and text() carries no " at line" suffix.
  EXPECT_EQ(bad.error().line, 0u);

  // Float class survives the round trip: 3.0 stays a float.
  auto as_float = th::json::parse_value("3.0");
  ASSERT_TRUE(as_float.ok());
  // Value keeps 3.0 as a float, so the same u32 rule as for text applies.
  auto u = th::json::from_value<std::uint32_t>(*as_float);
  ASSERT_FALSE(u.ok());
  EXPECT_EQ(u.error().text(), "invalid type: floating point `3.0`, expected u32");
}

}  // namespace
