// Tolerant reading of the League client's replies.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/json/tolerant.h"

namespace {

using namespace th::json;

// On a parse failure, records a test failure and returns a default Value so the lookups that
// follow still run.
Value reply(std::string_view text) {
  auto r = parse_client_reply(text);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? *r : Value();
}

TEST(JsonTolerant, OnlyTextThatIsNotJsonFails) {
  // Errors are plain strings made of a fixed French prefix followed by the strict parser's message
  // and position.
  auto bad = parse_client_reply("nope");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Réponse du client illisible : expected ident at line 1 column 2");
  auto empty = parse_client_reply("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(),
            "Réponse du client illisible : EOF while parsing a value at line 1 column 0");
  EXPECT_TRUE(parse_client_reply("null").ok());
  EXPECT_TRUE(parse_client_reply(R"([1,"x",{"a":null}])").ok());
}

TEST(JsonTolerant, MissingNullOrWronglyTypedMembersAreAbsent) {
  // "e" shows that an empty string is still a value. "big" exceeds INT64_MAX, so get_i64 clamps
  // it, while the negative "i" gives nothing from get_u64. get_f64 also accepts integers.
  Value v = reply(R"({"s":"text","e":"","n":null,"i":-3,"u":7,"f":2.5,"b":true,
                      "o":{"k":1},"a":[1],"big":18446744073709551615})");
  EXPECT_EQ(get_string(v, "s"), "text");
  EXPECT_EQ(get_string(v, "e"), "");
  EXPECT_EQ(get_string(v, "n"), std::nullopt);
  EXPECT_EQ(get_string(v, "u"), std::nullopt);
  EXPECT_EQ(get_string(v, "missing"), std::nullopt);
  EXPECT_EQ(get_bool(v, "b"), true);
  EXPECT_EQ(get_bool(v, "u"), std::nullopt);
  EXPECT_EQ(get_i64(v, "i"), -3);
  EXPECT_EQ(get_u64(v, "i"), std::nullopt);
  EXPECT_EQ(get_u64(v, "u"), 7u);
  EXPECT_EQ(get_u64(v, "s"), std::nullopt);
  EXPECT_EQ(get_f64(v, "u"), 7.0);
  EXPECT_EQ(get_f64(v, "f"), 2.5);
  EXPECT_EQ(get_u64(v, "big"), UINT64_MAX);
  EXPECT_EQ(get_i64(v, "big"), INT64_MAX);
  EXPECT_NE(get_object(v, "o"), nullptr);
  EXPECT_EQ(get_object(v, "a"), nullptr);
  EXPECT_NE(get_array(v, "a"), nullptr);
  EXPECT_EQ(get_array(v, "n"), nullptr);
  // A value that is no object has no members.
  EXPECT_EQ(get_u64(reply("[7]"), "0"), std::nullopt);
  // Lookups chain through absent objects.
  EXPECT_EQ(get_u64(get_object(v, "o"), "k"), 1u);
  // Passing a null object pointer yields no value instead of an error, so lookups can be nested
  // without checks.
  EXPECT_EQ(get_u64(get_object(v, "missing"), "k"), std::nullopt);
}

TEST(JsonTolerant, FloatsForIntegerGetters) {
  struct Case {
    const char* number;
    std::optional<std::uint64_t> u;
    std::optional<std::int64_t> i;
  };
  // A float is accepted by the integer getters only without a fractional part. Magnitudes beyond
  // the range clamp to the type's limit, except negatives for get_u64, which give nothing. -0.0
  // and 1e-400 read as 0. 9223372036854775808.0 fits u64 exactly but clamps for i64.
  const Case cases[] = {
      {"3.0", 3, 3},
      {"3.5", std::nullopt, std::nullopt},
      {"-0.0", 0, 0},
      {"-2.0", std::nullopt, -2},
      {"1e30", UINT64_MAX, INT64_MAX},
      {"-1e30", std::nullopt, INT64_MIN},
      {"18446744073709551616", UINT64_MAX, INT64_MAX},
      {"9223372036854775808.0", 9223372036854775808u, INT64_MAX},
      {"-9223372036854775808.0", std::nullopt, INT64_MIN},
      {"1e-400", 0, 0},
  };
  for (const Case& c : cases) {
    Value v = reply(std::string(R"({"x":)") + c.number + "}");
    EXPECT_EQ(get_u64(v, "x"), c.u) << c.number;
    EXPECT_EQ(get_i64(v, "x"), c.i) << c.number;
  }
}

TEST(JsonTolerant, KeysTriedInOrder) {
  Value v = reply(R"({"first":null,"second":"text","third":5,"fourth":6})");
  // The first member present with a readable value wins.
  EXPECT_EQ(get_u64(v, {"first", "second", "third", "fourth"}), 5u);
  EXPECT_EQ(get_string(v, {"missing", "second"}), "text");
  EXPECT_EQ(get_u64(v, {"missing", "first"}), std::nullopt);
  static constexpr std::string_view keys[] = {"fourth", "third"};
  // A span of string_view works as the key list, just like a braced list.
  EXPECT_EQ(get_u64(v, std::span<const std::string_view>(keys)), 6u);
  // find_first: the first member present and not null, whatever its kind.
  const Value* found = find_first(&v, {"missing", "first", "second", "third"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found->as_string(), "text");
  EXPECT_EQ(find_first(&v, {"first"}), nullptr);
  // A member whose value is null counts as absent, and a null object pointer finds nothing.
  EXPECT_EQ(member(&v, "first"), nullptr);
  EXPECT_EQ(member(nullptr, "first"), nullptr);
}

}  // namespace
