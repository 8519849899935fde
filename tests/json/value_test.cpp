// The generic value: syntax errors, document order, pointers, equality and the compact writer.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/json/json.h"

namespace {

using th::json::parse_value;
using th::json::Value;

// On a parse failure, records the error with its position and returns a default Value so the
// comparisons still run.
Value parsed(std::string_view text) {
  auto r = parse_value(text);
  EXPECT_TRUE(r.ok()) << text << ": " << r.error().text();
  return r.ok() ? *r : Value();
}

struct SyntaxCase {
  std::string doc;
  const char* text;
};

TEST(JsonValue, SyntaxErrorsWithPositions) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \t\r\n", "EOF while parsing a value at line 2 column 0"},
      {"x", "expected value at line 1 column 1"},
      {"[1,x]", "expected value at line 1 column 4"},
      {"'a'", "expected value at line 1 column 1"},
      {"[tru]", "expected ident at line 1 column 5"},
      {"[nul", "EOF while parsing a value at line 1 column 4"},
      {"nulll", "trailing characters at line 1 column 5"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[,1]", "expected value at line 1 column 2"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {std::string("\"a\x01", 3) + "b\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xC0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xE2\x82\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xE2\x82", "EOF while parsing a string at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "invalid number at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"+1", "expected value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {".5", "expected value at line 1 column 1"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[\n  1,\n  2,\n]", "trailing comma at line 4 column 1"},
      {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
      {std::string(64, '[') + std::string(64, '{'), "key must be a string at line 1 column 66"},
      {"[{\"a\":" + std::string(126, '['), "recursion limit exceeded at line 1 column 132"},
  };
  for (const SyntaxCase& c : cases) {
    auto r = parse_value(c.doc);
    ASSERT_FALSE(r.ok()) << c.doc;
    EXPECT_EQ(r.error().text(), c.text) << c.doc;
  }
}

TEST(JsonValue, NumbersKeepTheirClass) {
  struct Case {
    const char* doc;
    Value::Kind kind;
  };
  // An integer that fits u64 is unsigned, and -0 is unsigned too. A negative that fits i64 is
  // signed. A fraction, an exponent or an integer out of range makes a float. Underflow such as
  // 1E-400 gives 0.0, while 1e400 overflow is an error.
  const Case cases[] = {
      {"0", Value::Kind::unsigned_integer},
      {"-0", Value::Kind::unsigned_integer},
      {"18446744073709551615", Value::Kind::unsigned_integer},
      {"-9223372036854775808", Value::Kind::signed_integer},
      {"18446744073709551616", Value::Kind::floating},
      {"-9223372036854775809", Value::Kind::floating},
      {"3.0", Value::Kind::floating},
      {"3e0", Value::Kind::floating},
      {"1E-400", Value::Kind::floating},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.doc).kind(), c.kind) << c.doc;
  EXPECT_EQ(parsed("18446744073709551615").as_u64(), UINT64_MAX);
  EXPECT_EQ(parsed("-9223372036854775808").as_i64(), INT64_MIN);
  EXPECT_EQ(parsed("1E-400").as_f64(), 0.0);
  EXPECT_EQ(parsed("-2.5e3").as_f64(), -2500.0);
  EXPECT_EQ(parsed("0.1").as_f64(), 0.1);
  EXPECT_FALSE(parsed("3.0").as_u64().has_value());
}

TEST(JsonValue, ObjectsKeepDocumentOrderAndTheLastValueOfARepeatedKey) {
  // Object is an ordered list of members. A repeated key keeps its first slot but takes its last
  // value, and dump follows that order.
  Value v = parsed(R"({"b":1,"a":2,"b":{"x":3},"c":null})");
  const th::json::Object* o = v.as_object();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->size(), 3u);
  EXPECT_EQ((*o)[0].key, "b");
  EXPECT_EQ((*o)[1].key, "a");
  EXPECT_EQ((*o)[2].key, "c");
  EXPECT_EQ(v.dump(), R"({"b":{"x":3},"a":2,"c":null})");
  EXPECT_EQ(v.find("b")->find("x")->as_u64(), 3u);
  EXPECT_TRUE(v.find("c")->is_null());
  EXPECT_EQ(v.find("d"), nullptr);
  EXPECT_EQ(parsed("[1]").find("a"), nullptr);

  // Large objects take the indexed path for repeated keys.
  std::string doc = "{";
  for (int i = 0; i < 40; ++i) doc += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  doc += R"("k3":"again","k5":"x","k39":"last","k5":"y"})";
  Value big = parsed(doc);
  ASSERT_EQ(big.as_object()->size(), 40u);
  EXPECT_EQ((*big.as_object())[3].key, "k3");
  EXPECT_EQ(*(*big.as_object())[3].value.as_string(), "again");
  EXPECT_EQ(*(*big.as_object())[39].value.as_string(), "last");
  EXPECT_EQ(*big.find("k5")->as_string(), "y");
  EXPECT_EQ((*big.as_object())[6].key, "k6");
}

TEST(JsonValue, PointerLookups) {
  // Pointers use the JSON Pointer syntax. ~1 stands for / and ~0 for ~. The empty pointer is the
  // whole value, and "/" alone names the empty key.
  Value v = parsed(R"({"a/b":{"m~n":[10,{"x":true}]},"":5,"arr":[0,1,2],"~1":"tilde one"})");
  struct Case {
    const char* pointer;
    const char* dump;  // nullptr: not found
  };
  const Case cases[] = {
      {"", R"({"a/b":{"m~n":[10,{"x":true}]},"":5,"arr":[0,1,2],"~1":"tilde one"})"},
      {"/a~1b/m~0n/1/x", "true"},
      {"/a~1b/m~0n/0", "10"},
      {"/", "5"},
      {"/~01", "\"tilde one\""},
      {"/arr/2", "2"},
      {"/arr/3", nullptr},
      {"/arr/02", nullptr},
      {"/arr/-", nullptr},
      {"/arr/-1", nullptr},
      {"/arr/+1", nullptr},
      {"/arr/", nullptr},
      {"/arr/99999999999999999999999", nullptr},
      {"/arr/1/x", nullptr},
      {"arr", nullptr},
      {"/a~2b", nullptr},
      {"/a~", nullptr},
      {"/a/b", nullptr},
      {"/missing", nullptr},
  };
  for (const Case& c : cases) {
    const Value* found = v.pointer(c.pointer);
    if (c.dump == nullptr) {
      EXPECT_EQ(found, nullptr) << c.pointer;
    } else {
      ASSERT_NE(found, nullptr) << c.pointer;
      EXPECT_EQ(found->dump(), c.dump) << c.pointer;
    }
  }
  EXPECT_EQ(parsed("7").pointer("/0"), nullptr);
}

TEST(JsonValue, StructuralEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Objects compare as unordered key sets using each key's last value, and arrays compare in
  // order. An integer never equals a float, even 1 and 1.0. Floats compare by value, so 0.0 equals
  // -0.0, and strings compare after escapes are decoded.
  const Case cases[] = {
      {R"({"a":1,"b":[1,2]})", R"({"b":[1,2],"a":1})", true},
      {R"({"a":{"x":1,"y":2}})", R"({"a":{"y":2,"x":1}})", true},
      {R"({"a":1,"a":2})", R"({"a":2})", true},
      {R"([1,2])", R"([2,1])", false},
      {"1", "1.0", false},
      {"1.0", "1e0", true},
      {"-0", "0", true},
      {"0.0", "-0.0", true},
      {R"({"a":1})", R"({"a":1,"b":null})", false},
      {R"({"a":null})", R"({"b":null})", false},
      {"null", "false", false},
      {R"("a")", R"("\u0061")", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.a) == parsed(c.b), c.equal) << c.a << " vs " << c.b;
  }
  // Thirty keys in opposite orders check that key order is ignored for larger objects too.
  // Appending a repeat of k0 changes its value, which breaks the equality.
  std::string forward = "{", backward = "{";
  for (int i = 0; i < 30; ++i) {
    forward += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":" + std::to_string(i));
    backward += (i ? "," : "") + ("\"k" + std::to_string(29 - i) + "\":" + std::to_string(29 - i));
  }
  EXPECT_EQ(parsed(forward + "}"), parsed(backward + "}"));
  EXPECT_NE(parsed(forward + "}"), parsed(backward + ",\"k0\":99}"));

  // Constructed values follow the parsed classes: int and unsigned both equal a parsed 1, a double
  // does not, and a non-finite double becomes null.
  EXPECT_EQ(Value(1), parsed("1"));
  EXPECT_EQ(Value(std::int64_t{-5}), parsed("-5"));
  EXPECT_EQ(Value(1u), Value(1));
  EXPECT_NE(Value(1.0), Value(1));
  EXPECT_TRUE(Value(std::numeric_limits<double>::infinity()).is_null());
}

TEST(JsonValue, CompactWriter) {
  struct Case {
    const char* doc;
    const char* dump;
  };
  // dump writes no whitespace. Floats always show a point or an exponent, so 3.0 stays 3.0 and a
  // value too large for u64 prints as a float. Among escapes, only quote, backslash and control
  // characters are written as escapes; / and DEL come out raw, as does UTF-8 such as é.
  const Case cases[] = {
      {" { \"a\" : [ 1 , -2 , true , null ] , \"b\" : { } , \"c\" : [ ] } ",
       R"({"a":[1,-2,true,null],"b":{},"c":[]})"},
      {"3.0", "3.0"},
      {"0.1", "0.1"},
      {"-0.0", "-0.0"},
      {"1e16", "1e16"},
      {"1234567890123456.0", "1234567890123456.0"},
      {"1.5e-7", "1.5e-7"},
      {"0.00001", "0.00001"},
      {"123456e3", "123456000.0"},
      {"1e300", "1e300"},
      {"12.5e300", "1.25e301"},
      {"5e-324", "5e-324"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"1e17", "1e17"},
      {R"("a\"b\\c\/d\u0001\u001f\b\f\n\r\t é")",
       "\"a\\\"b\\\\c/d\\u0001\\u001f\\b\\f\\n\\r\\t é\""},
      {"\"\\u007f\\ud83d\\ude00\"", "\"\x7f\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) {
    Value v = parsed(c.doc);
    EXPECT_EQ(v.dump(), c.dump) << c.doc;
    // Reparsing the output must give an equal value, which catches any lossy writing of numbers or
    // strings.
    EXPECT_EQ(parsed(v.dump()), v) << c.doc;
  }
}

TEST(JsonValue, BuiltValues) {
  th::json::Object o;
  o.insert_or_assign("z", Value(1));
  o.insert_or_assign("a", Value("x"));
  // Reassigning "z" replaces its value in place, so "z" stays ahead of "a" in dump.
  o.insert_or_assign("z", Value(th::json::Array{Value(), Value(false), Value(-1), Value(0.5)}));
  Value v(std::move(o));
  EXPECT_EQ(v.dump(), R"({"z":[null,false,-1,0.5],"a":"x"})");
  EXPECT_EQ(*v.pointer("/z/3")->as_f64(), 0.5);
}

}  // namespace
